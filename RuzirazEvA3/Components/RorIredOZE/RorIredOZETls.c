/* RorIredOZETls.c: TLS contexts (named from settings and a PKI folder tree, or with explicit
 * parameters) and connections on sockets or caller-owned byte strings.
 *
 * Only TLS 1.2 and 1.3 are offered: the methods for SSL 3.0 and TLS 1.1 are refused, and the
 * unrestricted methods start at TLS 1.2. Diffie-Hellman parameters pass only a clean check. */
#include "RorIredOZETls.h"

#include "CmpMemPool.h"
#include "CryptoBio.h"
#include "CmpSettings.h"
#include "RorIredOZE.h"
#include "SysDir.h"
#include "SysFile.h"
#include "SysMem.h"
#include "SysSocket.h"

#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdio.h>
#include <string.h>

/* Names the settings section and is also the owner name for the host name memory and the deletion
   of the pools. Allocation and release of a host name have to use the same one. */
#define TLS_SECTION "RorIredOZE"
#define TLS_DEFAULT_CIPHERS "HIGH+ECDH:HIGH+DH"
#define TLS_DH_FILE "$.pki$/own/tls/dhparams.pem"
/* Longer namespaces are cut to this length by TlsCreateContext before any key is built. */
#define TLS_NAMESPACE_MAX 19
/* Room for "namespace.name". The longest names read here have 10 characters, such as PrivateKey,
   so 19 + 1 + 10 = 30 fits. */
#define TLS_KEY_MAX 39
/* Size of the buffers for setting values; GetString announces this number without knowing the real
   size of the caller's array. */
#define TLS_VALUE_MAX 255
#define TLS_PATH_MAX 1024

/* The two pools and the memory they live in. Their static size limits the contexts and
   connections, and a handle given to callers is the address of a block in one of these arrays. */
static struct
{
    RTS_HANDLE hCtxPool;
    RTS_HANDLE hConnPool;
    RTS_UI8 ctxPoolMemory[MEMPOOL_STATIC_BUFFER(RORIREDOZE_TLS_MAX_CONTEXTS, TLS_CTX_STRUCT)];
    RTS_UI8 connPoolMemory[MEMPOOL_STATIC_BUFFER(RORIREDOZE_TLS_MAX_CONNECTIONS, TLS_CONN_STRUCT)];
} s; /* null pool handles: not created */

/* Empties OpenSSL's error queue of the calling thread. An entry left behind could make a later SSL
   call on the same thread look failed, so the functions here clear it before they return. */
static void ClearErrors(void)
{
    while (ERR_get_error() != 0) {
    }
}

/* 1 for a block in use of the pool (the pool's check leaves the lock held on success). */
static int IsUsedBlock(RTS_HANDLE hPool, void *pBlock)
{
    /* When the check fails no lock is held, so there is nothing to give back. Once this returns,
       the answer is firm only for a caller that holds the pool's lock itself, as TlsFreeContext
       does; the lock therefore has to allow nested entry. */
    if (RTS_HANDLE_IS_BAD(hPool) || MemPoolIsValidBlock(hPool, pBlock) != ERR_OK)
        return 0;
    (void)MemPoolUnlock(hPool);
    return 1;
}

/* ---------------------------------------------------------------------------------------------
 * Pools and the hook steps
 * ------------------------------------------------------------------------------------------- */
RTS_RESULT RorIredOZETlsInit(void)
{
    /* Can be repeated: a pool that exists is kept. The connection pool is created only if the
       context pool caused no error. */
    RTS_RESULT r = ERR_OK;
    if (RTS_HANDLE_IS_BAD(s.hCtxPool))
        s.hCtxPool = MemPoolCreateStatic(sizeof(TLS_CTX_STRUCT), sizeof s.ctxPoolMemory, s.ctxPoolMemory, &r);
    if (r == ERR_OK && RTS_HANDLE_IS_BAD(s.hConnPool))
        s.hConnPool = MemPoolCreateStatic(sizeof(TLS_CONN_STRUCT), sizeof s.connPoolMemory, s.connPoolMemory, &r);
    return r;
}

/* Frees what a connection owns and empties its fields. It works on pool blocks and on the
   templates that the open functions keep on the stack, and it leaves the context's reference count
   to the caller. */
static void CleanupConnection(TLS_CONN_STRUCT *pConn)
{
    SSL *ssl = (SSL *)pConn->pConnetion;
    if (pConn->hostname != NULL)
        (void)SysMemFreeData(TLS_SECTION, pConn->hostname);
    if (ssl != NULL)
        SSL_free(ssl); /* frees the adapter, which closes a socket */
    /* The cleared fields make a stale handle fail: RorIredOZECheckParameter refuses a block
       without an SSL object. hLowLevelIO is just forgotten, as the socket or buffer adapter went
       with the SSL object. */
    pConn->TlsType = 0;
    pConn->TlsState = 0;
    pConn->hLowLevelIO = RTS_INVALID_HANDLE;
    pConn->pCtx = NULL;
    pConn->pConnetion = NULL;
    pConn->hostname = NULL;
    pConn->Version.ui8MajorVersion = pConn->Version.ui8MinorVersion = 0;
}

/* The counterpart of AddConnectionToPool: takes the block off the used list, gives back the
   context reference, frees the contents and returns the block, all under one lock. */
static RTS_RESULT RemoveConnectionFromPool(TLS_CONN_STRUCT *pConn)
{
    if (RTS_HANDLE_IS_BAD((RTS_HANDLE)pConn))
        return ERR_PARAMETER;
    MemPoolLock(s.hConnPool);
    (void)MemPoolRemoveUsedBlock(pConn);
    /* Has to come before CleanupConnection, which clears pCtx. At 0 the context can be freed by
       TlsFreeContext. */
    if (pConn->pCtx != NULL && pConn->pCtx->iRefCount > 0)
        pConn->pCtx->iRefCount--;
    CleanupConnection(pConn);
    (void)MemPoolPutBlock(pConn);
    MemPoolUnlock(s.hConnPool);
    return ERR_OK;
}

/* Ends all connections but keeps the pools. Without a connection pool it returns
   ERR_NOTINITIALIZED. */
RTS_RESULT RorIredOZETlsOnExit3(void)
{
    TLS_CONN_STRUCT *pConn;
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(s.hConnPool))
        return ERR_NOTINITIALIZED;
    MemPoolLock(s.hConnPool);
    /* Starts over with the first block each time, because the removal takes the current one out of
       the list. */
    while ((pConn = (TLS_CONN_STRUCT *)MemPoolGetFirstBlock(s.hConnPool, &r)) != NULL) {
        /* A close notify makes sense only after a finished handshake; other connections are
           dropped without one. The result is ignored, since there is no waiting for the peer here. */
        if (pConn->pConnetion != NULL && pConn->TlsState == TLS_STATE_ESTABLISHED)
            (void)SSL_shutdown((SSL *)pConn->pConnetion);
        ClearErrors();
        (void)RemoveConnectionFromPool(pConn);
    }
    MemPoolUnlock(s.hConnPool);
    return ERR_OK;
}

/* Releases both pools. Connections go first, because removing one still writes to its context's
   reference count. */
