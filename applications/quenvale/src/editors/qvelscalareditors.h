#pragma once

#include <uabase/uaenumdefinition.h>
#include <uabase/uaguid.h>
#include <uabase/uastatuscode.h>

#include "qvelvalueeditorbase.h"

class QComboBox;
class QLineEdit;

Q_DECLARE_METATYPE(UaGuid)
Q_DECLARE_METATYPE(UaStatusCode)

// A GUID in one masked line, braced as the stack writes it.
class QvelWidgetGuid : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetGuid(QvelWidgetFlags flags, QWidget* parent = nullptr,
                            Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaGuid guid(bool* ok = nullptr) const;
    void setGuid(const UaGuid& guid);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void guidChanged(const UaGuid& guid);

private slots:
    void sltGuidChanged();

private:
    QLineEdit* m_lineEdit;
};

// A status code as 0x and eight hexadecimal digits.
class QvelWidgetStatusCode : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetStatusCode(QvelWidgetFlags flags, QWidget* parent = nullptr,
                                  Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaStatusCode statusCode(bool* ok = nullptr) const;
    void setStatusCode(const UaStatusCode& statusCode);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void statusCodeChanged(const UaStatusCode& statusCode);

private slots:
    void sltStatusCodeChanged();

private:
    QLineEdit* m_lineEdit;
};

// One value of an enumeration, chosen from its definition's entries.
class QvelWidgetEnum : public QvelWidgetBase
{
    Q_OBJECT
public:
    QvelWidgetEnum(UaEnumDefinition definition, QvelWidgetFlags flags, QWidget* parent = nullptr,
                   Qt::WindowFlags windowFlags = Qt::WindowFlags());

    // ok becomes true when an entry is current and is otherwise left alone.
    OpcUa_Int32 enumValue(bool* ok = nullptr) const;
    // A number without an entry selects nothing.
    void setEnumValue(OpcUa_Int32 value);
    UaVariant value(bool* ok = nullptr) const override;
    // Takes a scalar Int32, UInt16 or UInt32; one above the Int32 range selects nothing.
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void enumValueChanged(OpcUa_Int32 value);

private slots:
    void sltEnumValueChanged();

private:
    QComboBox* m_comboBox;
};
