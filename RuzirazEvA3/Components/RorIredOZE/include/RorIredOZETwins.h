/* RorIredOZETwins.h: the component's functions for IEC code: one lower-case twin per function,
 * taking a pointer to its parameter record and storing the answer in the record's last field,
 * registered with a signature number of its own (0: not checked). */
#ifndef RORIREDOZETWINS_H
#define RORIREDOZETWINS_H

#include "RorIredOZE.h"
#include "RorIredOZECert.h"
#include "RorIredOZETls.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The TLS twins answer under the names of their IEC functions. */
static inline RTS_IEC_HANDLE CmpTlsCreateContext(RTS_IEC_HANDLE hCert, RTS_IEC_UDINT tlsMethod, RTS_IEC_STRING *cipherList,
                                                 RTS_IEC_DINT verifyMode, RTS_IEC_RESULT *pResult)
{
    /* The numbering of the IEC names is not that of the C functions: this one ends in
       TlsCreateContext2, not in TlsCreateContext, which takes a namespace instead of a certificate
       and cipher list. This variant has no callback or user parameter to pass on. On failure the
       invalid handle comes back and pResult holds the reason, so IEC code has to compare with the
       invalid handle before using the answer. */
    return TlsCreateContext2(hCert, tlsMethod, cipherList, verifyMode, pResult);
}
/* An IEC callback is kept with the context but never called: the store's verification decides. */
static inline RTS_IEC_HANDLE CmpTlsCreateContext2_intern(RTS_IEC_HANDLE hCert, RTS_IEC_UDINT tlsMethod,
                                                         RTS_IEC_STRING *cipherList, RTS_IEC_DINT verifyMode,
                                                         PFVERIFYCERTIFICATE pfVerifyCallback, RTS_IEC_BYTE *pUserData,
                                                         RTS_IEC_RESULT *pResult)
{
    /* The 1 is bIecCallback and marks the stored address as IEC code. An ordinary
       PFVERIFYCERTIFICATE is called with three C arguments, whereas IEC functions here take one
       pointer to a parameter record, so passing 0 would present the address as something it is
       not. The user data is merely handed on with the callback and is not looked at here. */
    return RorIredOZECreateContextFromStore(hCert, tlsMethod, cipherList, verifyMode, pfVerifyCallback, pUserData, 1,
                                            pResult);
}
/* Answers 1 as long as connections use the context, so the order at the end is CmpTlsClose for
   each connection and then this call. With two open connections on a context, the first close is
   not enough, and the context can go after the second. The handle is a pool block's address and is
   no longer valid after a successful call. */
static inline RTS_IEC_RESULT CmpTlsFreeContext(RTS_IEC_HANDLE h) { return TlsFreeContext(h); }
/* Performs one step of the server side of the handshake and doesn't wait. The results 1553, 1555
   and 1556 mean that the step has to be repeated, not that the connection failed. An IEC program
   that gets 1555 in one cycle therefore keeps the handle and calls again in a later cycle, until
   it sees 0 or some other result. */
static inline RTS_IEC_RESULT CmpTlsAccept(RTS_IEC_HANDLE h) { return TlsAccept(h); }
/* The IEC name and the C name are spelled differently on purpose of the call: the C function is
   exported as TlsBufferDataReveived in the TLS table, so both spellings are fixed and neither can
   be changed alone. */
static inline RTS_IEC_RESULT CmpTlsBufferDataReceived(RTS_IEC_HANDLE h) { return TlsBufferDataReveived(h); }
/* Belongs, like its receiving counterpart, to connections opened with CmpTlsBufferOpen, where the
   caller moves the bytes itself. Socket connections leave the transport to the socket layer. */
static inline RTS_IEC_RESULT CmpTlsBufferDataSent(RTS_IEC_HANDLE h) { return TlsBufferDataSent(h); }
static inline RTS_IEC_BOOL CmpTlsBufferDataToSendAvailable(RTS_IEC_HANDLE h)
{
    /* Turns any non-zero answer into exactly 1. Handing the value through would rely on both
       Boolean types having the same width: with a one-byte IEC type, an answer of 0x100 would be
       cut to 0 and read as FALSE. */
    return TlsBufferDataToSendAvailable(h) ? 1 : 0;
}
/* Opens a connection on two byte strings instead of a socket. Both stay the property of the
   caller, so they must outlive the connection: declare them where they last until CmpTlsClose, and
   not as temporary variables of a single call. */
