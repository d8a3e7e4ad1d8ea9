#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>

#include "qvelvalueeditorbase.h"

class QLineEdit;
class QToolButton;
class QTreeView;
class QvelTypeCacheInterface;

// Structures, unions, option sets, DataValues, Variants, arrays and matrices as a
// tree of names and values over a QvelVariantModel, edited cell by cell. The model
// belongs to the dialog; a value the tree cannot hold opens read-only.
class QvelDialogWidgetVariant : public QvelDialogWidgetComplex
{
    Q_OBJECT
public:
    // typeCache is not owned and may be null.
    QvelDialogWidgetVariant(QvelDialogWidgetFlags flags, QvelTypeCacheInterface* typeCache, QWidget* parent = nullptr,
                            Qt::WindowFlags windowFlags = Qt::WindowFlags());

    // ok false, and an empty value, before setValue or for a value the tree cannot hold.
    UaVariant value(bool* ok = nullptr) const override;
    using QvelDialogWidgetComplex::setValue;
    void setValue(const UaVariant& value, const UaNodeId& dataType) override;
    // After setValue: whether the lengths of the value may change.
    void setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions);

private:
    QvelTypeCacheInterface* m_typeCache;
    QTreeView* m_treeView;
};

// A read-only summary line and a "..." button that opens the tree dialog for the
// whole value; forms also ask it for the default value of a data type.
class QvelEditWidgetVariant : public QvelEditWidgetComplex
{
    Q_OBJECT
public:
    // typeCache is not owned; the default-making operations need one.
    QvelEditWidgetVariant(QvelEditWidgetFlags flags, QvelTypeCacheInterface* typeCache, QWidget* parent = nullptr,
                          Qt::WindowFlags windowFlags = Qt::WindowFlags());

    // ok false when the last default asked for could not be made; the value is then
    // the one held before.
    UaVariant value(bool* ok = nullptr) const override;
    using QvelEditWidgetComplex::setValue;
    void setValue(const UaVariant& value, const UaNodeId& dataType) override;
    // Kept for the next opening of the dialog.
    void setArrayDimensions(int valueRank, const UaInt32Array& arrayDimensions);
    void setDataType(const UaNodeId& dataType);
    // Lengths below 0 or above the element limit leave the value unchanged.
    void setArrayDataType(const UaNodeId& dataType, int length);
    // Without dimensions, or with one of 0, every dimension becomes 0.
    void setMatrixDataType(const UaNodeId& dataType, UaInt32Array dimensions);
    QString displayText() const;

signals:
    void valueChanged(const UaVariant& value);

protected slots:
    void sltShowDialogWidget() override;

private:
    // The default value of dataType in the shape of arrayKind; false, and nothing
    // changed, when none can be made.
    bool makeDefault(const UaNodeId& dataType, int arrayKind, int length, UaInt32Array* dimensions,
                     UaVariant* result) const;
    void applyDefault(const UaNodeId& dataType, int arrayKind, int length, UaInt32Array* dimensions);

    QvelTypeCacheInterface* m_typeCache;
    QLineEdit* m_lineEdit;
    QToolButton* m_button;
    UaVariant m_value;
    UaNodeId m_dataType;
    int m_valueRank = -2;
    UaInt32Array m_arrayDimensions;
    bool m_valid = true;
};
