// The documents that hold subscriptions of their own, built into one program: the
// callback interface has one interface id, and each document answers by it, so an
// interface cast gives the same answer whichever plug-in's code runs it.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>

#include <cstring>
#include <memory>

#include "qveldataloggerdocument.h"
#include "qveldataloggerplugin.h"
#include "qveldeviceswidgetsubscription.h"
#include "qvelimage.h"
#include "qvelimageviewerplugin.h"
#include "qvelserverdiagnosticplugin.h"
#include "qvelserverdiagnosticwidget.h"

namespace {

using UaClientSdk::UaSubscriptionCallback;

TEST(SubscriptionCallback, EveryDocumentAnswersTheOneInterfaceId)
{
    const char* iid = qobject_interface_iid<UaSubscriptionCallback*>();
    ASSERT_NE(iid, nullptr);
    EXPECT_STREQ(iid, "UaSubscriptionCallback");

    qvtest::FakeApplication app;
    QvelImageViewerPlugin images;
    QvelDataLoggerPlugin logger;
    QvelServerDiagnosticPlugin diagnostics;
    struct Case
    {
        QvelDocumentInterface* plugin;
        QString type;
    } cases[] = {
        {&images, QStringLiteral("Image Viewer")},
        {&logger, QStringLiteral("Data Logger View")},
        {&diagnostics, QStringLiteral("Server Diagnostics View")},
    };
    images.initialize(&app);
    logger.initialize(&app);
    diagnostics.initialize(&app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        ASSERT_TRUE(c.plugin->documentTypes().contains(c.type));
        std::unique_ptr<QWidget> document(c.plugin->createDocument(c.type));
        ASSERT_TRUE(document);
        auto* callback = qobject_cast<UaSubscriptionCallback*>(document.get());
        EXPECT_NE(callback, nullptr);
        EXPECT_EQ(document->qt_metacast(iid), static_cast<void*>(callback));
    }
    diagnostics.cleanup();
    logger.cleanup();
    images.cleanup();
}

} // namespace
