/*
 * Shows a dialog condition's prompt with one button per response option and sends the chosen
 * option's index to the server through the Respond method. setDefaultResponse has to come before
 * setResponseOptions, since the default is applied while the buttons are built. A click reaches
 * sltRespond, which runs the call in a flow step, logs the outcome in the step's done and closes
 * the dialog there. With no connected session it logs a warning and closes without a call.
 */
#include "qvelconditiondialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <quenvale/qvelloglevel.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uavariant.h>

#include <memory>

#include "qveleventplugin.h"

using namespace UaClientSdk;

namespace {
const OpcUa_UInt32 respondMethodId = 9069;
const char* const responseProperty = "responseIndex";

// The application's wait cursor until restored or destroyed.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. m_set makes
    // restore act once: calling it early and destroying the object later pops a single cursor.
    // Copying is disabled because a copy would pop a second one.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = true;
};
} // namespace

QvelConditionDialog::QvelConditionDialog(uint serverId, QvelApplicationInterface* appInterface, QWidget* parent)
    : QDialog(parent), m_serverId(serverId), m_app(appInterface)
{
    m_promptLabel = new QLabel(this);
    m_layout = new QVBoxLayout;
    m_layout->addWidget(m_promptLabel, 0);
    setLayout(m_layout);
}

void QvelConditionDialog::setCondition(const UaNodeId& conditionId, const UaString& conditionName)
{
    m_conditionId = conditionId;
    m_conditionName = conditionName;
    setWindowTitle(tr("Condition Dialog - %1 - %2")
                       .arg(m_app->serverName(m_serverId), QString::fromUtf8(conditionName.toUtf8())));
}

void QvelConditionDialog::setPrompt(const UaString& prompt)
{
    m_promptLabel->setText(QString::fromUtf8(prompt.toUtf8()));
}

QString QvelConditionDialog::promptText() const
{
    return m_promptLabel->text();
}

void QvelConditionDialog::setDefaultResponse(int index)
{
    m_defaultResponse = index;
}

// May be called again: the old buttons are deleted before new ones are made, and an empty option
// list leaves the dialog with only its prompt.
void QvelConditionDialog::setResponseOptions(const UaLocalizedTextArray& options)
{
    m_responseTexts.clear();
    m_buttons.clear();
    if (m_buttonRow) {
        m_layout->removeItem(m_buttonRow);
        // takeAt hands the item over without deleting it, and the item does not own its widget, so
        // both are deleted here, the widget first because it is reached through the item.
        while (QLayoutItem* item = m_buttonRow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete m_buttonRow;
        m_buttonRow = nullptr;
    }
    if (options.length() == 0)
        return;
    m_buttonRow = new QHBoxLayout;
    for (OpcUa_UInt32 i = 0; i < options.length(); ++i) {
        const QString text = QString::fromUtf8(UaString(&options[i].Text).toUtf8());
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(true);
        // Each button sends its own index: two options may carry the same text.
        button->setProperty(responseProperty, int(i));
        // The sign is tested before the cast: the initial -1, meaning no default, would turn into
        // 4294967295.
        if (m_defaultResponse >= 0 && OpcUa_UInt32(m_defaultResponse) == i) {
            button->setDefault(true);
            button->setFocus(Qt::ActiveWindowFocusReason);
        }
        connect(button, &QPushButton::clicked, this, &QvelConditionDialog::sltRespond);
        m_buttonRow->addWidget(button);
        m_responseTexts.append(text);
        m_buttons.append(button);
    }
    m_layout->addLayout(m_buttonRow);
}

void QvelConditionDialog::sltRespond()
{
    // sender() is set only while a signal is being delivered; a direct call of this slot does
    // nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QVariant property = button->property(responseProperty);
    // toInt of a missing property is 0, which would answer with the first option; the validity
    // test turns that into -1. A button that is not in the current list is refused too. With -1
    // the dialog closes without a call.
    const int index = property.isValid() && m_buttons.contains(button) ? property.toInt() : -1;
    if (index >= 0 && index < m_responseTexts.size()) {
        UaSession* session = m_app->session(m_serverId);
        if (!session || !session->isConnected()) {
            // The user's answer must not vanish without a word.
            QvelEventPlugin::log(QvelLogLevel::Warning,
                                 tr("The server is not connected, the response to '%1' was not sent")
                                     .arg(QString::fromUtf8(m_conditionName.toUtf8())),
                                 m_serverId, tr("Event Plugin"));
        } else {
            ServiceSettings settings;
            settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt());
            MethodCallRequest request;
            request.objectId = m_conditionId;
            request.methodId = UaNodeId(respondMethodId, 0);
            request.inputArguments.create(1);
            UaVariant(OpcUa_Int32(index)).copyTo(&request.inputArguments[0]);
            const QString source = tr("Event Plugin");
            QvelEventPlugin::log(QvelLogLevel::Info,
                                 tr("Calling 'Respond' with response #%1 (%2)").arg(index).arg(m_responseTexts.at(index)),
                                 m_serverId, source);
            struct Call
            {
                ServiceSettings settings;
                MethodCallRequest request;
                MethodCallResult result;
                UaStatus status;
            };
            // Shared by both lambdas: the step writes result and status into it and done reads
            // them. It lives until the last of the two is gone, even if the dialog is deleted
            // first.
            auto call = std::make_shared<Call>();
            call->settings = settings;
            call->request = request;
            // The call runs beside the window, under the wait cursor, which goes with the
            // step's done: run, or dropped with the dialog deleted meanwhile.
            auto cursor = std::make_shared<WaitCursor>();
            m_flows.step([session, call] { call->status = session->call(call->settings, call->request, call->result); },
                         [this, call, cursor, source] {
                             cursor->restore();
                             const UaStatus& status = call->status;
                             if (status.isGood())
                                 QvelEventPlugin::log(QvelLogLevel::Info, tr("Call succeeded"), m_serverId, source);
                             else
                                 QvelEventPlugin::log(
                                     QvelLogLevel::Info,
                                     tr("Call failed with error %1").arg(m_app->statusCodeToString(status.statusCode())),
                                     m_serverId, source);
                             accept();
                         });
            // Leaves without accept(), which the step's done calls once the call is back; the
            // dialog, and with it m_flows, has to stay until then.
            return;
        }
    }
    accept();
}
