#include "Device.h"
