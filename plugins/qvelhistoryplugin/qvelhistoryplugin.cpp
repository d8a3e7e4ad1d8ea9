#include "qvelhistoryplugin.h"
