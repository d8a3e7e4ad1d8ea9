#include "qveldatatypeselector.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStringList>

#include "qvelnodeideditor.h"

namespace {

enum { ScalarKind = 0, ArrayKind = 1, MatrixKind = 2 };

const char* const kTypeNames[] = {"Null",         "Boolean",        "SByte",      "Byte",         "Int16",
                                  "UInt16",       "Int32",          "UInt32",     "Int64",        "UInt64",
                                  "Float",        "Double",         "String",     "DateTime",     "Guid",
                                  "ByteString",   "XmlElement",     "NodeId",     "ExpandedNodeId", "StatusCode",
                                  "QualifiedName", "LocalizedText"};
const int kVariantId = 24;

QVariant typeData(int id)
{
    return QVariant::fromValue(UaNodeId(OpcUa_UInt32(id), 0));
}

} // namespace

QList<QSpinBox*> qvelDimensionSpinBoxes(QHBoxLayout* row, const UaInt32Array& arrayDimensions, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const bool partPerDimension = parts.size() == int(arrayDimensions.length());
    QList<QSpinBox*> result;
    for (OpcUa_UInt32 d = 0; d < arrayDimensions.length(); ++d) {
        auto* spin = new QSpinBox;
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setRange(0, 99999);
        const int fixed = arrayDimensions[d];
        spin->setValue(fixed != 0 ? fixed : partPerDimension ? parts[int(d)].toInt() : 0);
        spin->setEnabled(fixed == 0);
        row->addWidget(spin);
        result.append(spin);
    }
    row->addStretch();
    return result;
}

QString qvelDimensionsText(const QList<QSpinBox*>& spinBoxes)
{
    QStringList parts;
    for (const QSpinBox* spin : spinBoxes)
        parts.append(QString::number(spin->value()));
    return parts.join(QLatin1Char(','));
}

QvelDataTypeSelector::QvelDataTypeSelector(bool dataTypeChangeable, const UaNodeId& dataType, int valueRank,
                                           const UaInt32Array& arrayDimensions, int arrayType,
                                           const QString& dimensions)
    : QDialog(nullptr)
    , m_arrayTypeCombo(new QComboBox)
    , m_grid(new QGridLayout)
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal))
    , m_lengthValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), this))
    , m_dimensionsValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+(,\\d+)*")), this))
{
    const bool scalar = valueRank == -1 || valueRank == -2 || valueRank == -3;
    const bool array = valueRank == -2 || valueRank == -3 || valueRank == 0 || valueRank == 1;
    const bool matrix = valueRank == -2 || valueRank == 0 || valueRank >= 2;
    if (scalar)
        m_arrayTypeCombo->addItem(QStringLiteral("Scalar"), int(ScalarKind));
    if (array)
        m_arrayTypeCombo->addItem(QStringLiteral("Array"), int(ArrayKind));
    if (matrix)
        m_arrayTypeCombo->addItem(QStringLiteral("Matrix"), int(MatrixKind));
    m_currentKind = kindAt(m_arrayTypeCombo->currentIndex());

    if (dataTypeChangeable) {
        m_dataTypeCombo = new QComboBox;
        const int first = scalar ? 0 : 1;
        for (int id = first; id <= OpcUa_Types_LocalizedText; ++id)
            m_dataTypeCombo->addItem(QString::fromLatin1(kTypeNames[id]), typeData(id));
        if (!scalar)
            m_dataTypeCombo->addItem(QStringLiteral("Variant"), typeData(kVariantId));
        for (int i = m_dataTypeCombo->count() - 1; i >= 0; --i) {
            if (m_dataTypeCombo->itemData(i).value<UaNodeId>() == dataType) {
                m_dataTypeCombo->setCurrentIndex(i);
                break;
            }
        }
    }
    connect(m_arrayTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDataTypeSelector::sltArrayTypeChanged);

    if (array || matrix) {
        if (valueRank > 0 && valueRank == int(arrayDimensions.length())) {
            m_dimensionsRow = new QHBoxLayout;
            m_dimensionSpins = qvelDimensionSpinBoxes(m_dimensionsRow, arrayDimensions, dimensions);
        } else {
            m_dimensionsEdit = new QLineEdit;
            const int given = m_arrayTypeCombo->findData(arrayType);
            if (given >= 0) {
                m_arrayTypeCombo->setCurrentIndex(given);
                m_dimensionsEdit->setText(dimensions);
            }
            m_dimensionsEdit->setEnabled(m_currentKind != ScalarKind);
            applyValidator();
        }
    }

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_arrayTypeCombo->count() >= 2) {
        m_grid->addWidget(new QLabel(tr("Array Type")), 0, 0);
        m_grid->addWidget(m_arrayTypeCombo, 0, 1);
    }
    if (m_dimensionsRow || m_dimensionsEdit) {
        m_grid->addWidget(new QLabel(tr("Dimensions")), 1, 0);
        if (m_dimensionsRow)
            m_grid->addLayout(m_dimensionsRow, 1, 1);
        else
            m_grid->addWidget(m_dimensionsEdit, 1, 1);
    }
    if (m_dataTypeCombo) {
        m_grid->addWidget(new QLabel(tr("Data Type")), 2, 0);
        m_grid->addWidget(m_dataTypeCombo, 2, 1);
    }
    m_grid->addWidget(m_buttonBox, 3, 0, 1, 2);
    setLayout(m_grid);
    // A combo box without a row still belongs to the dialog.
    if (m_arrayTypeCombo->count() < 2) {
        m_arrayTypeCombo->setParent(this);
        m_arrayTypeCombo->hide();
    }
}

