/*
 * Lets the user pick a server and some of its namespaces, reads the nodes over the session and
 * writes one XML file per namespace. setCurrentServer() fills the list so that a row's number is
 * its namespace index, and the later steps rely on this. An export runs from sltExport(), which
 * gathers the choice and the file name, through startImport(), which reads the nodes beside the
 * window, to writeFiles() and showExportResult(). m_currentServerId and m_currentSession change
 * together, and sltNamespaceSelectionChanged() must follow so that the Export button matches them.
 */
#include "qvelxmlnodesetexportwidget.h"

#include <clientsdk/uanodesetbrowseimport.h>
#include <clientsdk/uasession.h>

#include <nodeset/uanodeset.h>
#include <nodeset/uanodesetxmlexport.h>

#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {

const ProjectServerId kNoServer = 0xFFFFFFFFu;

} // namespace

// The server box is filled before its signal is connected, so the first server is selected by the
// explicit call near the end and not by the signal of the first added item.
QvelXmlNodesetExportWidget::QvelXmlNodesetExportWidget(QvelApplicationInterface* app, QWidget* parent)
    : QWidget(parent), m_app(app), m_currentServerId(kNoServer), m_currentSession(nullptr)
{
    setObjectName(QStringLiteral("XmlNodesetExportDocument"));
    resize(685, 763);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* serverRow = new QHBoxLayout;
    serverRow->setObjectName(QStringLiteral("horizontalLayout_10"));
    auto* label = new QLabel(tr("Current Server:"), this);
    label->setObjectName(QStringLiteral("label"));
    m_serverBox = new QComboBox(this);
    m_serverBox->setObjectName(QStringLiteral("comboBox_serverName"));
    m_serverBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    serverRow->addWidget(label);
    serverRow->addWidget(m_serverBox);
    layout->addLayout(serverRow);

    m_toolBox = new QvelToolBox(this);
    m_toolBox->setObjectName(QStringLiteral("qveltoolbox"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* hint = new QLabel(tr("If multiple namespaces are chosen, one XML file will be created for each namespace. "
                               "The namespace index will then be appended to the filename."),
                            page);
    hint->setObjectName(QStringLiteral("label_2"));
    hint->setWordWrap(true);
    pageLayout->addWidget(hint);
    m_exportAll = new QRadioButton(tr("Export all Namespaces"), page);
    m_exportAll->setObjectName(QStringLiteral("radioButton_exportAll"));
    m_exportAll->setChecked(true);
    pageLayout->addWidget(m_exportAll);
    auto* selectRow = new QHBoxLayout;
    selectRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_exportSelected = new QRadioButton(tr("Export selected Namespaces"), page);
    m_exportSelected->setObjectName(QStringLiteral("radioButton_exportSelected"));
    m_checkAll = new QPushButton(tr("Check All"), page);
    m_checkAll->setObjectName(QStringLiteral("pushButton_checkAll"));
    m_checkAll->setEnabled(false);
    m_uncheckAll = new QPushButton(tr("Uncheck All"), page);
    m_uncheckAll->setObjectName(QStringLiteral("pushButton_uncheckAll"));
    m_uncheckAll->setEnabled(false);
    selectRow->addWidget(m_exportSelected);
    selectRow->addStretch();
    selectRow->addWidget(m_checkAll);
    selectRow->addWidget(m_uncheckAll);
    pageLayout->addLayout(selectRow);
    m_namespaces = new QListWidget(page);
    m_namespaces->setObjectName(QStringLiteral("listWidget_namespaces"));
    m_namespaces->setEnabled(false);
    m_namespaces->setAlternatingRowColors(true);
    pageLayout->addWidget(m_namespaces);
    auto* exportRow = new QHBoxLayout;
    exportRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_export = new QPushButton(tr("Export"), page);
    m_export->setObjectName(QStringLiteral("pushButton_export"));
    exportRow->addStretch();
    exportRow->addWidget(m_export);
    pageLayout->addLayout(exportRow);
    m_toolBox->addPage(page);

    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->setObjectName(QStringLiteral("verticalLayout"));
    // The columns are the namespace index, ten counts and the file name. showExportResult() fills
    // them by position, so headers and values must keep the same order.
    m_result = new QTableWidget(0, 12, page2);
    m_result->setObjectName(QStringLiteral("tableWidget_result"));
    m_result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_result->setSelectionMode(QAbstractItemView::SingleSelection);
    m_result->verticalHeader()->setVisible(false);
    m_result->setHorizontalHeaderLabels({tr("#"), tr("Nodes"), tr("Objects"), tr("Variables"), tr("Methods"),
                                         tr("Object Types"), tr("Variable Types"), tr("Reference Types"),
                                         tr("Data Types"), tr("Forward References"), tr("Inverse References"),
                                         tr("Filename")});
    page2Layout->addWidget(m_result);
    m_toolBox->addPage(page2);
    m_toolBox->setItemTexts(tr("Namespaces|Result"));
    layout->addWidget(m_toolBox);

    for (QWidget* w : {static_cast<QWidget*>(m_namespaces), static_cast<QWidget*>(m_checkAll),
                       static_cast<QWidget*>(m_uncheckAll)})
        connect(m_exportSelected, &QRadioButton::toggled, w, &QWidget::setEnabled);

    if (m_app) {
        for (uint id : m_app->serverIds())
            m_serverBox->addItem(QIcon(), m_app->serverName(id), id);
    }
    // A queued delivery of sigSessionStatusChanged copies its arguments by registered type, so
    // both types are registered before the connection is made.
    qRegisterMetaType<QvelConnectionStatus>("QvelConnectionStatus");
    qRegisterMetaType<NamespaceMap>("NamespaceMap");
    connect(m_serverBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelXmlNodesetExportWidget::sltComboBoxChanged);
    connect(this, &QvelXmlNodesetExportWidget::sigSessionStatusChanged, this,
            &QvelXmlNodesetExportWidget::sltSessionStatusChanged);
    connect(m_export, &QPushButton::clicked, this, &QvelXmlNodesetExportWidget::sltExport);
    connect(m_checkAll, &QPushButton::clicked, this, &QvelXmlNodesetExportWidget::sltCheckAll);
    connect(m_checkAll, &QPushButton::clicked, this, &QvelXmlNodesetExportWidget::sltNamespaceSelectionChanged);
    connect(m_uncheckAll, &QPushButton::clicked, this, &QvelXmlNodesetExportWidget::sltUncheckAll);
    connect(m_uncheckAll, &QPushButton::clicked, this, &QvelXmlNodesetExportWidget::sltNamespaceSelectionChanged);
    connect(m_namespaces, &QListWidget::itemChanged, this, &QvelXmlNodesetExportWidget::sltNamespaceSelectionChanged);
    // Without a connected session there is nothing to export.
    connect(m_exportAll, &QRadioButton::toggled, this, &QvelXmlNodesetExportWidget::sltNamespaceSelectionChanged);

    if (m_serverBox->count() > 0)
        setCurrentServer(m_serverBox->itemData(0).toUInt());
    sltNamespaceSelectionChanged();
}

// Raising m_closed makes the import's progress callback return false at its next call. The
// callback holds its own shared pointer to the flag, so it can still read it after this view is
// gone.
QvelXmlNodesetExportWidget::~QvelXmlNodesetExportWidget()
{
    *m_closed = true;
    m_flows.cancel();
    clearView();
}

void QvelXmlNodesetExportWidget::log(int level, const QString& text)
{
    if (m_app)
        m_app->addLog(level, text, static_cast<int>(m_currentServerId), tr("Xml Nodeset Export Plugin"));
}

// sltSessionStatusChanged() keeps the session pointer on a disconnect, so a pointer that is not
// null does not prove a connection.
bool QvelXmlNodesetExportWidget::connected() const
{
    return m_currentSession != nullptr && m_currentSession->isConnected();
}

void QvelXmlNodesetExportWidget::clearView()
{
    m_namespaces->clear();
    m_result->setRowCount(0);
}

// Also called for the server that is already current, to read its namespace table again after a
// reconnect. With kNoServer, no application object or no connection, the list stays empty and
// Export is disabled.
void QvelXmlNodesetExportWidget::setCurrentServer(ProjectServerId serverId)
{
    clearView();
    m_currentServerId = serverId;
    m_currentSession = nullptr;
    if (serverId != kNoServer && m_app)
        m_currentSession = m_app->session(serverId);
    if (connected()) {
        const UaStringArray table = m_currentSession->getNamespaceTable();
        // Setting flags and check states would emit itemChanged row by row; the one call at the
        // end refreshes the Export button instead.
        const QSignalBlocker quiet(m_namespaces);
        // Rows are added in table order from 0, so row 2 stands for namespace index 2. Sorting or
        // filtering this list would export the wrong namespaces.
        for (OpcUa_UInt32 i = 0; i < table.length(); ++i) {
            auto* item = new QListWidgetItem(
                tr("%1: %2").arg(i).arg(QString::fromUtf8(UaString(&table[i]).toUtf8())), m_namespaces);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
        }
    }
    sltNamespaceSelectionChanged();
}

void QvelXmlNodesetExportWidget::sltCheckAll()
{
    for (int i = 0; i < m_namespaces->count(); ++i)
        m_namespaces->item(i)->setCheckState(Qt::Checked);
}

void QvelXmlNodesetExportWidget::sltUncheckAll()
{
    for (int i = 0; i < m_namespaces->count(); ++i)
        m_namespaces->item(i)->setCheckState(Qt::Unchecked);
}

// Export needs a connected session and either the "all" mode or a checked row. With "selected"
// chosen and only row 2 checked, any turns true at i = 2 and the loop stops there.
void QvelXmlNodesetExportWidget::sltNamespaceSelectionChanged()
{
    bool any = m_exportAll->isChecked();
    for (int i = 0; i < m_namespaces->count() && !any; ++i)
        any = m_namespaces->item(i)->checkState() == Qt::Checked;
    m_export->setEnabled(any && connected());
}

void QvelXmlNodesetExportWidget::sltComboBoxChanged()
{
    if (m_serverBox->count() == 0) {
        // The last server is gone: its session must not be used any more.
        setCurrentServer(kNoServer);
        return;
    }
    const uint id = m_serverBox->currentData().toUInt();
    // The box can also signal when its current item merely moves to another row. The id is then
    // unchanged, and the list keeps its check marks.
    if (id != m_currentServerId)
        setCurrentServer(id);
}

// Going through a signal brings the work to this widget's thread: the slot runs at once if the
// caller is in that thread and is queued if not.
void QvelXmlNodesetExportWidget::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                     const NamespaceMap& namespaceMap)
{
    emit sigSessionStatusChanged(serverId, status, namespaceMap);
}

void QvelXmlNodesetExportWidget::sltSessionStatusChanged(uint serverId, QvelConnectionStatus status, NamespaceMap)
{
    // A server not listed yet is added on its first status report. If the box was empty, the new
    // item becomes current and sltComboBoxChanged() has already run setCurrentServer() before the
    // comparison below.
    if (m_serverBox->findData(serverId) < 0 && m_app)
        m_serverBox->addItem(QIcon(), m_app->serverName(serverId), serverId);
    if (serverId != m_currentServerId)
        return;
    if (status == QvelConnectionStatus::Connected) {
        setCurrentServer(serverId);
    } else {
        // The server stays current, so a later Connected report for it passes the comparison above
        // and reloads the list.
        clearView();
        sltNamespaceSelectionChanged();
    }
}

void QvelXmlNodesetExportWidget::serverRemoved(ProjectServerId serverId)
{
    // The session is dropped and Export disabled before the item is removed, since removeItem()
    // can change the current item and so run sltComboBoxChanged() within this call.
    if (serverId == m_currentServerId) {
        m_currentSession = nullptr;
        m_currentServerId = kNoServer;
        sltNamespaceSelectionChanged();
    }
    const int index = m_serverBox->findData(serverId);
    if (index >= 0)
        m_serverBox->removeItem(index);
}

// Puts the index before the first dot, so the whole suffix survives: "/out/plant.v2.xml" with
// index 3 has its dot at 5 and base "plant", which gives "/out/plant_3.v2.xml". A name without a
// dot just gets "_3" at its end, and "plant." loses its dot.
QString QvelXmlNodesetExportWidget::namespaceFileName(const QString& chosen, int namespaceIndex)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    QString result = info.absolutePath() + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(namespaceIndex);
    if (dot >= 0 && dot + 1 < name.size())
        result += QLatin1Char('.') + name.mid(dot + 1);
    return result;
}

