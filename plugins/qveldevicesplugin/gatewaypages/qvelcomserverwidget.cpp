/*
 * Shows and edits the connection settings of one COM or XML DA server on a gateway.
 * setServerKind() fits labels and visible rows to the kind. readConfiguration() then finds the
 * server's method and parameter nodes by browse path and reads the values into the form, both as
 * steps of a QvelFlow. Edits enable Apply and Cancel; Apply calls UpdateConfiguration and reads
 * everything back. The order of the browse paths ties these parts together, because results and
 * values are picked by index.
 */
#include "qvelcomserverwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

#include <clientsdk/uasession.h>
#include <quenvale/qvelspinbox.h>
#include <quenvale/qveltoolbox.h>

#include "qveldevicesplugin.h"
#include "qvelgatewaycodes.h"
#include "qvelgatewaypaths.h"

namespace {

// Free functions and the form struct have no tr() of their own, so the form's context is named
// here.
QString translate(const char* source)
{
    return QCoreApplication::translate("ComServerWidget", source);
}

QString text(const UaVariant& value)
{
    // The temporary string lives until the end of the statement, long enough for fromUtf8() to
    // copy its bytes.
    return QString::fromUtf8(value.toString().toUtf8());
}

// The shared minimum width lines up the field columns of the two separate group boxes, and long
// translations wrap instead of widening them.
QLabel* rowLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(120);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Creates the rows of all four kinds at once; setServerKind() later shows those that apply.
void QvelComServerWidgetUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ComServerWidget"));
    form->resize(548, 628);
    verticalLayout = qvelNamed(new QVBoxLayout(form), "verticalLayout");
    qveltoolbox = qvelNamed(new QvelToolBox(form), "qveltoolbox");

    page = qvelNamed(new QWidget, "page");
    gridLayout = qvelNamed(new QGridLayout(page), "gridLayout");
    label_serverUrl = qvelNamed(new QLabel(page), "label_serverUrl");
    lineEdit_serverUrl = qvelNamed(new QLineEdit(page), "lineEdit_serverUrl");
    // Display only. The editable URL for XML DA is lineEdit_serverUrlEdit on the second page.
    lineEdit_serverUrl->setEnabled(false);
    setupStatusRows(page, gridLayout);
    gridLayout->addWidget(label_serverUrl, 2, 0);
    gridLayout->addWidget(lineEdit_serverUrl, 2, 1, 1, 3);
    // Column 1 gets five of the eight stretch parts (1 + 5 + 1 + 1), so extra width goes mostly to
    // the first field column.
    for (int column = 0; column < 4; ++column)
        gridLayout->setColumnStretch(column, column == 1 ? 5 : 1);
    qveltoolbox->addPage(page);

