/*
 * Fills a combo box with Qt's colour names, each beside its swatch.
 */
#include "qvelcolorlisteditor.h"

#include <QColor>

QvelColorListEditor::QvelColorListEditor(QWidget* parent) : QComboBox(parent)
{
    setFrame(false);
    const QStringList names = QColor::colorNames();
    for (int i = 0; i < names.size(); ++i)
        insertItem(i, names.at(i));
    for (int i = 0; i < names.size(); ++i)
        setItemData(i, QColor(names.at(i)), Qt::DecorationRole);
}

QString QvelColorListEditor::color() const
{
    return currentText();
}

void QvelColorListEditor::setColor(const QString& color)
{
    // An unknown name gives index -1, which clears the selection, so color() then returns an empty
    // string.
    setCurrentIndex(findText(color, Qt::MatchFixedString));
}
