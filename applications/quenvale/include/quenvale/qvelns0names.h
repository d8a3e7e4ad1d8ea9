#ifndef QVELNS0NAMES_H
#define QVELNS0NAMES_H

#include <QString>

#include <cstddef>

struct QvelNs0Name
{
    unsigned int identifier;
    const char *name;
};

// Generated from the standard's node-id list (qvelns0names_table.cpp).
extern const QvelNs0Name g_QvelNs0Names[];
extern const size_t g_QvelNs0NameCount;

// Symbolic name of a namespace-0 node by its numeric id; empty when unknown. The caller
// checks the namespace.
QString ns0NodeName(unsigned int identifier);

#endif // QVELNS0NAMES_H