    Seite = qvelNamed(new QWidget, "Seite");
    auto* verticalLayout_4 = qvelNamed(new QVBoxLayout(Seite), "verticalLayout_4");
    auto* verticalLayout_3 = qvelNamed(new QVBoxLayout, "verticalLayout_3");
    groupBox = qvelNamed(new QGroupBox(Seite), "groupBox");
    auto* gridLayout_2 = qvelNamed(new QGridLayout(groupBox), "gridLayout_2");
    label_nodeName = rowLabel(groupBox, "label_nodeName");
    lineEdit_nodeName = qvelNamed(new QLineEdit(groupBox), "lineEdit_nodeName");
    label_progId = rowLabel(groupBox, "label_progId");
    lineEdit_progId = qvelNamed(new QLineEdit(groupBox), "lineEdit_progId");
    label_serverUrlEdit = rowLabel(groupBox, "label_serverUrlEdit");
    lineEdit_serverUrlEdit = qvelNamed(new QLineEdit(groupBox), "lineEdit_serverUrlEdit");
    gridLayout_2->addWidget(label_nodeName, 0, 0);
    gridLayout_2->addWidget(lineEdit_nodeName, 0, 1);
    gridLayout_2->addWidget(label_progId, 1, 0);
    gridLayout_2->addWidget(lineEdit_progId, 1, 1);
    gridLayout_2->addWidget(label_serverUrlEdit, 2, 0);
    gridLayout_2->addWidget(lineEdit_serverUrlEdit, 2, 1);
    verticalLayout_3->addWidget(groupBox);
    groupBox_2 = qvelNamed(new QGroupBox(Seite), "groupBox_2");
    auto* gridLayout_3 = qvelNamed(new QGridLayout(groupBox_2), "gridLayout_3");
    label_5 = rowLabel(groupBox_2, "label_5");
    // The gateway's watchdog time is a UInt32: the whole range goes back unchanged.
    spinBox_watchdogTime = qvelNamed(new QvelSpinBoxUnsigned(OpcUa_Types_UInt32, groupBox_2), "spinBox_watchdogTime");
    spinBox_watchdogTime->setRange(0, 4294967295u);
    // The arrows move in steps of 100 ms, but any whole number in the range can be typed.
    spinBox_watchdogTime->setSingleStep(100);
    label_disableWriteOrAckCondition = rowLabel(groupBox_2, "label_disableWriteOrAckCondition");
    checkBox_disableWriteOrAckCondition = qvelNamed(new QCheckBox(groupBox_2), "checkBox_disableWriteOrAckCondition");
    gridLayout_3->addWidget(label_5, 0, 0);
    gridLayout_3->addWidget(spinBox_watchdogTime, 0, 1);
    gridLayout_3->addWidget(label_disableWriteOrAckCondition, 1, 0);
    gridLayout_3->addWidget(checkBox_disableWriteOrAckCondition, 1, 1);
    verticalLayout_3->addWidget(groupBox_2);
    horizontalLayout = qvelNamed(new QHBoxLayout, "horizontalLayout");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_apply = qvelNamed(new QPushButton(Seite), "pushButton_apply");
    // Apply and Cancel stay disabled until sltServerConfigChanged() finds the input complete.
    pushButton_apply->setEnabled(false);
    pushButton_cancel = qvelNamed(new QPushButton(Seite), "pushButton_cancel");
    pushButton_cancel->setEnabled(false);
    horizontalLayout->addWidget(pushButton_apply);
    horizontalLayout->addWidget(pushButton_cancel);
    verticalLayout_3->addLayout(horizontalLayout);
    verticalLayout_4->addLayout(verticalLayout_3);
    verticalLayout_4->addStretch();
    qveltoolbox->addPage(Seite);

    verticalLayout->addWidget(qveltoolbox);
    // Needs both pages in the tool box, since it also assigns their titles.
    retranslateUi(form);
    // Opens the configuration page; index 0 is the status page.
    qveltoolbox->setCurrentIndex(1);
}

// Uses the COM DA wording as a default, so setServerKind() has to run afterwards for the other
// kinds.
void QvelComServerWidgetUi::retranslateUi(QWidget* form)
{
    form->setWindowTitle(translate("Form"));
    page->setWindowTitle(translate("Group Settings"));
    retranslateStatusRows("ComServerWidget");
    label_serverUrl->setText(translate("Server URL"));
    Seite->setWindowTitle(translate("Browsing"));
    groupBox->setTitle(translate("Server Information"));
    label_nodeName->setText(translate("Host Name"));
    label_progId->setText(translate("ProgId"));
    label_serverUrlEdit->setText(translate("Server URL"));
    groupBox_2->setTitle(translate("Configuration"));
    label_5->setText(translate("Watchdog Time (ms)"));
    label_disableWriteOrAckCondition->setText(translate("Disable Write"));
    pushButton_apply->setText(translate("Apply"));
    pushButton_cancel->setText(translate("Cancel"));
    // Titles are joined by '|' in page order. The joined string is looked up as one text here,
    // while setServerKind() translates the two titles separately.
    qveltoolbox->setItemTexts(translate("Server Status|Configuration OPC COM DA Server Connection"));
}

QvelComServerWidget::QvelComServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelConnectionPage(applicationInterface, parent)
{
    m_ui.setupUi(this);
    // Hands the base page the status field and connect buttons of this form, which exist only
    // after setupUi().
    setStatusWidgets(m_ui.lineEdit_serverStatus, m_ui.pushButton_connect, m_ui.pushButton_disconnect);
    // textChanged also fires when readConfiguration() fills the fields, which is why resetEdits()
    // has to follow a read.
    for (QLineEdit* field : {m_ui.lineEdit_nodeName, m_ui.lineEdit_progId, m_ui.lineEdit_serverUrlEdit})
        connect(field, &QLineEdit::textChanged, this, &QvelComServerWidget::sltServerConfigChanged);
    // Connected to the quint64 overload, since the unsigned box has a range beyond int.
    connect(m_ui.spinBox_watchdogTime, QOverload<quint64>::of(&QvelSpinBoxUnsigned::valueChanged), this,
            &QvelComServerWidget::sltServerConfigChanged);
    // Typed digits reach the value without a signal of the spin box.
    if (auto* edit = m_ui.spinBox_watchdogTime->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, &QvelComServerWidget::sltServerConfigChanged);
    connect(m_ui.checkBox_disableWriteOrAckCondition, &QCheckBox::toggled, this,
            &QvelComServerWidget::sltServerConfigChanged);
    connect(m_ui.pushButton_apply, &QPushButton::clicked, this, &QvelComServerWidget::sltApply);
    connect(m_ui.pushButton_cancel, &QPushButton::clicked, this, &QvelComServerWidget::sltCancel);
    // Starts as COM DA, so the page is consistent before a caller sets another kind.
    setServerKind(1);
}

