/*
 * Lets a user call an OPC UA method: the argument definitions are read from the server, an editor
 * is laid out for each argument, and a call's outputs are written into the output editors. Reading
 * is a chain in m_flows, from readArguments through translated and argumentValuesRead to
 * argumentsDefined; each step does its server work off the GUI thread and then goes on in the
 * dialog. The chain ends in argumentsRead, which enables Call, or in argumentsNotRead, which
 * disables it. sltCall gathers the inputs and callEnded shows the answer, both relying on
 * m_editors holding inputs first, then outputs.
 */
#include "qvelmethoddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

#include <clientsdk/uasession.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructurearrays.h>

#include "qvelapplicationinterface.h"
#include "qvelbytestringeditor.h"
#include "qvelexpandednodeideditor.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelloglevel.h"
#include "qvelnameeditors.h"
#include "qvelnodeideditor.h"
#include "qvelprompt.h"
#include "qvelscalareditors.h"
#include "qvelstringeditor.h"
#include "qveltypecacheinterface.h"
#include "qvelvarianteditor.h"
#include "qvelvariantnode.h"

using namespace UaClientSdk;

namespace {

// Shared by the editors' display, the text sltCall hands to UaDateTime and the first parse in
// utcFromText, so a change here affects all three.
const char kDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss.zzzZ";

// OPC UA keeps the severity in the top two bits: 00 is good, 01 uncertain, 10 bad. An uncertain
// code such as 0x40000000 therefore fails this test, although isBad would not report it.
bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The titles passed in carry bold markup, which QLabel's automatic text format renders; text from
// a server goes through plainLabel instead. Without autoFillBackground the dark background role
// would not be painted.
QLabel* sectionHeader(const QString& text)
{
    QLabel* label = new QLabel(text);
    label->setForegroundRole(QPalette::BrightText);
    label->setBackgroundRole(QPalette::Dark);
    label->setAutoFillBackground(true);
    label->setMargin(3);
    return label;
}

// A label for text that comes from a server: shown as it stands, never as markup.
QLabel* plainLabel(const QString& text)
{
    QLabel* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A stack DateTime shown in the editor's UTC digits; the stack's text may lack
// the milliseconds.
QDateTime utcFromText(const QString& text)
{
    QDateTime dateTime = QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
    // A text ending in 10:00:00Z has no milliseconds, so it fails the first format and is taken by
    // the ISO parse.
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The first format matches Z as a plain character, which leaves the result in local time.
    // Setting the spec relabels it as UTC without moving the digits: 10:00 stays 10:00.
    dateTime.setTimeSpec(Qt::UTC);
    return dateTime;
}

// GUI thread: a type look-up answered from what is known (what the reads fetched),
// never waiting for the server; what is missing answers empty.
template <class LookUp>
auto known(LookUp lookUp) -> decltype(lookUp())
{
    // Value-initialised, so an int answer starts at 0 and a class type at its default. The lambda
    // writes to this local by reference and therefore has to run before answerFromWhatIsKnown
    // returns.
    decltype(lookUp()) answer{};
    QvelGuiQueue::answerFromWhatIsKnown([&] { answer = lookUp(); });
    return answer;
}

// A call's answer, written by its step and shown by its done.
struct CallAnswer
{
    UaStatus status;
    MethodCallResult result;
};

} // namespace

// What each step of reading the argument definitions hands to its done. The session is
// the one the step was given; a step's work touches nothing else of the dialog's.
struct QvelMethodDialog::Translation
{
    UaClientSdk::UaSession* session = nullptr;
    OpcUa_UInt32 timeout = 0;
    UaNodeId methodId;
    UaStatus status;
    // In the order of the browse paths: index 0 answers for InputArguments, index 1 for
    // OutputArguments.
    UaBrowsePathResults results;
};

// Properties, outputs and values run in parallel: entry i of each concerns the same property node.
// A method with outputs alone has a single entry with outputs[0] true, so the position by itself
// does not tell inputs from outputs.
struct QvelMethodDialog::ArgumentValues
{
    UaClientSdk::UaSession* session = nullptr;
    OpcUa_UInt32 timeout = 0;
    // The property nodes read and, for each, whether it holds the outputs.
    QList<UaNodeId> properties;
    QList<bool> outputs;
    UaStatus status;
    UaDataValues values;
};

// Filled in stages: argumentValuesRead sets name, type, rank and dimensions, the step's work adds
// the enumeration, option set and structure definitions, and argumentsDefined turns each entry
// into a lasting argument. Entries keep the server's order, with inputs ahead of outputs.
struct QvelMethodDialog::Definitions
{
    struct Entry
    {
        QvelMethodArgument argument;
        bool output = false;
    };
    UaClientSdk::UaSession* session = nullptr;
    // The server's type records of the data types, so that their names are known after.
    std::function<void()> fetchTypes;
    // Stands in for m_pTypeCache != nullptr, so that the step's work need not look at the dialog.
    bool enumerations = false;
    std::vector<Entry> entries;
};

// Builds the fixed widgets first, because the end of reading touches the grid, the result label
// and the Call button. The argument rows are added later by argumentsRead.
QvelMethodDialog::QvelMethodDialog(unsigned serverId, const UaNodeId& objectId, const UaNodeId& methodId,
                                   QvelApplicationInterface* appInterface, LogCallback logCallback, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
    , m_pAppInterface(appInterface)
    , m_serverId(serverId)
    , m_objectId(objectId)
    , m_methodId(methodId)
    , m_logCallback(logCallback)
{
    // settingValue and setSettingValue group their keys under this name, so it is set before
    // restoreSettings runs. Renaming it would cut the dialog off from settings already stored.
    setObjectName(QStringLiteral("QvelMethodDialog"));
    restoreSettings();
    if (m_pAppInterface)
        m_pTypeCache = m_pAppInterface->typeCache(m_serverId);

    QWidget* content = new QWidget;
    m_pGrid = new QGridLayout(content);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    m_pDescriptionLabel = plainLabel(tr("Description"));
    m_pDescriptionLabel->setWordWrap(true);
    m_pDescriptionLabel->hide();
    m_pGrid->addWidget(m_pDescriptionLabel, 0, 0, 1, 4);
    // The result header, the result label and the spacer get no place here; layOutArguments puts
    // them into the grid, once now and again when the argument rows exist.
    m_pResultHeader = sectionHeader(tr("<b>Result</b>"));
    m_pResultLabel = new QLabel(QString());
    m_pResultLabel->setAutoFillBackground(true);
    m_pResultLabel->setMargin(1);
    m_pSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);

    QScrollArea* scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameStyle(0);
    scrollArea->setWidget(content);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(scrollArea);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pCallButton = new QPushButton(tr("Call"));
    m_pCallButton->setObjectName(QStringLiteral("pushButton_call"));
    m_pCallButton->setDefault(true);
    QPushButton* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("pushButton_close"));
    buttons->addWidget(m_pCallButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_pCallButton, &QPushButton::clicked, this, &QvelMethodDialog::sltCall);
    // Close accepts the dialog, so its result code says nothing about whether a method was called.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The argument rows come once they have been read; Call waits for them. Nothing to
    // read from without a session; the dialog still opens.
    layOutArguments();
    if (session()) {
        // Disabled before the reading starts, so that argumentsRead has the last word whenever the
        // flow ends.
        m_pCallButton->setEnabled(false);
        readArguments();
    } else {
        m_arguments = Arguments::Read;
    }
}