void RorIredOZETlsOnExit2(void)
{
    TLS_CTX_STRUCT *pCtx;
    RTS_RESULT r;
    if (!RTS_HANDLE_IS_BAD(s.hConnPool)) {
        (void)RorIredOZETlsOnExit3();
        (void)MemPoolDelete(s.hConnPool, TLS_SECTION);
        s.hConnPool = RTS_INVALID_HANDLE;
    }
    if (!RTS_HANDLE_IS_BAD(s.hCtxPool)) {
        MemPoolLock(s.hCtxPool);
        /* The reference counts need no look here: no connection is left that could use a context. */
        while ((pCtx = (TLS_CTX_STRUCT *)MemPoolGetFirstBlock(s.hCtxPool, &r)) != NULL) {
            (void)MemPoolRemoveUsedBlock(pCtx);
            SSL_CTX_free((SSL_CTX *)pCtx->pTlsCtx);
            pCtx->pTlsCtx = NULL;
            (void)MemPoolPutBlock(pCtx);
        }
        MemPoolUnlock(s.hCtxPool);
        (void)MemPoolDelete(s.hCtxPool, TLS_SECTION);
        s.hCtxPool = RTS_INVALID_HANDLE;
    }
}

/* Counts the connections in use under the pool's lock; 0 when the pool doesn't exist. */
RTS_I32 RorIredOZETlsConnectionCount(void)
{
    RTS_I32 n = 0;
    RTS_RESULT r;
    void *p;
    if (RTS_HANDLE_IS_BAD(s.hConnPool))
        return 0;
    MemPoolLock(s.hConnPool);
    for (p = MemPoolGetFirstBlock(s.hConnPool, &r); p != NULL; p = MemPoolGetNextBlock(s.hConnPool, p, &r))
        n++;
    MemPoolUnlock(s.hConnPool);
    return n;
}

/* ---------------------------------------------------------------------------------------------
 * Contexts
 * ------------------------------------------------------------------------------------------- */
typedef struct
{
    /* Decides between OpenSSL's server and client method, and whether a certificate with key is
       required. */
    RTS_BOOL bServer;
    int version; /* 0: from TLS 1.2 up */
} TlsMethodInfo;

/* 1 for a method this system offers. */
static int LookupMethod(RTS_UI32 ui32Method, TlsMethodInfo *pInfo)
{
    /* The numbers come in pairs of client and server: 2 and 7 from TLS 1.2 up, 4 and 9 TLS 1.2
       alone, 10 and 11 TLS 1.3 alone. So 9 gives a server with exactly TLS 1.2. For a refused
       number *pInfo stays unset. */
    switch (ui32Method) {
    case 2:
    case 7:
        pInfo->bServer = ui32Method == 7;
        pInfo->version = 0;
        return 1;
    case 4:
    case 9:
        pInfo->bServer = ui32Method == 9;
        pInfo->version = TLS1_2_VERSION;
        return 1;
    case 10:
    case 11:
        pInfo->bServer = ui32Method == 11;
        pInfo->version = TLS1_3_VERSION;
        return 1;
    default: /* 1, 3, 6 and 8 (SSL 3.0, TLS 1.1) are not offered */
        return 0;
    }
}

/* Logs the ciphers that a connection of this context would offer. The list is read from a
   connection object, so a temporary one is made; if that fails, the log just lacks the list. */
static void LogCiphers(SSL_CTX *ctx)
{
    SSL *ssl = SSL_new(ctx);
    const char *name;
    int i;
    if (ssl == NULL)
        return;
    for (i = 0; (name = SSL_get_cipher_list(ssl, i)) != NULL; i++)
        LogAdd(NULL, CMPID_RorIredOZE, LOG_DEBUG, ERR_OK, 0, "TlsCreateContext: Cipher '%s'", name);
    SSL_free(ssl);
}

/* Builds the OpenSSL context for both ways of creation. The context takes its own references to
   certificate, key and parameters, so the caller still frees its own. On an error *ppCtx is not
   written and nothing is left to free. */
static RTS_RESULT CreateContextInternal(SSL_CTX **ppCtx, X509 *pCert, EVP_PKEY *pKey, EVP_PKEY *pDh,
                                        RTS_UI32 ui32Method, const char *pszCipherList, RTS_I32 i32VerifyMode,
                                        const char *pszNamespace)
{
    TlsMethodInfo info;
    SSL_CTX *ctx;
    int flags;
    if (!LookupMethod(ui32Method, &info)) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: An unsupported version of TLS was set.");
        return ERR_FAILED;
    }
    /* A server can't do its handshake without both; a client may leave them out. */
    if (info.bServer && (pCert == NULL || pKey == NULL))
        return ERR_FAILED;
    ctx = SSL_CTX_new(info.bServer ? TLS_server_method() : TLS_client_method());
    if (ctx == NULL) {
        ClearErrors();
        return ERR_NOMEMORY;
    }
    /* Equal lower and upper bounds pin the context to one version; without a fixed version just
       the lower bound is set. */
    if (info.version != 0) {
        (void)SSL_CTX_set_min_proto_version(ctx, info.version);
        (void)SSL_CTX_set_max_proto_version(ctx, info.version);
    } else {
        (void)SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    }
    (void)SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    (void)SSL_CTX_set_options(ctx, SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    /* One of the two alone is ignored, which can happen only for a client at this point. */
    if (pCert != NULL && pKey != NULL) {
        const char *pszFail = NULL;
        if (SSL_CTX_use_certificate(ctx, pCert) != 1)
            pszFail = "TlsCreateContext: Failed to set certificate.";
        else if (SSL_CTX_use_PrivateKey(ctx, pKey) != 1)
            pszFail = "TlsCreateContext: Failed to set private key.";
        if (pszFail != NULL) {
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0, "%s", pszFail);
            goto fail;
        }
        /* Catches a key that belongs to another certificate now, instead of in the first
           handshake. */
        if (SSL_CTX_check_private_key(ctx) != 1) {
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
                   "TlsCreateContext: Certificate and private key in namespace '%s' don't match each other.",
                   pszNamespace != NULL ? pszNamespace : "");
            goto fail;
        }
    }
    /* Without a list the default applies. An unusable list fails the creation. In OpenSSL this
       list governs the ciphers up to TLS 1.2; those of TLS 1.3 are configured separately and keep
       their defaults. */
    if (SSL_CTX_set_cipher_list(ctx, pszCipherList != NULL ? pszCipherList : TLS_DEFAULT_CIPHERS) != 1) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0, "TlsCreateContext: Invalid cipher list given.");
        goto fail;
    }
    /* Placed after the list is set, so that the log shows the selection in force. */
    LogCiphers(ctx);
    (void)SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE);
    if (pDh != NULL) {
        /* On success the context takes over one reference. The additional one taken here keeps the
           caller's pDh valid for its own free. */
        if (!EVP_PKEY_up_ref(pDh) || SSL_CTX_set0_tmp_dh_pkey(ctx, pDh) != 1) {
            EVP_PKEY_free(pDh);
            goto fail;
        }
    }
    /* A negative mode asks for the default of the role: a server doesn't ask for a certificate
       (1), a client verifies its server (2). */
    if (i32VerifyMode < 0)
        i32VerifyMode = info.bServer ? 1 : 2;
    /* Bit 1 wins over all others, so 7 means no verification. 6 is 2 + 4: verify the peer and fail
       if it sends no certificate. 4 or 8 without 2, or 0, is refused. */
    if (i32VerifyMode & 1) {
        flags = SSL_VERIFY_NONE;
    } else if (i32VerifyMode & 2) {
        flags = SSL_VERIFY_PEER;
        if (i32VerifyMode & 4)
            flags |= SSL_VERIFY_FAIL_IF_NO_PEER_CERT;
        if (i32VerifyMode & 8)
            flags |= SSL_VERIFY_CLIENT_ONCE;
    } else {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_DEBUG, ERR_FAILED, 0, "TlsCreateContext: Invalid verify mode set.");
        goto fail;
    }
    /* No callback at this level; contexts from the store install StoreVerifyCallback in addition,
       which replaces the whole chain check. */
    SSL_CTX_set_verify(ctx, flags, NULL);
    ClearErrors();
    *ppCtx = ctx;
    return ERR_OK;
