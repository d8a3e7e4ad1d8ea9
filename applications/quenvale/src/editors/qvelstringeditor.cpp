#include "qvelstringeditor.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

#include "qvelfilewriter.h"
#include "qvelprompt.h"

namespace {

using QvelBytes::bytesOf;
using QvelBytes::toByteString;

// Up to the first NUL, as the stack's strings end there.
UaString toUaString(const QByteArray& utf8)
{
    return UaString(utf8.constData());
}

QString toQString(const UaString& string)
{
    return QString::fromUtf8(string.toUtf8());
}

bool isScalarXmlElement(const UaVariant& value)
{
    return value.type() == OpcUa_Types_XmlElement && value.arrayType() == 0;
}

// The whole file, or false when it cannot be opened or read.
bool readWhole(const QString& fileName, QByteArray* bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void buildControls(QWidget* editor, QvelFileValueState& file, bool readOnly)
{
    file.lineEdit = new QLineEdit;
    file.dialogButton = new QToolButton;
    file.fileButton = new QToolButton;
    file.dialogButton->setText(QStringLiteral("..."));
    if (readOnly) {
        file.fileButton->setText(QStringLiteral("Save as..."));
    } else {
        file.fileButton->setText(QStringLiteral("Load file..."));
        file.fileButton->setCheckable(true);
    }
    QHBoxLayout* layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(file.lineEdit);
    layout->addWidget(file.dialogButton);
    layout->addWidget(file.fileButton);
}

// The file button of both line editors: saves what save() gives when read-only,
// otherwise enters or leaves file mode; changed() is called after either mode change.
void loadOrSave(QWidget* editor, QvelFileValueState& file, bool readOnly, bool checked, const QString& keyPrefix,
                bool lineStaysReadOnly, const std::function<QByteArray()>& save, const std::function<void()>& changed)
{
    QSettings* settings = file.settings ? file.settings->createSettings() : nullptr;
    const auto remembered = [&](const QString& key) {
        return file.settings ? file.settings->settingValue(settings, key).toString() : QString();
    };
    const QString loadKey = keyPrefix + QLatin1String(".LastLoadFilename");
    const QString saveKey = keyPrefix + QLatin1String(".LastSaveFilename");
    if (readOnly) {
        const QString fileName = QvelPrompt::saveFileName(editor, QObject::tr("Save"), remembered(saveKey), QString());
        if (!fileName.isEmpty()) {
            QString error;
            // A failed or short write is reported, never taken for a saved file.
            if (!QvelFileWriter::write(fileName, save(), &error))
                QvelPrompt::warning(editor, QObject::tr("Save"),
                                    QObject::tr("The file '%1' could not be written: %2").arg(fileName, error),
                                    QMessageBox::Ok);
            if (file.settings)
                file.settings->setSettingValue(settings, saveKey, fileName);
        }
    } else if (checked) {
        file.fileName = QvelPrompt::openFileName(editor, QObject::tr("Load"), remembered(loadKey), QString());
        if (!file.fileName.isEmpty()) {
            file.useFile = true;
            file.dialogButton->setEnabled(false);
            file.lineEdit->setReadOnly(true);
            file.lineEdit->setText(QStringLiteral("Using file '%1'").arg(file.fileName));
            file.lineEdit->setCursorPosition(0);
            file.fileButton->setToolTip(QObject::tr("Click again to enter value manually"));
            if (file.settings)
                file.settings->setSettingValue(settings, loadKey, file.fileName);
        } else {
            file.fileButton->setChecked(false);
        }
        changed();
    } else {
        file.useFile = false;
        file.dialogButton->setEnabled(true);
        file.lineEdit->setReadOnly(lineStaysReadOnly);
        file.lineEdit->setText(QString());
        file.fileButton->setToolTip(QString());
        changed();
    }
    if (file.settings)
        file.settings->deleteSettings(settings);
}

void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaString>("UaString");
    qRegisterMetaType<UaByteString>("UaByteString");
}

} // namespace

