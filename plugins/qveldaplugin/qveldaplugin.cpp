#include "qveldaplugin.h"
