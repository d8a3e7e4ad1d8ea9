#include "qvelperformanceplugin.h"