// m_waitCursors counts the override cursors set by calls whose done has not run. The application
// keeps them as a stack, so each needs its own restore, or the wait cursor would outlive the
// dialog.
QvelMethodDialog::~QvelMethodDialog()
{
    // Calls still waiting end beside the window, unseen; their cursors go now.
    for (; m_waitCursors > 0; --m_waitCursors)
        QApplication::restoreOverrideCursor();
    // The argument records are heap objects made in argumentsDefined and owned by these two lists.
    // The editors are not deleted here, as they belong to the widget tree.
    qDeleteAll(m_inputArguments);
    qDeleteAll(m_outputArguments);
}

// The constructor hides the label until a text is set. Grid row 0 is reserved for it, which is why
// layOutArguments starts counting at 1.
void QvelMethodDialog::setDescription(const QString& text)
{
    m_pDescriptionLabel->setText(text);
    m_pDescriptionLabel->show();
}

// The caller owns the object and gives it back through deleteSettings.
QSettings* QvelMethodDialog::createSettings()
{
    return new QSettings;
}

void QvelMethodDialog::deleteSettings(QSettings* settings)
{
    delete settings;
}

// The string, byte string and XML editors get this dialog as their settings interface, so what
// they store through it lands in the same group. beginGroup and endGroup must stay paired, or
// later keys would nest one level deeper. A null settings object gives an invalid QVariant.
QVariant QvelMethodDialog::settingValue(QSettings* settings, const QString& key)
{
    if (!settings)
        return QVariant();
    settings->beginGroup(objectName());
    const QVariant value = settings->value(key, QVariant());
    settings->endGroup();
    return value;
}

void QvelMethodDialog::setSettingValue(QSettings* settings, const QString& key, const QVariant& value)
{
    if (!settings)
        return;
    settings->beginGroup(objectName());
    settings->setValue(key, value);
    settings->endGroup();
}

void QvelMethodDialog::log(int level, const QString& message)
{
    if (m_logCallback)
        m_logCallback(level, message, m_serverId);
}

// Gives 0 when there is no application interface or when the setting does not convert to a number.
int QvelMethodDialog::callTimeout()
{
    return m_pAppInterface ? m_pAppInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt() : 0;
}

// Null without an application interface. Later stages ask again instead of reusing the pointer an
// earlier step was given.
UaClientSdk::UaSession* QvelMethodDialog::session() const
{
    return m_pAppInterface ? m_pAppInterface->session(m_serverId) : nullptr;
}

