#pragma once

#include <QByteArray>
#include <QString>
#include <uabase/uabytestring.h>

#include "qvelvalueeditorbase.h"

class QLineEdit;
class QToolButton;

Q_DECLARE_METATYPE(UaByteString)

// Byte strings to and from Qt's byte arrays; a null byte string gives an empty array.
namespace QvelBytes {
QByteArray bytesOf(const UaByteString& value);
UaByteString toByteString(const QByteArray& bytes);
} // namespace QvelBytes

// A byte string as hexadecimal digits in one line edit.
class QvelWidgetByteString : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetByteString(QvelWidgetFlags flags, QWidget* parent = nullptr,
                                  Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaByteString byteString(bool* ok = nullptr) const;
    void setByteString(const UaByteString& byteString);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void byteStringChanged(const UaByteString& byteString);

private slots:
    void sltByteStringChanged();

private:
    QLineEdit* m_lineEdit;
};

// A byte string of any length: a summary line, a dialog with all digits, and
// loading from or (read-only) saving to a file.
class QvelEditWidgetByteString : public QvelEditWidgetBase
{
    Q_OBJECT
public:
    explicit QvelEditWidgetByteString(QWidget* parent = nullptr, Qt::WindowFlags windowFlags = Qt::WindowFlags());
    explicit QvelEditWidgetByteString(QvelEditWidgetFlags flags, QWidget* parent = nullptr,
                                      Qt::WindowFlags windowFlags = Qt::WindowFlags());

    void setSettingsCBInterface(QvelSettingsCBInterface* settings);
    UaByteString byteString(bool* ok = nullptr) const;
    void setByteString(const UaByteString& byteString);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void byteStringChanged(const UaByteString& byteString);

private slots:
    void sltByteStringChanged();
    void sltShowDialogWidget() override;
    void sltLoadSave(bool bChecked);

private:
    // The most a file may hold to be loaded: what the stack would take on the wire.
    static qint64 maxLength();
    bool load(const QString& fileName, UaByteString* into, QString* error) const;

    QLineEdit* m_lineEdit;
    QToolButton* m_dialogButton;
    QToolButton* m_fileButton;
    bool m_useFile = false;
    QString m_fileName;
    QvelSettingsCBInterface* m_settings = nullptr;
    UaByteString m_value;
};
