// The main window's window-level commands: all docks at once, the plug-in and About
// dialogs, What's This, the bug-report mail, and the events it filters of its views.
#include "qvelquenvale.h"

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QKeyEvent>
#include <QOperatingSystemVersion>
#include <QResizeEvent>
#include <QTreeView>
#include <QWhatsThis>

#include "qvelbugreport.h"
#include "qvelicon.h"
#include "qvelplugindialog.h"
#include "qvelprompt.h"
#include "qvelversiondialog.h"

void QvelQuenvale::createWindowActions()
{
    actionToggleDockWidgets = new QAction(qvelIcon(QStringLiteral(":/images/toggle_dockwidgets.png")),
                                          tr("&Hide / unhide all dock widgets"), this);
    actionToggleDockWidgets->setToolTip(tr("Hide / unhide all dock widgets"));
    actionToggleDockWidgets->setCheckable(true);
    connect(actionToggleDockWidgets, &QAction::toggled, this, &QvelQuenvale::sltToggleDockWidgets);
    actionSettingsPlugins =
        new QAction(qvelIcon(QStringLiteral(":/images/settingsplugins.png")), tr("&Plugins..."), this);
    connect(actionSettingsPlugins, &QAction::triggered, this, &QvelQuenvale::sltSettingsPlugins);
    actionHelpManual = new QAction(qvelIcon(QStringLiteral(":/images/helpmanual.png")), tr("&Quenvale Manual"), this);
    connect(actionHelpManual, &QAction::triggered, this, &QvelQuenvale::sltHelpManual);
    actionHelpWhatsThis =
        new QAction(qvelIcon(QStringLiteral(":/images/helpwhatsthis.png")), tr("&What's This?"), this);
    connect(actionHelpWhatsThis, &QAction::triggered, this, &QvelQuenvale::sltHelpWhatsThis);
    actionHelpReportBug = new QAction(tr("&Report a bug..."), this);
    connect(actionHelpReportBug, &QAction::triggered, this, &QvelQuenvale::sltHelpReportBug);
    actionHelpAbout = new QAction(qvelIcon(QStringLiteral(":/images/quenvale.png")), tr("&About Quenvale"), this);
    connect(actionHelpAbout, &QAction::triggered, this, &QvelQuenvale::sltHelpAbout);
}

void QvelQuenvale::sltToggleDockWidgets(bool hide)
{
    if (hide) {
        for (QDockWidget* dock : findChildren<QDockWidget*>()) {
            if (dock->isVisible()) {
                dock->hide();
                hiddenDockWidgets.append(dock);
            }
        }
        return;
    }
    // Top and bottom docks first, so the side docks keep their height.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = hiddenDockWidgets.size() - 1; i >= 0; --i) {
            QDockWidget* dock = hiddenDockWidgets.at(i);
            if (!dock)
                continue;
            const Qt::DockWidgetArea area = dockWidgetArea(dock);
            const bool topOrBottom = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
            if (topOrBottom == (pass == 0))
                dock->show();
        }
    }
    hiddenDockWidgets.clear();
}

void QvelQuenvale::sltSettingsPlugins()
{
    QvelPluginDialog dialog(&pluginRegistry, nullptr);
    QvelPrompt::exec(dialog);
}

void QvelQuenvale::sltHelpWhatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void QvelQuenvale::sltHelpAbout()
{
    QvelVersionDialog dialog(nullptr);
    QvelPrompt::exec(dialog);
}

void QvelQuenvale::sltHelpReportBug()
{
    const QString body = QvelBugReport::body(QvelStackTexts::current(),
                                             QvelBugReport::windowsName(QOperatingSystemVersion::current(), true));
    if (QDesktopServices::openUrl(QvelBugReport::mailUrl(body)))
        return;
    QvelPrompt::information(this, tr("Preparing E-Mail failed"),
                            tr("There seems no E-Mail client to be installed on your computer.\nTo report a bug, "
                               "please send an E-Mail with a description to <%1>.")
                                .arg(QvelBugReport::address()));
}

bool QvelQuenvale::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == projectView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2)
        actionServerProperties->trigger();
    else if (watched == logView && event->type() == QEvent::Resize) {
        const QResizeEvent* resize = static_cast<QResizeEvent*>(event);
        // A smaller log would otherwise hide its newest lines. The view takes its new
        // scroll range only after this filter, so the scroll waits for it.
        if (resize->size().height() <= resize->oldSize().height())
            QMetaObject::invokeMethod(logView, &QAbstractItemView::scrollToBottom, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void QvelQuenvale::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    logView->scrollToBottom();
}