// Asks for both property nodes in one request, with two browse paths that start at the method
// node. The session must not be null here, which the constructor checks just before calling. The
// shared Translation carries the request and its answer, so the work needs no access to the
// dialog.
void QvelMethodDialog::readArguments()
{
    auto translation = std::make_shared<Translation>();
    translation->session = session();
    translation->timeout = OpcUa_UInt32(callTimeout());
    translation->methodId = m_methodId;
    m_flows.start([this, translation](QvelFlow& flow) {
        flow.step(
            [translation] {
                ServiceSettings settings;
                settings.callTimeout = translation->timeout;
                static const char* const kNames[] = {"InputArguments", "OutputArguments"};
                UaBrowsePaths paths;
                paths.create(2);
                for (OpcUa_UInt32 i = 0; i < 2; ++i) {
                    translation->methodId.copyTo(&paths[i].StartingNode);
                    paths[i].RelativePath.NoOfElements = 1;
                    // UaBrowsePaths releases its contents with the stack's own functions, so the
                    // element has to come from the stack's allocator and not from new.
                    paths[i].RelativePath.Elements = static_cast<OpcUa_RelativePathElement*>(
                        OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
                    // Freshly allocated memory holds arbitrary bytes. Initialising it first gives
                    // the fields and the nested node id a defined state before anything is copied
                    // in.
                    OpcUa_RelativePathElement_Initialize(paths[i].RelativePath.Elements);
                    OpcUa_RelativePathElement& element = paths[i].RelativePath.Elements[0];
                    // The argument properties are defined by the OPC UA standard, so the reference
                    // type and both target names lie in namespace 0. The search goes forward along
                    // HasProperty itself, not its subtypes.
                    UaNodeId(OpcUaId_HasProperty, 0).copyTo(&element.ReferenceTypeId);
                    element.IsInverse = OpcUa_False;
                    element.IncludeSubtypes = OpcUa_False;
                    UaQualifiedName(UaString(kNames[i]), 0).copyTo(&element.TargetName);
                }
                UaDiagnosticInfos diagnostics;
                // This status covers the service call as a whole; each path has a status of its
                // own, which translated checks.
                translation->status = translation->session->translateBrowsePathsToNodeIds(
                    settings, paths, translation->results, diagnostics);
            },
            [this, flow, translation] { translated(flow, *translation); });
    });
}

// Decides between three ways on: a failed service call ends in argumentsNotRead, a method without
// argument properties ends in argumentsRead with empty lists, and otherwise the property values
// are read in a further step. The flow is taken by value, so the next step's done can hold its own
// copy.
void QvelMethodDialog::translated(QvelFlow flow, const Translation& translation)
{
    if (translation.status.isBad()) {
        log(QvelLogLevel::Error, tr("TranslateBrowsePathsToNodeIds to get in-/output arguments failed with error %1")
                                     .arg(m_pAppInterface->statusCodeToString(translation.status.statusCode())));
        argumentsNotRead();
        return;
    }
    const UaBrowsePathResults& results = translation.results;
    if (results.length() != 2) {
        argumentsRead();
        return;
    }

    auto read = std::make_shared<ArgumentValues>();
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        // A path that leads nowhere is no error: a method without inputs has no InputArguments
        // node. If just path 1 resolves, properties holds one node and outputs holds one true.
        // Where a path has several targets, the first is taken.
        if (isGood(results[i].StatusCode) && results[i].NoOfTargets > 0) {
            read->properties.append(UaNodeId(results[i].Targets[0].TargetId.NodeId));
            read->outputs.append(i == 1);
        }
    }
    const QList<UaNodeId>& properties = read->properties;
    if (properties.size() == 2)
        log(QvelLogLevel::Info, tr("The method has input and output arguments"));
    else if (properties.size() == 1 && !read->outputs[0])
        log(QvelLogLevel::Info, tr("The method has only input arguments"));
    else if (properties.size() == 1)
        log(QvelLogLevel::Info, tr("The method has only output arguments"));
    else {
        log(QvelLogLevel::Info, tr("The method has no arguments"));
        argumentsRead();
        return;
    }

    // The server's session as it is now: it may have gone while the window went on.
    read->session = session();
    if (!read->session) {
        argumentsNotRead();
        return;
    }
    read->timeout = OpcUa_UInt32(callTimeout());
    flow.step(
        [read] {
            ServiceSettings settings;
            settings.callTimeout = read->timeout;
            UaReadValueIds items;
            items.create(OpcUa_UInt32(read->properties.size()));
            // Items are filled in the order of properties, so values[i] answers for properties[i].
            for (int i = 0; i < read->properties.size(); ++i) {
                read->properties[i].copyTo(&items[OpcUa_UInt32(i)].NodeId);
                items[OpcUa_UInt32(i)].AttributeId = OpcUa_Attributes_Value;
            }
            UaDiagnosticInfos diagnostics;
            // A maximum age of 0 asks the server for a fresh value. Timestamps are left out
            // because argumentValuesRead looks at status and value alone.
            read->status =
                read->session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, read->values, diagnostics);
        },
        [this, flow, read] { argumentValuesRead(flow, *read); });
}

