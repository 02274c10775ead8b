#include "ImproveDisplayChecker.h"
