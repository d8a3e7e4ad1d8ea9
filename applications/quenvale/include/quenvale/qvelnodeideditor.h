#pragma once

#include <uabase/uanodeid.h>

#include "qvelvalueeditorbase.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

Q_DECLARE_METATYPE(UaNodeId)

// The namespace, identifier type and identifier fields every NodeId form shares.
namespace QvelNodeIdFields {
void fillTypes(QComboBox* combo);
// Validator or mask and default text of the identifier field for a type index.
void applyType(QLineEdit* edit, int index);
// ok false, and the null NodeId with a flag, when the identifier does not convert.
UaNodeId readNodeId(const QSpinBox* spin, const QComboBox* combo, const QLineEdit* edit, bool* ok);
void showNodeId(QSpinBox* spin, QComboBox* combo, QLineEdit* edit, const UaNodeId& nodeId);
} // namespace QvelNodeIdFields

// A NodeId as namespace index, identifier type and identifier text, in one row.
class QvelWidgetNodeId : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetNodeId(QvelWidgetFlags flags, QWidget* parent = nullptr,
                              Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaNodeId nodeId(bool* ok = nullptr) const;
    void setNodeId(const UaNodeId& nodeId);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void nodeIdChanged(const UaNodeId& nodeId);

private slots:
    void sltComboIndexChanged(int iIndex);
    void sltNodeIdChanged();

private:
    QSpinBox* m_namespace;
    QLineEdit* m_identifier;
    QComboBox* m_type;
};

// The same inputs with captions, in the value dialog.
class QvelDialogWidgetNodeId : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    explicit QvelDialogWidgetNodeId(QvelDialogWidgetFlags flags, QWidget* parent = nullptr,
                                    Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaNodeId nodeId(bool* ok = nullptr) const;
    void setNodeId(const UaNodeId& nodeId);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void nodeIdChanged(const UaNodeId& nodeId);

private slots:
    void sltComboIndexChanged(int iIndex);
    void sltNodeIdChanged();

private:
    QSpinBox* m_namespace;
    QLineEdit* m_identifier;
    QComboBox* m_type;
};
