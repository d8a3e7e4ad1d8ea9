#pragma once

#include <QDialog>
#include <QMetaType>
#include <QVariant>
#include <QWidget>
#include <uabase/uanodeid.h>
#include <uabase/uavariant.h>

class QDialogButtonBox;
class QSettings;
class QTextEdit;
class QVBoxLayout;

Q_DECLARE_METATYPE(UaVariant)

// Bases of every value editor, so hosts hand a UaVariant in and take one back
// without knowing the editor's type. value(ok): ok is false (and the variant empty)
// when the content does not convert; setValue ignores values of another type.

// An inline editor in an item-view cell or a form.
class QvelWidgetBase : public QWidget
{
    Q_OBJECT
public:
    enum QvelWidgetFlag { NoFlags = 0, HideFrame = 1, ReadOnly = 2 };
    Q_DECLARE_FLAGS(QvelWidgetFlags, QvelWidgetFlag)
    Q_FLAG(QvelWidgetFlags)

    explicit QvelWidgetBase(QvelWidgetFlags flags, QWidget* parent = nullptr,
                            Qt::WindowFlags windowFlags = Qt::WindowFlags());

    virtual UaVariant value(bool* ok = nullptr) const = 0;
    virtual void setValue(const UaVariant& value) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    QvelWidgetFlags m_flags;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QvelWidgetBase::QvelWidgetFlags)

// A line editor showing a summary, with a button that opens a dialog editor.
class QvelEditWidgetBase : public QWidget
{
    Q_OBJECT
public:
    enum QvelEditWidgetFlag { NoFlags = 0, ReadOnly = 1, NoResize = 2 };
    Q_DECLARE_FLAGS(QvelEditWidgetFlags, QvelEditWidgetFlag)
    Q_FLAG(QvelEditWidgetFlags)

    explicit QvelEditWidgetBase(QvelEditWidgetFlags flags, QWidget* parent = nullptr,
                                Qt::WindowFlags windowFlags = Qt::WindowFlags());

    virtual UaVariant value(bool* ok = nullptr) const = 0;
    virtual void setValue(const UaVariant& value) = 0;

protected slots:
    virtual void sltShowDialogWidget() = 0;

protected:
    QvelEditWidgetFlags m_flags;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QvelEditWidgetBase::QvelEditWidgetFlags)

// A modal dialog editor: "Edit Value" with Write and Cancel, or read-only "Value"
// with only Close. Subclasses insert their content at index 0 of the layout.
class QvelDialogWidgetBase : public QDialog
{
    Q_OBJECT
public:
    enum QvelDialogWidgetFlag { NoFlags = 0, ReadOnly = 1, NoResize = 2 };
    Q_DECLARE_FLAGS(QvelDialogWidgetFlags, QvelDialogWidgetFlag)
    Q_FLAG(QvelDialogWidgetFlags)

    explicit QvelDialogWidgetBase(QvelDialogWidgetFlags flags, QWidget* parent = nullptr,
                                  Qt::WindowFlags windowFlags = Qt::WindowFlags());

    virtual UaVariant value(bool* ok = nullptr) const = 0;
    virtual void setValue(const UaVariant& value) = 0;
    void setAcceptButtonText(const QString& text);
    void setRejectButtonText(const QString& text);

    // The frame moved onto the available area; the right and bottom edges win
    // when the frame is larger than the area.
    static QRect placed(const QRect& frame, const QRect& available);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

    QDialogButtonBox* m_buttonBox;
    QVBoxLayout* m_layout;
    QvelDialogWidgetFlags m_flags;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QvelDialogWidgetBase::QvelDialogWidgetFlags)

// Values whose meaning depends on their data type take it along.
class QvelEditWidgetComplex : public QvelEditWidgetBase
{
    Q_OBJECT
public:
    using QvelEditWidgetBase::QvelEditWidgetBase;
    void setValue(const UaVariant&) override {}
    virtual void setValue(const UaVariant& value, const UaNodeId& dataType) = 0;
};

class QvelDialogWidgetComplex : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    using QvelDialogWidgetBase::QvelDialogWidgetBase;
    void setValue(const UaVariant&) override {}
    virtual void setValue(const UaVariant& value, const UaNodeId& dataType) = 0;
};

// Shows any value as plain text.
class QvelDisplayDialog : public QvelDialogWidgetBase
{
    Q_OBJECT
public:
    enum QvelDisplayDialogFlag { NoFlags = 0, ReadOnly = 1, WrapAnywhere = 2 };
    Q_DECLARE_FLAGS(QvelDisplayDialogFlags, QvelDisplayDialogFlag)
    Q_FLAG(QvelDisplayDialogFlags)

    explicit QvelDisplayDialog(QvelDisplayDialogFlags flags, QWidget* parent = nullptr,
                               Qt::WindowFlags windowFlags = Qt::WindowFlags());

    void setText(const QString& text);
    QString text() const;
    UaVariant value(bool* ok = nullptr) const override;
    void setValue(const UaVariant& value) override;

signals:
    void textChanged();

private:
    QTextEdit* m_textEdit;
    QvelDisplayDialogFlags m_displayFlags;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(QvelDisplayDialog::QvelDisplayDialogFlags)

// How an editor keeps its own settings (the last file names) in the group of
// the window that hosts it; one settings object per user action.
class QvelSettingsCBInterface
{
public:
    virtual ~QvelSettingsCBInterface() = default;
    virtual QSettings* createSettings() = 0;
    virtual void deleteSettings(QSettings* settings) = 0;
    virtual QVariant settingValue(QSettings* settings, const QString& key) = 0;
    virtual void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) = 0;
};
Q_DECLARE_INTERFACE(QvelSettingsCBInterface, "QvelSettingsCBInterface")
