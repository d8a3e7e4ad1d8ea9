#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <quenvale/qvelbasewidget.h>
#include <quenvale/qvelplugininterface.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <uabase/uaarrays.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uanodeid.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

class QLabel;
class QGridLayout;
class QvelApplicationInterface;
class QvelTypeCacheInterface;
namespace UaClientSdk { class UaSession; }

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
// per output argument and a result line. Reads the argument definitions in its
// constructor, synchronously; without a session it reads nothing and every call
// fails with BadConnectionClosed.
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

public slots:
    void sltCall();

private:
    void log(int level, const QString& message);
    int callTimeout();
    void readArguments();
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
    LogCallback m_logCallback;
};
