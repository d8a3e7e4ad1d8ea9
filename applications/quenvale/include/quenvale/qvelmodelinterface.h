#pragma once

#include <QtPlugin>

// Marks the item models whose items carry OPC UA values (roles 32 and up), so a
// delegate finds them through qobject_cast.
class QvelModelInterface
{
public:
    virtual ~QvelModelInterface() = default;
};

Q_DECLARE_INTERFACE(QvelModelInterface, "QvelModelInterface")