int QvelDataTypeSelector::kindAt(int index) const
{
    return index < 0 ? -1 : m_arrayTypeCombo->itemData(index).toInt();
}

int QvelDataTypeSelector::arrayType() const
{
    return qMax(0, kindAt(m_arrayTypeCombo->currentIndex()));
}

UaNodeId QvelDataTypeSelector::dataType() const
{
    return m_dataTypeCombo ? m_dataTypeCombo->currentData().value<UaNodeId>() : UaNodeId();
}

QString QvelDataTypeSelector::dimensions() const
{
    if (m_dimensionsRow)
        return qvelDimensionsText(m_dimensionSpins);
    if (m_dimensionsEdit)
        return m_dimensionsEdit->text();
    return QString();
}

void QvelDataTypeSelector::applyValidator()
{
    switch (m_currentKind) {
    case ArrayKind: m_dimensionsEdit->setValidator(m_lengthValidator); break;
    case MatrixKind: m_dimensionsEdit->setValidator(m_dimensionsValidator); break;
    default:
        m_dimensionsEdit->setValidator(nullptr);
        m_dimensionsEdit->clear();
        return;
    }
    QString text = m_dimensionsEdit->text();
    int position = 0;
    if (m_dimensionsEdit->validator()->validate(text, position) != QValidator::Acceptable)
        m_dimensionsEdit->clear();
}

void QvelDataTypeSelector::sltArrayTypeChanged(int iIndex)
{
    const int previous = m_currentKind;
    m_currentKind = kindAt(iIndex);
    if (m_dimensionsEdit) {
        m_dimensionsEdit->setEnabled(m_currentKind != ScalarKind);
        applyValidator();
    }
    if (!m_dataTypeCombo)
        return;
    if (previous == ScalarKind && (m_currentKind == ArrayKind || m_currentKind == MatrixKind)) {
        m_dataTypeCombo->removeItem(0);
        m_dataTypeCombo->addItem(QStringLiteral("Variant"), typeData(kVariantId));
    } else if ((previous == ArrayKind || previous == MatrixKind) && m_currentKind == ScalarKind) {
        m_dataTypeCombo->insertItem(0, QString::fromLatin1(kTypeNames[0]), typeData(0));
        m_dataTypeCombo->removeItem(m_dataTypeCombo->count() - 1);
    }
}