fail:
    ClearErrors();
    /* Also drops the references the context took so far; the caller's objects are untouched. */
    SSL_CTX_free(ctx);
    return ERR_FAILED;
}

/* Takes a context block for ctx; 1 when the pool is used up. */
static TLS_CTX_STRUCT *SaveContext(SSL_CTX *ctx)
{
    /* On success the block owns ctx. When NULL comes back ctx still belongs to the caller, who has
       to free it. */
    TLS_CTX_STRUCT *pCtx;
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(s.hCtxPool))
        return NULL;
    MemPoolLock(s.hCtxPool);
    pCtx = (TLS_CTX_STRUCT *)MemPoolGetBlock(s.hCtxPool, &r);
    if (pCtx != NULL) {
        /* Starts the block with a reference count of 0 and without a verification callback, which
           is what contexts from settings keep. */
        memset(pCtx, 0, sizeof *pCtx);
        pCtx->pTlsCtx = ctx;
        (void)MemPoolAddUsedBlock(pCtx);
    }
    MemPoolUnlock(s.hCtxPool);
    return pCtx;
}

/* Reads a file through the file layer's path resolution. */
static BIO *OpenFileBio(const char *pszFile)
{
    /* Returns NULL for a missing name, a path that can't be resolved or a file that can't be
       opened. The caller frees the BIO. */
    char path[TLS_PATH_MAX];
    if (pszFile == NULL || SysFileGetPath2(pszFile, SYSFILE_OPT_FULL, path, sizeof path) != ERR_OK)
        return NULL;
    return BIO_new_file(path, "rb");
}

/* Tries PEM first, then rewinds and tries DER, so the file's extension doesn't matter. NULL means
   neither form fits. */
static X509 *ReadCertificate(BIO *bio)
{
    X509 *pCert = PEM_read_bio_X509(bio, NULL, NULL, NULL);
    if (pCert == NULL) {
        (void)BIO_reset(bio);
        pCert = d2i_X509_bio(bio, NULL);
    }
    /* A DER file leaves the errors of the failed PEM attempt behind even when it was read
       correctly. */
    ClearErrors();
    return pCert;
}

/* Same two attempts as ReadCertificate; the caller owns the key. */
static EVP_PKEY *ReadPrivateKey(BIO *bio)
{
    EVP_PKEY *pKey = PEM_read_bio_PrivateKey(bio, NULL, NULL, NULL);
    if (pKey == NULL) {
        (void)BIO_reset(bio);
        pKey = d2i_PrivateKey_bio(bio, NULL);
    }
    ClearErrors();
    return pKey;
}

/* Reads Diffie-Hellman parameters in PEM or DER form. It checks their type but not their quality,
   which is up to DhParamsSafe. */
static EVP_PKEY *ReadDhParams(BIO *bio)
{
    EVP_PKEY *pDh = PEM_read_bio_Parameters(bio, NULL);
    if (pDh == NULL) {
        OSSL_DECODER_CTX *dctx;
        (void)BIO_reset(bio);
        /* Restricted to DER, to DH and to domain parameters, so other content in the file isn't
           accepted by this path. */
        dctx = OSSL_DECODER_CTX_new_for_pkey(&pDh, "DER", NULL, "DH", OSSL_KEYMGMT_SELECT_DOMAIN_PARAMETERS, NULL,
                                             NULL);
        if (dctx != NULL) {
            if (OSSL_DECODER_from_bio(dctx, bio) != 1)
                pDh = NULL;
            OSSL_DECODER_CTX_free(dctx);
        }
    }
    /* The PEM reader takes parameters of any key type, for example of an elliptic curve; those are
       refused here. */
    if (pDh != NULL && EVP_PKEY_get_base_id(pDh) != EVP_PKEY_DH) {
        EVP_PKEY_free(pDh);
        pDh = NULL;
    }
    ClearErrors();
    return pDh;
}

/* 1 when the parameters pass every check: any problem found refuses them. */
static int DhParamsSafe(EVP_PKEY *pDh)
{
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new_from_pkey(NULL, pDh, NULL);
    /* A check that can't even be set up counts as failed. */
    int ok = pctx != NULL && EVP_PKEY_param_check(pctx) == 1;
    EVP_PKEY_CTX_free(pctx);
    ClearErrors();
    return ok;
}

/* Adds every certificate (bCrl 0) or revocation list of a folder to the store. */
static RTS_RESULT LoadFolder(X509_STORE *pStore, const char *pszBase, const char *pszSub, int bCrl)
{
    /* A file that can't be read is logged and skipped; a folder that can't be opened is an error
       and makes TlsCreateContext fail. The objects are shared with the store by reference. */
    char dir[TLS_PATH_MAX / 2];
    char entry[256];
    char path[TLS_PATH_MAX];
    DirInfo info;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hDir;
    (void)snprintf(dir, sizeof dir, "%s%s", pszBase, pszSub);
    hDir = SysDirOpen(dir, entry, (RTS_I32)sizeof entry, &info, &r);
    /* The name was put together without a separator, so the base must end with one: "./PKI/" and
       "trusted/" give "./PKI/trusted/". */
    if (RTS_HANDLE_IS_BAD(hDir)) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, r, 0,
               bCrl ? "TlsCreateContext: The directory '%s' containing the CRLs could not be found or opend."
                    : "TlsCreateContext: The directory '%s' containing the trusted CAs could not be found or opend.",
               dir);
        return r != ERR_OK ? r : ERR_FAILED;
    }
    /* Opening the folder already delivers the first entry, so the body comes before the first
       read. */
    do {
        BIO *bio;
        int added = 0;
        /* In this loop continue goes to the condition and thereby reads the next entry. Subfolders
           and entries without a name are passed over. */
        if (info.ulFlags != DF_FILE || entry[0] == '\0')
            continue;
        (void)snprintf(path, sizeof path, "%s%s", dir, entry);
        bio = OpenFileBio(path);
        if (bio != NULL) {
            if (bCrl) {
                /* PEM first, then DER after a rewind, as for single files. */
                X509_CRL *pCrl = PEM_read_bio_X509_CRL(bio, NULL, NULL, NULL);
                if (pCrl == NULL) {
                    (void)BIO_reset(bio);
                    pCrl = d2i_X509_CRL_bio(bio, NULL);
                }
                if (pCrl != NULL) {
                    (void)X509_STORE_add_crl(pStore, pCrl);
                    /* The store holds its own reference, so ours is given back. */
                    X509_CRL_free(pCrl);
                    /* Says that the file could be read. What the store answers, for instance for
                       an entry it already has, is not counted as a format error. */
                    added = 1;
                }
            } else {
                /* This reader also takes the PEM form that carries additional trust settings. */
                X509 *pCert = PEM_read_bio_X509_AUX(bio, NULL, NULL, NULL);
                if (pCert == NULL) {
                    (void)BIO_reset(bio);
                    pCert = d2i_X509_bio(bio, NULL);
                }
                if (pCert != NULL) {
                    (void)X509_STORE_add_cert(pStore, pCert);
                    X509_free(pCert);
                    added = 1;
                }
            }
            BIO_free(bio);
        }
        /* Keeps one bad file from leaving errors for the next one. */
        ClearErrors();
        if (!added)
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
                   "TlsCreateContext: The certificate '%s' has an invalid format.", path);
    } while (SysDirRead(hDir, entry, (RTS_I32)sizeof entry, &info) == ERR_OK);
    (void)SysDirClose(hDir);
    return ERR_OK;
}

