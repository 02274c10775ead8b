#include "Utility.h"
