#include "NavigationController.h"
