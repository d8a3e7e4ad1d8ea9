/*
 * Edits an OPC UA ExpandedNodeId in two ways: a dialog with one field per part, and a compact line
 * with a button that opens that dialog. The dialog keeps no value of its own and rebuilds it from
 * its fields through QvelNodeIdFields on request, so a request can fail. The line widget holds its
 * value in m_value and replaces it when a setter is called or when a dialog is accepted with an
 * identifier that converts. After such an edit it emits its change signals; its setters emit
 * nothing.
 */
#include "qvelexpandednodeideditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

#include "qvelnodeideditor.h"
#include "qvelprompt.h"

namespace {

// Qt must know these types by name before a queued connection can carry them as signal arguments.
// Registering again does nothing new, so both constructors may call this.
void registerTypes()
{
    qRegisterMetaType<UaVariant>("UaVariant");
    qRegisterMetaType<UaExpandedNodeId>("UaExpandedNodeId");
}

UaVariant toVariant(const UaExpandedNodeId& value)
{
    UaVariant result;
    result.setExpandedNodeId(value);
    return result;
}

// Two values that differ just in namespace URI or server index give the same text.
QString lineText(const UaExpandedNodeId& value)
{
    return QString::fromUtf8(value.nodeId().toFullString().toUtf8());
}

} // namespace

QvelDialogWidgetExpandedNodeId::QvelDialogWidgetExpandedNodeId(QvelDialogWidgetFlags flags, QWidget* parent,
                                                               Qt::WindowFlags windowFlags)
    : QvelDialogWidgetBase(flags, parent, windowFlags)
    , m_namespaceUri(new QLineEdit)
    , m_serverIndex(new QSpinBox)
    , m_namespace(new QSpinBox)
    , m_type(new QComboBox)
    , m_identifier(new QLineEdit)
{
    registerTypes();
    const bool readOnly = flags.testFlag(ReadOnly);
    // QSpinBox works in int while a server index is an unsigned 32-bit number, so the range ends
    // at 2147483647.
    m_serverIndex->setRange(0, std::numeric_limits<int>::max());
    m_namespace->setRange(0, 65535);
    QvelNodeIdFields::fillTypes(m_type);
    // No slot is connected yet, so the identifier field is set up by hand for type index 0.
    QvelNodeIdFields::applyType(m_identifier, 0);
    m_namespaceUri->setReadOnly(readOnly);
    m_serverIndex->setReadOnly(readOnly);
    m_namespace->setReadOnly(readOnly);
    // QComboBox has no read-only mode, so it is disabled instead.
    m_type->setEnabled(!readOnly);
    m_identifier->setReadOnly(readOnly);
    QGridLayout* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    const QString labels[] = {tr("NamespaceUri:"), tr("ServerIndex:"), tr("NsIndex:"), tr("IdentifierType:"),
                              tr("Identifier:")};
    QWidget* const controls[] = {m_namespaceUri, m_serverIndex, m_namespace, m_type, m_identifier};
    for (int column = 0; column < 5; ++column) {
        grid->addWidget(new QLabel(labels[column]), 0, column);
        grid->addWidget(controls[column], 1, column);
    }
    m_layout->insertLayout(0, grid);
    // The identifier field is reconfigured before the change is announced.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDialogWidgetExpandedNodeId::sltComboIndexChanged);
    connect(m_namespaceUri, &QLineEdit::textChanged, this, &QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged);
    connect(m_identifier, &QLineEdit::textChanged, this, &QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged);
    connect(m_serverIndex, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged);
    connect(m_namespace, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged);
    // Qt runs directly connected slots in connection order. Placed before the sltComboIndexChanged
    // connection, this one would announce a value while the identifier field was still set up for
    // the previous type.
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged);
}

UaExpandedNodeId QvelDialogWidgetExpandedNodeId::expandedNodeId(bool* ok) const
{
    const UaNodeId nodeId = QvelNodeIdFields::readNodeId(m_namespace, m_type, m_identifier, ok);
    return UaExpandedNodeId(nodeId, UaString(m_namespaceUri->text().toUtf8().constData()),
                            OpcUa_UInt32(m_serverIndex->value()));
}

