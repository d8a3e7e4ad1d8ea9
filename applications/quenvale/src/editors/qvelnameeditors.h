/*
 * Declares an inline and a dialog editor for each of two OPC UA types, with matching interfaces
 * apart from the base class and its flags. The setters write to the child fields, and a change in
 * a field reaches the private slot, which emits the generic valueChanged and then the typed
 * signal. The getters build their result from the fields at each call.
 */
#pragma once

#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>

#include "qvelvalueeditorbase.h"

class QLineEdit;
class QSpinBox;

// qRegisterMetaType in the source file needs these declarations, and they have to stand outside
// any namespace.
Q_DECLARE_METATYPE(UaLocalizedText)
Q_DECLARE_METATYPE(UaQualifiedName)

// LocalizedText and QualifiedName, each as two fields: side by side inline, under
// labels in the dialogs. Each field change emits the pair, so a setter that
// changes both fields emits it twice.

class QvelWidgetLocalizedText : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetLocalizedText(QvelWidgetFlags flags, QWidget* parent = nullptr,
                                     Qt::WindowFlags windowFlags = Qt::WindowFlags());

    // ok may be null; if given it is set to true, as any pair of texts is a valid value.
    UaLocalizedText localizedText(bool* ok = nullptr) const;
    void setLocalizedText(const UaLocalizedText& localizedText);
    void setLocale(const QString& locale);
    void setText(const QString& text);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void localizedTextChanged(const UaLocalizedText& localizedText);

private slots:
    void sltLocalizedTextChanged();

private:
    // Both are created without a parent; the layout makes them children of the editor, which then
    // deletes them.
    QLineEdit* m_locale;
    QLineEdit* m_text;
};

class QvelWidgetQualifiedName : public QvelWidgetBase
{
    Q_OBJECT
public:
    explicit QvelWidgetQualifiedName(QvelWidgetFlags flags, QWidget* parent = nullptr,
                                     Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaQualifiedName qualifiedName(bool* ok = nullptr) const;
    void setQualifiedName(const UaQualifiedName& qualifiedName);
    // Keeps the low 16 bits.
    void setNamespaceIndex(int namespaceIndex);
    void setName(const QString& name);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void qualifiedNameChanged(const UaQualifiedName& qualifiedName);

private slots:
    void sltQualifiedNameChanged();

private:
    // Limited to 0 to 65535, so its value fits the 16-bit index.
    QSpinBox* m_namespace;
    QLineEdit* m_name;
};

// Counterpart of QvelWidgetLocalizedText for the dialog base: its fields go into the base's layout
// instead of a layout of their own.
class QvelDialogWidgetLocalizedText : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    explicit QvelDialogWidgetLocalizedText(QvelDialogWidgetFlags flags, QWidget* parent = nullptr,
                                           Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaLocalizedText localizedText(bool* ok = nullptr) const;
    void setLocalizedText(const UaLocalizedText& localizedText);
    void setLocale(const QString& locale);
    void setText(const QString& text);
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void localizedTextChanged(const UaLocalizedText& localizedText);

private slots:
    void sltLocalizedTextChanged();

private:
    QLineEdit* m_locale;
    QLineEdit* m_text;
};

class QvelDialogWidgetQualifiedName : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    explicit QvelDialogWidgetQualifiedName(QvelDialogWidgetFlags flags, QWidget* parent = nullptr,
                                           Qt::WindowFlags windowFlags = Qt::WindowFlags());

    UaQualifiedName qualifiedName(bool* ok = nullptr) const;
    void setQualifiedName(const UaQualifiedName& qualifiedName);
    // Keeps the low 16 bits, like the inline editor: 65536 gives 0.
    void setNamespaceIndex(int namespaceIndex);
    void setName(const QString& name);
    UaVariant value(bool* ok = nullptr) const override;
    // Ignores anything but a single QualifiedName, without a signal.
    void setValue(const UaVariant& value) override;

signals:
    void valueChanged(const UaVariant& value);
    void qualifiedNameChanged(const UaQualifiedName& qualifiedName);

private slots:
    void sltQualifiedNameChanged();

private:
    QSpinBox* m_namespace;
    QLineEdit* m_name;
};