// One import can serve several files, so the nodeset may hold nodes of other namespaces, which are
// skipped. For index 2, a Variable of namespace 2 with one forward and two inverse references adds
// 1 to nodes, variables and forwardReferences and 2 to inverseReferences; a node of namespace 0
// adds nothing.
QvelNodesetExportCounts QvelXmlNodesetExportWidget::countNodes(const UaBase::Nodeset& nodeset,
                                                               OpcUa_UInt16 namespaceIndex)
{
    QvelNodesetExportCounts c;
    for (const auto& entry : nodeset.nodes()) {
        const UaBase::BaseNode* node = entry.second;
        if (node->nodeId().namespaceIndex() != namespaceIndex)
            continue;
        ++c.nodes;
        switch (node->nodeClass()) {
        case OpcUa_NodeClass_Object: ++c.objects; break;
        case OpcUa_NodeClass_Variable: ++c.variables; break;
        case OpcUa_NodeClass_Method: ++c.methods; break;
        case OpcUa_NodeClass_ObjectType: ++c.objectTypes; break;
        case OpcUa_NodeClass_VariableType: ++c.variableTypes; break;
        case OpcUa_NodeClass_ReferenceType: ++c.referenceTypes; break;
        case OpcUa_NodeClass_DataType: ++c.dataTypes; break;
        // Such a node counts in nodes only, so the counts by class can add up to less than the
        // total.
        default: break;
        }
        for (const UaBase::Reference& reference : node->references())
            ++(reference.isForward() ? c.forwardReferences : c.inverseReferences);
    }
    return c;
}

