#include "qveldevicesplugin.h"
