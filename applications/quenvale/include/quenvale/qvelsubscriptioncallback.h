#pragma once

#include <QObject>

#include <clientsdk/uasessioncallback.h>

// The one interface id of the SDK's subscription callback: every document that
// takes callbacks answers the interface cast by it. Declared once here, since all
// plug-ins are built into one program and two ids would be two definitions.
Q_DECLARE_INTERFACE(UaClientSdk::UaSubscriptionCallback, "UaSubscriptionCallback")
