#include "qvelvalueeditorbase.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>


namespace {

// Queued signals need the types known; done once, whichever editor comes first.
void registerTypes()
{
    static const bool done = [] {
        qRegisterMetaType<UaVariant>("UaVariant");
        qRegisterMetaType<QvelWidgetBase::QvelWidgetFlag>("QvelWidgetFlag");
        qRegisterMetaType<QvelWidgetBase::QvelWidgetFlags>("QvelWidgetFlags");
        qRegisterMetaType<QvelEditWidgetBase::QvelEditWidgetFlag>("QvelEditWidgetFlag");
        qRegisterMetaType<QvelEditWidgetBase::QvelEditWidgetFlags>("QvelEditWidgetFlags");
        qRegisterMetaType<QvelDialogWidgetBase::QvelDialogWidgetFlag>("QvelDialogWidgetFlag");
        qRegisterMetaType<QvelDialogWidgetBase::QvelDialogWidgetFlags>("QvelDialogWidgetFlags");
        qRegisterMetaType<QvelDisplayDialog::QvelDisplayDialogFlag>("QvelDisplayDialogFlag");
        qRegisterMetaType<QvelDisplayDialog::QvelDisplayDialogFlags>("QvelDisplayDialogFlags");
        return true;
    }();
    (void)done;
}

} // namespace

QvelWidgetBase::QvelWidgetBase(QvelWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags)
    , m_flags(flags)
{
    registerTypes();
}

bool QvelWidgetBase::eventFilter(QObject* watched, QEvent* event)
{
    // An item delegate watches the editor, not its child: hand the child's focus
    // loss over as the editor's own, so the delegate commits and closes; sendEvent
    // clears the spontaneous mark.
    if (event->type() == QEvent::FocusOut && watched != this)
        QCoreApplication::sendEvent(this, event);
    return false;
}

QvelEditWidgetBase::QvelEditWidgetBase(QvelEditWidgetFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QWidget(parent, windowFlags)
    , m_flags(flags)
{
    registerTypes();
}

QvelDialogWidgetBase::QvelDialogWidgetBase(QvelDialogWidgetFlags flags, QWidget* parent,
                                           Qt::WindowFlags windowFlags)
    : QDialog(parent, windowFlags)
    , m_flags(flags)
{
    registerTypes();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowTitle(flags.testFlag(ReadOnly) ? QStringLiteral("Value") : QStringLiteral("Edit Value"));
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    if (flags.testFlag(ReadOnly)) {
        m_buttonBox->button(QDialogButtonBox::Ok)->hide();
        m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
    } else {
        m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Write"));
    }
    m_layout->addWidget(m_buttonBox);
    setLayout(m_layout);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QvelDialogWidgetBase::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QvelDialogWidgetBase::setAcceptButtonText(const QString& text)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(text);
}

void QvelDialogWidgetBase::setRejectButtonText(const QString& text)
{
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(text);
}

void QvelDialogWidgetBase::accept()
{
    setResult(QDialog::Accepted);
    QDialog::accept();
}

QRect QvelDialogWidgetBase::placed(const QRect& frame, const QRect& available)
{
    QRect result = frame;
    if (result.left() < available.left())
        result.moveLeft(available.left());
    if (result.right() > available.right())
        result.moveRight(available.right());
    if (result.top() < available.top())
        result.moveTop(available.top());
    if (result.bottom() > available.bottom())
        result.moveBottom(available.bottom());
    return result;
}

void QvelDialogWidgetBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QScreen* onScreen = screen();
    if (!onScreen)
        return;
    move(placed(frameGeometry(), onScreen->availableGeometry()).topLeft());
}

QvelDisplayDialog::QvelDisplayDialog(QvelDisplayDialogFlags flags, QWidget* parent, Qt::WindowFlags windowFlags)
    : QvelDialogWidgetBase(flags.testFlag(ReadOnly) ? QvelDialogWidgetBase::ReadOnly : QvelDialogWidgetBase::NoFlags,
                           parent, windowFlags)
    , m_textEdit(new QTextEdit)
    , m_displayFlags(flags)
{
    m_textEdit->setReadOnly(flags.testFlag(ReadOnly));
    if (flags.testFlag(WrapAnywhere))
        m_textEdit->setWordWrapMode(QTextOption::WrapAnywhere);
    else
        m_textEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_layout->insertWidget(0, m_textEdit);
    connect(m_textEdit, &QTextEdit::textChanged, this, &QvelDisplayDialog::textChanged);
}

void QvelDisplayDialog::setText(const QString& text)
{
    m_textEdit->setPlainText(text);
}

QString QvelDisplayDialog::text() const
{
    return m_textEdit->toPlainText();
}

UaVariant QvelDisplayDialog::value(bool* ok) const
{
    if (ok)
        *ok = true;
    UaVariant result;
    result.setString(UaString(text().toUtf8().constData()));
    return result;
}

void QvelDisplayDialog::setValue(const UaVariant& value)
{
    setText(QString::fromUtf8(value.toString().toUtf8()));
}
