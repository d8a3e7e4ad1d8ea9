// A backend component for the logger tests: class 0x7001, records what it is handed.
#pragma once

#include "CmpLog.h"
#include "CmpMgr.h"

#include <string>
#include <vector>

namespace logtest {

constexpr CLASSID kBackendClass = 0x7001;

struct BackendRecord
{
    std::vector<std::string> texts;  // every entry handed over and accepted
    int offers = 0;                  // every call of the add function
    std::string refuse;              // entries with this text are refused (result 1)
    int created = 0;
    int deleted = 0;
};

BackendRecord &backend();
int BackendCmp__Entry(INIT_STRUCT *pInit);

} // namespace logtest