static inline RTS_IEC_HANDLE CmpTlsBufferOpen(RTS_IEC_HANDLE h, RtsByteString *pRx, RtsByteString *pTx,
                                              RTS_IEC_RESULT *pResult)
{
    /* The receive buffer comes before the send buffer. Both have the same type, so the compiler
       would accept them swapped, and the connection would then read from the string it should
       fill. */
    return TlsBufferOpen(h, pRx, pTx, pResult);
}
/* Ends the connection, after which the handle must not be used again. It is the address of a block
   in a pool of 100, so a later connection may be given the same block, and an old copy of the
   handle would then act on that new connection. */
static inline RTS_IEC_RESULT CmpTlsClose(RTS_IEC_HANDLE h) { return TlsClose(h); }
/* The client's counterpart of CmpTlsAccept, with the same rule for repeating the step. A
   connection takes one of the two roles, which the state keeps apart as 1 for the server's
   handshake and 2 for the client's. Which of them is right depends on the side the program plays
   and not on how the connection was opened. */
static inline RTS_IEC_RESULT CmpTlsConnect(RTS_IEC_HANDLE h) { return TlsConnect(h); }
/* Starts or continues the closing exchange with the peer; it doesn't replace CmpTlsClose. As this
   too is a single non-blocking step, it may ask to be repeated. The usual order is therefore
   shutdown until it stops asking, then close, which is needed in either case to give the
   connection block back. */
static inline RTS_IEC_RESULT CmpTlsShutdown(RTS_IEC_HANDLE h) { return TlsShutdown(h); }
/* Sizes beyond 32 bits are refused as a size of 0 is (2). */
static inline RTS_INTPTR CmpTlsRead(RTS_IEC_HANDLE h, RTS_IEC_BYTE *p, RTS_INTPTR n, RTS_IEC_RESULT *pResult)
{
    /* The size is as wide as a pointer, but TlsRead takes 32 bits. On a 64-bit platform a plain
       cast would turn 0x100000010 into 16 and quietly read something other than what was asked
       for; the test turns it into 0, which is refused. The largest size that passes unchanged is
       0x7FFFFFFF, or 2147483647 bytes. */
    return TlsRead(h, p, n > 0x7FFFFFFF ? 0 : (RTS_I32)n, pResult);
}
/* The answer of TlsWrite is a signed 32-bit number and is widened to RTS_INTPTR on return, which
   keeps its value and its sign. */
static inline RTS_INTPTR CmpTlsWrite(RTS_IEC_HANDLE h, RTS_IEC_BYTE *p, RTS_INTPTR n, RTS_IEC_RESULT *pResult)
{
    /* The limit is that of a signed number: 0x80000000 would fit into 32 bits, but not into
       RTS_I32, so it already becomes 0. A caller with more data than 2147483647 bytes has to
       divide it into several writes. Keep the test in step with the one in CmpTlsRead, so that
       both directions refuse the same sizes. */
    return TlsWrite(h, p, n > 0x7FFFFFFF ? 0 : (RTS_I32)n, pResult);
}

#ifdef __cplusplus
}
#endif

/* Each row gives the kind, the lower-case IEC name, the C function, the signature number, the
   version, the answer's type and the parameters as (type, name) pairs. Three rows carry the number
   0 and are not checked: cryptogetasymmetrickeylength and the two store searches. One row,
   cryptortsbytestringinit2, is of kind OWN; the others are FWD. Every row but the last needs its
   closing backslash, and a // comment inside the table would swallow the rows after it. */
