/*
 * Shows a scrollable column of pages, each a header with a fold button above the caller's widget.
 * The button hides or shows the content, and the page's signal then lets the tool box add or drop
 * a stretch at the end of the column. A page has the same index in m_pages and in the layout, with
 * the stretch behind them all. Titles are looked up in m_itemTexts by that index, and the list may
 * hold titles for pages not added yet.
 */
#include "qveltoolbox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

// Takes the content over: adding it to the layout makes the page its parent until takeContent
// gives it back.
QvelToolBoxPage::QvelToolBoxPage(QWidget* content, QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags)
    , m_layout(new QVBoxLayout(this))
    , m_header(new QLabel)
    , m_button(new QToolButton)
    , m_content(content)
{
    setContentsMargins(0, 0, 0, 0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* headerLayout = new QHBoxLayout;
    headerLayout->setContentsMargins(0, 0, 0, 0);

    m_header->setAutoFillBackground(true);
    m_header->setMargin(2);
    m_header->setIndent(5);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setBrush(group, QPalette::WindowText, white);
        palette.setBrush(group, QPalette::Base, white);
        palette.setBrush(group, QPalette::Window, grey);
    }
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QColor(106, 104, 100));
    palette.setBrush(QPalette::Disabled, QPalette::Base, grey);
    palette.setBrush(QPalette::Disabled, QPalette::Window, grey);
    m_header->setPalette(palette);

    // The button offers to hide an open page and to show a folded one.
    QIcon icon;
    icon.addFile(QStringLiteral(":/brimlet/images/showGroup.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QStringLiteral(":/brimlet/images/hideGroup.png"), QSize(), QIcon::Normal, QIcon::On);
    m_button->setIcon(icon);
    m_button->setCheckable(true);
    // Checked means open. It is set before the connect below, so building a page sends no
    // visibility signal.
    m_button->setChecked(true);
    m_button->setAutoRaise(true);

    headerLayout->addWidget(m_header);
    headerLayout->addWidget(m_button);
    m_layout->addLayout(headerLayout);
    m_layout->addWidget(m_content);
    connect(m_button, &QToolButton::toggled, this, &QvelToolBoxPage::toggleVisibility);
}

// Detaches the content before the page dies; as a child it would be deleted along with the page.
// The caller then owns a widget without a parent. m_content is null from here on, which
// toggleVisibility checks for.
QWidget* QvelToolBoxPage::takeContent()
{
    QWidget* content = m_content;
    m_layout->removeWidget(content);
    content->setParent(nullptr);
    m_content = nullptr;
    return content;
}

void QvelToolBoxPage::toggleVisibility(bool visible)
{
    // Changed before the signal, because the tool box reads the content's hidden state in its
    // slot.
    if (m_content)
        m_content->setVisible(visible);
    emit visibilityChanged(visible);
}

QvelToolBox::QvelToolBox(QWidget* parent)
    : QWidget(parent)
    , m_pageLayout(new QVBoxLayout)
    , m_scrollArea(new QScrollArea)
{
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(6);
    QWidget* inner = new QWidget;
    inner->setLayout(m_pageLayout);
    // Resizes of the inner widget reach eventFilter, which widens the scroll area to fit.
    inner->installEventFilter(this);
    m_scrollArea->setWidget(inner);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The pages show the tool box's own background.
    inner->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

QvelToolBox::~QvelToolBox() = default;

// Empty when there is no title at the current index, as value() checks the range.
QString QvelToolBox::currentItemText() const
{
    return m_itemTexts.value(m_currentIndex);
}

QString QvelToolBox::itemTexts() const
{
    return m_itemTexts.join(QLatin1Char('|'));
}

QWidget* QvelToolBox::widget(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    return m_pages[index]->content();
}

bool QvelToolBox::eventFilter(QObject* watched, QEvent* event)
{
    // Pages never squeezed below their minimum, so no horizontal scroll bar.
    if (watched == m_scrollArea->widget() && event->type() == QEvent::Resize)
        m_scrollArea->setMinimumWidth(m_scrollArea->widget()->minimumSizeHint().width() +
                                      m_scrollArea->verticalScrollBar()->width());
    // False lets the inner widget handle the event itself as well.
    return false;
}

QSize QvelToolBox::sizeHint() const
{
    return QSize(200, 200);
}

void QvelToolBox::setCurrentItemText(const QString& sText)
{
    if (m_currentIndex >= 0 && m_currentIndex < m_pages.size()) {
        m_pages[m_currentIndex]->headerLabel()->setText(sText);
        // After setItemTexts with few titles the list can be shorter than the pages, so its range
        // is checked apart.
        if (m_currentIndex < m_itemTexts.size())
            m_itemTexts[m_currentIndex] = sText;
    }
    emit currentItemTextChanged(sText);
    emit itemTextsChanged(m_itemTexts);
}

// Splits at each bar and keeps empty parts so that positions hold: "A||C" leaves the second page's
// title blank. Pages beyond the list get a numbered title, the third one Page_3, which is not
// stored in the list.
void QvelToolBox::setItemTexts(const QString& sTexts)
{
    m_itemTexts = sTexts.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    for (int i = 0; i < m_pages.size(); ++i) {
        const QString title = i < m_itemTexts.size() ? m_itemTexts[i] : tr("Page_%1").arg(i + 1);
        m_pages[i]->headerLabel()->setText(title);
    }
    emit itemTextsChanged(m_itemTexts);
}

void QvelToolBox::addPage(QWidget* page)
{
    insertPage(count(), page);
}

// Ignores a null page and clamps the index: with two pages, 9 becomes 2. A title already listed
// for the index is used, otherwise a numbered one is made and appended.
void QvelToolBox::insertPage(int index, QWidget* page)
{
    if (!page)
        return;
    // A position outside the pages would fall behind the stretch or past the list.
    index = qBound(0, index, m_pages.size());
    QvelToolBoxPage* toolBoxPage = new QvelToolBoxPage(page, this);
    m_pageLayout->insertWidget(index, toolBoxPage);
    if (index < m_itemTexts.size()) {
        toolBoxPage->headerLabel()->setText(m_itemTexts[index]);
    } else {
        const QString title = tr("Page_%1").arg(m_pages.size() + 1);
        toolBoxPage->headerLabel()->setText(title);
        m_itemTexts.append(title);
        emit itemTextsChanged(m_itemTexts);
    }
    // Stored before setCurrentIndex, so a slot on currentIndexChanged finds the new page under its
    // index.
    m_pages.insert(index, toolBoxPage);
    setCurrentIndex(index);
    connect(toolBoxPage, &QvelToolBoxPage::visibilityChanged, this, &QvelToolBox::pageVisibilityChanged);
}

// Deletes the page's frame but not the widget given to insertPage, which is detached and left to
// the caller. An index outside the pages does nothing.
void QvelToolBox::removePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    QvelToolBoxPage* page = m_pages.takeAt(index);
    m_pageLayout->removeWidget(page);
    page->takeContent();
    delete page;
    if (index < m_itemTexts.size())
        m_itemTexts.removeAt(index);
    emit itemTextsChanged(m_itemTexts);
}

void QvelToolBox::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged(index);
}

// Keeps the layout at one item per page while a page is open, and at one more, the stretch, when
// all are folded. With three pages, folding the last open one gives four items; opening one brings
// back three.
void QvelToolBox::pageVisibilityChanged(bool)
{
    bool anyOpen = false;
    for (const QvelToolBoxPage* page : m_pages) {
        // isHidden reports an explicit hide; isVisible would also be false for open pages while
        // the tool box itself is not shown.
        if (page->content() && !page->content()->isHidden())
            anyOpen = true;
    }
    // More items than pages means the stretch is there, as the last item. takeAt gives up
    // ownership of it, hence the delete.
    if (anyOpen && m_pageLayout->count() > m_pages.size()) {
        // The open pages share the height again.
        delete m_pageLayout->takeAt(m_pageLayout->count() - 1);
    } else if (!anyOpen && m_pageLayout->count() == m_pages.size()) {
        // The folded headers gather at the top.
        m_pageLayout->addStretch();
    }
}
