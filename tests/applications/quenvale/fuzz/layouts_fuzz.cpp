// Column and window layouts from a settings or project file: the first byte picks a
// table's header, a list's header (its last column stretching), a main window with
// tool bars and docks or a dialog's geometry; the rest is the stored layout. Whatever the checks let through
// is restored and laid out, so Qt never reads or writes outside its sections, areas
// or stack, nor loops over counts the bytes do not hold.
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <cstdint>

#include "qvelcolumns.h"
#include "qvelwindowlayout.h"

namespace {
// Never destroyed: Qt's font caches would outlive a QApplication ended at exit.
QApplication* gui = nullptr;

void header(QAbstractItemView& view, QHeaderView* header, const QByteArray& layout)
{
    QStandardItemModel model(3, 5);
    view.setModel(&model);
    view.resize(320, 120);
    if (!qvelRestoreHeaderState(header, layout))
        return;
    view.show();
    QCoreApplication::sendPostedEvents();
    for (int visual = 0; visual < header->count(); ++visual)
        (void)header->sectionViewportPosition(header->logicalIndex(visual));
    (void)header->saveState();
}

void window(const QByteArray& layout)
{
    if (!qvelWindowLayoutFits(layout, 0))
        return;
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    for (const char* name : {"File Toolbar", "Server Toolbar"})
        main.addToolBar(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    for (const char* name : {"Project Dock Widget", "Log Dock Widget", "Attributes Dock Widget"}) {
        auto* dock = new QDockWidget(QString::fromLatin1(name), &main);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QWidget);
        main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    main.resize(640, 480);
    main.restoreState(layout, 0);
    main.show();
    QCoreApplication::sendPostedEvents();
    (void)main.saveState(0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gui = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray layout(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    switch (data[0] % 4) {
    case 0: {
        QTableView view;
        header(view, view.horizontalHeader(), layout);
        break;
    }
    case 1: {
        QTreeView view;
        header(view, view.header(), layout);
        break;
    }
    case 2:
        window(layout);
        break;
    default: {
        // Qt's own reader places the dialog within a screen.
        QDialog dialog;
        dialog.restoreGeometry(layout);
        dialog.show();
        QCoreApplication::sendPostedEvents();
        (void)dialog.saveGeometry();
        break;
    }
    }
    return 0;
}
