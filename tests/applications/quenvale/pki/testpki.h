// The test PKI that the tests' set-up makes in the build tree.
#pragma once

#include <QString>

const QString testPki = QStringLiteral(QV_TESTPKI_DIR);
