// Columns of a narrow view widen to their headers and first contents, and keep
// the user's widths after that.
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "qvelcolumns.h"

namespace {
template <typename View>
void expectFitted(View& view, QHeaderView* header)
{
    for (int column = 0; column < header->count(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView&>(view).sizeHintForColumn(column)) << column;
    }
}
} // namespace

TEST(Columns, FitHeadersAtOnceAndContentsOnFirstFill)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"#", "Source Timestamp", "Server Timestamp"});
    QTableView table;
    table.resize(300, 200);
    table.setModel(&model);
    table.show();
    qvelFitColumnsOnFirstFill(&table);
    expectFitted(table, table.horizontalHeader());

    model.appendRow({new QStandardItem("1"), new QStandardItem("19 Dec 2026 10:52:18.127 and more text"),
                     new QStandardItem("x")});
    QCoreApplication::processEvents();
    expectFitted(table, table.horizontalHeader());
    // A later fill leaves a width the user chose.
    table.horizontalHeader()->resizeSection(1, 40);
    model.appendRow({new QStandardItem("2"), new QStandardItem("a much longer text than the column shows now"),
                     new QStandardItem("y")});
    QCoreApplication::processEvents();
    EXPECT_EQ(table.horizontalHeader()->sectionSize(1), 40);
}

TEST(Columns, AModelFilledByAResetFitsToo)
{
    QStringListModel model;
    QTreeView tree;
    tree.header()->setStretchLastSection(false);
    tree.resize(100, 200);
    tree.setModel(&model);
    tree.show();
    qvelFitColumnsOnFirstFill(&tree);
    model.setStringList({"HasComponent of a rather long name", "x"});
    QCoreApplication::processEvents();
    expectFitted(tree, tree.header());
    EXPECT_GT(tree.header()->sectionSize(0), 100);
}

// Squeezed by the widgets around it in a short window, a list still shows the rows
// asked for, with its header and a horizontal scroll bar, in a tree and a table.
TEST(Columns, KeptRowsShowWholeInAShortWindow)
{
    QStandardItemModel model(20, 6);
    model.setHorizontalHeaderLabels({"Time", "Severity", "Server/Object", "SourceName", "Message", "EventType"});
    // Rows with an icon, as the certificate lists have: as tall as the guess for a
    // list without rows.
    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    for (int row = 0; row < model.rowCount(); ++row)
        model.setItem(row, 0, new QStandardItem(QIcon(icon), QString("event %1 of a long time stamp text").arg(row)));
    QTreeView tree;
    QTableView table;
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(&tree), static_cast<QAbstractItemView*>(&table)}) {
        SCOPED_TRACE(view->metaObject()->className());
        QWidget window;
        QVBoxLayout layout(&window);
        QTreeView above;
        layout.addWidget(&above);
        view->setParent(&window);
        view->setModel(&model);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        layout.addWidget(view);
        QTreeView below;
        layout.addWidget(&below);
        qvelKeepRowsShown(view, 8);
        window.resize(300, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect shown = view->viewport()->rect();
        EXPECT_TRUE(shown.contains(view->visualRect(model.index(7, 0)))) << shown.height();
        view->setParent(nullptr);
    }
    // A list given its room before it has a model, or rows, keeps it for lines of
    // its text, with a header that has no sections yet.
    QWidget window;
    QVBoxLayout layout(&window);
    QTreeView above;
    QTreeView early;
    qvelKeepRowsShown(&early, 8);
    layout.addWidget(&above);
    layout.addWidget(&early);
    window.resize(300, 120);
    early.setModel(&model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(early.viewport()->rect().contains(early.visualRect(model.index(7, 0))))
        << early.viewport()->height();
}
