#include "TableView.h"
