// The main window's help window: the manual's contents and index beside a viewer
// that reads its pages from the help collection next to the program.
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "qvelhelpviewer.h"

void QvelQuenvale::createHelpWindow()
{
    d->helpEngine = new QHelpEngine(QCoreApplication::applicationDirPath() + tr("/quenvale.qhc"), this);
    d->helpEngine->setupData();
    d->helpViewer = new QvelHelpViewer(d->helpEngine, this);

    QWidget* indexPage = new QWidget;
    QVBoxLayout* indexLayout = new QVBoxLayout(indexPage);
    QHelpIndexWidget* index = d->helpEngine->indexWidget();
    QLineEdit* filter = new QLineEdit;
    indexLayout->addWidget(index);
    indexLayout->addWidget(filter);
    connect(filter, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);

    QTabWidget* tabs = new QTabWidget;
    tabs->addTab(d->helpEngine->contentWidget(), QStringLiteral("Contents"));
    tabs->addTab(indexPage, QStringLiteral("Index"));

    d->helpWindow = new QSplitter(Qt::Horizontal);
    d->helpWindow->addWidget(tabs);
    d->helpWindow->addWidget(d->helpViewer);
    d->helpWindow->setStretchFactor(0, 2);
    d->helpWindow->setStretchFactor(1, 5);
    d->helpWindow->setMinimumSize(800, 600);
    d->helpWindow->setWindowTitle(tr("Quenvale Help"));
    // Closing the main window ends the program even while the manual is open.
    d->helpWindow->setAttribute(Qt::WA_QuitOnClose, false);

    connect(d->helpEngine->contentModel(), &QHelpContentModel::contentsCreated, this,
            &QvelQuenvale::sltHelpInitialized);
    connect(d->helpEngine->contentWidget(), &QHelpContentWidget::clicked, this,
            &QvelQuenvale::sltHelpContentCurrentChanged);
    connect(d->helpEngine->contentWidget(), &QHelpContentWidget::linkActivated, this, &QvelQuenvale::sltLinkActivated);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document) { sltLinkActivated(document.url); });
    // A keyword on several pages opens the first of them.
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& documents) {
        if (!documents.isEmpty())
            sltLinkActivated(documents.first().url);
    });
}

void QvelQuenvale::sltHelpManual()
{
    QWidget* help = d->helpWindow;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!help->isVisible() && screen) {
        // The window has no parent to be placed over: its own size hint and the
        // place the system picks can leave it partly below the screen. It keeps the
        // size it had, as far as the screen's free area holds it, and stays inside.
        const QRect available = screen->availableGeometry();
        const QSize frame = help->frameGeometry().size() - help->size();
        const QSize room = available.size() - frame;
        const QSize wanted = help->testAttribute(Qt::WA_Resized) ? help->size() : help->sizeHint();
        help->resize(wanted.boundedTo(room).expandedTo(help->minimumSize()));
        QRect placed(help->testAttribute(Qt::WA_Moved) ? help->frameGeometry().topLeft() : QPoint(),
                     help->size() + frame);
        if (!help->testAttribute(Qt::WA_Moved))
            placed.moveCenter(available.center());
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
        help->move(placed.topLeft());
    }
    d->helpWindow->show();
    d->helpWindow->raise();
    d->helpWindow->activateWindow();
}

void QvelQuenvale::sltHelpInitialized()
{
    QHelpContentWidget* contents = d->helpEngine->contentWidget();
    QAbstractItemModel* model = contents->model();
    const QModelIndex chapter = model->index(0, 0);
    const QModelIndex page = model->index(0, 0, chapter);
    // A missing or unreadable collection has no chapter; nothing is loaded then.
    if (!chapter.isValid())
        return;
    contents->expand(chapter);
    contents->setCurrentIndex(page);
    if (QHelpContentItem* item = d->helpEngine->contentModel()->contentItemAt(page))
        d->helpViewer->setSource(item->url());
}

void QvelQuenvale::sltHelpContentCurrentChanged(const QModelIndex& index)
{
    if (QHelpContentItem* item = d->helpEngine->contentModel()->contentItemAt(index))
        d->helpViewer->setSource(item->url());
}

void QvelQuenvale::sltLinkActivated(const QUrl& url)
{
    d->helpViewer->setSource(url);
}
