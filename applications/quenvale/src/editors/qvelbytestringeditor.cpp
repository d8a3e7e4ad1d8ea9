#include "qvelbytestringeditor.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <uabase/uaplatformsetup.h>

#include "qvelfilewriter.h"
#include "qvelprompt.h"

namespace {

using QvelBytes::bytesOf;
using QvelBytes::toByteString;

const char lastLoadKey[] = "QvelEditWidgetByteString.LastLoadFilename";
const char lastSaveKey[] = "QvelEditWidgetByteString.LastSaveFilename";

// Trimmed, one leading "0x" in any case, then pairs of hexadecimal digits.
bool fromHexText(const QString& text, QByteArray* bytes)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    static const QRegularExpression hex(QStringLiteral("^([\\da-fA-F]{2})*$"));
    if (!hex.match(digits).hasMatch())
        return false;
    *bytes = QByteArray::fromHex(digits.toLatin1());
    return true;
}

bool isScalarByteString(const UaVariant& value)
{
    return value.type() == 15 && value.arrayType() == 0;
}

UaVariant toVariant(const UaByteString& value, bool* ok)
{
    UaVariant result;
    if (!ok || *ok) {
        UaByteString copy(value);
        result.setByteString(copy, false);
    }
    return result;
}

void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaByteString>("UaByteString");
}

} // namespace

QByteArray QvelBytes::bytesOf(const UaByteString& value)
{
    if (value.length() <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(value.data()), value.length());
}

UaByteString QvelBytes::toByteString(const QByteArray& bytes)
{
    return UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
}

QvelWidgetByteString::QvelWidgetByteString(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit(this))
{
    registerTypes();
    m_lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(0x)?[\\da-fA-F]*"), QRegularExpression::CaseInsensitiveOption),
        m_lineEdit));
    m_lineEdit->setReadOnly(flags.testFlag(ReadOnly));
    m_lineEdit->setFrame(flags != QvelWidgetFlags(HideFrame));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    setFocusProxy(m_lineEdit);
    m_lineEdit->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QvelWidgetByteString::sltByteStringChanged);
}

UaByteString QvelWidgetByteString::byteString(bool* ok) const
{
    if (ok)
        *ok = false;
    QByteArray bytes;
    if (!fromHexText(m_lineEdit->text(), &bytes))
        return UaByteString(0, nullptr);
    if (ok)
        *ok = true;
    return toByteString(bytes);
}

void QvelWidgetByteString::setByteString(const UaByteString& byteString)
{
    m_lineEdit->setText(QString::fromLatin1(bytesOf(byteString).toHex()));
}

UaVariant QvelWidgetByteString::value(bool* ok) const
{
    return toVariant(byteString(ok), ok);
}

void QvelWidgetByteString::setValue(const UaVariant& value)
{
    UaByteString bytes;
    if (isScalarByteString(value) && value.toByteString(bytes) == 0)
        setByteString(bytes);
}

void QvelWidgetByteString::sltByteStringChanged()
{
    emit valueChanged(value());
    emit byteStringChanged(byteString());
}

QvelEditWidgetByteString::QvelEditWidgetByteString(QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelEditWidgetByteString(NoFlags, parent, windowFlags)
{
}

QvelEditWidgetByteString::QvelEditWidgetByteString(QvelEditWidgetFlags flags, QWidget* parent,
                                                   Qt::WindowFlags windowFlags)
    : QvelEditWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit)
    , m_dialogButton(new QToolButton)
    , m_fileButton(new QToolButton)
{
    registerTypes();
    m_lineEdit->setReadOnly(true);
    m_dialogButton->setText(QStringLiteral("..."));
    if (flags.testFlag(ReadOnly)) {
        m_fileButton->setText(QStringLiteral("Save as..."));
    } else {
        m_fileButton->setText(QStringLiteral("Load file..."));
        m_fileButton->setCheckable(true);
    }
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_dialogButton);
    layout->addWidget(m_fileButton);
    connect(m_dialogButton, &QToolButton::clicked, this, &QvelEditWidgetByteString::sltShowDialogWidget);
    connect(m_fileButton, &QToolButton::clicked, this, &QvelEditWidgetByteString::sltLoadSave);
}

void QvelEditWidgetByteString::setSettingsCBInterface(QvelSettingsCBInterface* settings)
{
    m_settings = settings;
}

qint64 QvelEditWidgetByteString::maxLength()
{
    return UaPlatformSetup::effectiveSettings().serializerMaxByteStringLength;
}

bool QvelEditWidgetByteString::load(const QString& fileName, UaByteString* into, QString* error) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size > maxLength()) {
        *error = tr("The file holds %1 bytes, more than the %2 a ByteString may hold.").arg(size).arg(maxLength());
        return false;
    }
    // Checked count: a file that shrank or failed while read is not taken in part.
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *into = toByteString(bytes);
    return true;
}

