/*
 * Lists the servers of one OPC Classic kind and adds new ones. The kind chosen at construction
 * selects the type number and group name given to the base page, the variant of the add dialog and
 * the argument list of the add call. The dialog's signal leads straight to sltAddServer(), which
 * turns the setting into method arguments.
 */
#include "qvelcomserverswidget.h"

#include <QPointer>

#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uastring.h>

#include "qveladdcomserverdialog.h"
#include "qvelgatewaycodes.h"

namespace {

OpcUa_UInt32 serverTypeOf(int kind)
{
    switch (kind) {
    case 1: return 1006;
    case 2: return 1012;
    case 3: return 1020;
    case 4: return 1010;
    // An unknown kind yields 0 here and an empty string in groupOf().
    default: return 0;
    }
}

QString groupOf(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("ComDaServersWidget");
    case 2: return QStringLiteral("ComAeServersWidget");
    case 3: return QStringLiteral("ComHdaServersWidget");
    case 4: return QStringLiteral("XmlDaServersWidget");
    default: return QString();
    }
}

} // namespace

QvelComServersWidget::QvelComServersWidget(int serverKind, QvelApplicationInterface* applicationInterface,
                                           QWidget* parent)
    : QvelServerListPage(QStringLiteral("ComServersWidget"), serverTypeOf(serverKind), groupOf(serverKind),
                         applicationInterface, parent),
      m_serverKind(serverKind)
{
}

void QvelComServersWidget::sltOpenAddServerDialog()
{
    auto* dialog = new QvelAddComServerDialog(m_serverKind, applicationInterface, this);
    // Direct, so the slot runs while the dialog is still inside its add().
    connect(dialog, &QvelAddComServerDialog::sigAddServer, this, &QvelComServersWidget::sltAddServer,
            Qt::DirectConnection);
    // The page may go while the dialog runs, and takes it along.
    const QPointer<QvelAddComServerDialog> open(dialog);
    QvelPrompt::exec(*dialog);
    // If the page was destroyed during exec(), the pointer is null and delete does nothing.
    // Members must not be touched after exec() for the same reason.
    delete open.data();
}

void QvelComServersWidget::sltAddServer(const QvelDiscoverySetting& setting)
{
    if (!pageSession())
        return;
    UaVariantArray arguments;
    // The argument order is fixed: name and URL for XML DA; name, ProgId and host for the COM
    // kinds.
    if (m_serverKind == 4) {
        arguments.create(2);
        QvelGatewayArguments::setString(arguments, 0, setting.displayName);
        QvelGatewayArguments::setString(arguments, 1, setting.serverUrl());
    } else {
        arguments.create(3);
        QvelGatewayArguments::setString(arguments, 0, setting.displayName);
        QvelGatewayArguments::setString(arguments, 1, setting.applicationName());
        QvelGatewayArguments::setString(arguments, 2, setting.serverUrl());
    }
    callAdd(arguments);
}
