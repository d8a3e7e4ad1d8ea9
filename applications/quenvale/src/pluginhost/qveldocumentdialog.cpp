#include "qveldocumentdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <quenvale/qvelplugininterface.h>

#include "qvelpluginregistry.h"

namespace {
QString tx(const char* text)
{
    return QCoreApplication::translate("DocumentDialog", text);
}

QVBoxLayout* block(const char* name)
{
    QVBoxLayout* layout = new QVBoxLayout;
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QLabel* fixedLabel(const char* name, const QString& text, const QString& help)
{
    QLabel* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setWhatsThis(help);
    return label;
}

QvelDocumentInterface* documentInterface(const QVariant& data)
{
    QObject* plugin = data.value<QObject*>();
    return plugin ? qobject_cast<QvelDocumentInterface*>(plugin) : nullptr;
}
} // namespace

QvelDocumentDialog::QvelDocumentDialog(QvelPluginRegistry* registry, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("DocumentDialog"));
    resize(353, 362);
    setWindowTitle(tx("Add Document"));
    QVBoxLayout* main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("verticalLayout"));

    const QString typeHelp = tx("<b>Document Type</b><br>All available document types can be selected here.");
    QVBoxLayout* types = block("vboxLayout");
    types->addWidget(fixedLabel("label_DocumentType", tx("Document Type:"), typeHelp));
    m_types = new QComboBox;
    m_types->setObjectName(QStringLiteral("comboBox_DocumentTypes"));
    m_types->setWhatsThis(typeHelp);
    types->addWidget(m_types);
    main->addLayout(types);

    const QString descriptionHelp = tx("<b>Description</b><br>Shows a description of the selected document type.");
    QVBoxLayout* description = block("vboxLayout1");
    description->addWidget(fixedLabel("label_Description", tx("Description:"), descriptionHelp));
    m_description = new QTextBrowser;
    m_description->setObjectName(QStringLiteral("textBrowser_Description"));
    m_description->setOpenExternalLinks(true);
    m_description->setWhatsThis(descriptionHelp);
    description->addWidget(m_description);
    main->addLayout(description, 2);

    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_add = new QPushButton(tx("Add"));
    m_add->setObjectName(QStringLiteral("pushButton_Add"));
    buttons->addWidget(m_add);
    m_cancel = new QPushButton(tx("Cancel"));
    m_cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    buttons->addWidget(m_cancel);
    main->addLayout(buttons);

    initialize();
    QSettings settings;
    m_lastIndex = settings.value(QStringLiteral("DocumentSettings/index"), 0).toInt();
    setObjectName(QStringLiteral("QvelDocumentDialog"));
    restoreSettings();

    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_types, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDocumentDialog::listSelectionChanged);
    // A stored row beyond the list leaves no selection.
    m_types->setCurrentIndex(m_lastIndex < m_types->count() ? m_lastIndex : -1);
    listSelectionChanged(m_lastIndex);
}

QvelDocumentDialog::~QvelDocumentDialog()
{
    QSettings settings;
    settings.setValue(QStringLiteral("DocumentSettings/index"), m_lastIndex);
}

void QvelDocumentDialog::initialize()
{
    for (const QString& name : m_registry->names()) {
        QObject* plugin = m_registry->byName(name);
        QvelDocumentInterface* documents = plugin ? qobject_cast<QvelDocumentInterface*>(plugin) : nullptr;
        if (!documents)
            continue;
        for (const QString& type : documents->documentTypes())
            m_types->addItem(QIcon(), type, QVariant::fromValue(plugin));
    }
    if (m_types->count() == 0)
        m_add->setEnabled(false);
}

void QvelDocumentDialog::listSelectionChanged(int row)
{
    if (row < 0 || row >= m_types->count())
        return;
    if (QvelDocumentInterface* documents = documentInterface(m_types->itemData(row)))
        m_description->setHtml(documents->documentDescription(m_types->currentText()));
    m_lastIndex = row;
}

QString QvelDocumentDialog::documentType() const
{
    if (m_types->currentIndex() < 0)
        return QString();
    return tx("%1").arg(m_types->currentText());
}

QWidget* QvelDocumentDialog::createDocument()
{
    if (m_lastIndex < 0 || m_lastIndex >= m_types->count() || m_types->currentIndex() < 0)
        return nullptr;
    QvelDocumentInterface* documents = documentInterface(m_types->itemData(m_lastIndex));
    return documents ? documents->createDocument(m_types->currentText()) : nullptr;
}
