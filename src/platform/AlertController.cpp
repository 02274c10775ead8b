#include "AlertController.h"
