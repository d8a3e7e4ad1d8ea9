#pragma once

// The parts a session owns, one job each. Unless a part says otherwise, its
// members are guarded by the owning session's m_mutex and it takes no lock of
// its own, so a caller holding the session's mutex may use several at once. The
// publish state locks itself (after the session's mutex, never before).

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include "uamonitorstate_p.h"
#include "uapublishstate_p.h"
#include "uaserverlimits_p.h"
#include "uasessioncalls_p.h"
#include "uasessiondatatypes_p.h"
#include "uasessionendpoint_p.h"
#include "uasessionsettings_p.h"
#include "uasessionstatus_p.h"

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>
#include <uastack/opcua_channel.h>
#include <uastack/opcua_crypto.h>

#include <map>
#include <memory>
#include <vector>

namespace UaClientSdk {

// Building and checking what proves who the client and the user are; no state
// of its own, so it needs no lock.
namespace SessionIdentity {

    // mode 0 to 5 as the token policy's strength: the password in clear, or with the
    // server's nonce encrypted for the server's certificate.
    UaStatus encryptUserPassword(int mode, const UaString& password, const UaByteString& serverNonce,
                                 const UaByteString& serverCertificate, OpcUa_UserNameIdentityToken& token);
    // The signature over certificate and nonce, verified with the given key.
    UaStatus doSignatureCheck(const UaByteString& certificate, const UaByteString& nonce, OpcUa_Key& publicKey,
                              OpcUa_CryptoProvider& cryptoProvider, const OpcUa_ByteString& signature);

} // namespace SessionIdentity

} // namespace UaClientSdk