void QvelXmlNodesetExportWidget::showExportResult(const UaStatus& result, OpcUa_UInt16 namespaceIndex,
                                                  const UaBase::Nodeset& nodeset, const QString& fileName,
                                                  const UaBase::NodesetXmlExport& exporter)
{
    // If the nodeset's table is too short for the index, the URI stays empty instead of being read
    // past the end.
    const QString uri = namespaceIndex < nodeset.namespaceCount()
                            ? QString::fromUtf8(UaString(&nodeset.namespaceTable()[namespaceIndex]).toUtf8())
                            : QString();
    // A failed export gets this one error line: no warnings, counts or table row follow.
    if (!result.isGood()) {
        log(QvelLogLevel::Error,
            tr("Exporting namespace '%1' returned %2").arg(uri, QString::fromUtf8(result.toString().toUtf8())));
        return;
    }
    // One line per node and what happened to it, then how many nodes of the file had one.
    QSet<QString> warned;
    // writeFiles() has already logged these nodes; they are added here for the count alone.
    // Because this is a set, a node with both an unreadable value and an export warning counts
    // once.
    for (const auto& left : m_valuesLeftOut) {
        if (left.nodeId.namespaceIndex() == namespaceIndex)
            warned.insert(QString::fromUtf8(left.nodeId.toString().toUtf8()));
    }
    for (const UaBase::NodesetXmlExport::NodeWarning& w : exporter.warnings()) {
        const QString node = QString::fromUtf8(w.nodeId.toString().toUtf8());
        switch (w.kind) {
        case UaBase::NodesetXmlExport::NodeWarning::TextReplaced:
            log(QvelLogLevel::Warning,
                tr("Node '%1': text that XML cannot carry is written with U+FFFD in its place").arg(node));
            break;
        case UaBase::NodesetXmlExport::NodeWarning::ValueLeftOut:
            log(QvelLogLevel::Warning,
                tr("Node '%1': its value has no XML encoding; it is written without its value").arg(node));
            break;
        case UaBase::NodesetXmlExport::NodeWarning::NodeLeftOut:
            log(QvelLogLevel::Warning, tr("Node '%1' could not be written and is left out").arg(node));
            break;
        }
        warned.insert(node);
    }
    if (!warned.isEmpty())
        log(QvelLogLevel::Warning, tr("Nodes written with a warning: %1").arg(warned.size()));
    const QvelNodesetExportCounts c = countNodes(nodeset, namespaceIndex);
    // Entry i goes to column i + 1, as column 0 holds the namespace index: c.methods is values[3]
    // and lands in column 4, "Methods". A new count also needs a header, a larger loop bound and a
    // new column for the file name.
    const int values[] = {c.nodes,         c.objects,        c.variables, c.methods,
                          c.objectTypes,   c.variableTypes,  c.referenceTypes,
                          c.dataTypes,     c.forwardReferences, c.inverseReferences};
    QString text = tr("Exported namespace '%1' to '%2'\n").arg(uri, fileName);
    text += tr("Number of Nodes: %1\n").arg(c.nodes);
    text += tr("Number of Objects: %1\n").arg(c.objects);
    text += tr("Number of Variables: %1\n").arg(c.variables);
    text += tr("Number of Methods: %1\n").arg(c.methods);
    text += tr("Number of ObjectTypes: %1\n").arg(c.objectTypes);
    text += tr("Number of VariableTypes: %1\n").arg(c.variableTypes);
    text += tr("Number of ReferenceTypes: %1\n").arg(c.referenceTypes);
    text += tr("Number of DataTypes: %1\n").arg(c.dataTypes);
    text += tr("Number of Forward References: %1\n").arg(c.forwardReferences);
    text += tr("Number of Inverse References: %1").arg(c.inverseReferences);
    log(QvelLogLevel::Info, text);
    const int row = m_result->rowCount();
    m_result->insertRow(row);
    m_result->setItem(row, 0, new QTableWidgetItem(tr("%1").arg(namespaceIndex)));
    for (int i = 0; i < 10; ++i)
        m_result->setItem(row, i + 1, new QTableWidgetItem(tr("%1").arg(values[i])));
    m_result->setItem(row, 11, new QTableWidgetItem(tr("%1").arg(fileName)));
    m_result->resizeColumnsToContents();
}

