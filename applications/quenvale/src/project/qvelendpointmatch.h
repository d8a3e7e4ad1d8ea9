#pragma once

#include <QString>

// How a configured server URL is matched against the URLs of a server's endpoints.

// Both "opc.tcp:", both "https:" or both "http:" (case-sensitive).
bool qvelSchemesMatch(const QString& configured, const QString& endpoint);
// Both valid, the same port (4840 where none is given) and either the same path
// or paths of slashes only on both sides.
bool qvelUrlsMatchExactly(const QString& configured, const QString& endpoint);
