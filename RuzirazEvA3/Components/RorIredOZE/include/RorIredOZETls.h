/* RorIredOZETls.h: TLS contexts and connections over OpenSSL. A context handle is the address
 * of a block of the context pool (10 blocks), a connection handle that of a block of the
 * connection pool (100 blocks); the invalid handle means none. A connection runs either on a
 * socket of the socket layer (type 1) or on two caller-owned byte strings (type 3), and every
 * operation takes one non-blocking step: 1553, 1555 and 1556 ask the caller to repeat. */
#ifndef RORIREDOZETLS_H
#define RORIREDOZETLS_H

#include "CmpFrame.h"
#include "CryptoByteString.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Accepts (0) or rejects (any other value) a peer certificate, given its handle in the
   certificate store and the store's verification result. */
typedef RTS_RESULT (*PFVERIFYCERTIFICATE)(RTS_HANDLE hCert, RTS_RESULT verifyResult, void *pUserParameter);

typedef struct tagTLS_CTX_STRUCT
{
    void *pTlsCtx; /* SSL_CTX, owned */
    RTS_UI32 iRefCount;
    PFVERIFYCERTIFICATE pfVerifyCallback;
    void *pVerifyUserParameter;
    RTS_BOOL bIecCallback;
} TLS_CTX_STRUCT;

typedef struct
{
    RTS_UI8 ui8MajorVersion;
    RTS_UI8 ui8MinorVersion;
} CRYPT_VERSION;

enum
{
    TLS_TYPE_SOCKET = 1,
    TLS_TYPE_BUFFER = 3
};

enum
{
    TLS_STATE_NEW = 0,
    TLS_STATE_SERVER_HANDSHAKE = 1,
    TLS_STATE_CLIENT_HANDSHAKE = 2,
    TLS_STATE_ESTABLISHED = 4,
    TLS_STATE_SHUTTING_DOWN = 8,
    TLS_STATE_SHUT_DOWN = 16,
    TLS_STATE_PLAIN = 32
};

typedef struct tagTLS_CONN_STRUCT
{
    RTS_UI8 TlsType;
    RTS_UI8 TlsState;
    void *pConnetion; /* SSL, owns its adapter */
    TLS_CTX_STRUCT *pCtx;
    RTS_HANDLE hLowLevelIO; /* the socket (type 1) or the adapter (type 3) */
    CRYPT_VERSION Version;
    char *hostname;
    RTS_UI32 ui32SocketType;
    RTS_BOOL bTlsStarted;
} TLS_CONN_STRUCT;

#define RORIREDOZE_TLS_MAX_CONTEXTS 10
#define RORIREDOZE_TLS_MAX_CONNECTIONS 100

/* Context creation: the invalid handle with the result on failure. */
RTS_HANDLE TlsCreateContext(const char *pszNamespace, RTS_RESULT *pResult);
RTS_HANDLE TlsCreateContext2(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                             RTS_I32 i32VerifyMode, RTS_RESULT *pResult);
RTS_HANDLE TlsCreateContext3(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                             RTS_I32 i32VerifyMode, PFVERIFYCERTIFICATE pfVerifyCallback, void *pUserParameter,
                             RTS_RESULT *pResult);
/* The variant IEC code uses: its callback is kept but never called. */
RTS_HANDLE RorIredOZECreateContextFromStore(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                                            RTS_I32 i32VerifyMode, PFVERIFYCERTIFICATE pfVerifyCallback,
                                            void *pUserParameter, RTS_BOOL bIecCallback, RTS_RESULT *pResult);
/* 1 while connections use the context. */
RTS_RESULT TlsFreeContext(RTS_HANDLE hContext);
RTS_RESULT TlsRandAdd(const void *pBuffer, RTS_I32 i32Num, RTS_REAL64 dEntropy);
RTS_I32 TlsRandCheckStatus(void);
/* Writes new parameters to the placeholder file the store-based contexts read; always 0. */
RTS_RESULT TlsContextCreateDHParameters(RTS_I32 i32Length);
/* The same as a job of the certificate side's job queue; its answer (24 without a queue). */
struct tagX509AsyncResult;
RTS_RESULT TlsContextCreateDHParametersAsync(RTS_I32 i32Length, void *pCallbackParam,
                                            void (*pfCallback)(struct tagX509AsyncResult *pResult));

