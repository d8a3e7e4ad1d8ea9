#include "qvelmethodplugin.h"
