#pragma once

#include <stdint.h>

/* Result code of the COM-based OPC interfaces (Data Access, Historical Data Access).
 * Only the numbers travel here; no COM runtime is involved. */
typedef int32_t HRESULT;
