#include "qvelxmlnodesetexportplugin.h"
