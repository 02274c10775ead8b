#include "RootViewController.h"
