/* The whole C API of the stack layer. */
#ifndef UASTACK_OPCUA_H_
#define UASTACK_OPCUA_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>
#include <opcua_identifiers.h>
#include <uastack/opcua_builtintypes.h>
#include <uastack/opcua_encodeabletype.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>
#include <uastack/opcua_datetime.h>
#include <uastack/opcua_guid.h>
#include <uastack/opcua_thread.h>
#include <uastack/opcua_mutex.h>
#include <uastack/opcua_semaphore.h>
#include <uastack/opcua_trace.h>
#include <uastack/opcua_proxystub.h>
#include <uastack/opcua_stream.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_encoder.h>
#include <opcua_types.h>
#include <uastack/opcua_crypto.h>
#include <uastack/opcua_pki.h>
#include <uastack/opcua_channel.h>
#include <opcua_clientapi.h>

#endif /* UASTACK_OPCUA_H_ */
