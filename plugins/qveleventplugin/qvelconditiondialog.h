#pragma once

#include <QDialog>
#include <QStringList>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uaarrays.h>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The answer to one dialog condition: its prompt and one button per response option;
// a button calls Respond with its option's index beside the window, and the dialog
// closes once the call has returned.
class QvelConditionDialog : public QDialog
{
    Q_OBJECT
public:
    QvelConditionDialog(uint serverId, QvelApplicationInterface* appInterface, QWidget* parent = nullptr);

    void setCondition(const UaNodeId& conditionId, const UaString& conditionName);
    void setPrompt(const UaString& prompt);
    void setDefaultResponse(int index);
    void setResponseOptions(const UaLocalizedTextArray& options);

    UaNodeId condition() const { return m_conditionId; }
    QString promptText() const;
    QList<QPushButton*> buttons() const { return m_buttons; }

public slots:
    void sltRespond();

private:
    uint m_serverId;
    QvelApplicationInterface* m_app;
    QVBoxLayout* m_layout;
    QHBoxLayout* m_buttonRow = nullptr;
    QLabel* m_promptLabel;
    UaNodeId m_conditionId;
    UaString m_conditionName;
    int m_defaultResponse = -1;
    QStringList m_responseTexts;
    QList<QPushButton*> m_buttons;
    QvelFlows m_flows;
};
