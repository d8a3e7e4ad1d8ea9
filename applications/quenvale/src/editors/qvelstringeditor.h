#pragma once

#include <QString>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include "qvelbytestringeditor.h"
#include "qvelvalueeditorbase.h"

class QLineEdit;
class QToolButton;

Q_DECLARE_METATYPE(UaString)

// What the String and XmlElement line editors share: the value may come from a
// file, read anew each time it is asked for, and a read-only value can be saved.
struct QvelFileValueState
{
    QLineEdit* lineEdit = nullptr;
    QToolButton* dialogButton = nullptr;
    QToolButton* fileButton = nullptr;
    bool useFile = false;
    QString fileName;
    QvelSettingsCBInterface* settings = nullptr;
};

// A String of any length on one line, with a text dialog and file load or save.
class QvelEditWidgetString : public QvelEditWidgetBase
{
    Q_OBJECT
public:
    explicit QvelEditWidgetString(QvelEditWidgetFlags flags, QWidget* parent = nullptr,
                                  Qt::WindowFlags windowFlags = Qt::WindowFlags());

    void setSettingsCBInterface(QvelSettingsCBInterface* settings);
    // In file mode the file up to its first NUL; ok false when it cannot be read.
    UaString string(bool* ok = nullptr) const;
    void setString(const UaString& string);
    UaVariant value(bool* ok = nullptr) const override;
    // Shows any value's display text.
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void stringChanged(const UaString& string);

public slots:
    void sltShowDialogWidget() override;
    void sltLoadSave(bool bChecked);

private slots:
    void sltStringChanged();

private:
    QvelFileValueState m_file;
};

// An XmlElement: a summary line, a text dialog and file load or save; a file's
// bytes are taken raw.
class QvelEditWidgetXmlElement : public QvelEditWidgetBase
{
    Q_OBJECT
public:
    explicit QvelEditWidgetXmlElement(QvelEditWidgetFlags flags, QWidget* parent = nullptr,
                                      Qt::WindowFlags windowFlags = Qt::WindowFlags());

    void setSettingsCBInterface(QvelSettingsCBInterface* settings);
    UaByteString xmlElement(bool* ok = nullptr) const;
    void setXmlElement(const UaByteString& xmlElement);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void xmlElementChanged(const UaByteString& xmlElement);

public slots:
    void sltShowDialogWidget() override;
    void sltLoadSave(bool bChecked);

private slots:
    void sltXmlElementChanged();

private:
    void showSummary();

    QvelFileValueState m_file;
    UaByteString m_value;
};

// An XmlElement as text in a cell.
class QvelWidgetXmlElement : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetXmlElement(QvelWidgetFlags flags, QWidget* parent = nullptr,
                                  Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaByteString xmlElement(bool* ok = nullptr) const;
    void setXmlElement(const UaByteString& xmlElement);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void xmlElementChanged(const UaByteString& xmlElement);

private slots:
    void sltXmlElementChanged();

private:
    QLineEdit* m_lineEdit;
};