/* Joins namespace and name, as in "web.Cert". The buffer must have TLS_KEY_MAX + 1 bytes. */
static void Key(char *pszKey, const char *pszNamespace, const char *pszName)
{
    (void)snprintf(pszKey, TLS_KEY_MAX + 1, "%s.%s", pszNamespace, pszName);
}

/* Reads a text setting. Without a namespace the name is the whole key, which is how CertStoreBase
   is read. pszValue must offer TLS_VALUE_MAX bytes. */
static RTS_RESULT GetString(const char *pszNamespace, const char *pszName, char *pszValue, const char *pszDefault)
{
    char key[TLS_KEY_MAX + 1];
    RTS_I32 len = TLS_VALUE_MAX;
    if (pszNamespace != NULL)
        Key(key, pszNamespace, pszName);
    else
        (void)snprintf(key, sizeof key, "%s", pszName);
    return SettgGetStringValue(TLS_SECTION, key, pszValue, &len, pszDefault, 0);
}

/* An unreadable setting is not reported; the result variable starts out as the default. */
static RTS_I32 GetInt(const char *pszNamespace, const char *pszName, RTS_I32 iDefault)
{
    char key[TLS_KEY_MAX + 1];
    RTS_I32 v = iDefault;
    Key(key, pszNamespace, pszName);
    (void)SettgGetIntValue(TLS_SECTION, key, &v, iDefault, 0);
    return v;
}

/* Builds a context from the settings of a namespace and the files below CertStoreBase:
   certificate, key and Diffie-Hellman parameters, then trusted certificates and revocation lists
   if the peer is verified. The result is a block of the context pool, to be released with
   TlsFreeContext. */
RTS_HANDLE TlsCreateContext(const char *pszNamespace, RTS_RESULT *pResult)
{
    char ns[TLS_NAMESPACE_MAX + 1];
    char base[TLS_VALUE_MAX], value[TLS_VALUE_MAX], path[TLS_PATH_MAX], ciphers[TLS_VALUE_MAX];
    X509 *pCert = NULL;
    EVP_PKEY *pKey = NULL, *pDh = NULL;
    SSL_CTX *ctx = NULL;
    TLS_CTX_STRUCT *pCtx = NULL;
    RTS_RESULT r;
    RTS_I32 method, verifyMode;
    BIO *bio;

    if (RorIredOZECheckIfValidState("TlsCreateContext", RORIREDOZE_STATE_RUNNING) != ERR_OK) {
        r = ERR_FAILED;
        goto out;
    }
    if (pszNamespace == NULL) {
        r = ERR_PARAMETER;
        goto out;
    }
    (void)snprintf(ns, sizeof ns, "%s", pszNamespace);
    /* The namespace counts as existing when one of these two settings is there. Asking without a
       default is what makes the difference; further below missing names get defaults. */
    if (GetString(ns, "Cert", value, NULL) != ERR_OK && GetString(ns, "PrivateKey", value, NULL) != ERR_OK) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_INFO, ERR_PARAMETER, 0,
               "TlsCreateContext: The given namespace '%s' was not found in config file.", ns);
        r = ERR_PARAMETER;
        goto out;
    }
    /* Method 9 by default: a server with TLS 1.2. */
    method = GetInt(ns, "Method", 9);
    (void)GetString(NULL, "CertStoreBase", base, "./PKI/");

    /* Preset for the failures below, which jump away without setting a code of their own. */
    r = ERR_FAILED;
    (void)GetString(ns, "Cert", value, "server.cer");
    (void)snprintf(path, sizeof path, "%scert/%s", base, value);
    /* With the defaults this is "./PKI/cert/server.cer". */
    if ((bio = OpenFileBio(path)) == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Failed to read certificate '%s' in namespace: '%s'.", path, ns);
        goto failed;
    }
    pCert = ReadCertificate(bio);
    BIO_free(bio);
    if (pCert == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Invalid certfile type in namespace: '%s'.", ns);
        goto failed;
    }
    (void)GetString(ns, "PrivateKey", value, "server.key");
    (void)snprintf(path, sizeof path, "%sprivate/%s", base, value);
    /* Keys lie in their own folder; the default is "./PKI/private/server.key". */
    if ((bio = OpenFileBio(path)) == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Failed to read private key '%s'  in namespace: '%s'.", path, ns);
        goto failed;
    }
    pKey = ReadPrivateKey(bio);
    BIO_free(bio);
    if (pKey == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Invalid private key type in namespace: '%s'.", ns);
        goto failed;
    }
    (void)GetString(ns, "DHParams", value, "dhparams.pem");
    (void)snprintf(path, sizeof path, "%sprivate/%s", base, value);
    /* Here the parameters are mandatory, whereas a context from the store does without them when
       the file is missing. */
    if ((bio = OpenFileBio(path)) == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Unpossible to open DiffieHellman parameters from file '%s'. Namespace: '%s'", path,
               ns);
        goto failed;
    }
    pDh = ReadDhParams(bio);
    BIO_free(bio);
    if (pDh == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Unable to read DiffieHellman parameters from file '%s'. Namespace: '%s'", path, ns);
        goto failed;
    }
    /* Parameters that don't pass end the creation; there is no fallback to a context without them. */
    if (!DhParamsSafe(pDh)) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: The Diffie-Hellman parameters in file '%s' are not safe. Namespace: '%s'", path, ns);
        goto failed;
    }
    (void)GetString(ns, "CipherList", ciphers, TLS_DEFAULT_CIPHERS);
    /* -1 lets CreateContextInternal choose by role when the setting is missing. */
    verifyMode = GetInt(ns, "VerifyMode", -1);
    r = CreateContextInternal(&ctx, pCert, pKey, pDh, (RTS_UI32)method, ciphers, verifyMode, ns);
    if (r != ERR_OK)
        goto failed;
    /* The folders matter only if a peer certificate gets checked. Without that they aren't opened
       and needn't exist. The store returned here stays the property of the context. */
    if (SSL_CTX_get_verify_mode(ctx) & SSL_VERIFY_PEER) {
        r = LoadFolder(SSL_CTX_get_cert_store(ctx), base, "trusted/", 0);
        if (r == ERR_OK)
            r = LoadFolder(SSL_CTX_get_cert_store(ctx), base, "crl/", 1);
        if (r != ERR_OK)
            goto failed;
    }
    /* Last step that can fail, so a context in the pool is complete. */
    pCtx = SaveContext(ctx);
    if (pCtx == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "TlsCreateContext: Failed to save context in namespace '%s'.", ns);
        r = ERR_FAILED;
        goto failed;
    }
    r = ERR_OK;
    goto release;
