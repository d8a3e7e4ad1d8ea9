#pragma once

#include <QDialog>
#include <QList>
#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QRegularExpressionValidator;
class QSpinBox;

// One spin box per dimension, without buttons, 0 to 99999, added to row with a
// stretch after them. A fixed dimension (entry not 0) shows its length and is
// disabled; a free one takes its part of text when text has one part per
// dimension (0 for a part that is no number), else 0.
QList<QSpinBox*> qvelDimensionSpinBoxes(QHBoxLayout* row, const UaInt32Array& arrayDimensions, const QString& text);
// The spin boxes' values joined with ",".
QString qvelDimensionsText(const QList<QSpinBox*>& spinBoxes);

// The shape (scalar, array, matrix), the size and the built-in type of a value,
// offered as far as the variable's value rank and array dimensions allow. The
// dialog changes nothing; its caller reads the choice after exec.
class QvelDataTypeSelector : public QDialog
{
    Q_OBJECT
public:
    QvelDataTypeSelector(bool dataTypeChangeable, const UaNodeId& dataType, int valueRank,
                         const UaInt32Array& arrayDimensions, int arrayType, const QString& dimensions);

    // 0 scalar, 1 array, 2 matrix; 0 when no kind is offered.
    int arrayType() const;
    // Null when the data type may not be changed.
    UaNodeId dataType() const;
    // The length or the dimensions separated by ","; null without a dimensions input.
    QString dimensions() const;

private slots:
    void sltArrayTypeChanged(int iIndex);

private:
    int kindAt(int index) const;
    void applyValidator();

    QComboBox* m_arrayTypeCombo;
    QHBoxLayout* m_dimensionsRow = nullptr;
    QList<QSpinBox*> m_dimensionSpins;
    QLineEdit* m_dimensionsEdit = nullptr;
    QComboBox* m_dataTypeCombo = nullptr;
    QGridLayout* m_grid;
    QDialogButtonBox* m_buttonBox;
    QRegularExpressionValidator* m_lengthValidator;
    QRegularExpressionValidator* m_dimensionsValidator;
    int m_currentKind = -1;
};
