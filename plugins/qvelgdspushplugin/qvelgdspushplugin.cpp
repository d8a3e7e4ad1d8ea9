#include "qvelgdspushplugin.h"