// Call it before reading, because readConfiguration() builds its paths from m_serverKind. A kind
// outside 1 to 4 is stored, but titles, labels and row visibility stay as they were.
void QvelComServerWidget::setServerKind(int serverKind)
{
    m_serverKind = serverKind;
    m_ui.qveltoolbox->setCurrentIndex(1);
    // In the order of the kinds, so kind 2 takes titles[1], the COM AE title.
    static const char* const titles[] = {
        "Configuration OPC COM DA Server Connection", "Configuration OPC COM AE Server Connection",
        "Configuration OPC COM HDA Server Connection", "Configuration OPC XML DA Server Connection"};
    if (serverKind < 1 || serverKind > 4)
        return;
    m_ui.qveltoolbox->setItemTexts(translate("Server Status") + QLatin1Char('|') + translate(titles[serverKind - 1]));
    if (serverKind == 1)
        m_ui.label_disableWriteOrAckCondition->setText(translate("Disable Write"));
    else if (serverKind == 2)
        m_ui.label_disableWriteOrAckCondition->setText(translate("Disable Acknowledge"));
    else {
        // Kinds 3 and 4 have no such option. Going back to kind 1 or 2 does not show the row here;
        // readConfiguration() does that once it has found the node.
        m_ui.label_disableWriteOrAckCondition->hide();
        m_ui.checkBox_disableWriteOrAckCondition->hide();
    }
    // XML DA is addressed by URL alone, so its URL moves to the editable row and the host, ProgId
    // and status page URL rows disappear.
    const bool xml = serverKind == 4;
    m_ui.label_serverUrl->setVisible(!xml);
    m_ui.lineEdit_serverUrl->setVisible(!xml);
    m_ui.label_nodeName->setVisible(!xml);
    m_ui.lineEdit_nodeName->setVisible(!xml);
    m_ui.label_progId->setVisible(!xml);
    m_ui.lineEdit_progId->setVisible(!xml);
    m_ui.label_serverUrlEdit->setVisible(xml);
    m_ui.lineEdit_serverUrlEdit->setVisible(xml);
}

// Leaves the field contents alone. It belongs after a read, because filling the fields sends
// change signals that enable both buttons.
void QvelComServerWidget::resetEdits()
{
    m_ui.pushButton_apply->setEnabled(false);
    m_ui.pushButton_cancel->setEnabled(false);
}