// Each field that changes fires the change slot by itself, so listeners can see mixtures of old
// and new parts until the last field is set.
void QvelDialogWidgetExpandedNodeId::setExpandedNodeId(const UaExpandedNodeId& expandedNodeId)
{
    m_namespaceUri->setText(QString::fromUtf8(expandedNodeId.namespaceUri().toUtf8()));
    // An index of 3000000000 becomes 2147483647 here; a bare cast to int would turn it negative.
    m_serverIndex->setValue(int(qMin<OpcUa_UInt32>(expandedNodeId.serverIndex(), std::numeric_limits<int>::max())));
    QvelNodeIdFields::showNodeId(m_namespace, m_type, m_identifier, expandedNodeId.nodeId());
}

UaVariant QvelDialogWidgetExpandedNodeId::value(bool* ok) const
{
    if (ok)
        *ok = false;
    const UaExpandedNodeId current = expandedNodeId(ok);
    // With ok, a failed conversion gives an empty variant; without ok, the caller gets whatever
    // was built.
    if (ok && !*ok)
        return UaVariant();
    return toVariant(current);
}

void QvelDialogWidgetExpandedNodeId::setValue(const UaVariant& value)
{
    UaExpandedNodeId expandedNodeId;
    // An array or another type is ignored, and the fields keep what they show.
    if (value.type() == OpcUa_Types_ExpandedNodeId && value.arrayType() == 0 &&
        value.toExpandedNodeId(expandedNodeId) == OpcUa_Good)
        setExpandedNodeId(expandedNodeId);
}

void QvelDialogWidgetExpandedNodeId::sltComboIndexChanged(int iIndex)
{
    QvelNodeIdFields::applyType(m_identifier, iIndex);
}

void QvelDialogWidgetExpandedNodeId::sltExpandedNodeIdChanged()
{
    // Asked without ok, so the signals go out while the user is typing, even if the identifier
    // does not convert at that moment.
    emit valueChanged(value());
    emit expandedNodeIdChanged(expandedNodeId());
}

QvelEditWidgetExpandedNodeId::QvelEditWidgetExpandedNodeId(QvelEditWidgetFlags flags, QWidget* parent,
                                                           Qt::WindowFlags windowFlags)
    : QvelEditWidgetBase(flags, parent, windowFlags)
    , m_lineEdit(new QLineEdit)
{
    registerTypes();
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setText(lineText(m_value));
    QToolButton* dialogButton = new QToolButton;
    dialogButton->setText(QStringLiteral("..."));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    layout->addWidget(dialogButton);
    connect(dialogButton, &QToolButton::clicked, this, &QvelEditWidgetExpandedNodeId::sltShowDialogWidget);
}

UaExpandedNodeId QvelEditWidgetExpandedNodeId::expandedNodeId(bool* ok) const
{
    // m_value is already a typed value, so nothing is converted here that could fail.
    if (ok)
        *ok = true;
    return m_value;
}

void QvelEditWidgetExpandedNodeId::setExpandedNodeId(const UaExpandedNodeId& expandedNodeId)
{
    m_value = expandedNodeId;
    m_lineEdit->setText(lineText(m_value));
}

UaVariant QvelEditWidgetExpandedNodeId::value(bool* ok) const
{
    return toVariant(expandedNodeId(ok));
}

void QvelEditWidgetExpandedNodeId::setValue(const UaVariant& value)
{
    UaExpandedNodeId expandedNodeId;
    // The conversion alone decides, where the dialog also insists on a scalar ExpandedNodeId. If
    // it fails, value and line stay as they were.
    if (value.toExpandedNodeId(expandedNodeId) == OpcUa_Good)
        setExpandedNodeId(expandedNodeId);
}

void QvelEditWidgetExpandedNodeId::sltShowDialogWidget()
{
    QvelDialogWidgetExpandedNodeId dialog(m_flags.testFlag(ReadOnly) ? QvelDialogWidgetBase::ReadOnly
                                                                     : QvelDialogWidgetBase::NoFlags,
                                          this, windowFlags());
    dialog.setExpandedNodeId(m_value);
    dialog.move(m_lineEdit->mapToGlobal(QPoint(0, 0)));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    bool ok = false;
    const UaExpandedNodeId entered = dialog.expandedNodeId(&ok);
    // m_value has not been touched yet, so a refused entry leaves the previous value in place and
    // emits nothing.
    if (!ok) {
        QvelPrompt::warning(this, tr("Conversion Error"), tr("The ExpandedNodeId entered was not valid!"),
                            QMessageBox::Ok);
        return;
    }
    setExpandedNodeId(entered);
    sltExpandedNodeIdChanged();
}

void QvelEditWidgetExpandedNodeId::sltExpandedNodeIdChanged()
{
    emit valueChanged(value());
    emit expandedNodeIdChanged(expandedNodeId());
}