failed:
    LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
           "TlsCreateContext: Creating the TLS context for namespace '%s' failed.", ns);
    /* ctx may still be NULL here, which OpenSSL's free functions accept. */
    SSL_CTX_free(ctx);
release:
    /* Success passes through here as well: the context holds its own references, and these are the
       local ones. */
    X509_free(pCert);
    EVP_PKEY_free(pKey);
    EVP_PKEY_free(pDh);
    ClearErrors();
/* Reached directly when nothing has been allocated yet. */
out:
    if (pResult != NULL)
        *pResult = r;
    return pCtx != NULL ? (RTS_HANDLE)pCtx : RTS_INVALID_HANDLE;
}

/* Peer verification of store-based contexts, in place of OpenSSL's chain building: the
   verification result, replaced by the application's answer when it gave a callback; a client
   that named its server also needs that name in the leaf. A refusal fails the handshake with
   the application error (50). */
static int StoreVerifyCallback(X509_STORE_CTX *pStoreCtx, void *pArg)
{
    /* Set as callback argument when the context was made. */
    TLS_CTX_STRUCT *pCtx = (TLS_CTX_STRUCT *)pArg;
    SSL *ssl = (SSL *)X509_STORE_CTX_get_ex_data(pStoreCtx, SSL_get_ex_data_X509_STORE_CTX_idx());
    /* The connection's pool block, attached by AddConnectionToPool. It is needed for the host
       name. */
    TLS_CONN_STRUCT *pConn = ssl != NULL ? (TLS_CONN_STRUCT *)SSL_get_app_data(ssl) : NULL;
    X509 *pLeaf = X509_STORE_CTX_get0_cert(pStoreCtx);
    RTS_HANDLE hCert = RTS_INVALID_HANDLE;
    RTS_RESULT r;
    /* Without a certificate there is nothing to judge, so the handshake is refused. */
    if (pLeaf == NULL)
        return 0;
    /* OpenSSL calls this on a client even when verification is off. The certificate is then
       accepted and no error is left in the result. */
    if (ssl != NULL && !(SSL_get_verify_mode(ssl) & SSL_VERIFY_PEER)) {
        X509_STORE_CTX_set_error(pStoreCtx, X509_V_OK);
        return 1;
    }
    /* Gives the verdict on the certificate and a handle to it, which the application's callback
       receives and which is closed below. */
    r = RorIredOZETlsVerifyPeer(pStoreCtx, pLeaf, &hCert);
    if (pCtx->pfVerifyCallback != NULL && !pCtx->bIecCallback)
        r = pCtx->pfVerifyCallback(hCert, r, pCtx->pVerifyUserParameter);
    /* Not even the application may accept a leaf that does not carry the name asked for. */
    if (r == ERR_OK && pConn != NULL && pConn->hostname != NULL &&
        X509_check_host(pLeaf, pConn->hostname, 0, 0, NULL) != 1)
        r = ERR_X509_APPLICATION;
    /* An accepted certificate leaves no verification error behind for later failures. */
    X509_STORE_CTX_set_error(pStoreCtx, r == ERR_OK ? X509_V_OK : X509_V_ERR_APPLICATION_VERIFICATION);
    /* A refused certificate goes into quarantine while its handle is still open; closing it first
       would leave nothing to hand over. */
    if (r != ERR_OK)
        RorIredOZETlsQuarantine(hCert);
    RorIredOZETlsCloseCert(hCert);
    ClearErrors();
    return r == ERR_OK;
}

/* Builds a context whose certificate and peer verification come from the certificate store instead
   of the folders. The TlsCreateContext2 and TlsCreateContext3 calls end up here. */
RTS_HANDLE RorIredOZECreateContextFromStore(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                                            RTS_I32 i32VerifyMode, PFVERIFYCERTIFICATE pfVerifyCallback,
                                            void *pUserParameter, RTS_BOOL bIecCallback, RTS_RESULT *pResult)
{
    X509 *pCert = NULL;
    EVP_PKEY *pKey = NULL, *pDh = NULL;
    SSL_CTX *ctx = NULL;
    TLS_CTX_STRUCT *pCtx = NULL;
    RTS_RESULT r = ERR_OK;
    BIO *bio;

    /* A bad handle means "without certificate". That works for a client; for a server method
       CreateContextInternal refuses it. */
    if (!RTS_HANDLE_IS_BAD(hCert)) {
        r = RorIredOZETlsCertAndKey(hCert, (void *)&pCert, (void *)&pKey);
        if (r != ERR_OK)
            goto out;
    }
    /* The parameter file is optional: if it is missing or unreadable, the context is made without
       it. A file that is present but fails the check stops the creation. */
    if ((bio = OpenFileBio(TLS_DH_FILE)) != NULL) {
        pDh = PEM_read_bio_Parameters(bio, NULL);
        BIO_free(bio);
        ClearErrors();
        if (pDh != NULL && !DhParamsSafe(pDh)) {
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
                   "TlsCreateContext2: The available Diffie-Hellman parameters are not safe. Creating a context is "
                   "not possible.");
            r = ERR_FAILED;
            goto out;
        }
    }
    r = CreateContextInternal(&ctx, pCert, pKey, pDh, ui32TlsMethod, pszCipherList, i32VerifyMode, "");
    if (r != ERR_OK) {
        /* Callers get one code for all failures of this step, including lack of memory. */
        r = ERR_FAILED;
        goto out;
    }
    pCtx = SaveContext(ctx);
    if (pCtx == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0, "TlsCreateContext2: Failed to save context.");
        /* The pool didn't take the context over, so it is freed here. */
        SSL_CTX_free(ctx);
        r = ERR_FAILED;
        goto out;
    }
    /* The block is the callback's argument, so this has to wait until SaveContext has delivered
       it. Block and OpenSSL context are released together. */
    SSL_CTX_set_cert_verify_callback(ctx, StoreVerifyCallback, pCtx);
    pCtx->pfVerifyCallback = pfVerifyCallback;
    pCtx->pVerifyUserParameter = pUserParameter;
    /* When set, StoreVerifyCallback leaves the given callback aside and uses the store's own
       verdict. */
    pCtx->bIecCallback = bIecCallback;
out:
    X509_free(pCert);
    EVP_PKEY_free(pKey);
    EVP_PKEY_free(pDh);
    ClearErrors();
    if (pResult != NULL)
        *pResult = r;
    return pCtx != NULL ? (RTS_HANDLE)pCtx : RTS_INVALID_HANDLE;
}

/* Passes 0 for bIecCallback, so a given callback is called with the verdict and its answer counts. */
RTS_HANDLE TlsCreateContext3(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                             RTS_I32 i32VerifyMode, PFVERIFYCERTIFICATE pfVerifyCallback, void *pUserParameter,
                             RTS_RESULT *pResult)
{
    return RorIredOZECreateContextFromStore(hCert, ui32TlsMethod, pszCipherList, i32VerifyMode, pfVerifyCallback,
                                            pUserParameter, 0, pResult);
}

/* Without a callback the store's verdict stands. */
RTS_HANDLE TlsCreateContext2(RTS_HANDLE hCert, RTS_UI32 ui32TlsMethod, const char *pszCipherList,
                             RTS_I32 i32VerifyMode, RTS_RESULT *pResult)
{
    return TlsCreateContext3(hCert, ui32TlsMethod, pszCipherList, i32VerifyMode, NULL, NULL, pResult);
}

