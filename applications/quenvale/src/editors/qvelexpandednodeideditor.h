#pragma once

#include <uabase/uanodeid.h>

#include "qvelvalueeditorbase.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

Q_DECLARE_METATYPE(UaExpandedNodeId)

// An ExpandedNodeId as namespace URI, server index, namespace index, identifier
// type and identifier, each in its own field.
class QvelDialogWidgetExpandedNodeId : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    explicit QvelDialogWidgetExpandedNodeId(QvelDialogWidgetFlags flags, QWidget* parent = nullptr,
                                            Qt::WindowFlags windowFlags = Qt::WindowFlags());

    // ok false when the identifier does not convert; URI and server index are
    // taken in every case.
    UaExpandedNodeId expandedNodeId(bool* ok = nullptr) const;
    void setExpandedNodeId(const UaExpandedNodeId& expandedNodeId);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void expandedNodeIdChanged(const UaExpandedNodeId& expandedNodeId);

private slots:
    void sltComboIndexChanged(int iIndex);
    void sltExpandedNodeIdChanged();

private:
    QLineEdit* m_namespaceUri;
    QSpinBox* m_serverIndex;
    QSpinBox* m_namespace;
    QComboBox* m_type;
    QLineEdit* m_identifier;
};

// The NodeId part on a read-only line, and the dialog behind "...", which
// refuses what does not convert.
class QvelEditWidgetExpandedNodeId : public QvelEditWidgetBase
{
    Q_OBJECT
public:
    explicit QvelEditWidgetExpandedNodeId(QvelEditWidgetFlags flags, QWidget* parent = nullptr,
                                          Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaExpandedNodeId expandedNodeId(bool* ok = nullptr) const;
    void setExpandedNodeId(const UaExpandedNodeId& expandedNodeId);
    UaVariant value(bool* ok = nullptr) const override;
    // Takes an ExpandedNodeId, a NodeId or an empty value, without a signal.
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void expandedNodeIdChanged(const UaExpandedNodeId& expandedNodeId);

public slots:
    void sltShowDialogWidget() override;

private slots:
    void sltExpandedNodeIdChanged();

private:
    UaExpandedNodeId m_value;
    QLineEdit* m_lineEdit;
};
