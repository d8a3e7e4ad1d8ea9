/*
 * Shows a title and the current node in one label and logs the calls it gets as text lines. The
 * document drives it through setNode, setActive, refresh and modelChanged; each of these appends
 * to the same list, so the list keeps their order. Only setNode changes what the label shows.
 */
#include "qveldevicesplaceholderpage.h"

#include <QVBoxLayout>

#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uastring.h>

QvelDevicesPlaceholderPage::QvelDevicesPlaceholderPage(const QString& title,
                                                       QvelApplicationInterface* applicationInterface,
                                                       QWidget* parent)
    : QvelDevicesWidgetBase(applicationInterface, parent), m_title(title), m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    showState();
}

void QvelDevicesPlaceholderPage::setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                                         ProjectServerId serverId)
{
    m_node = node;
    m_nodeKind = nodeKind;
    m_namespaceUris = namespaceUris;
    // The parameter hides the base class member, which setActive later uses to ask for the
    // session.
    this->serverId = serverId;
    m_calls << QStringLiteral("setNode %1 %2 %3")
                   .arg(QString::fromUtf8(node.toString().toUtf8()))
                   .arg(nodeKind)
                   .arg(serverId);
    showState();
}

void QvelDevicesPlaceholderPage::refresh()
{
    m_calls << QStringLiteral("refresh");
}

void QvelDevicesPlaceholderPage::setActive(bool active, bool second)
{
    Q_UNUSED(second)
    m_active = active;
    // The state is stored before the record is made; the second argument has no effect.
    if (active) {
        m_calls << QStringLiteral("setActive 1");
    } else {
        // A page deletes its monitored items when switched off: it needs the session then.
        const bool session = applicationInterface && serverId != ProjectServerId(-1)
                             && applicationInterface->session(serverId);
        m_calls << (session ? QStringLiteral("setActive 0 session") : QStringLiteral("setActive 0 none"));
    }
}

void QvelDevicesPlaceholderPage::modelChanged(const UaNodeId& node, quint32 verb)
{
    m_calls << QStringLiteral("modelChanged %1 %2").arg(QString::fromUtf8(node.toString().toUtf8())).arg(verb);
}

void QvelDevicesPlaceholderPage::showState()
{
    // The label renders rich text, so title and node id are escaped and angle brackets in them
    // show as written. Until setNode brings a node that is not null, the title stands alone.
    QString text = QStringLiteral("<b>%1</b>").arg(m_title.toHtmlEscaped());
    if (!m_node.isNull())
        text += QStringLiteral("<br>%1").arg(QString::fromUtf8(m_node.toString().toUtf8()).toHtmlEscaped());
    m_label->setText(text);
}
