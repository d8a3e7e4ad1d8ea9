#include "qvelns0names.h"

#include <QHash>

QString ns0NodeName(unsigned int identifier)
{
    // Built once, thread-safely, on first use; views name many ids per row rebuild.
    static const QHash<unsigned int, QString> index = [] {
        QHash<unsigned int, QString> h;
        h.reserve(static_cast<int>(g_QvelNs0NameCount));
        for (size_t i = 0; i < g_QvelNs0NameCount; ++i)
            h.insert(g_QvelNs0Names[i].identifier, QString::fromLatin1(g_QvelNs0Names[i].name));
        return h;
    }();
    return index.value(identifier);
}
