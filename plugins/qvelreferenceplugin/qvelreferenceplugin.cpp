#include "qvelreferenceplugin.h"