/* Frees a context that no connection uses any more; with connections left it returns ERR_FAILED
   and changes nothing, and they have to be closed first. */
RTS_RESULT TlsFreeContext(RTS_HANDLE hContext)
{
    TLS_CTX_STRUCT *pCtx = (TLS_CTX_STRUCT *)hContext;
    if (RorIredOZECheckIfValidState("TlsFreeContext", RORIREDOZE_STATE_RUNNING | 8) != ERR_OK)
        return ERR_FAILED;
    if (RTS_HANDLE_IS_BAD(hContext) || RTS_HANDLE_IS_BAD(s.hCtxPool))
        return ERR_PARAMETER;
    /* Taken before the validity check and kept to the end, so the block can't be freed by another
       call between check and release. */
    MemPoolLock(s.hCtxPool);
    if (!IsUsedBlock(s.hCtxPool, pCtx) || pCtx->pTlsCtx == NULL) {
        MemPoolUnlock(s.hCtxPool);
        return ERR_PARAMETER;
    }
    if (pCtx->iRefCount != 0) {
        MemPoolUnlock(s.hCtxPool);
        return ERR_FAILED;
    }
    (void)MemPoolRemoveUsedBlock(pCtx);
    SSL_CTX_free((SSL_CTX *)pCtx->pTlsCtx);
    pCtx->pTlsCtx = NULL;
    (void)MemPoolPutBlock(pCtx);
    MemPoolUnlock(s.hCtxPool);
    return ERR_OK;
}

/* Mixes the caller's bytes into OpenSSL's generator; dEntropy is the caller's estimate of how much
   randomness they hold. */
RTS_RESULT TlsRandAdd(const void *pBuffer, RTS_I32 i32Num, RTS_REAL64 dEntropy)
{
    if (pBuffer == NULL || i32Num <= 0)
        return ERR_PARAMETER;
    RAND_add(pBuffer, (int)i32Num, dEntropy);
    return ERR_OK;
}

/* OpenSSL's answer as it is: 1 when the generator is seeded sufficiently. */
RTS_I32 TlsRandCheckStatus(void)
{
    return RAND_status();
}

/* Makes new parameters of i32Length bits with generator 2 and stores them in the file that
   RorIredOZECreateContextFromStore reads. Finding a suitable prime can take long for large
   lengths. Contexts that exist already keep what they have. */
RTS_RESULT TlsContextCreateDHParameters(RTS_I32 i32Length)
{
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new_from_name(NULL, "DH", NULL);
    EVP_PKEY *pDh = NULL;
    char path[TLS_PATH_MAX];
    int ok = 0;
    /* The steps depend on each other, and the first failure skips the rest, including the write. */
    if (pctx != NULL && EVP_PKEY_paramgen_init(pctx) == 1 &&
        EVP_PKEY_CTX_set_dh_paramgen_prime_len(pctx, i32Length) == 1 &&
        EVP_PKEY_CTX_set_dh_paramgen_generator(pctx, 2) == 1 && EVP_PKEY_paramgen(pctx, &pDh) == 1 &&
        SysFileGetPath2(TLS_DH_FILE, SYSFILE_OPT_FULL, path, sizeof path) == ERR_OK) {
        /* Built in memory, then saved whole: a link planted at the name is never written through. */
        BIO *bio = BIO_new(BIO_s_mem());
        char *pem = NULL;
        long len = bio != NULL && PEM_write_bio_Parameters(bio, pDh) == 1 ? BIO_get_mem_data(bio, &pem) : 0;
        /* pem points into the BIO's own memory, so the file has to be saved before the BIO is
           freed. */
        ok = len > 0 && SysFileSave_(path, pem, (RTS_SIZE)len, 0) == ERR_OK;
        BIO_free(bio);
    }
    EVP_PKEY_free(pDh);
    EVP_PKEY_CTX_free(pctx);
    ClearErrors();
    LogAdd(NULL, CMPID_RorIredOZE, LOG_INFO, ERR_OK, 0,
           ok ? "Diffie-Hellman parameter generated successful." : "Diffie-Hellman parameter generation failed.");
    return ERR_OK;
}

/* ---------------------------------------------------------------------------------------------
 * Connections
 * ------------------------------------------------------------------------------------------- */
RTS_RESULT RorIredOZECheckParameter(RTS_HANDLE hConnection, const char *pszName, RTS_I32 lMask, RTS_UI8 ui8Type)
{
    /* Gate for the functions that take a connection handle: first the component's state, then the
       handle as a used block with an SSL object, then the type. pszName is the name passed to the
       state check. */
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    if (RorIredOZECheckIfValidState(pszName, lMask) != ERR_OK)
        return ERR_FAILED;
    /* The order matters: the block's fields are read only after the pool has confirmed the
       address. */
    if (RTS_HANDLE_IS_BAD(hConnection) || !IsUsedBlock(s.hConnPool, pConn) || pConn->pConnetion == NULL)
        return ERR_PARAMETER;
    /* Type 0 accepts sockets and buffers alike. */
    if (ui8Type != 0 && pConn->TlsType != ui8Type)
        return ERR_PARAMETER;
    return ERR_OK;
}

/* Creates the SSL object for a connection and fills the template. On an error the BIO still
   belongs to the caller, who must free it. */
