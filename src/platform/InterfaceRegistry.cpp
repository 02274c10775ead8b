#include "InterfaceRegistry.h"