#define RorIredOZE_EXT(X) \
    X(FWD, cryptoasymmetricdecrypt, CryptoAsymmetricDecrypt, 0xA213B129, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pCipherText)(RtsCryptoKey, privateKey)(RtsByteString *, pPlainText)) \
    X(FWD, cryptoasymmetricencrypt, CryptoAsymmetricEncrypt, 0x6EA34A5F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pPlainText)(RtsCryptoKey, publicKey)(RtsByteString *, pCipherText)) \
    X(FWD, cryptogeneratehash, CryptoGenerateHash, 0x526544B3, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pData)(RtsByteString *, pHash)) \
    X(FWD, cryptoderivekey, CryptoDeriveKey, 0x3A9E5383, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pKey)(RtsByteString *, pSalt)(RtsKdfParameter *, pSpecificParameters)(RtsByteString *, pDerivedKey)) \
    X(FWD, cryptogenerateasymmetrickeypair, CryptoGenerateAsymmetricKeyPair, 0x6238D75D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RTS_IEC_UDINT, ui32KeyLen)(RtsCryptoKey *, pKeyPair)(RTS_IEC_BOOL, xPrivateKeyExportable)) \
    X(FWD, cryptostoreprivatekey, CryptoStorePrivateKey, 0x698DD097, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsCryptoKey, key)(RtsByteString *, pKeyIdentifier)) \
    X(FWD, cryptodeleteprivatekey, CryptoDeletePrivateKey, 0xD6BFF493, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString, keyIdentifier)) \
    X(FWD, cryptoloadprivatekey, CryptoLoadPrivateKey, 0xC9BEB129, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString, keyIdentifier)(RtsCryptoKey *, pKey)) \
    X(FWD, cryptogeneraterandomnumber, CryptoGenerateRandomNumber, 0x8F2A61C4, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_UDINT, ui32NumOfRandomBytes)(RtsByteString *, pRandom)) \
    X(FWD, cryptogetalgorithmbyid, CryptoGetAlgorithmById, 0x3D0776D3, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_UDINT, ui32CryptoID)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cryptogetasymmetrickeylength, CryptoGetAsymmetricKeyLength, 0x00000000, RTS_EXT_VERSION, RTS_IEC_UDINT, (RtsCryptoKey, asymmetricKey)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cryptogetfirstalgorithm, CryptoGetFirstAlgorithm, 0x590057B3, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_UDINT, ui32CryptoType)(RTS_IEC_STRING *, pszName)(RTS_IEC_DINT, i32MaxNameLen)(RTS_IEC_UDINT *, pui32CryptoID)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cryptogetnextalgorithm, CryptoGetNextAlgorithm, 0xEDF7D703, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCrypto)(RTS_IEC_UDINT, ui32CryptoType)(RTS_IEC_STRING *, pszName)(RTS_IEC_DINT, i32MaxNameLen)(RTS_IEC_UDINT *, pui32CryptoID)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cryptohmacsign, CryptoHMACSign, 0x8A799151, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pData)(RtsCryptoKey, key)(RtsByteString *, pSignature)) \
    X(FWD, cryptohmacverify, CryptoHMACVerify, 0x91A1AE23, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pData)(RtsCryptoKey, key)(RtsByteString *, pSignature)) \
    X(FWD, cryptosignaturegenerate, CryptoSignatureGenerate, 0x5774BD6F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pData)(RtsCryptoKey, privateKey)(RtsByteString *, pSignature)) \
    X(FWD, cryptosignatureverify, CryptoSignatureVerify, 0xE7549E35, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pData)(RtsCryptoKey, publicKey)(RtsByteString *, pSignature)) \
    X(FWD, cryptosymmetricdecrypt, CryptoSymmetricDecrypt, 0x6AE79AFB, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pCipherText)(RtsCryptoKey, key)(RtsByteString *, pInitVector)(RTS_IEC_BOOL, xEnablePadding)(RtsByteString *, pPlainText)) \
    X(FWD, cryptosymmetricencrypt, CryptoSymmetricEncrypt, 0xA657618D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hAlgo)(RtsByteString *, pPlainText)(RtsCryptoKey, key)(RtsByteString *, pInitVector)(RTS_IEC_BOOL, xEnablePadding)(RtsByteString *, pCipherText)) \
    X(FWD, cryptokeyinit, CryptoKeyInit, 0x61E41979, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsCryptoKey *, pKey)(RtsCryptoKeyStorage, key)(RTS_IEC_DINT, keyType)) \
    X(FWD, cryptokeyexit, CryptoKeyExit, 0x33997903, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsCryptoKey *, pKey)) \
    X(FWD, cryptoexportasymmetrickey, CryptoExportAsymmetricKey, 0x3111A7A7, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsCryptoKey, key)(RTS_IEC_BOOL, xBase64)(RTS_IEC_BOOL, xPrivateKey)(RtsByteString *, pData)) \
    X(FWD, cryptoimportasymmetrickey, CryptoImportAsymmetricKey, 0x1B818A3F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString, data)(RTS_IEC_BOOL, xBase64)(RTS_IEC_BOOL, xPrivateKey)(RtsCryptoKey *, pKey)) \
    X(FWD, cryptortsbytestringinit, CryptoRtsByteStringInit, 0x2E9B4F13, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString *, pByteString)) \
    X(FWD, cryptortsbytestringexit, CryptoRtsByteStringExit, 0x7A3360E5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString *, pByteString)) \
    X(FWD, x509certcheckhost, X509CertCheckHost, 0x628603BD, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hCert)(RTS_IEC_STRING *, pHost)(RTS_IEC_UDINT, flags)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certcheckip, X509CertCheckIP, 0x313D6B17, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hCert)(INADDR *, pIP)(RTS_IEC_UDINT, flags)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certisdatevalid, X509CertIsDateValid, 0xAE22E3AB, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hCert)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certisselfsigned, X509CertIsSelfSigned, 0x74B79367, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hCert)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certhasextendedkeyusage, X509CertHasExtendedKeyUsage, 0x315C091B, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hCert)(RTS_IEC_UDINT, numOfExKeyUsages)(RtsOID *, pExKeyUsages)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, rtsoidclear, RtsOIDClear, 0x5C56705B, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsOID *, oid)) \
    X(FWD, rtsoidcreate, RtsOIDCreate, 0xEDB21AA5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, id)(RtsOID *, oid)) \
    X(FWD, rtsoidgetid, RtsOIDGetID, 0xF5376F0F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsOID *, oid)(RtsByteString *, pBuffer)) \
    X(FWD, rtsoidgetname, RtsOIDGetName, 0x74C0CCE1, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsOID *, oid)(RtsByteString *, pBuffer)) \
    X(FWD, x509certclose, X509CertClose, 0x1C07A123, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCert)) \
    X(FWD, x509certgetbinary, X509CertGetBinary, 0x6F7D6C42, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCert)(RTS_IEC_INT, encoding)(RtsByteString *, pCert)) \
    X(FWD, x509certgetcontent, X509CertGetContent, 0x342517A5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCert)(RtsX509CertInfo *, pCertContent)) \
    X(FWD, x509certgetpublickey, X509CertGetPublicKey, 0x50DAD58F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCert)(RtsCryptoKey *, pPublicKey)) \
    X(FWD, x509certgetthumbprint, X509CertGetThumbprint, 0x105F5061, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCert)(RTS_IEC_UDINT *, hashAlgorithm)(RtsByteString *, pThumprint)) \
    X(FWD, x509certinfoexit, X509CertInfoExit, 0xD1C74335, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsX509CertInfo *, pCertInfo)) \
    X(FWD, x509certinfoinit, X509CertInfoInit, 0x83BA234F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsX509CertInfo *, pCertInfo)(RTS_IEC_UDINT, structSize)) \
    X(FWD, x509certkeyclose, X509CertKeyClose, 0x18696DAB, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsCryptoKey *, pKey)) \
    X(FWD, x509parsecertificate, X509ParseCertificate, 0xAF5727DF, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RtsByteString *, pCert)(RTS_IEC_INT, encoding)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certgetprivatekey, X509CertGetPrivateKey, 0x4E8C1EF5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hCert)(RtsCryptoKey *, pPrivateKey)) \
    X(FWD, x509certstoreclose, X509CertStoreClose, 0x154E8B9D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)) \
    X(FWD, x509certstoreopen, X509CertStoreOpen, 0x5DCFC5E1, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_UDINT, componentID)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certstoresearchgetfirst, X509CertStoreSearchGetFirst, 0x00000000, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RtsX509CertFilter *, pFilters)(RTS_IEC_UDINT, ui32NumOfFilters)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certstoresearchgetnext, X509CertStoreSearchGetNext, 0x00000000, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hCert)(RtsX509CertFilter *, pFilters)(RTS_IEC_UDINT, ui32NumOfFilters)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certstoreregister, X509CertStoreRegister, 0x2018E1A7, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_UDINT, cmpID)(RtsX509CertInfo *, pCertInfo)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certstoreunregister, X509CertStoreUnregister, 0x2AB2C345, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hRegisteredComponent)) \
    X(FWD, x509certstoregetregisteredcert, X509CertStoreGetRegisteredCert, 0x2F50680B, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hUseCase)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certcreateselfsigned, X509CertCreateSelfSigned, 0xAF84EA9B, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RtsX509CertInfo *, pCertInfo)(RTS_IEC_UDINT, ui32KeySize)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certverify, X509CertVerify, 0x9F445BB9, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hCert)) \
    X(FWD, x509certcmsverify, X509CertCmsVerify, 0xB06ED885, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RtsByteString *, pCms)(RTS_IEC_INT, encoding)(RtsByteString *, pInData)(RtsByteString *, pOutData)) \
    X(FWD, x509certcmsdecrypt, X509CertCmsDecrypt, 0xF469FF91, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hRecipientCert)(RtsByteString *, pCms)(RTS_IEC_INT, encoding)(RtsByteString *, pOutData)) \
    X(FWD, x509certcreatecsr, X509CertCreateCSR, 0x32960B8B, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RtsX509CertInfo *, pCertInfo)(RTS_IEC_UDINT, ui32KeySize)(RTS_IEC_INT, encoding)(RtsByteString *, pCSR)) \
    X(FWD, x509certstoreaddcert, X509CertStoreAddCert, 0xE938F2D5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RTS_IEC_HANDLE, hCert)(RTS_IEC_INT, trustLevel)) \
    X(FWD, x509certstoreremovecert, X509CertStoreRemoveCert, 0xE7B7B96D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RTS_IEC_HANDLE, hCert)(RTS_IEC_BOOL, xRemovePrivateKey)) \
    X(FWD, x509certstoregetfirstcert, X509CertStoreGetFirstCert, 0x2600079D, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RTS_IEC_INT, trustLevel)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, x509certstoregetnextcert, X509CertStoreGetNextCert, 0xF400FDE3, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCertStore)(RTS_IEC_HANDLE, hBackend)(RTS_IEC_HANDLE, hCert)(RTS_IEC_RESULT *, pResult)) \
    X(OWN, cryptortsbytestringinit2, CryptoRtsByteStringInit2, 0x51C7D2A9, RTS_EXT_VERSION, RTS_IEC_RESULT, (RtsByteString *, pByteString)(RTS_IEC_UDINT, ui32BufferSize)(RTS_IEC_BYTE *, pBuffer)(RTS_IEC_BOOL, xEmptyBuffer)) \
    X(FWD, cmptlscreatecontext, CmpTlsCreateContext, 0xD60F03FD, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCert)(RTS_IEC_UDINT, tlsMethod)(RTS_IEC_STRING *, cipherList)(RTS_IEC_DINT, verifyMode)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cmptlscreatecontext2_intern, CmpTlsCreateContext2_intern, 0x0D23CF17, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hCert)(RTS_IEC_UDINT, tlsMethod)(RTS_IEC_STRING *, cipherList)(RTS_IEC_DINT, verifyMode)(PFVERIFYCERTIFICATE, pfVerifyCallback)(RTS_IEC_BYTE *, pUserData)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cmptlsfreecontext, CmpTlsFreeContext, 0x508ADD51, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsContext)) \
    X(FWD, cmptlsaccept, CmpTlsAccept, 0xBC79873D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsbufferdatareceived, CmpTlsBufferDataReceived, 0x41E981AD, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsbufferdatasent, CmpTlsBufferDataSent, 0x0EB5875F, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsbufferdatatosendavailable, CmpTlsBufferDataToSendAvailable, 0x27E9063F, RTS_EXT_VERSION, RTS_IEC_BOOL, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsbufferopen, CmpTlsBufferOpen, 0x57630629, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hTlsContext)(RtsByteString *, pRxBuffer)(RtsByteString *, pTxBuffer)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cmptlsclose, CmpTlsClose, 0x4A92BD8D, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsconnect, CmpTlsConnect, 0x7A1B2847, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlsread, CmpTlsRead, 0xB8561F1B, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hTlsConn)(RTS_IEC_BYTE *, pbyBuffer)(RTS_INTPTR, xiBufferSize)(RTS_IEC_RESULT *, pResult)) \
    X(FWD, cmptlsshutdown, CmpTlsShutdown, 0xF01CD3D5, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTlsConn)) \
    X(FWD, cmptlswrite, CmpTlsWrite, 0xA1D9E8A7, RTS_EXT_VERSION, RTS_INTPTR, (RTS_IEC_HANDLE, hTlsConn)(RTS_IEC_BYTE *, pbyData)(RTS_INTPTR, xiDataSize)(RTS_IEC_RESULT *, pResult))

/* Expands the table into declarations, so a new function needs its row above and nothing here. The
   record follows the row: for x509certcheckhost it holds hCert, pHost, flags and pResult, and then
   the RTS_IEC_BOOL answer. Reordering, adding or retyping a parameter moves the fields behind it,
   and IEC code built against the earlier layout would fill the wrong places. Parameters without a
   star, such as the RtsCryptoKey of cryptosignatureverify, lie in the record as whole structures,
   so a change to that type shifts the later fields as well. */
RTS_DECLARE_TWINS(RorIredOZE_EXT)

#endif /* RORIREDOZETWINS_H */
