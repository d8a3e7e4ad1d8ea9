#include "qvelattributeplugin.h"