UaByteString QvelEditWidgetByteString::byteString(bool* ok) const
{
    if (ok)
        *ok = false;
    if (!m_useFile) {
        if (ok)
            *ok = true;
        return m_value;
    }
    UaByteString loaded;
    QString error;
    if (!load(m_fileName, &loaded, &error))
        return UaByteString();
    if (ok)
        *ok = true;
    return loaded;
}

void QvelEditWidgetByteString::setByteString(const UaByteString& byteString)
{
    m_value = byteString;
    const int length = m_value.length();
    const QByteArray bytes = bytesOf(m_value);
    if (length >= 100)
        m_lineEdit->setText(QStringLiteral("Length=%1, Content=%2...")
                                .arg(length)
                                .arg(QString::fromLatin1(bytes.left(100).toHex())));
    else
        m_lineEdit->setText(
            QStringLiteral("Length=%1, Content=%2").arg(length).arg(QString::fromLatin1(bytes.toHex())));
    m_lineEdit->setCursorPosition(0);
}

UaVariant QvelEditWidgetByteString::value(bool* ok) const
{
    return toVariant(byteString(ok), ok);
}

void QvelEditWidgetByteString::setValue(const UaVariant& value)
{
    UaByteString bytes;
    if (isScalarByteString(value) && value.toByteString(bytes) == 0)
        setByteString(bytes);
}

void QvelEditWidgetByteString::sltByteStringChanged()
{
    emit valueChanged(value());
    emit byteStringChanged(byteString());
}

void QvelEditWidgetByteString::sltShowDialogWidget()
{
    QvelDisplayDialog::QvelDisplayDialogFlags flags = QvelDisplayDialog::WrapAnywhere;
    if (m_flags.testFlag(ReadOnly))
        flags |= QvelDisplayDialog::ReadOnly;
    QvelDisplayDialog dialog(flags, this);
    dialog.setText(QString::fromLatin1(bytesOf(m_value).toHex()));
    dialog.move(m_lineEdit->mapToGlobal(QPoint(0, 0)));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    QByteArray bytes;
    if (!fromHexText(dialog.text(), &bytes)) {
        QvelPrompt::warning(this, tr("Conversion Error"), tr("The ByteString entered was not valid!"),
                            QMessageBox::Ok);
        return;
    }
    setByteString(toByteString(bytes));
    sltByteStringChanged();
}

void QvelEditWidgetByteString::sltLoadSave(bool bChecked)
{
    QSettings* settings = m_settings ? m_settings->createSettings() : nullptr;
    const auto remembered = [&](const char* key) {
        return m_settings ? m_settings->settingValue(settings, QLatin1String(key)).toString() : QString();
    };
    if (m_flags.testFlag(ReadOnly)) {
        const QString fileName = QvelPrompt::saveFileName(this, tr("Save"), remembered(lastSaveKey), QString());
        if (!fileName.isEmpty()) {
            QString error;
            if (!QvelFileWriter::write(fileName, bytesOf(m_value), &error))
                QvelPrompt::warning(this, tr("Save"), tr("The ByteString could not be saved: %1").arg(error),
                                    QMessageBox::Ok);
            if (m_settings)
                m_settings->setSettingValue(settings, QLatin1String(lastSaveKey), fileName);
        }
    } else {
        if (bChecked) {
            m_fileName = QvelPrompt::openFileName(this, tr("Load"), remembered(lastLoadKey), QString());
            UaByteString probe;
            QString error;
            // Refused at once, with the reason, rather than failing silently at each read.
            if (!m_fileName.isEmpty() && !load(m_fileName, &probe, &error)) {
                QvelPrompt::warning(this, tr("Load"),
                                    tr("The file '%1' could not be loaded: %2").arg(m_fileName, error),
                                    QMessageBox::Ok);
                m_fileName.clear();
            }
            if (!m_fileName.isEmpty()) {
                m_useFile = true;
                m_dialogButton->setEnabled(false);
                m_lineEdit->setReadOnly(true);
                m_lineEdit->setText(QStringLiteral("Using file '%1'").arg(m_fileName));
                m_lineEdit->setCursorPosition(0);
                m_fileButton->setToolTip(tr("Click again to enter value manually"));
                if (m_settings)
                    m_settings->setSettingValue(settings, QLatin1String(lastLoadKey), m_fileName);
            } else {
                m_fileButton->setChecked(false);
            }
        } else {
            m_useFile = false;
            m_dialogButton->setEnabled(true);
            m_lineEdit->setReadOnly(false);
            m_lineEdit->setText(QString());
            m_fileButton->setToolTip(QString());
        }
        sltByteStringChanged();
    }
    if (m_settings)
        m_settings->deleteSettings(settings);
}