/* Connections. The socket is closed on every failure after it was handed over. */
RTS_HANDLE RorIredOZENewConnFromSocket(RTS_HANDLE hSocket, RTS_HANDLE hContext, RTS_UI32 ui32SocketType,
                                       RTS_RESULT *pResult);
RTS_HANDLE TlsBufferOpen(RTS_HANDLE hContext, RtsByteString *pReceiveBuffer, RtsByteString *pSendBuffer,
                         RTS_RESULT *pResult);
RTS_RESULT TlsAccept(RTS_HANDLE hConnection);
RTS_RESULT TlsConnect(RTS_HANDLE hConnection);
RTS_I32 TlsRead(RTS_HANDLE hConnection, void *pBuffer, RTS_I32 i32BufferSize, RTS_RESULT *pResult);
/* As TlsRead, leaving the data in place. */
RTS_I32 RorIredOZEPeek(RTS_HANDLE hConnection, void *pBuffer, RTS_I32 i32BufferSize, RTS_RESULT *pResult);
RTS_I32 TlsWrite(RTS_HANDLE hConnection, const void *pData, RTS_I32 i32Size, RTS_RESULT *pResult);
RTS_RESULT TlsShutdown(RTS_HANDLE hConnection);
RTS_RESULT TlsClose(RTS_HANDLE hConnection);
RTS_RESULT TlsBufferDataReveived(RTS_HANDLE hConnection);
RTS_RESULT TlsBufferDataSent(RTS_HANDLE hConnection);
RTS_BOOL TlsBufferDataToSendAvailable(RTS_HANDLE hConnection);
RTS_UI32 TlsBufferNumOfWrittenBlocks(RTS_HANDLE hConnection);

/* The state check with the function's name and mask, then a handle that is neither null nor
   invalid and, unless ui8Type is 0, of that type: 1 wrong state, 2 bad handle. */
RTS_RESULT RorIredOZECheckParameter(RTS_HANDLE hConnection, const char *pszName, RTS_I32 lMask, RTS_UI8 ui8Type);
/* Sets the server name the client sends and checks against the peer's leaf; 0, 1 refused. */
RTS_RESULT RorIredOZESetHostName(TLS_CONN_STRUCT *pConn, const char *pszName, RTS_I32 i32Len);
/* Bytes OpenSSL holds decrypted for the connection. */
RTS_I32 RorIredOZEPending(TLS_CONN_STRUCT *pConn);
/* Connections alive now; for tests and diagnostics. */
RTS_I32 RorIredOZETlsConnectionCount(void);

/* The certificate store behind store-based contexts. The certificate and key of a store
   certificate (X509 **, EVP_PKEY **, the caller frees them); the verification of a peer's leaf
   (X509_STORE_CTX *, X509 *) giving the certificate's handle for the application's check; the
   quarantine of a refused certificate; the close of the handle. */
RTS_RESULT RorIredOZETlsCertAndKey(RTS_HANDLE hCert, void *ppCert, void *ppKey);
RTS_RESULT RorIredOZETlsVerifyPeer(void *pStoreCtx, void *pLeaf, RTS_HANDLE *phCert);
void RorIredOZETlsQuarantine(RTS_HANDLE hCert);
void RorIredOZETlsCloseCert(RTS_HANDLE hCert);

/* Hook steps of the component: pools at CH_PRE_INIT2, close exchange and close at CH_EXIT3,
   everything else at CH_EXIT2. */
RTS_RESULT RorIredOZETlsInit(void);
RTS_RESULT RorIredOZETlsOnExit3(void);
void RorIredOZETlsOnExit2(void);

#ifdef __cplusplus
}
#endif

#define RorIredOZE_TLS_ITF(X)                                                                                \
    X(TlsRandCheckStatus) X(TlsRandAdd) X(TlsClose) X(TlsShutdown) X(TlsWrite) X(TlsRead) X(TlsConnect)        \
    X(TlsAccept) X(TlsBufferNumOfWrittenBlocks) X(TlsBufferDataToSendAvailable) X(TlsBufferDataSent)          \
    X(TlsBufferDataReveived) X(TlsBufferOpen) X(TlsFreeContext) X(TlsCreateContext3) X(TlsCreateContext2)      \
    X(TlsCreateContext)

#endif /* RORIREDOZETLS_H */