void QvelXmlNodesetExportWidget::sltExport()
{
    // The last run's results go even if this run stops early.
    m_result->setRowCount(0);
    m_valuesLeftOut.clear();
    // The import runs over the session: never without a connected one.
    if (!connected())
        return;
    UaUInt16Array indexes;
    QList<OpcUa_UInt16> checked;
    // With rows 1 and 3 checked, checked and then indexes become [1, 3]; the import takes the
    // array and writeFiles() the list. Checks are collected in the "all" mode too, but both later
    // steps ignore them there.
    for (int i = 0; i < m_namespaces->count(); ++i) {
        if (m_namespaces->item(i)->checkState() == Qt::Checked)
            checked.append(static_cast<OpcUa_UInt16>(i));
    }
    indexes.create(static_cast<OpcUa_UInt32>(checked.size()));
    for (int i = 0; i < checked.size(); ++i)
        indexes[static_cast<OpcUa_UInt32>(i)] = checked.at(i);

    QSettings settings;
    settings.beginGroup(QStringLiteral("XmlNodesetExportDocument"));
    const QString start = settings.value(QStringLiteral("LastSavePath")).toString();
    const bool all = m_exportAll->isChecked();
    // Several files get the namespace index in their names and are asked about one by one.
    const bool oneFile = !all && checked.size() < 2;
    // With one checked namespace the file gets exactly this name. With two or more, or with "all",
    // it is the pattern from which namespaceFileName() builds the names.
    const QString fileName =
        QvelPrompt::saveFileName(this, tr("Save Nodeset As..."), start, tr("XML Files (*.xml)"), oneFile);
    if (fileName.isEmpty())
        return;
    settings.setValue(QStringLiteral("LastSavePath"), QFileInfo(fileName).absolutePath());
    // startImport() returns before the nodes are read, so the callback keeps copies of all that
    // the writing step needs from here.
    startImport(all, indexes,
                [this, all, checked, fileName](UaBase::Nodeset& nodeset, const UaStatus& imported) {
                    writeFiles(nodeset, imported, all, checked, fileName);
                });
}

