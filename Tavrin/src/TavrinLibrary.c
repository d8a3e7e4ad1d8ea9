/* TavrinLibrary.c: the shared library's own translation unit; everything it offers comes from
 * the PLC handler linked in whole, as DIVAdizoreItf.h declares it. */
#include "DIVAdizoreItf.h"
