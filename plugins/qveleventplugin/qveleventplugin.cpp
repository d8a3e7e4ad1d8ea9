#include "qveleventplugin.h"