// Turns the raw property values into entries and then adds a step that looks up their data types.
// Everything kept is copied out of read, which lives no longer than the step's functions.
void QvelMethodDialog::argumentValuesRead(QvelFlow flow, const ArgumentValues& read)
{
    if (read.status.isBad()) {
        log(QvelLogLevel::Error, tr("Read in-/output arguments failed with error %1")
                                     .arg(m_pAppInterface->statusCodeToString(read.status.statusCode())));
        argumentsNotRead();
        return;
    }

    const UaDataValues& values = read.values;
    const QList<UaNodeId>& properties = read.properties;
    auto definitions = std::make_shared<Definitions>();
    for (OpcUa_UInt32 i = 0; i < values.length() && int(i) < properties.size(); ++i) {
        const OpcUa_Variant& value = values[i].Value;
        // Both properties are expected to hold a one-dimensional array of extension objects, each
        // wrapping one Argument. The array union is not touched until status, type and array kind
        // have been checked.
        if (!isGood(values[i].StatusCode) || value.Datatype != OpcUa_Types_ExtensionObject ||
            value.ArrayType != OpcUa_VariantArrayType_Array) {
            log(QvelLogLevel::Error, tr("Read result %1 returned status '%2'")
                                         .arg(i)
                                         .arg(m_pAppInterface->statusCodeToString(values[i].StatusCode)));
            continue;
        }
        for (OpcUa_Int32 j = 0; j < value.Value.Array.Length; ++j) {
            const OpcUa_ExtensionObject& object = value.Value.Array.Value.ExtensionObjectArray[j];
            // The cast holds for a body the stack has decoded and whose type is Argument; a body
            // still in binary or XML form gives null. The pointer borrows from read.values and
            // owns nothing.
            const OpcUa_Argument* source =
                object.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject && object.Body.EncodeableObject.Type &&
                        object.Body.EncodeableObject.Type->TypeId == OpcUaId_Argument
                    ? static_cast<const OpcUa_Argument*>(object.Body.EncodeableObject.Object)
                    : nullptr;
            // An input's editor works out one entry per dimension: a server's rank
            // must not size that list beyond what any value may hold.
            if (!source || source->ValueRank > QvelMaxValueElements) {
                log(QvelLogLevel::Error, tr("Extension object %1 from read on %2 is not valid")
                                             .arg(j)
                                             .arg(utf8(properties[int(i)].identifierToString())));
                continue;
            }
            Definitions::Entry entry;
            QvelMethodArgument& argument = entry.argument;
            argument.name = utf8(UaString(&source->Name));
            argument.dataType = UaNodeId(source->DataType);
            argument.description = utf8(UaString(&source->Description.Text));
            argument.valueRank = source->ValueRank;
            // A null array can carry a length of -1, so the list stays empty unless the count is
            // positive. createEditor later compares its length with the value rank.
            if (source->NoOfArrayDimensions > 0) {
                argument.arrayDimensions.create(OpcUa_UInt32(source->NoOfArrayDimensions));
                for (OpcUa_Int32 k = 0; k < source->NoOfArrayDimensions; ++k)
                    argument.arrayDimensions[OpcUa_UInt32(k)] = source->ArrayDimensions[k];
            }
            // Taken from the parallel list and not from i, since outputs sit at index 0 when there
            // are no inputs.
            entry.output = read.outputs[int(i)];
            definitions->entries.push_back(std::move(entry));
        }
    }
    if (definitions->entries.empty()) {
        argumentsRead();
        return;
    }

    // The data types' names and definitions come from the server beside the window;
    // the session is the server's dictionary, as the type cache's is off this thread.
    definitions->session = session();
    if (!definitions->session) {
        argumentsNotRead();
        return;
    }
    QList<UaNodeId> dataTypes;
    // Each data type is asked for once: arguments of type Int32, Int32 and String give a list of
    // two.
    for (const Definitions::Entry& entry : definitions->entries) {
        if (!dataTypes.contains(entry.argument.dataType))
            dataTypes.append(entry.argument.dataType);
    }
    // Built here because it goes through the application interface, and run inside the step. It
    // may be an empty function, so the step tests it before calling.
    definitions->fetchTypes = m_pAppInterface->typeInfoFetch(m_serverId, dataTypes);
    definitions->enumerations = m_pTypeCache != nullptr;
    flow.step(
        [definitions] {
            if (definitions->fetchTypes)
                definitions->fetchTypes();
            UaClientSdk::UaSession* s = definitions->session;
            // The definitions are written straight into the shared entries, which the done reads
            // after the work has finished.
            for (Definitions::Entry& entry : definitions->entries) {
                QvelMethodArgument& argument = entry.argument;
                if (definitions->enumerations)
                    argument.enumDefinition = s->enumDefinition(argument.dataType);
                argument.optionSetDefinition = s->optionSetDefinition(argument.dataType);
                argument.structureDefinition = s->structureDefinition(argument.dataType);
            }
        },
        [this, definitions] { argumentsDefined(*definitions); });
}

// Runs after fetchTypes, so known can find the type names without waiting for the server. The
// arguments are copied to the heap because the two lists own them until the destructor.
void QvelMethodDialog::argumentsDefined(const Definitions& definitions)
{
    for (const Definitions::Entry& entry : definitions.entries) {
        QvelMethodArgument* argument = new QvelMethodArgument(entry.argument);
        argument->dataTypeName =
            known([&] { return m_pAppInterface->typeName(m_serverId, argument->dataType, false); });
        (entry.output ? m_outputArguments : m_inputArguments).append(argument);
    }
    argumentsRead();
}

// Ends a reading that went through, also when the method has no arguments. The rows are laid out
// before Call is enabled, because sltCall takes its values from m_editors. It must run once per
// dialog: another run would add the rows and their editors a second time.
void QvelMethodDialog::argumentsRead()
{
    m_arguments = Arguments::Read;
    layOutArguments();
    m_pCallButton->setEnabled(true);
    // A dialog shown before its rows came takes the size it would have had with them,
    // unless it was given one (its saved geometry, say).
    QScrollArea* area = findChild<QScrollArea*>();
    if (!isVisible() || testAttribute(Qt::WA_Resized) || !area || !area->widget())
        return;
    // Rows added to a shown dialog would show only at the next turn, and the scroll area
    // keeps the size hint its content had when first asked: both are brought up to date.
    for (QWidget* child : area->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Children that were shown or hidden on purpose keep their state. Without this test the
        // description label would appear although no description was set.
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
    area->setWidget(area->takeWidget());
    area->updateGeometry();
    // It grows about its centre, where it was placed, and stays on its screen.
    const QPoint centre = frameGeometry().center();
    adjustSize();
    // adjustSize resizes the dialog and so marks it as resized. Clearing the mark keeps this
    // automatic size from passing for one that was given.
    setAttribute(Qt::WA_Resized, false);
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(centre);
    if (QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // Right and bottom come first and left and top last, so the top left corner wins when the
        // dialog is larger than the screen. On a screen from 0 to 999, a dialog 1200 wide is first
        // moved to left -200 and then back to 0.
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
    }
    move(placed.topLeft());
}

void QvelMethodDialog::argumentsNotRead()
{
    // A Call without the arguments could not give the method what it takes.
    m_arguments = Arguments::NotRead;
    m_pCallButton->setEnabled(false);
    // Text and background are set together, so the line stays readable whatever colours the
    // desktop theme gives labels.
    QPalette palette = m_pResultLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, Qt::red);
    m_pResultLabel->setPalette(palette);
    m_pResultLabel->setText(tr("The arguments could not be read"));
}

