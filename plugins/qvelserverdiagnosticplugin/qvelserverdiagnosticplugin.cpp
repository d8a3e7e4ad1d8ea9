#include "qvelserverdiagnosticplugin.h"