void QvelXmlNodesetExportWidget::writeFiles(UaBase::Nodeset& nodeset, const UaStatus& imported, bool all,
                                            const QList<OpcUa_UInt16>& checked, const QString& fileName)
{
    // Qt keeps override cursors on a stack, so each way out of this method, the early returns
    // included, must restore this one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tested before isGood(), because this is a bad status too and would otherwise be logged as an
    // error.
    if (imported.statusCode() == OpcUa_BadRequestCancelledByClient) {
        log(QvelLogLevel::Info, tr("The import of the server's nodes was cancelled"));
        QApplication::restoreOverrideCursor();
        return;
    }
    if (!imported.isGood()) {
        log(QvelLogLevel::Error,
            tr("Importing selected namespaces returned %1").arg(QString::fromUtf8(imported.toString().toUtf8())));
        QApplication::restoreOverrideCursor();
        return;
    }
    log(QvelLogLevel::Info, tr("Imported selected namespaces"));
    for (const auto& left : m_valuesLeftOut)
        log(QvelLogLevel::Warning, tr("Node '%1': its value could not be read (%2); it is written without its value")
                                       .arg(QString::fromUtf8(left.nodeId.toString().toUtf8()),
                                            QString::fromUtf8(left.status.toString().toUtf8())));
    UaBase::NodesetXmlExport exporter;
    // The single file takes the chosen name unchanged and is not asked about here; this is a case
    // where sltExport() passed oneFile as true to the dialog.
    if (!all && checked.size() == 1) {
        const UaStatus result = exporter.exportNodeset(nodeset, UaString(fileName.toUtf8().constData()), checked.at(0));
        showExportResult(result, checked.at(0), nodeset, fileName, exporter);
    } else {
        bool yesToAll = false;
        // With rows 1 and 3 checked and "plant.xml" chosen, the loop passes over the other rows
        // and writes plant_1.xml and plant_3.xml.
        for (int i = 0; i < m_namespaces->count(); ++i) {
            if (!all && !checked.contains(static_cast<OpcUa_UInt16>(i)))
                continue;
            const QString name = namespaceFileName(fileName, i);
            if (QFileInfo::exists(name) && !yesToAll) {
                // The wait cursor is lifted for the question and set again before the answer is
                // looked at, so that break and continue both leave exactly one to restore.
                QApplication::restoreOverrideCursor();
                const QMessageBox::StandardButton answer = QvelPrompt::question(
                    nullptr, tr("File Already Exists"), tr("%1 already exists.\nDo you want to replace it?").arg(name),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel,
                    QMessageBox::NoButton);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // Files written before Cancel stay on disk; No skips just this namespace.
                if (answer == QMessageBox::Cancel)
                    break;
                if (answer == QMessageBox::No)
                    continue;
                if (answer == QMessageBox::YesToAll)
                    yesToAll = true;
            }
            const UaStatus result =
                exporter.exportNodeset(nodeset, UaString(name.toUtf8().constData()), static_cast<OpcUa_UInt16>(i));
            showExportResult(result, static_cast<OpcUa_UInt16>(i), nodeset, name, exporter);
        }
    }
    QApplication::restoreOverrideCursor();
}