// Row 0 belongs to the description. With two inputs and one output, the input title takes row 1,
// the column heads row 2 and the arguments rows 3 and 4; the output section takes rows 5 to 7, the
// result header row 8, the label row 9 and the spacer row 10. On the first call both lists are
// empty, so just the result rows are placed.
void QvelMethodDialog::layOutArguments()
{
    // The result rows follow the argument rows: they move down once those have come.
    m_pGrid->removeWidget(m_pResultHeader);
    m_pGrid->removeWidget(m_pResultLabel);
    // A removed item belongs to the caller again until addItem hands it back to the grid. Removing
    // what is not in the grid does nothing, which lets the constructor's first call take the same
    // path.
    m_pGrid->removeItem(m_pSpacer);
    int row = 1;
    if (!m_inputArguments.isEmpty())
        row = addSection(m_pGrid, row, tr("<b>Input Arguments</b>"), m_inputArguments, false);
    if (!m_outputArguments.isEmpty())
        row = addSection(m_pGrid, row, tr("<b>Output Arguments</b>"), m_outputArguments, true);
    m_pGrid->addWidget(m_pResultHeader, row++, 0, 1, 4);
    m_pGrid->addWidget(m_pResultLabel, row++, 0, 1, 4);
    m_pGrid->addItem(m_pSpacer, row, 0, 1, 4);
}

// Returns the first free row below the section. Inputs have to be added before outputs, because
// editors are later found by their position in m_editors.
int QvelMethodDialog::addSection(QGridLayout* grid, int row, const QString& title,
                                 const QList<QvelMethodArgument*>& arguments, bool output)
{
    grid->addWidget(sectionHeader(title), row++, 0, 1, 4);
    grid->addWidget(new QLabel(tr("<b>Name</b>")), row, 0);
    grid->addWidget(new QLabel(tr("<b>Value</b>")), row, 1);
    grid->addWidget(new QLabel(tr("<b>DataType</b>")), row, 2);
    grid->addWidget(new QLabel(tr("<b>Description</b>")), row, 3);
    ++row;
    for (int i = 0; i < arguments.size(); ++i) {
        const QvelMethodArgument& argument = *arguments.at(i);
        grid->addWidget(plainLabel(argument.name), row, 0);
        QWidget* editor = createEditor(argument, i, output);
        // sltCall looks up input i at index i, and callEnded looks up output k at the number of
        // inputs plus k. With two inputs, the first output is at index 2.
        m_editors.append(editor);
        grid->addWidget(editor, row, 1);
        grid->addWidget(plainLabel(argument.dataTypeName), row, 2);
        QLabel* description = plainLabel(argument.description);
        description->setWordWrap(true);
        grid->addWidget(description, row, 3);
        ++row;
    }
    return row;
}

