/*
 * Checks the tool box and its pages from outside, through the child widgets a user sees and the
 * signals sent. The helpers start from a page's content and go up to the page around it to find
 * its title or fold button. The tests cover folding, the disabled title's colours, how titles and
 * the current index follow changes to the pages, and the spacer that appears when all pages are
 * folded.
 */
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

#include "qveltoolbox.h"

namespace {

QLayout* pageLayout(QvelToolBox& box)
{
    return box.findChild<QScrollArea*>()->widget()->layout();
}

// The index must be that of an existing page, since widget() returns null outside the range.
QString title(QvelToolBox& box, int index)
{
    return box.widget(index)->parentWidget()->findChild<QLabel*>()->text();
}

QToolButton* foldButton(QvelToolBox& box, int index)
{
    return box.widget(index)->parentWidget()->findChild<QToolButton*>();
}

} // namespace

TEST(ToolBox, PageFoldsItsContent)
{
    QWidget content;
    QvelToolBoxPage page(&content);
    auto* button = page.findChild<QToolButton*>();
    QSignalSpy folded(&page, &QvelToolBoxPage::visibilityChanged);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(content.isHidden());
    button->click();
    EXPECT_TRUE(content.isHidden());
    button->click();
    EXPECT_FALSE(content.isHidden());
    ASSERT_EQ(folded.size(), 2);
    EXPECT_FALSE(folded[0].at(0).toBool());
    EXPECT_TRUE(folded[1].at(0).toBool());
    // The page is destroyed before content, which was declared first; taking the content out keeps
    // a parent from deleting a widget on the stack.
    page.takeContent();
}

TEST(ToolBox, DisabledHeaderDrawsItsTitleDimmed)
{
    QvelToolBoxPage page(new QWidget);
    QLabel* header = page.headerLabel();
    // Wide strokes leave pixels of the pure text colour inside the smoothed edges, so exact
    // colours can be looked up.
    header->setText(QStringLiteral("MMMMMMMM"));
    QFont font = header->font();
    font.setPixelSize(40);
    font.setBold(true);
    header->setFont(font);
    const auto colours = [&] {
        QImage image(header->sizeHint(), QImage::Format_RGB32);
        header->resize(image.size());
        header->render(&image);
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y) {
            // The mask drops the alpha byte, so colours compare as plain RRGGBB numbers.
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y) & 0xFFFFFFu);
        }
        return seen;
    };
    const QSet<QRgb> enabled = colours();
    EXPECT_TRUE(enabled.contains(0x808080u));
    EXPECT_TRUE(enabled.contains(0xFFFFFFu));
    page.setEnabled(false);
    const QSet<QRgb> disabled = colours();
    // 0x808080 is there in both states; the text changes from 0xFFFFFF to 0x6A6864.
    EXPECT_TRUE(disabled.contains(0x808080u));
    EXPECT_TRUE(disabled.contains(0x6A6864u));
    EXPECT_FALSE(disabled.contains(0xFFFFFFu));
}

TEST(ToolBox, TitlesAndCurrentIndex)
{
    QvelToolBox box;
    EXPECT_EQ(box.sizeHint(), QSize(200, 200));
    QSignalSpy index(&box, &QvelToolBox::currentIndexChanged);
    QSignalSpy texts(&box, &QvelToolBox::itemTextsChanged);
    box.setCurrentIndex(0);
    EXPECT_EQ(index.size(), 0);
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    box.addPage(first);
    box.addPage(second);
    EXPECT_EQ(box.itemTexts(), "Page_1|Page_2");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.property("currentItemText").toString(), "Page_2");
    // Two adds signal the index once but the texts twice, once for each page.
    EXPECT_EQ(index.size(), 1);
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(box.widget(0), first);
    EXPECT_EQ(box.widget(2), nullptr);
    EXPECT_EQ(box.widget(-1), nullptr);

    QWidget* third = new QWidget;
    box.addPage(third);
    // Two texts for three pages: the third header keeps Page_3, and itemTexts() returns the two
    // given, not a filled-up list.
    box.setItemTexts(QStringLiteral("A|B"));
    EXPECT_EQ(title(box, 0), "A");
    EXPECT_EQ(title(box, 2), "Page_3");
    EXPECT_EQ(box.itemTexts(), "A|B");

    // Renaming outside the pages changes no header but still signals.
    QSignalSpy renamed(&box, &QvelToolBox::currentItemTextChanged);
    texts.clear();
    box.setCurrentIndex(-1);
    box.setCurrentItemText(QStringLiteral("X"));
    EXPECT_EQ(renamed.size(), 1);
    EXPECT_EQ(texts.size(), 1);
    EXPECT_EQ(box.itemTexts(), "A|B");
    box.setCurrentIndex(1);
    box.setCurrentItemText(QStringLiteral("Y"));
    EXPECT_EQ(title(box, 1), "Y");
    EXPECT_EQ(box.itemTexts(), "A|Y");

    // Removing the first page keeps the index, shifts the titles and hands the
    // content back without a parent.
    std::unique_ptr<QWidget> taken(box.widget(0));
    // The unique_ptr above takes over the content, which the box no longer owns after this. The
    // pages are now second and third, so the unchanged index 1 means third, which was at 2.
    box.removePage(0);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.itemTexts(), "Y");
    EXPECT_EQ(title(box, 0), "Y");
    EXPECT_EQ(box.widget(0), second);
    box.removePage(5);
    EXPECT_EQ(box.count(), 2);

    // Positions outside the pages land at the ends.
    QWidget* front = new QWidget;
    // The position -4 becomes 0, and the inserted page becomes the current one.
    box.insertPage(-4, front);
    EXPECT_EQ(box.widget(0), front);
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(ToolBox, FoldingEveryPageGathersTheHeaders)
{
    QvelToolBox box;
    box.addPage(new QWidget);
    box.addPage(new QWidget);
    QLayout* layout = pageLayout(box);
    ASSERT_EQ(layout->count(), 2);
    foldButton(box, 0)->click();
    EXPECT_EQ(layout->count(), 2);
    foldButton(box, 1)->click();
    // The third item is a spacer, added when the last open page folds and taken out again as soon
    // as one page unfolds.
    ASSERT_EQ(layout->count(), 3);
    EXPECT_NE(layout->itemAt(2)->spacerItem(), nullptr);
    foldButton(box, 0)->click();
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(1)->spacerItem(), nullptr);
}