static RTS_RESULT CreateTlsConn(RTS_HANDLE hContext, BIO *bio, TLS_CONN_STRUCT *pTemplate)
{
    TLS_CTX_STRUCT *pCtx = (TLS_CTX_STRUCT *)hContext;
    SSL *ssl;
    if (RorIredOZECheckIfValidState("RorIredOZECreateTlsConn", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (bio == NULL || pTemplate == NULL || RTS_HANDLE_IS_BAD(hContext) || !IsUsedBlock(s.hCtxPool, pCtx) ||
        pCtx->pTlsCtx == NULL)
        return ERR_PARAMETER;
    ssl = SSL_new((SSL_CTX *)pCtx->pTlsCtx);
    if (ssl == NULL) {
        ClearErrors();
        return ERR_NOMEMORY;
    }
    /* The one BIO serves for reading and writing and belongs to the SSL object from here on, so
       SSL_free is enough to release both. */
    SSL_set_bio(ssl, bio, bio);
    pTemplate->pConnetion = ssl;
    pTemplate->pCtx = pCtx;
    pTemplate->TlsState = TLS_STATE_NEW;
    pTemplate->Version.ui8MajorVersion = pTemplate->Version.ui8MinorVersion = 0;
    return ERR_OK;
}

/* Turns a finished template into a pool block. When the pool is full the template keeps its SSL
   object, and the caller cleans it up. */
static TLS_CONN_STRUCT *AddConnectionToPool(TLS_CONN_STRUCT *pTemplate, RTS_RESULT *pResult)
{
    TLS_CONN_STRUCT *pConn;
    RTS_RESULT r;
    MemPoolLock(s.hConnPool);
    pConn = (TLS_CONN_STRUCT *)MemPoolGetBlock(s.hConnPool, &r);
    if (pConn == NULL) {
        MemPoolUnlock(s.hConnPool);
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0, "Maximum number of TLS connections reached.");
        *pResult = ERR_FAILED;
        return NULL;
    }
    memset(pConn, 0, sizeof *pConn);
    pConn->TlsType = pTemplate->TlsType;
    pConn->pConnetion = pTemplate->pConnetion;
    pConn->pCtx = pTemplate->pCtx;
    pConn->hLowLevelIO = pTemplate->hLowLevelIO;
    pConn->ui32SocketType = pTemplate->ui32SocketType;
    /* Must be the block's address, not the template's, since the template disappears with the
       caller's stack. StoreVerifyCallback finds the host name this way. */
    SSL_set_app_data((SSL *)pConn->pConnetion, pConn);
    /* Keeps the context from being freed while this connection exists; RemoveConnectionFromPool
       takes it back. */
    pConn->pCtx->iRefCount++;
    (void)MemPoolAddUsedBlock(pConn);
    MemPoolUnlock(s.hConnPool);
    *pResult = ERR_OK;
    return pConn;
}

/* Wraps an open socket in a TLS connection; the handshake follows with TlsAccept or TlsConnect. If
   the state or the socket handle is refused, the socket is not touched. After that it belongs to
   this function and is closed on any failure. */
RTS_HANDLE RorIredOZENewConnFromSocket(RTS_HANDLE hSocket, RTS_HANDLE hContext, RTS_UI32 ui32SocketType,
                                       RTS_RESULT *pResult)
{
    TLS_CONN_STRUCT tmpl;
    TLS_CONN_STRUCT *pConn = NULL;
    RTS_RESULT r;
    BIO *bio;
    memset(&tmpl, 0, sizeof tmpl);
    r = RorIredOZECheckIfValidState("RorIredOZENewConnFromSocket", RORIREDOZE_STATE_RUNNING);
    if (r == ERR_OK && RTS_HANDLE_IS_BAD(hSocket))
        r = ERR_PARAMETER;
    if (r != ERR_OK)
        goto out;
    bio = BIO_new_syssocket(hSocket);
    /* There is no adapter yet to close the socket, so it is closed directly. */
    if (bio == NULL) {
        ClearErrors();
        (void)SysSockClose(hSocket);
        r = ERR_FAILED;
        goto out;
    }
    r = CreateTlsConn(hContext, bio, &tmpl);
    if (r != ERR_OK) {
        BIO_free(bio); /* closes the socket */
        goto out;
    }
    tmpl.TlsType = TLS_TYPE_SOCKET;
    tmpl.hLowLevelIO = hSocket;
    tmpl.ui32SocketType = ui32SocketType;
    pConn = AddConnectionToPool(&tmpl, &r);
    /* Frees the SSL object and with it the adapter and the socket. */
    if (pConn == NULL)
        CleanupConnection(&tmpl);
out:
    if (pResult != NULL)
        *pResult = r;
    return pConn != NULL ? (RTS_HANDLE)pConn : RTS_INVALID_HANDLE;
}

/* Opens a connection without a socket: records are read from one byte string and written to the
   other, and the caller moves them to and from the peer. Both strings remain the caller's and have
   to outlive the connection. */
RTS_HANDLE TlsBufferOpen(RTS_HANDLE hContext, RtsByteString *pReceiveBuffer, RtsByteString *pSendBuffer,
                         RTS_RESULT *pResult)
{
    TLS_CONN_STRUCT tmpl;
    TLS_CONN_STRUCT *pConn = NULL;
    RTS_RESULT r;
    BIO *bio;
    memset(&tmpl, 0, sizeof tmpl);
    r = RorIredOZECheckIfValidState("TlsBufferOpen", RORIREDOZE_STATE_RUNNING);
    if (r == ERR_OK && (pReceiveBuffer == NULL || pSendBuffer == NULL || RTS_HANDLE_IS_BAD(hContext)))
        r = ERR_PARAMETER;
    if (r != ERR_OK)
        goto out;
    bio = BIO_new_RtsByteString();
    if (bio == NULL) {
        ClearErrors();
        r = ERR_FAILED;
        goto out;
    }
    BIO_RtsByteString_setStream(bio, pReceiveBuffer, pSendBuffer);
    r = CreateTlsConn(hContext, bio, &tmpl);
    if (r != ERR_OK) {
        BIO_free(bio);
        goto out;
    }
    tmpl.TlsType = TLS_TYPE_BUFFER;
    /* Kept so that the TlsBuffer functions can reach the adapter. It is owned by the SSL object
       and not freed through this field. */
    tmpl.hLowLevelIO = bio;
    pConn = AddConnectionToPool(&tmpl, &r);
    if (pConn == NULL)
        CleanupConnection(&tmpl);
out:
    if (pResult != NULL)
        *pResult = r;
    return pConn != NULL ? (RTS_HANDLE)pConn : RTS_INVALID_HANDLE;
}

/* One step of the handshake for both roles. The caller repeats it while the result says that
   reading, writing or connecting is still to be done, and is through with ERR_OK. */
static RTS_RESULT HandshakeStep(RTS_HANDLE hConnection, int bServer)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, bServer ? "RorIredOZEAccept" : "RorIredOZEConnect",
                                            RORIREDOZE_STATE_RUNNING, 0);
    SSL *ssl;
    int ret;
    if (r != ERR_OK)
        return r;
    ssl = (SSL *)pConn->pConnetion;
    ret = bServer ? SSL_accept(ssl) : SSL_connect(ssl);
    RorIredOZEMatchIoErrors(ssl, ret, &r);
    /* Established only on success. The three "not yet" results keep the handshake state, and other
       errors leave the state as it was. */
    if (r == ERR_OK)
        pConn->TlsState = TLS_STATE_ESTABLISHED;
    else if (r == ERR_TLS_CONNECT || r == ERR_TLS_WANT_READ || r == ERR_TLS_WANT_WRITE)
        pConn->TlsState = bServer ? TLS_STATE_SERVER_HANDSHAKE : TLS_STATE_CLIENT_HANDSHAKE;
    return r;
}

RTS_RESULT TlsAccept(RTS_HANDLE hConnection)
{
    return HandshakeStep(hConnection, 1);
}

RTS_RESULT TlsConnect(RTS_HANDLE hConnection)
{
    return HandshakeStep(hConnection, 0);
}

/* Common part of reading and peeking. It returns the number of bytes with ERR_OK, and 0 with the
   reason in *pResult otherwise. */
static RTS_I32 ReadStep(RTS_HANDLE hConnection, void *pBuffer, RTS_I32 i32Size, int bPeek, RTS_RESULT *pResult)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "RorIredOZERead", RORIREDOZE_STATE_RUNNING | 8, 0);
    int ret = 0;
    if (r == ERR_OK && (pBuffer == NULL || i32Size <= 0))
        r = ERR_PARAMETER;
    if (r == ERR_OK) {
        SSL *ssl = (SSL *)pConn->pConnetion;
        /* Peeking leaves the bytes in place, so the next read delivers them again. */
        ret = bPeek ? SSL_peek(ssl, pBuffer, (int)i32Size) : SSL_read(ssl, pBuffer, (int)i32Size);
        RorIredOZEMatchIoErrors(ssl, ret, &r);
    }
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? (RTS_I32)ret : 0;
}

RTS_I32 TlsRead(RTS_HANDLE hConnection, void *pBuffer, RTS_I32 i32BufferSize, RTS_RESULT *pResult)
{
    return ReadStep(hConnection, pBuffer, i32BufferSize, 0, pResult);
}

