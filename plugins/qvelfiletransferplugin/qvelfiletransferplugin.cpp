#include "qvelfiletransferplugin.h"
