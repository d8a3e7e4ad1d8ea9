/*
 * Holds the rows of the references table in six parallel lists, one entry per reference in each. A
 * browse result enters through setReferences, which swaps all lists inside one model reset, and
 * data then picks the list by column and role. Since every list is read with the same row number,
 * the lists must stay equally long. The modelReset signal is how the plugin learns that the
 * content has changed.
 */
#include "qvelreferencemodel.h"

#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelreferenceplugin.h"

QvelReferenceModel::QvelReferenceModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractTableModel(parent), m_app(app)
{
    // The browse job's lists cross threads in a queued call.
    qRegisterMetaType<QList<UaNodeId>>("QList<UaNodeId>");
    qRegisterMetaType<QList<OpcUa_NodeClass>>("QList<OpcUa_NodeClass>");
}

// A cell has no children. The view is a tree view, so a valid parent must answer 0, or each row
// would seem to hold the whole table again.
int QvelReferenceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_referenceNames.size();
}

int QvelReferenceModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant QvelReferenceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_referenceNames.size() || index.column() > 1)
        return QVariant();
    const int row = index.row();
    const bool target = index.column() == 1;
    switch (role) {
    case Qt::DisplayRole:
        return target ? m_targetNames.at(row) : m_referenceNames.at(row);
    case Qt::ToolTipRole:
        // The id's text goes through UTF-8 to become a QString.
        return target ? m_toolTips.at(row) : QString::fromUtf8(m_referenceTypeIds.at(row).toFullString().toUtf8());
    case NodeIdRole:
        return QVariant::fromValue(target ? m_targetIds.at(row) : m_referenceTypeIds.at(row));
    case NodeClassRole:
        return target ? int(m_targetClasses.at(row)) : int(OpcUa_NodeClass_ReferenceType);
    default:
        return QVariant();
    }
}

QVariant QvelReferenceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Reference");
    if (section == 1)
        return tr("Target DisplayName");
    return QVariant();
}

void QvelReferenceModel::setReferences(const QStringList& referenceNames, const QStringList& targetNames,
                                       const QList<UaNodeId>& referenceTypeIds, const QList<UaNodeId>& targetIds,
                                       const QList<OpcUa_NodeClass>& targetClasses, const QStringList& toolTips)
{
    QvelGuiQueue::assertGuiThread();
    const int n = referenceNames.size();
    // One list of another length spoils the whole set: with 3 names and 2 targets, row 2 would
    // read past the end of the targets.
    if (targetNames.size() != n || referenceTypeIds.size() != n || targetIds.size() != n
        || targetClasses.size() != n || toolTips.size() != n) {
        QvelReferencePlugin::log(m_app, QvelLogLevel::Error, tr("Reference arrays are not of same length!"), -1,
                                 QObject::tr("Reference Plugin"));
        clear();
        return;
    }
    beginResetModel();
    m_referenceNames = referenceNames;
    m_targetNames = targetNames;
    m_referenceTypeIds = referenceTypeIds;
    m_targetIds = targetIds;
    m_targetClasses = targetClasses;
    m_toolTips = toolTips;
    endResetModel();
}

void QvelReferenceModel::clear()
{
    QvelGuiQueue::assertGuiThread();
    // The answer to a browse made before (of a server that went) is not shown.
    ++m_requests;
    // The reset is signalled even when the lists are empty already, so whatever listens to
    // modelReset still runs.
    beginResetModel();
    m_referenceNames.clear();
    m_targetNames.clear();
    m_referenceTypeIds.clear();
    m_targetIds.clear();
    m_targetClasses.clear();
    m_toolTips.clear();
    endResetModel();
}