// Chooses by shape first, then enumeration, then option set, then built-in type. sltCall,
// setOutput and clearEditor find out what they hold by casting the widget, so a new kind of editor
// here needs a matching branch in each of them. Output editors are made read-only or disabled.
QWidget* QvelMethodDialog::createEditor(const QvelMethodArgument& argument, int index, bool output)
{
    const QvelEditWidgetBase::QvelEditWidgetFlags editFlags =
        output ? QvelEditWidgetBase::ReadOnly : QvelEditWidgetBase::NoFlags;
    const QvelWidgetBase::QvelWidgetFlags widgetFlags = output ? QvelWidgetBase::ReadOnly : QvelWidgetBase::NoFlags;

    // A rank of -1 is a scalar. Of the others, -2 allows any shape, -3 a scalar or one dimension,
    // 0 one or more dimensions, and a positive rank gives the exact number. The variant editor
    // handles them all, with 0 set up here as a one-dimensional array.
    if (argument.valueRank != -1) {
        QvelEditWidgetVariant* editor = new QvelEditWidgetVariant(editFlags, m_pTypeCache);
        if (output) {
            if (argument.valueRank == -2 || argument.valueRank == -3)
                editor->setDataType(argument.dataType);
            else if (argument.valueRank == 1 || argument.valueRank == 0)
                editor->setArrayDataType(argument.dataType, 0);
            else
                editor->setMatrixDataType(argument.dataType, UaInt32Array());
            return editor;
        }
        UaInt32Array dimensions;
        // A rank of 2 with ArrayDimensions 3 and 4 gives 3, 4; if the server's list is missing or
        // has another length, the result is 0, 0, where 0 stands for a length that is not fixed.
        // Ranks below 1 leave the list empty.
        if (argument.valueRank >= 1) {
            dimensions.create(OpcUa_UInt32(argument.valueRank));
            for (OpcUa_UInt32 k = 0; k < dimensions.length(); ++k)
                dimensions[k] = 0;
            if (argument.arrayDimensions.length() == OpcUa_UInt32(argument.valueRank)) {
                for (OpcUa_UInt32 k = 0; k < dimensions.length(); ++k)
                    dimensions[k] = OpcUa_Int32(argument.arrayDimensions[k]);
            } else {
                log(argument.valueRank == 1 ? QvelLogLevel::Error : QvelLogLevel::Info,
                    tr("ArrayDimensions of input argument %1 not specified").arg(index));
            }
        }
        if (argument.valueRank == -2 || argument.valueRank == -3)
            editor->setDataType(argument.dataType);
        else if (argument.valueRank == 1 || argument.valueRank == 0)
            editor->setArrayDataType(argument.dataType, dimensions.length() > 0 ? dimensions[0] : 0);
        else
            editor->setMatrixDataType(argument.dataType, dimensions);
        editor->setArrayDimensions(argument.valueRank, dimensions);
        return editor;
    }

    if (!argument.enumDefinition.isNull())
        return new QvelWidgetEnum(argument.enumDefinition, widgetFlags);
    if (!argument.optionSetDefinition.isNull()) {
        QvelEditWidgetVariant* editor = new QvelEditWidgetVariant(editFlags, m_pTypeCache);
        editor->setDataType(argument.dataType);
        return editor;
    }
    // Without a type cache, or when the cache has no answer yet, the type is 0 and the default
    // case below supplies a plain line edit.
    const int builtInType =
        m_pTypeCache ? known([&] { return m_pTypeCache->builtInType(argument.dataType, argument.enumDefinition); }) : 0;
    switch (builtInType) {
    case OpcUa_Types_Boolean: {
        QCheckBox* box = new QCheckBox;
        // QCheckBox has no read-only mode, so an output is disabled instead.
        box->setEnabled(!output);
        return box;
    }
    case OpcUa_Types_String: {
        QvelEditWidgetString* editor = new QvelEditWidgetString(editFlags);
        editor->setSettingsCBInterface(this);
        return editor;
    }
    case OpcUa_Types_DateTime: {
        QDateTimeEdit* editor = new QDateTimeEdit;
        // UTC digits both ways, whatever the local time zone.
        editor->setTimeSpec(Qt::UTC);
        editor->setDisplayFormat(QLatin1String(kDateTimeFormat));
        editor->setReadOnly(output);
        return editor;
    }
    case OpcUa_Types_Guid: {
        QvelWidgetGuid* editor = new QvelWidgetGuid(widgetFlags);
        editor->setGuid(UaGuid());
        return editor;
    }
    case OpcUa_Types_ByteString: {
        QvelEditWidgetByteString* editor = new QvelEditWidgetByteString(editFlags);
        editor->setSettingsCBInterface(this);
        return editor;
    }
    case OpcUa_Types_XmlElement: {
        QvelEditWidgetXmlElement* editor = new QvelEditWidgetXmlElement(editFlags);
        editor->setSettingsCBInterface(this);
        return editor;
    }
    case OpcUa_Types_NodeId:
        return new QvelWidgetNodeId(widgetFlags);
    case OpcUa_Types_ExpandedNodeId:
        return new QvelEditWidgetExpandedNodeId(editFlags);
    case OpcUa_Types_StatusCode: {
        QvelWidgetStatusCode* editor = new QvelWidgetStatusCode(widgetFlags);
        editor->setStatusCode(UaStatusCode(OpcUa_Good));
        return editor;
    }
    case OpcUa_Types_QualifiedName:
        return new QvelWidgetQualifiedName(widgetFlags);
    case OpcUa_Types_LocalizedText:
        return new QvelWidgetLocalizedText(widgetFlags);
    case OpcUa_Types_ExtensionObject: {
        QvelEditWidgetVariant* editor = new QvelEditWidgetVariant(editFlags, m_pTypeCache);
        editor->setDataType(argument.dataType);
        return editor;
    }
    // Types without a case of their own, the numeric ones among them, are edited as text. sltCall
    // converts that text to the built-in type, and setOutput writes the value's text back.
    default: {
        QLineEdit* editor = new QLineEdit;
        editor->setReadOnly(output);
        return editor;
    }
    }
}

