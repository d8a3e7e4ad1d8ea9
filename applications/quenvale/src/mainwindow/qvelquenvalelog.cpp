// The main window's part of the application log: the log dock, its save, and the
// helpers that reach the log from code without a window pointer.
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>

#include "quenvalemain.h"
#include "qvellogmodel.h"
#include "qvelprompt.h"

void QvelQuenvale::logStatus(int level, const QString& message, OpcUa_StatusCode status, const QString& source,
                             int serverId)
{
    if (QvelQuenvale* window = instance())
        window->addLog(level, message + window->statusCodeToString(status), serverId, source);
}

QWidget* QvelQuenvale::createLogPanel()
{
    d->logView = new QTreeView;
    d->logView->setModel(d->logModel);
    d->logView->setRootIsDecorated(false);
    d->logView->setAlternatingRowColors(true);
    d->logView->setAutoScroll(false);
    d->logView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every entry is one line: a new one into a full log then measures one row, not all
    // 1000 again (240 ms an entry, a failing Publish's say every second).
    d->logView->setUniformRowHeights(true);
    connect(d->actionClearLog, &QAction::triggered, d->logModel, &QvelLogModel::sltClear);
    // The time column fits a wide date and time; a saved header state replaces this.
    const QString widest = d->logModel->timeText(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59, 999)));
    d->logView->header()->resizeSection(0, d->logView->fontMetrics().horizontalAdvance(widest) + 16);

    QWidget* panel = new QWidget;
    QVBoxLayout* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (QAction* action : {d->actionClearLog, d->actionSaveLog}) {
        QToolButton* button = new QToolButton;
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(d->logView);
    return panel;
}

void QvelQuenvale::sltLogRowsAboutToBeInserted()
{
    const QScrollBar* bar = d->logView->verticalScrollBar();
    d->logAtEnd = bar->value() == bar->maximum();
}

void QvelQuenvale::sltLogRowsInserted()
{
    // A user who scrolled up to read stays where he is.
    if (d->logAtEnd)
        d->logView->scrollToBottom();
}

void QvelQuenvale::sltLogSave()
{
    if (d->lastLogFile.isEmpty())
        d->lastLogFile = applicationDataPath() + tr("/tarrowind/quenvale/trace");
    const QString fileName =
        QvelPrompt::saveFileName(this, tr("Save Log As"), d->lastLogFile, tr("Log Files (*.log)"));
    d->lastLogFile = fileName;
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        addLog(QvelLogLevel::Warning, tr("Open file %1 for writing returned %2").arg(fileName, file.errorString()), -1, tr("General"));
        return;
    }
    saveLog(&file, fileName);
}

bool QvelQuenvale::saveLog(QIODevice* device, const QString& fileName)
{
    QTextStream stream(device);
    d->logModel->save(stream);
    stream.flush();
    bool written = stream.status() == QTextStream::Ok;
    // A file keeps a buffer of its own; a full disk may show only when it is flushed.
    QFileDevice* file = qobject_cast<QFileDevice*>(device);
    if (written && file)
        written = file->flush();
    QString error = device->errorString();
    device->close();
    if (written && file && file->error() != QFileDevice::NoError) {
        written = false;
        error = file->errorString();
    }
    if (!written)
        addLog(QvelLogLevel::Warning, tr("Write file %1 returned %2").arg(fileName, error), -1, tr("General"));
    return written;
}
