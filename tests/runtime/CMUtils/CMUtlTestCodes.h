// Short names of the result codes the utility tests expect.
#pragma once

#include "CMUtils.h"

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kCut = ERR_BUFFERSIZE;
constexpr RTS_RESULT kParam = ERR_PARAMETER;