// Collects the inputs, and starts a flow if all of them converted. The request is complete before
// the flow starts, so edits made while a call waits its turn do not alter it. A failed argument
// does not stop the loop, so one click logs every argument that needs correcting.
void QvelMethodDialog::sltCall()
{
    // Until the arguments have been read there is nothing a call could carry.
    if (m_arguments != Arguments::Read)
        return;
    const OpcUa_UInt32 timeout = OpcUa_UInt32(callTimeout());
    const auto call = std::make_shared<MethodCallRequest>();
    MethodCallRequest& request = *call;
    request.objectId = m_objectId;
    request.methodId = m_methodId;
    request.inputArguments.create(OpcUa_UInt32(m_inputArguments.size()));

    bool invalid = false;
    for (int i = 0; i < m_inputArguments.size(); ++i) {
        const QvelMethodArgument& argument = *m_inputArguments.at(i);
        // An index out of range gives a null pointer, which the casts below pass on as null.
        QWidget* editor = m_editors.value(i);
        UaVariant value;
        bool ok = true;
        QString typeText;
        if (argument.valueRank != -1) {
            if (QvelEditWidgetBase* edit = qobject_cast<QvelEditWidgetBase*>(editor))
                value = edit->value(&ok);
            else
                ok = false;
            typeText = known([&] { return m_pAppInterface->typeName(m_serverId, argument.dataType, false); });
        } else if (!argument.enumDefinition.isNull() || !argument.optionSetDefinition.isNull()) {
            // Enumerations and option sets have editors from two separate widget families, so both
            // casts are tried.
            if (QvelWidgetBase* widget = qobject_cast<QvelWidgetBase*>(editor))
                value = widget->value(&ok);
            else if (QvelEditWidgetBase* edit = qobject_cast<QvelEditWidgetBase*>(editor))
                value = edit->value(&ok);
            else
                ok = false;
            typeText = argument.dataTypeName;
        } else {
            const int builtInType =
                m_pTypeCache ? known([&] { return m_pTypeCache->builtInType(argument.dataType, argument.enumDefinition); })
                             : 0;
            typeText = m_pAppInterface->builtInTypeName(builtInType);
            if (QCheckBox* box = qobject_cast<QCheckBox*>(editor)) {
                value.setBool(box->isChecked() ? OpcUa_True : OpcUa_False);
            } else if (QDateTimeEdit* edit = qobject_cast<QDateTimeEdit*>(editor)) {
                // The editor already works in UTC, so toUTC moves nothing: 10:15 on the screen is
                // sent as 10:15 UTC.
                const QString text = edit->dateTime().toUTC().toString(QLatin1String(kDateTimeFormat));
                value.setDateTime(UaDateTime::fromString(UaString(text.toUtf8().constData())));
            } else if (QvelEditWidgetBase* edit = qobject_cast<QvelEditWidgetBase*>(editor)) {
                value = edit->value(&ok);
            } else if (QvelWidgetBase* widget = qobject_cast<QvelWidgetBase*>(editor)) {
                value = widget->value(&ok);
            } else if (QLineEdit* line = qobject_cast<QLineEdit*>(editor)) {
                value.setString(UaString(line->text().toUtf8().constData()));
                // The text starts out as a string variant and is converted in place: for an Int32
                // argument, 42 becomes a number, while abc fails and is logged.
                if (value.changeType(OpcUa_BuiltInType(builtInType), false) != OpcUa_Good) {
                    log(QvelLogLevel::Error,
                        tr("Could not convert argument %1 to variant type %2")
                            .arg(i)
                            .arg(known([&] { return m_pAppInterface->typeName(m_serverId, argument.dataType, false); })));
                    invalid = true;
                    continue;
                }
            }
        }
        // The skipped slot in inputArguments is never sent, because invalid ends the method before
        // a flow is started.
        if (!ok) {
            log(QvelLogLevel::Error, tr("Could not convert argument %1 to %2").arg(i).arg(typeText));
            invalid = true;
            continue;
        }
        value.copyTo(&request.inputArguments[OpcUa_UInt32(i)]);
    }

    if (invalid) {
        QvelPrompt::warning(this, tr("Method has not been called"),
                            tr("The method was not called because of invalid input values. Please check the log "
                               "window for details."),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }

    // The call runs beside the window; its answer shows when it comes, after those of
    // earlier clicks.
    m_flows.start([this, call, timeout](QvelFlow& flow) {
        // Asked for when the flow gets its turn and not at the click, since an earlier call may
        // have held this one back and the session may have gone meanwhile.
        UaClientSdk::UaSession* s = session();
        if (!s) {
            callEnded(UaStatus(OpcUa_BadConnectionClosed), MethodCallResult());
            return;
        }
        // The cursor and its count go up together and come down together in the done. If the
        // dialog is closed before that, the destructor restores what the count still holds.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitCursors;
        auto answer = std::make_shared<CallAnswer>();
        // The work does not capture the dialog, which may be closed while the server is still
        // busy. The shared pointers keep request and answer alive until the step is through with
        // them.
        flow.step(
            [s, call, timeout, answer] {
                ServiceSettings settings;
                settings.callTimeout = timeout;
                answer->status = s->call(settings, *call, answer->result);
            },
            [this, answer] {
                --m_waitCursors;
                QApplication::restoreOverrideCursor();
                callEnded(answer->status, answer->result);
            });
    });
}

void QvelMethodDialog::callEnded(const UaStatus& status, const MethodCallResult& result)
{
    QPalette palette = m_pResultLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    // Good is required here, so an uncertain status is shown as a failure too.
    if (!status.isGood()) {
        const QString text = m_pAppInterface->statusCodeToString(status.statusCode());
        log(QvelLogLevel::Error, tr("Call failed with status '%1'").arg(text));
        palette.setColor(QPalette::Window, Qt::red);
        m_pResultLabel->setPalette(palette);
        m_pResultLabel->setText(tr("Failed with error '%1'").arg(text));
        showResult();
        return;
    }
    log(QvelLogLevel::Info, tr("Call succeeded"));
    palette.setColor(QPalette::Window, Qt::green);
    m_pResultLabel->setPalette(palette);
    m_pResultLabel->setText(tr("Succeeded"));

    const int received = int(result.outputArguments.length());
    if (received != m_outputArguments.size())
        log(QvelLogLevel::Error, tr("The number of received output arguments (%1) does not matchthe number of "
                                    "specified output arguments (%2)")
                                     .arg(received)
                                     .arg(m_outputArguments.size()));
    // Stops at the shorter of the two lists: with three values received and two specified, the
    // first two are shown and the third is covered by the log entry above.
    for (int k = 0; k < received && k < m_outputArguments.size(); ++k) {
        QWidget* editor = m_editors.value(m_inputArguments.size() + k);
        const QvelMethodArgument& argument = *m_outputArguments.at(k);
        const UaVariant value(result.outputArguments[OpcUa_UInt32(k)]);
        // setOutput returns false when the value does not fit the editor made for the declared
        // type; the code below then empties that editor and logs the type that came.
        if (!editor || setOutput(editor, argument, value))
            continue;
        // An old value must not pass for this call's result.
        clearEditor(editor, argument.dataType);
        log(QvelLogLevel::Error, tr("Output argument %1 was returned as %2 and is not shown")
                                     .arg(k)
                                     .arg(m_pAppInterface->builtInTypeName(value.type())));
    }
    showResult();
}

void QvelMethodDialog::showResult()
{
    QScrollArea* area = findChild<QScrollArea*>();
    if (!area || !area->widget())
        return;
    // The dialog was sized for an empty result line and the outputs as they were;
    // what the call put there may need more room than the scroll area has.
    const QSize need = area->widget()->sizeHint();
    const QSize have = area->viewport()->size();
    // Adds just what is lacking. If the viewport is 400 wide, the content needs 460 and the dialog
    // is 440 wide, the new width is 500; where there is room to spare, qMax adds 0.
    QSize grown(width() + qMax(0, need.width() - have.width()), height() + qMax(0, need.height() - have.height()));
    if (grown != size()) {
        if (QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            // resize takes the size without the window frame, but the frame has to fit on the
            // screen as well. With 1000 pixels of height available and 30 taken by the frame, the
            // dialog itself gets at most 970.
            const QSize frame = frameGeometry().size() - size();
            grown = grown.boundedTo(available.size() - frame);
            resize(grown);
            // Grown past the screen's edge: moved back inside.
            QRect placed(frameGeometry().topLeft(), grown + frame);
            // Same order as in argumentsRead, so the top left corner has priority.
            placed.moveRight(qMin(placed.right(), available.right()));
            placed.moveBottom(qMin(placed.bottom(), available.bottom()));
            placed.moveLeft(qMax(placed.left(), available.left()));
            placed.moveTop(qMax(placed.top(), available.top()));
            move(placed.topLeft());
        } else {
            resize(grown);
        }
    }
    // When the screen limits the growth, the content still scrolls, and this brings the result
    // line into view.
    area->ensureWidgetVisible(m_pResultLabel);
}

// The argument's declared shape decides first, then the type of the value that came. The editor
// was built for the declared type, so a mismatch shows up as a failed cast: a Boolean returned for
// a DateTime argument finds no QCheckBox and gives false. False tells callEnded that nothing was
// shown.
bool QvelMethodDialog::setOutput(QWidget* editor, const QvelMethodArgument& argument, const UaVariant& value)
{
    // These arguments got the variant editor, which takes the value whole, so the value's own type
    // is not checked here.
    if (argument.valueRank != -1 || !argument.optionSetDefinition.isNull()) {
        QvelEditWidgetComplex* complex = qobject_cast<QvelEditWidgetComplex*>(editor);
        if (!complex)
            return false;
        complex->setValue(value, argument.dataType);
        return true;
    }
    if (!argument.enumDefinition.isNull()) {
        QvelWidgetEnum* widget = qobject_cast<QvelWidgetEnum*>(editor);
        if (!widget)
            return false;
        widget->setValue(value);
        return true;
    }
    // From here on the editors hold a single value, so an array or matrix returned for a scalar
    // argument is refused.
    if (value.isArray() || value.arrayType() != OpcUa_VariantArrayType_Scalar)
        return false;
    switch (value.type()) {
    case OpcUa_Types_Boolean: {
        QCheckBox* box = qobject_cast<QCheckBox*>(editor);
        OpcUa_Boolean flag = OpcUa_False;
        if (!box || value.toBool(flag) != OpcUa_Good)
            return false;
        box->setChecked(flag != OpcUa_False);
        return true;
    }
    case OpcUa_Types_String:
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement:
    case OpcUa_Types_ExpandedNodeId: {
        QvelEditWidgetBase* edit = qobject_cast<QvelEditWidgetBase*>(editor);
        // The first cast also accepts the complex editor, which createEditor uses for structures.
        // A plain string returned for a structure argument is refused by the second test.
        if (!edit || qobject_cast<QvelEditWidgetComplex*>(editor))
            return false;
        edit->setValue(value);
        return true;
    }
    case OpcUa_Types_DateTime: {
        QDateTimeEdit* edit = qobject_cast<QDateTimeEdit*>(editor);
        UaDateTime dateTime;
        if (!edit || value.toDateTime(dateTime) != OpcUa_Good)
            return false;
        // Goes by way of text, the reverse of sltCall, so that the digits on the screen are the
        // UTC digits of the value.
        edit->setDateTime(utcFromText(utf8(dateTime.toString())));
        return true;
    }
    case OpcUa_Types_Guid:
    case OpcUa_Types_NodeId:
    case OpcUa_Types_StatusCode:
    case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText: {
        QvelWidgetBase* widget = qobject_cast<QvelWidgetBase*>(editor);
        if (!widget)
            return false;
        widget->setValue(value);
        return true;
    }
    case OpcUa_Types_ExtensionObject: {
        QvelEditWidgetComplex* complex = qobject_cast<QvelEditWidgetComplex*>(editor);
        if (!complex)
            return false;
        complex->setValue(value, argument.dataType);
        return true;
    }
    // The value is shown as text even when its numeric type differs from the declared one: an
    // Int16 returned for an Int32 argument still fits the line edit.
    default: {
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return false;
        line->setText(utf8(value.toString()));
        return true;
    }
    }
}

void QvelMethodDialog::clearEditor(QWidget* editor, const UaNodeId& dataType)
{
    if (QCheckBox* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(false);
    } else if (QDateTimeEdit* edit = qobject_cast<QDateTimeEdit*>(editor)) {
        // QDateTimeEdit cannot be blank, so its earliest date stands for no value.
        edit->setDateTime(edit->minimumDateTime());
    } else if (QLineEdit* line = qobject_cast<QLineEdit*>(editor)) {
        line->clear();
    } else if (QvelEditWidgetComplex* complex = qobject_cast<QvelEditWidgetComplex*>(editor)) {
        // The data type is passed along with the empty value, as it is when setOutput fills this
        // editor.
        complex->setValue(UaVariant(), dataType);
    } else {
        // The other editors ignore an empty value: empty what they show.
        for (QLineEdit* child : editor->findChildren<QLineEdit*>())
            child->clear();
        // Index -1 means that no entry is selected, which leaves the box blank.
        for (QComboBox* child : editor->findChildren<QComboBox*>())
            child->setCurrentIndex(-1);
    }
}
