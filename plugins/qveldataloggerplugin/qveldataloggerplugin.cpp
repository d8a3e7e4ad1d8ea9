#include "qveldataloggerplugin.h"
