/*
 * Emits the QDialog version of the QvelBaseWidget template's members here.
 */
#include "qvelbasewidget.h"

template class QvelBaseWidget<QDialog>;