// Works in two steps, browse paths first and values second, and calls then when it finishes or
// gives up on an error. A pass that is no longer wanted, or whose session was replaced, ends
// without calling then.
void QvelComServerWidget::readConfiguration(QvelFlow& flow, quint64 pass, Then then)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return then();
    // Cleared before the request so that a failure further down leaves no node ids from an earlier
    // read behind.
    m_updateMethod.clear();
    m_connectMethod.clear();
    m_disconnectMethod.clear();
    m_statusNode.clear();
    m_valueNodes.clear();
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    const bool classic = m_serverKind != 4;
    // Only COM DA and COM AE have the option of disabling writes or acknowledgements.
    const bool withOption = m_serverKind == 1 || m_serverKind == 2;
    QList<QList<QvelGatewayPaths::Step>> steps;
    // The three methods take paths 0 to 2, and the properties follow from path 3.
    for (const char* method : {"UpdateConfiguration", "Connect", "Disconnect"})
        steps << QList<QvelGatewayPaths::Step>{{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, method}};
    // The code below relies on this order: Name is path 3, ServerStatus 4, ServerUrl 5,
    // WatchdogTime 6, NodeName 7, ProgId 8 and the option 9. That makes 10 paths for kinds 1 and
    // 2, 9 for kind 3 and 7 for kind 4. A new property in the middle would shift every later
    // index.
    QList<const char*> properties = {"Name", "ServerStatus", "ServerUrl", "WatchdogTime"};
    if (classic)
        properties << "NodeName" << "ProgId";
    if (withOption)
        properties << (m_serverKind == 1 ? "DisableWrite" : "DisableAckCondition");
    for (const char* property : properties)
        steps << QList<QvelGatewayPaths::Step>{{OpcUaId_HasComponent, di, "ParameterSet"}, {OpcUaId_HasComponent, cfg, property}};
    UaBrowsePaths paths;
    paths.create(OpcUa_UInt32(steps.size()));
    for (int i = 0; i < steps.size(); ++i)
        QvelGatewayPaths::fill(paths[OpcUa_UInt32(i)], m_pageNode, steps[i]);
    UaClientSdk::ServiceSettings settings = serviceSettings();
    // Shared because both lambdas of the step need them: the first writes the outcome, the second
    // evaluates it.
    auto results = std::make_shared<UaBrowsePathResults>();
    auto status = std::make_shared<UaStatus>();
    const OpcUa_UInt32 pathCount = paths.length();
    // The first function only makes the service call; widgets and members are touched in the
    // second.
    flow.step([session, settings, paths, results, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
        },
        [this, flow, pass, session, settings, results, status, pathCount, classic, withOption, then]() mutable {
            // The page may have moved on while the call ran, so this check has to come before any
            // use of members that belong to the current pass.
            if (!passWanted(pass) || !sameSession(session))
                return;
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                   status->statusCode(), serverId, m_pageNode, QString());
                return then();
            }
            // Guards the fixed indices used below.
            if (results->length() != pathCount)
                return then();
            // Assumes the option exists and withdraws that in the loop if its path was not found.
            m_disableOption = withOption;
            bool failed = false;
            for (OpcUa_UInt32 i = 0; i < results->length(); ++i) {
                if (QvelGatewayPaths::found((*results)[i]))
                    continue;
                // Path 9 exists only for kinds 1 and 2 and is the option. A server without it is
                // still usable, so this is neither logged nor counted as a failure.
                if (i == 9) {
                    m_disableOption = false;
                    continue;
                }
                QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                   (*results)[i].StatusCode, serverId, m_pageNode,
                                                   tr("for BrowsePath %1").arg(i));
                // The loop goes on so that every missing node gets its log entry before the read
                // is abandoned.
                failed = true;
            }
            // Done before the failure check, so the row matches the option even when another node
            // is missing.
            m_ui.label_disableWriteOrAckCondition->setVisible(m_disableOption);
            m_ui.checkBox_disableWriteOrAckCondition->setVisible(m_disableOption);
            if (failed)
                return then();
            m_updateMethod = QvelGatewayPaths::target((*results)[0]);
            m_connectMethod = QvelGatewayPaths::target((*results)[1]);
            m_disconnectMethod = QvelGatewayPaths::target((*results)[2]);
            // Result 4 is ServerStatus, the second property after the three methods.
            m_statusNode = QvelGatewayPaths::target((*results)[4]);
            // Drops the three methods and, if it was not found, the option. Kinds 1 and 2 give 10
            // - 3 = 7 values, or 6 without the option; kind 3 gives 9 - 3 = 6 and kind 4 gives 7 -
            // 3 = 4. Subtracting one is enough because the option is the last path.
            const OpcUa_UInt32 valueCount = results->length() - 3 - (withOption && !m_disableOption ? 1 : 0);
            for (OpcUa_UInt32 i = 0; i < valueCount; ++i)
                m_valueNodes << QvelGatewayPaths::target((*results)[3 + i]);

            UaReadValueIds nodes;
            nodes.create(valueCount);
            for (OpcUa_UInt32 i = 0; i < valueCount; ++i) {
                // Copies the id, so the request does not depend on m_valueNodes, which another
                // pass may clear.
                m_valueNodes[int(i)].copyTo(&nodes[i].NodeId);
                nodes[i].AttributeId = OpcUa_Attributes_Value;
            }
            auto values = std::make_shared<UaDataValues>();
            // Added to the same flow from inside the first step's completion, because the node ids
            // are not known earlier. The max age of 0 asks the server for a current value, and
            // timestamps are left out because nothing here uses them.
            flow.step([session, settings, nodes, values, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, *values,
                                            diagnostics);
                },
                [this, pass, session, values, status, valueCount, classic, then] {
                    // Checked again, since pass and session can change during the second call as
                    // well.
                    if (!passWanted(pass) || !sameSession(session))
                        return;
                    if (!status->isGood()) {
                        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status->statusCode(), serverId,
                                                           UaNodeId(), QString());
                        return then();
                    }
                    if (values->length() != valueCount)
                        return then();
                    // Logs every bad value and then stops, so the fields are filled either from a
                    // complete set or not at all.
                    bool failed = false;
                    for (OpcUa_UInt32 i = 0; i < valueCount; ++i) {
                        if (!UaStatusCode((*values)[i].StatusCode).isGood()) {
                            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), (*values)[i].StatusCode,
                                                               serverId, m_valueNodes[int(i)], QString());
                            failed = true;
                        }
                    }
                    if (failed)
                        return then();
                    // Indices now count from the first property: path 3 is value 0, path 8 is
                    // value 5.
                    auto value = [&](OpcUa_UInt32 i) { return UaVariant((*values)[i].Value); };
                    m_ui.lineEdit_name->setText(text(value(0)));
                    m_ui.lineEdit_serverStatus->setText(text(value(1)));
                    m_ui.lineEdit_serverUrl->setText(text(value(2)));
                    // For XML DA the same value also goes into the field that the user edits.
                    if (!classic)
                        m_ui.lineEdit_serverUrlEdit->setText(text(value(2)));
                    OpcUa_UInt32 watchdog = 0;
                    // If the value does not convert to UInt32, the box keeps what it showed
                    // before.
                    if (value(3).toUInt32(watchdog) == OpcUa_Good)
                        m_ui.spinBox_watchdogTime->setValue(watchdog);
                    // Values 4 and 5 exist only for the COM kinds; an XML DA read ends at value 3.
                    if (classic) {
                        m_ui.lineEdit_nodeName->setText(text(value(4)));
                        m_ui.lineEdit_progId->setText(text(value(5)));
                    }
                    OpcUa_Boolean option = OpcUa_False;
                    // Seven values occur only when the option node was found, so the count check
                    // also keeps value(6) within the array.
                    if (valueCount == 7 && value(6).toBool(option) == OpcUa_Good)
                        m_ui.checkBox_disableWriteOrAckCondition->setChecked(option != OpcUa_False);
                    // Runs after the fields are filled, so a caller's resetEdits() has the last
                    // word on the buttons.
                    then();
                });
        });
}

