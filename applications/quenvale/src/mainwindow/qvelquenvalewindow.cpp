// The main window's window-level commands: all docks at once, the plug-in and About
// dialogs, What's This, the bug-report mail, and the events it filters of its views.
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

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

// The window is the parent of each action and deletes it. The actions are stored in d, and only
// their signals are connected here.
void QvelQuenvale::createWindowActions()
{
    d->actionToggleDockWidgets = new QAction(qvelIcon(QStringLiteral(":/images/toggle_dockwidgets.png")),
                                          tr("&Hide / unhide all dock widgets"), this);
    d->actionToggleDockWidgets->setToolTip(tr("Hide / unhide all dock widgets"));
    d->actionToggleDockWidgets->setCheckable(true);
    // toggled also fires when code changes the checked state, which triggered does not, so the
    // docks follow the action either way. The new state arrives as the slot's hide argument.
    connect(d->actionToggleDockWidgets, &QAction::toggled, this, &QvelQuenvale::sltToggleDockWidgets);
    d->actionSettingsPlugins =
        new QAction(qvelIcon(QStringLiteral(":/images/settingsplugins.png")), tr("&Plugins..."), this);
    connect(d->actionSettingsPlugins, &QAction::triggered, this, &QvelQuenvale::sltSettingsPlugins);
    d->actionHelpManual =
        new QAction(qvelIcon(QStringLiteral(":/images/helpmanual.png")), tr("&Quenvale Manual"), this);
    connect(d->actionHelpManual, &QAction::triggered, this, &QvelQuenvale::sltHelpManual);
    d->actionHelpWhatsThis =
        new QAction(qvelIcon(QStringLiteral(":/images/helpwhatsthis.png")), tr("&What's This?"), this);
    connect(d->actionHelpWhatsThis, &QAction::triggered, this, &QvelQuenvale::sltHelpWhatsThis);
    d->actionHelpReportBug = new QAction(tr("&Report a bug..."), this);
    connect(d->actionHelpReportBug, &QAction::triggered, this, &QvelQuenvale::sltHelpReportBug);
    d->actionHelpAbout = new QAction(qvelIcon(QStringLiteral(":/images/quenvale.png")), tr("&About Quenvale"), this);
    connect(d->actionHelpAbout, &QAction::triggered, this, &QvelQuenvale::sltHelpAbout);
}

// Hiding notes which docks were visible, and unhiding shows just those, so a dock the user had
// closed before stays closed.
void QvelQuenvale::sltToggleDockWidgets(bool hide)
{
    if (hide) {
        for (QDockWidget* dock : findChildren<QDockWidget*>()) {
            if (dock->isVisible()) {
                dock->hide();
                d->hiddenDockWidgets.append(dock);
            }
        }
        return;
    }
    // Top and bottom docks first, so the side docks keep their height.
    for (int pass = 0; pass < 2; ++pass) {
        // With a left, a bottom and a top dock hidden in that order, the first pass shows top and
        // then bottom, and the second shows left.
        for (int i = d->hiddenDockWidgets.size() - 1; i >= 0; --i) {
            QDockWidget* dock = d->hiddenDockWidgets.at(i);
            if (!dock)
                continue;
            // Any area other than top or bottom falls into the second pass, so a dock is shown in
            // exactly one of the two.
            const Qt::DockWidgetArea area = dockWidgetArea(dock);
            const bool topOrBottom = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
            if (topOrBottom == (pass == 0))
                dock->show();
        }
    }
    // Without this, the next unhide would also bring back docks from this round that the user has
    // closed since.
    d->hiddenDockWidgets.clear();
}

void QvelQuenvale::sltSettingsPlugins()
{
    // The dialog works on the window's own registry through the pointer. It lives on the stack, so
    // it is gone when exec has returned.
    QvelPluginDialog dialog(&d->pluginRegistry, nullptr);
    QvelPrompt::exec(dialog);
}

void QvelQuenvale::sltHelpWhatsThis()
{
    // Qt ends this mode by itself after the user's next click or Escape.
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
    // True means only that the system accepted the mail address link; whether a mail is sent is
    // not known here. On false the box gives the address to write to by hand.
    if (QDesktopServices::openUrl(QvelBugReport::mailUrl(body)))
        return;
    QvelPrompt::information(this, tr("Preparing E-Mail failed"),
                            tr("There seems no E-Mail client to be installed on your computer.\nTo report a bug, "
                               "please send an E-Mail with a description to <%1>.")
                                .arg(QvelBugReport::address()));
}

// Sees only objects on which the window was installed as a filter. It reacts to two events and
// consumes neither: both still reach the base class and then the view.
bool QvelQuenvale::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must stay before the cast, which is valid for key events only.
    if (watched == d->projectView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2)
        d->actionServerProperties->trigger();
    else if (watched == d->logView && event->type() == QEvent::Resize) {
        // From 200 to 150 pixels the log scrolls, from 150 to 200 it does not, and a change of
        // width alone scrolls too, as the heights are equal. A first resize has an old height of
        // -1 and does not scroll; showEvent covers that case.
        const QResizeEvent* resize = static_cast<QResizeEvent*>(event);
        // A smaller log would otherwise hide its newest lines. The view takes its new
        // scroll range only after this filter, so the scroll waits for it.
        if (resize->size().height() <= resize->oldSize().height())
            QMetaObject::invokeMethod(d->logView, &QAbstractItemView::scrollToBottom, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Puts the log at its newest line each time the window is shown, whatever position it had before.
void QvelQuenvale::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    d->logView->scrollToBottom();
}
