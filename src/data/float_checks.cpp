#include "float_checks.h"