void QvelComServerWidget::sltServerConfigChanged()
{
    // XML DA needs its URL, the COM kinds need both host and ProgId. This is stricter than the add
    // dialog, which accepts an empty host.
    const bool complete = m_serverKind == 4
                              ? !m_ui.lineEdit_serverUrlEdit->text().isEmpty()
                              : !m_ui.lineEdit_nodeName->text().isEmpty() && !m_ui.lineEdit_progId->text().isEmpty();
    // An incomplete input cannot be applied, so an empty ProgId never reaches the gateway.
    m_ui.pushButton_apply->setEnabled(complete);
    m_ui.pushButton_cancel->setEnabled(complete);
}

void QvelComServerWidget::sltApply()
{
    if (!pageSession())
        return;
    using namespace QvelGatewayArguments;
    UaVariantArray arguments;
    // The cast loses nothing, as the box's range ends at 4294967295, the largest quint32.
    const quint32 watchdog = quint32(m_ui.spinBox_watchdogTime->value());
    // Arguments go by position: URL and watchdog time for XML DA, otherwise ProgId, host, watchdog
    // time and perhaps the option.
    if (m_serverKind == 4) {
        arguments.create(2);
        setString(arguments, 0, m_ui.lineEdit_serverUrlEdit->text());
        setUInt32(arguments, 1, watchdog);
    } else {
        // The fourth argument is sent only if the last read found the option node, so a COM DA
        // server without it gets three arguments, like COM HDA.
        const bool option = m_disableOption && (m_serverKind == 1 || m_serverKind == 2);
        arguments.create(option ? 4 : 3);
        setString(arguments, 0, m_ui.lineEdit_progId->text());
        setString(arguments, 1, m_ui.lineEdit_nodeName->text());
        setUInt32(arguments, 2, watchdog);
        if (option)
            setBool(arguments, 3, m_ui.checkBox_disableWriteOrAckCondition->isChecked());
    }
    // Taken before the call starts, so the read that follows is dropped if the page has moved on
    // by then.
    const quint64 pass = currentPass();
    run([this, arguments, pass](QvelFlow& flow) {
        // Reading back replaces the typed values with those the gateway holds, and resetEdits()
        // then disables the buttons that this filling enabled.
        callMethod(flow, QStringLiteral("UpdateConfiguration"), m_updateMethod, arguments,
                   [this, flow, pass]() mutable { readConfiguration(flow, pass, [this] { resetEdits(); }); });
    });
}

void QvelComServerWidget::sltCancel()
{
    // No copy of the old values is kept in this class, so undoing edits means reading them again.
    reread(true);
}
