#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <quenvale/qvelbasewidget.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <uabase/uaarrays.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uanodeid.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

class QLabel;
class QGridLayout;
class QPushButton;
class QSpacerItem;
class QvelApplicationInterface;
class QvelTypeCacheInterface;
namespace UaClientSdk {
class UaSession;
class MethodCallResult;
} // namespace UaClientSdk
class UaStatus;

// One argument as the server declares it, with what its data type resolves to.
struct QvelMethodArgument
{
    QString name;
    QString dataTypeName;
    UaNodeId dataType;
    OpcUa_Int32 valueRank = -1;
    UaUInt32Array arrayDimensions;
    QString description;
    UaEnumDefinition enumDefinition;
    UaOptionSetDefinition optionSetDefinition;
    UaStructureDefinition structureDefinition;
};

// Calls one method of one object: an editor per input argument, a read-only one
// per output argument and a result line. Its constructor starts reading the argument
// definitions beside the window and the rows come when they have been read; until then,
// and for good when they could not be read, it offers no Call. Without a session it
// reads nothing and every call fails with BadConnectionClosed.
class QvelMethodDialog : public QvelBaseWidget<QDialog>, public QvelSettingsCBInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelSettingsCBInterface)
public:
    typedef void (*LogCallback)(int level, QString message, unsigned serverId);

    QvelMethodDialog(unsigned serverId, const UaNodeId& objectId, const UaNodeId& methodId,
                     QvelApplicationInterface* appInterface, LogCallback logCallback, QWidget* parent = nullptr);
    ~QvelMethodDialog() override;

    void setDescription(const QString& text);

    QSettings* createSettings() override;
    void deleteSettings(QSettings* settings) override;
    QVariant settingValue(QSettings* settings, const QString& key) override;
    void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) override;

    // Input editors in argument order, then output editors.
    QList<QWidget*> editors() const { return m_editors; }
    QLabel* resultLabel() const { return m_pResultLabel; }
    QLabel* descriptionLabel() const { return m_pDescriptionLabel; }
    const QList<QvelMethodArgument*>& inputArguments() const { return m_inputArguments; }
    const QList<QvelMethodArgument*>& outputArguments() const { return m_outputArguments; }
    // The arguments are still being read, or a call waits for its answer.
    bool busy() const { return m_flows.busy(); }

public slots:
    void sltCall();

private:
    struct Translation;
    struct ArgumentValues;
    struct Definitions;
    enum class Arguments { Reading, Read, NotRead };

    void log(int level, const QString& message);
    int callTimeout();
    // The steps of reading the argument definitions, each done on the GUI thread.
    void readArguments();
    void translated(QvelFlow flow, const Translation& translation);
    void argumentValuesRead(QvelFlow flow, const ArgumentValues& read);
    void argumentsDefined(const Definitions& definitions);
    // The reading has ended: the rows as they came, or the note that they could not be read.
    void argumentsRead();
    void argumentsNotRead();
    void layOutArguments();
    void callEnded(const UaStatus& status, const UaClientSdk::MethodCallResult& result);
    int addSection(QGridLayout* grid, int row, const QString& title, const QList<QvelMethodArgument*>& arguments,
                   bool output);
    QWidget* createEditor(const QvelMethodArgument& argument, int index, bool output);
    bool setOutput(QWidget* editor, const QvelMethodArgument& argument, const UaVariant& value);
    static void clearEditor(QWidget* editor, const UaNodeId& dataType);
    // Grows the dialog, within its screen, to what a call's result and outputs need,
    // and brings the result line into view.
    void showResult();

    // The server's session as its connection has it now; null without one. Never
    // kept: a connection's session may go while the dialog is open.
    UaClientSdk::UaSession* session() const;

    QvelApplicationInterface* m_pAppInterface;
    unsigned m_serverId;
    QvelTypeCacheInterface* m_pTypeCache = nullptr;
    UaNodeId m_objectId;
    UaNodeId m_methodId;
    QList<QvelMethodArgument*> m_inputArguments;
    QList<QvelMethodArgument*> m_outputArguments;
    QList<QWidget*> m_editors;
    QLabel* m_pResultLabel = nullptr;
    QLabel* m_pDescriptionLabel = nullptr;
    QLabel* m_pResultHeader = nullptr;
    QGridLayout* m_pGrid = nullptr;
    QSpacerItem* m_pSpacer = nullptr;
    QPushButton* m_pCallButton = nullptr;
    LogCallback m_logCallback;
    Arguments m_arguments = Arguments::Reading;
    // Wait cursors set by calls whose answer has not come.
    int m_waitCursors = 0;
    // The reads and the calls, one after the other, so results show in the order of the clicks.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};