QvelEditWidgetString::QvelEditWidgetString(QvelEditWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelEditWidgetBase(flags, parent, windowFlags)
{
    registerTypes();
    buildControls(this, m_file, flags.testFlag(ReadOnly));
    // QLineEdit cuts at 32767 characters unless told otherwise.
    m_file.lineEdit->setMaxLength(-1);
    m_file.lineEdit->setReadOnly(flags.testFlag(ReadOnly));
    connect(m_file.lineEdit, &QLineEdit::textChanged, this, &QvelEditWidgetString::sltStringChanged);
    connect(m_file.dialogButton, &QToolButton::clicked, this, &QvelEditWidgetString::sltShowDialogWidget);
    connect(m_file.fileButton, &QToolButton::clicked, this, &QvelEditWidgetString::sltLoadSave);
}

void QvelEditWidgetString::setSettingsCBInterface(QvelSettingsCBInterface* settings)
{
    m_file.settings = settings;
}

UaString QvelEditWidgetString::string(bool* ok) const
{
    if (ok)
        *ok = false;
    if (!m_file.useFile) {
        if (ok)
            *ok = true;
        return toUaString(m_file.lineEdit->text().toUtf8());
    }
    QByteArray bytes;
    if (!readWhole(m_file.fileName, &bytes))
        return UaString();
    if (ok)
        *ok = true;
    return toUaString(bytes);
}

void QvelEditWidgetString::setString(const UaString& string)
{
    m_file.lineEdit->setText(toQString(string));
    m_file.lineEdit->setCursorPosition(0);
}

UaVariant QvelEditWidgetString::value(bool* ok) const
{
    const UaString current = string(ok);
    UaVariant result;
    if (!ok || *ok)
        result.setString(current);
    return result;
}

void QvelEditWidgetString::setValue(const UaVariant& value)
{
    setString(value.toString());
}

void QvelEditWidgetString::sltStringChanged()
{
    emit valueChanged(value());
    emit stringChanged(string());
}

void QvelEditWidgetString::sltShowDialogWidget()
{
    QvelDisplayDialog dialog(m_flags.testFlag(ReadOnly) ? QvelDisplayDialog::ReadOnly : QvelDisplayDialog::NoFlags,
                             this, windowFlags());
    dialog.setText(m_file.lineEdit->text());
    dialog.move(m_file.lineEdit->mapToGlobal(QPoint(0, 0)));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    setString(toUaString(dialog.text().toUtf8()));
    sltStringChanged();
}

void QvelEditWidgetString::sltLoadSave(bool bChecked)
{
    loadOrSave(this, m_file, m_flags.testFlag(ReadOnly), bChecked, QStringLiteral("QvelEditWidgetString"), false,
               [this] { return m_file.lineEdit->text().toUtf8(); }, [this] { sltStringChanged(); });
}

QvelEditWidgetXmlElement::QvelEditWidgetXmlElement(QvelEditWidgetFlags flags, QWidget* parent,
                                                   Qt::WindowFlags windowFlags)
    : QvelEditWidgetBase(flags, parent, windowFlags)
{
    registerTypes();
    buildControls(this, m_file, flags.testFlag(ReadOnly));
    m_file.lineEdit->setReadOnly(true);
    connect(m_file.dialogButton, &QToolButton::clicked, this, &QvelEditWidgetXmlElement::sltShowDialogWidget);
    connect(m_file.fileButton, &QToolButton::clicked, this, &QvelEditWidgetXmlElement::sltLoadSave);
    showSummary();
}

void QvelEditWidgetXmlElement::setSettingsCBInterface(QvelSettingsCBInterface* settings)
{
    m_file.settings = settings;
}

UaByteString QvelEditWidgetXmlElement::xmlElement(bool* ok) const
{
    if (ok)
        *ok = false;
    if (!m_file.useFile) {
        if (ok)
            *ok = true;
        return m_value;
    }
    QByteArray bytes;
    if (!readWhole(m_file.fileName, &bytes))
        return UaByteString();
    if (ok)
        *ok = true;
    return toByteString(bytes);
}

void QvelEditWidgetXmlElement::setXmlElement(const UaByteString& xmlElement)
{
    m_value = xmlElement;
    showSummary();
}

void QvelEditWidgetXmlElement::showSummary()
{
    const int length = m_value.length();
    const QByteArray bytes = bytesOf(m_value);
    if (length >= 100)
        m_file.lineEdit->setText(QStringLiteral("Length=%1, Content=%2...")
                                     .arg(length)
                                     .arg(QString::fromUtf8(bytes.left(100))));
    else
        m_file.lineEdit->setText(QStringLiteral("Length=%1, Content=%2").arg(length).arg(QString::fromUtf8(bytes)));
    m_file.lineEdit->setCursorPosition(0);
}

UaVariant QvelEditWidgetXmlElement::value(bool* ok) const
{
    UaByteString current = xmlElement(ok);
    UaVariant result;
    if (!ok || *ok)
        result.setXmlElement(current, false);
    return result;
}

void QvelEditWidgetXmlElement::setValue(const UaVariant& value)
{
    UaByteString bytes;
    if (isScalarXmlElement(value) && value.toByteString(bytes) == OpcUa_Good)
        setXmlElement(bytes);
}

void QvelEditWidgetXmlElement::sltXmlElementChanged()
{
    emit valueChanged(value());
    emit xmlElementChanged(xmlElement());
}

void QvelEditWidgetXmlElement::sltShowDialogWidget()
{
    QvelDisplayDialog dialog(m_flags.testFlag(ReadOnly) ? QvelDisplayDialog::ReadOnly : QvelDisplayDialog::NoFlags,
                             this, windowFlags());
    dialog.setText(QString::fromUtf8(bytesOf(m_value)));
    dialog.move(m_file.lineEdit->mapToGlobal(QPoint(0, 0)));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    setXmlElement(toByteString(dialog.text().toUtf8()));
    sltXmlElementChanged();
}

void QvelEditWidgetXmlElement::sltLoadSave(bool bChecked)
{
    loadOrSave(this, m_file, m_flags.testFlag(ReadOnly), bChecked, QStringLiteral("QvelEditWidgetXmlElement"), true,
               [this] { return bytesOf(m_value); },
               [this] {
                   // Back in value mode the line shows the stored value again.
                   if (!m_file.useFile && !m_file.fileButton->isChecked())
                       showSummary();
                   sltXmlElementChanged();
               });
}

QvelWidgetXmlElement::QvelWidgetXmlElement(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit(this))
{
    registerTypes();
    // A longer value would be cut and written back cut.
    m_lineEdit->setMaxLength(-1);
    m_lineEdit->setReadOnly(flags.testFlag(ReadOnly));
    m_lineEdit->setFrame(flags != QvelWidgetFlags(HideFrame));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    setFocusProxy(m_lineEdit);
    m_lineEdit->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QvelWidgetXmlElement::sltXmlElementChanged);
}

UaByteString QvelWidgetXmlElement::xmlElement(bool* ok) const
{
    if (ok)
        *ok = true;
    QString text = m_lineEdit->text();
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return toByteString(text.toUtf8());
}

void QvelWidgetXmlElement::setXmlElement(const UaByteString& xmlElement)
{
    m_lineEdit->setText(QString::fromUtf8(bytesOf(xmlElement)));
}

UaVariant QvelWidgetXmlElement::value(bool* ok) const
{
    UaByteString current = xmlElement(ok);
    UaVariant result;
    if (!ok || *ok)
        result.setXmlElement(current, false);
    return result;
}

void QvelWidgetXmlElement::setValue(const UaVariant& value)
{
    UaByteString bytes;
    if (isScalarXmlElement(value) && value.toByteString(bytes) == OpcUa_Good)
        setXmlElement(bytes);
}

void QvelWidgetXmlElement::sltXmlElementChanged()
{
    emit valueChanged(value());
    emit xmlElementChanged(xmlElement());
}