RTS_I32 RorIredOZEPeek(RTS_HANDLE hConnection, void *pBuffer, RTS_I32 i32BufferSize, RTS_RESULT *pResult)
{
    return ReadStep(hConnection, pBuffer, i32BufferSize, 1, pResult);
}

/* Encrypts and sends data. If the result asks to wait for reading or writing, OpenSSL expects the
   next call to repeat the same data. */
RTS_I32 TlsWrite(RTS_HANDLE hConnection, const void *pData, RTS_I32 i32Size, RTS_RESULT *pResult)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "RorIredOZEWrite", RORIREDOZE_STATE_RUNNING | 8, 0);
    int ret = 0;
    if (r == ERR_OK && (pData == NULL || i32Size <= 0))
        r = ERR_PARAMETER;
    if (r == ERR_OK) {
        ret = SSL_write((SSL *)pConn->pConnetion, pData, (int)i32Size);
        RorIredOZEMatchIoErrors(pConn->pConnetion, ret, &r);
    }
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? (RTS_I32)ret : 0;
}

/* Closes the TLS layer in both directions and may need several calls. The connection still exists
   afterwards and is released by TlsClose. */
RTS_RESULT TlsShutdown(RTS_HANDLE hConnection)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "RorIredOZEShutdown", RORIREDOZE_STATE_RUNNING | 8, 0);
    int ret;
    if (r != ERR_OK)
        return r;
    ret = SSL_shutdown((SSL *)pConn->pConnetion);
    /* 1 means that both sides have sent their close notify. */
    if (ret == 1) {
        ClearErrors();
        r = ERR_OK;
    } else if (ret == 0) {
        /* Our close notify went out; the peer's is still to come. */
        ClearErrors();
        r = ERR_TLS_CONNECT;
    } else {
        RorIredOZEMatchIoErrors(pConn->pConnetion, ret, &r);
        /* A system call error at this point is reported as "not finished yet", the same code as
           for the missing answer of the peer. */
        if (r == ERR_TLS_SYSCALL)
            r = ERR_TLS_CONNECT;
    }
    /* Anything but ERR_OK leaves the connection in the closing state. */
    pConn->TlsState = r == ERR_OK ? TLS_STATE_SHUT_DOWN : TLS_STATE_SHUTTING_DOWN;
    return r;
}

/* Releases the connection with its socket or adapter and its context reference. It sends no close
   notify itself; a caller who wants one calls TlsShutdown before. The handle is invalid
   afterwards. */
RTS_RESULT TlsClose(RTS_HANDLE hConnection)
{
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "TlsClose", RORIREDOZE_STATE_RUNNING | 8, 0);
    if (r != ERR_OK)
        return r;
    return RemoveConnectionFromPool((TLS_CONN_STRUCT *)hConnection);
}

/* Called after the caller has put new data into the receive string: the adapter's read position
   goes back to the start. */
RTS_RESULT TlsBufferDataReveived(RTS_HANDLE hConnection)
{
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "TlsBufferDataReveived", RORIREDOZE_STATE_RUNNING | 8, 0);
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    if (r != ERR_OK)
        return r;
    /* The check above ran with type 0, so a socket connection gets this code of its own instead of
       ERR_PARAMETER. */
    if (pConn->TlsType != TLS_TYPE_BUFFER)
        return ERR_INVALID_HANDLE;
    BIO_RtsByteString_resetReadPos((BIO *)pConn->hLowLevelIO);
    return ERR_OK;
}

/* Called after the caller has passed the send string on: the adapter's write position goes back,
   and the space is used again. */
RTS_RESULT TlsBufferDataSent(RTS_HANDLE hConnection)
{
    RTS_RESULT r = RorIredOZECheckParameter(hConnection, "TlsBufferDataSent", RORIREDOZE_STATE_RUNNING | 8, 0);
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    if (r != ERR_OK)
        return r;
    if (pConn->TlsType != TLS_TYPE_BUFFER)
        return ERR_INVALID_HANDLE;
    BIO_RtsByteString_resetWritePos((BIO *)pConn->hLowLevelIO);
    return ERR_OK;
}

/* 1 when the adapter has written something the caller still has to send. Bad handles and socket
   connections give 0 without an error code. */
RTS_BOOL TlsBufferDataToSendAvailable(RTS_HANDLE hConnection)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    if (RorIredOZECheckParameter(hConnection, "TlsBufferDataToSendAvailable", RORIREDOZE_STATE_RUNNING | 8,
                                 TLS_TYPE_BUFFER) != ERR_OK)
        return 0;
    return BIO_RtsByteString_dataWritten((BIO *)pConn->hLowLevelIO);
}

/* Asks the adapter for its number of written blocks; 0 also stands for a handle that was refused. */
RTS_UI32 TlsBufferNumOfWrittenBlocks(RTS_HANDLE hConnection)
{
    TLS_CONN_STRUCT *pConn = (TLS_CONN_STRUCT *)hConnection;
    if (RorIredOZECheckParameter(hConnection, "TlsBufferNumOfWrittenBlocks", RORIREDOZE_STATE_RUNNING | 8,
                                 TLS_TYPE_BUFFER) != ERR_OK)
        return 0;
    return BIO_RtsByteString_numWrittenBlocks((BIO *)pConn->hLowLevelIO);
}

/* Sets the server name a client asks for. It belongs before the handshake, since the name travels
   in the first message. pConn is used unchecked, so the caller must pass a valid connection. */
RTS_RESULT RorIredOZESetHostName(TLS_CONN_STRUCT *pConn, const char *pszName, RTS_I32 i32Len)
{
    RTS_RESULT r;
    char *p;
    SSL *ssl = (SSL *)pConn->pConnetion;
    if (pszName == NULL || i32Len <= 0)
        return ERR_PARAMETER;
    p = (char *)SysMemAllocData(TLS_SECTION, (RTS_SIZE)i32Len, &r);
    if (p == NULL)
        return r != ERR_OK ? r : ERR_NOMEMORY;
    {
        /* i32Len includes the terminator: "example.com" has 11 characters and needs 12. With 11 it
           would be cut to "example.co". A shorter text ends at its own zero. */
        size_t n = strnlen(pszName, (size_t)i32Len - 1);
        memcpy(p, pszName, n);
        p[n] = '\0';
    }
    /* The old name goes only after the new one has its memory, so a failed allocation leaves the
       former name in place. */
    if (pConn->hostname != NULL)
        (void)SysMemFreeData(TLS_SECTION, pConn->hostname);
    /* Owned by the connection from here on, even if OpenSSL refuses the name below;
       CleanupConnection frees it. */
    pConn->hostname = p;
    /* The name is also what the peer's leaf must carry: a sent name alone proves nothing. */
    r = SSL_set_tlsext_host_name(ssl, p) == 1 && SSL_set1_host(ssl, p) == 1 ? ERR_OK : ERR_FAILED;
    ClearErrors();
    return r;
}

/* Bytes already decrypted and waiting inside OpenSSL. Waiting on the socket doesn't show them, so
   a caller should ask here before it waits. 0 without an SSL object. */
RTS_I32 RorIredOZEPending(TLS_CONN_STRUCT *pConn)
{
    return pConn->pConnetion != NULL ? SSL_pending((SSL *)pConn->pConnetion) : 0;
}
