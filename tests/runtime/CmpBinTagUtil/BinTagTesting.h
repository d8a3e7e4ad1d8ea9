// The alignments and byte type that the binary tag tests share.
#pragma once

#include "CmpBinTagUtil.h"

#include <vector>

const BTAG_ALIGNMENT a40 = {4, 0};
const BTAG_ALIGNMENT a42 = {4, 2};
using Bytes = std::vector<RTS_UI8>;
