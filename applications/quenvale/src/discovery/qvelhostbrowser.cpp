#include "qvelhostbrowser.h"

#include <QMutexLocker>
#include <memory>

namespace {
int displayTypeOf(int platformType)
{
    switch (platformType) {
    case QvelNetworkResource::Network: return 0;
    case QvelNetworkResource::Domain: return 1;
    case QvelNetworkResource::Server: return 2;
    default: return 3;
    }
}
} // namespace

OpcUa_StatusCode QvelHostBrowser::enumerate(const QString& name, QList<QvelHostItem>& items)
{
    bool known = false;
    QvelNetworkResource container;
    if (!name.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        auto it = m_cache.constFind(name);
        if (it != m_cache.constEnd()) {
            known = true;
            container = *it;
        }
    }
    std::unique_ptr<QvelNetworkEnumerator> enumerator = QvelNetworkEnumerator::create();
    if (!enumerator->open(known ? &container : nullptr))
        return OpcUa_BadInternalError;
    QList<QvelNetworkResource> batch;
    while (enumerator->enumerate(batch)) {
        for (const QvelNetworkResource& resource : batch) {
            QString itemName = resource.remoteName;
            if (itemName.startsWith(QLatin1String("\\\\")))
                itemName.remove(0, 2);
            items.append({itemName, displayTypeOf(resource.displayType)});
            QMutexLocker lock(&m_mutex);
            // The first record of a name stays.
            if (!m_cache.contains(itemName))
                m_cache.insert(itemName, resource);
        }
        batch.clear();
    }
    enumerator->close();
    return OpcUa_Good;
}