// The import runs as a step beside the window, which shows how far it got and takes
// Cancel; a server removed meanwhile keeps its session until the import has ended, and a
// view closed meanwhile cancels it and hears nothing of it.
void QvelXmlNodesetExportWidget::startImport(bool all, const UaUInt16Array& indexes,
                                             std::function<void(UaBase::Nodeset&, const UaStatus&)> done)
{
    // Holds what the reading step works on. The steps share ownership of it, so it does not depend
    // on the view's lifetime. The flag and the counters are atomic because the progress callback
    // and the window's timer both use them while the import runs; nodeset and status are read only
    // after it has ended.
    struct Import
    {
        explicit Import(UaClientSdk::UaSession* session) : import(session) {}
        UaClientSdk::NodesetBrowseImport import;
        UaBase::Nodeset nodeset;
        UaStatus status;
        std::atomic<bool> cancelled{false};
        std::atomic<size_t> found{0};
        std::atomic<size_t> read{0};
    };
    const auto state = std::make_shared<Import>(m_currentSession);
    const std::shared_ptr<std::atomic<bool>> closed = m_closed;
    // The callback is stored in the import, which is itself part of the state. A shared pointer
    // captured there would make the state own itself and never be freed.
    Import* const raw = state.get();
    state->import.setProgress([raw, closed](size_t f, size_t r) {
        raw->found = f;
        raw->read = r;
        return !raw->cancelled.load() && !closed->load();
    });
    // A child of the view: it goes with a view closed meanwhile.
    const QPointer<QProgressDialog> progress =
        new QProgressDialog(tr("Importing the server's nodes..."), tr("Cancel"), 0, 0, this);
    // The range is 0 to 0, which Qt shows as a busy bar without a percentage.
    progress->setWindowTitle(tr("Export Nodeset"));
    progress->setWindowModality(Qt::ApplicationModal);
    // An import that ends within half a second shows no dialog.
    progress->setMinimumDuration(500);
    // Polling from a timer keeps the progress callback away from the widgets. The timer is a child
    // of the dialog, so deleting the dialog also ends its use of raw.
    auto* tick = new QTimer(progress);
    tick->setInterval(20);
    QObject::connect(tick, &QTimer::timeout, progress, [progress, raw] {
        // Cancel just raises the flag; it takes effect when the import next calls its progress
        // callback.
        if (progress->wasCanceled()) {
            raw->cancelled = true;
            return;
        }
        progress->setLabelText(
            tr("Importing the server's nodes: %1 found, %2 read").arg(raw->found.load()).arg(raw->read.load()));
    });
    tick->start();
    m_flows.step(
        [state, all, indexes] {
            // This step uses the shared state and its own copies, and no widget or member of the
            // view.
            state->status = all ? state->import.importNodeset(state->nodeset)
                                : state->import.importNodeset(state->nodeset, indexes);
        },
        [this, state, progress, done] {
            // Stored before done(), because writeFiles() and showExportResult() read this member.
            m_valuesLeftOut = state->import.valuesLeftOut();
            // The dialog goes before done(), which may open a question box of its own. If it is
            // already gone, the pointer is null and the delete does nothing.
            delete progress.data();
            done(state->nodeset, state->status);
        });
}
