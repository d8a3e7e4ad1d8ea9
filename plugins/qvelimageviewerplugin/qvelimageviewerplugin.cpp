#include "qvelimageviewerplugin.h"
