#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// One foldable page: a grey header with the title and a button over the content.
class QvelToolBoxPage : public QWidget
{
    Q_OBJECT
public:
    QvelToolBoxPage(QWidget* content, QWidget* parent = nullptr, Qt::WindowFlags windowFlags = Qt::WindowFlags());

    QLabel* headerLabel() const { return m_header; }
    QWidget* content() const { return m_content; }
    // The content out of the page, without a parent; the caller owns it.
    QWidget* takeContent();

signals:
    void visibilityChanged(bool visible);

protected slots:
    void toggleVisibility(bool visible);

private:
    QVBoxLayout* m_layout;
    QLabel* m_header;
    QToolButton* m_button;
    QWidget* m_content;
};

// Pages stacked in a vertical scroll area, all of which may be open at once. The
// titles are one text with "|" between them, so a form translates them together.
class QvelToolBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString currentItemText READ currentItemText WRITE setCurrentItemText STORED false)
    Q_PROPERTY(QString itemTexts READ itemTexts WRITE setItemTexts)
public:
    explicit QvelToolBox(QWidget* parent = nullptr);
    ~QvelToolBox() override;

    int currentIndex() const { return m_currentIndex; }
    QString currentItemText() const;
    QString itemTexts() const;
    int count() const { return m_pages.size(); }
    // The content of a page; null outside the pages.
    QWidget* widget(int index) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

signals:
    void currentIndexChanged(int index);
    void currentItemTextChanged(const QString& sText);
    void itemTextsChanged(const QStringList& sTexts);

public slots:
    void setCurrentItemText(const QString& sText);
    void setItemTexts(const QString& sTexts);
    void addPage(QWidget* page);
    void insertPage(int index, QWidget* page);
    void removePage(int index);
    void setCurrentIndex(int index);
    void pageVisibilityChanged(bool bVisible);

private:
    QVBoxLayout* m_pageLayout;
    QVector<QvelToolBoxPage*> m_pages;
    int m_currentIndex = 0;
    QStringList m_itemTexts;
    QScrollArea* m_scrollArea;
};
