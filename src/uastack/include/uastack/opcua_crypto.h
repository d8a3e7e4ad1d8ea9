/* Crypto provider: the asymmetric operations and nonces of one security policy. */
#ifndef UASTACK_OPCUA_CRYPTO_H_
#define UASTACK_OPCUA_CRYPTO_H_

#include <uastack/opcua_builtintypes.h>

/* Binds each security policy to a table of function pointers, so callers use the same calls
   whichever policy is in force. Create picks the policy by URI and fills a record the caller owns,
   the calls then take that record as their first argument, and Delete ends its use. Keys travel
   between the calls as OpcUa_Key records whose Type tells how to read the bytes.
   GetPublicKeyFromCert supplies the key for encrypting and verifying, while decrypting and signing
   take the private key. */
OPCUA_BEGIN_EXTERN_C

#ifndef OPCUA_KEY_DEFINED
#define OPCUA_KEY_DEFINED
/* Type 5: an RSA private key as PKCS#1 DER. */
typedef struct _OpcUa_Key {
    /* One of the OpcUa_Crypto_KeyType values below; set it together with Key, because the bytes
       alone do not say which kind they are. */
    OpcUa_UInt32 Type;
    OpcUa_ByteString Key;
} OpcUa_Key;
/* Both prototypes sit inside the OPCUA_KEY_DEFINED guard with the struct, so a header that defines
   the guard first must supply all three. */
OpcUa_Void OpcUa_Key_Initialize(OpcUa_Key* key);
OpcUa_Void OpcUa_Key_Clear(OpcUa_Key* key);
#endif

/* Key types. Handles (20 and above) are reserved and never produced. */
#define OpcUa_Crypto_KeyType_Random         1U
#define OpcUa_Crypto_KeyType_Rsa_Public     3U
#define OpcUa_Crypto_KeyType_Rsa_Private    5U

/* The URIs are identifiers to compare, not addresses to fetch. Basic128Rsa15 and Basic256 derive
   keys with P_SHA1. */
#define OpcUa_SecurityPolicy_Basic128Rsa15          "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15"
#define OpcUa_SecurityPolicy_Basic256               "http://opcfoundation.org/UA/SecurityPolicy#Basic256"
/* From here on the policies derive keys with P_SHA256, so both sides must agree on the policy
   before OpcUa_Crypto_DeriveKey can give them equal keys. */
#define OpcUa_SecurityPolicy_Basic256Sha256         "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"
#define OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep  "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep"
#define OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss   "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss"

/* Declared ahead of the struct because its own members take a pointer to it. */
typedef struct _OpcUa_CryptoProvider OpcUa_CryptoProvider;

/* Every output given with a NULL buffer only receives the needed length; the
 * second call with a buffer of that length fills it. */
struct _OpcUa_CryptoProvider {
    const OpcUa_CharA* Name; /* the policy URI */
    OpcUa_Handle Handle;
    /* Here a NULL pKey->Key.Data only asks for the length, unlike OpcUa_Crypto_DeriveKey, which
       allocates the buffer in that case. */
    OpcUa_StatusCode (*GenerateKey)(OpcUa_CryptoProvider* pProvider, OpcUa_Int32 keyLen, OpcUa_Key* pKey);
    OpcUa_StatusCode (*GetPublicKeyFromCert)(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString* pCertificate,
                                             OpcUa_StringA password, OpcUa_Key* pPublicKey);
    /* RSA output comes in blocks of the key's size and padding takes part of each, so the cipher
       text is longer than the plain text. Ask for the length first instead of reusing
       plainTextLen. */
    OpcUa_StatusCode (*AsymmetricEncrypt)(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pPlainText,
                                          OpcUa_UInt32 plainTextLen, OpcUa_Key* pPublicKey, OpcUa_Byte* pCipherText,
                                          OpcUa_UInt32* pCipherTextLen);
    OpcUa_StatusCode (*AsymmetricDecrypt)(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pCipherText,
                                          OpcUa_UInt32 cipherTextLen, OpcUa_Key* pPrivateKey, OpcUa_Byte* pPlainText,
                                          OpcUa_UInt32* pPlainTextLen);
    /* With a 2048-bit RSA key the signature is 2048 / 8 = 256 bytes: the first call reports 256,
       the second fills a buffer of that size. The data record is passed by value, but its bytes
       are still the caller's and must stay valid during the call. */
    OpcUa_StatusCode (*AsymmetricSign)(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data, OpcUa_Key* pPrivateKey,
                                       OpcUa_ByteString* pSignature);
    /* There is no separate result flag: the status code is the only answer, so a caller that
       ignores it has verified nothing. */
    OpcUa_StatusCode (*AsymmetricVerify)(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data,
                                         OpcUa_Key* pPublicKey, OpcUa_ByteString* pSignature);
    /* The result is in bits; divide by 8 before comparing it with a buffer or signature length, as
       in 2048 bits for 256 bytes. */
    OpcUa_StatusCode (*GetAsymmetricKeyLength)(OpcUa_CryptoProvider* pProvider, OpcUa_Key* pKey, OpcUa_UInt32* pBits);
    /* Hands back a pointer to constant text instead of filling a buffer, so the two-call length
       rule does not apply here. */
    OpcUa_StatusCode (*GetSignatureAlgorithmUri)(OpcUa_CryptoProvider* pProvider, const OpcUa_CharA** ppUri);
    OpcUa_StatusCode (*GetEncryptionAlgorithmUri)(OpcUa_CryptoProvider* pProvider, const OpcUa_CharA** ppUri);
};

/* Fills the caller's zeroed record; unknown policies: BadSecurityPolicyRejected. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_CryptoProvider_Create(const OpcUa_CharA* pPolicyUri, OpcUa_CryptoProvider* pProvider);
/* Takes a plain pointer because the record is the caller's own storage; the caller's pointer is
   not reset. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_CryptoProvider_Delete(OpcUa_CryptoProvider* pProvider);

/* From here to GetEncryptionAlgorithmUri, each function has the parameters of the record member of
   the same name. A changed member signature needs the same change here. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_GenerateKey(OpcUa_CryptoProvider* pProvider, OpcUa_Int32 keyLen,
                                                       OpcUa_Key* pKey);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_GetPublicKeyFromCert(OpcUa_CryptoProvider* pProvider,
                                                                OpcUa_ByteString* pCertificate,
                                                                OpcUa_StringA password, OpcUa_Key* pPublicKey);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_AsymmetricEncrypt(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pPlainText,
                                                             OpcUa_UInt32 plainTextLen, OpcUa_Key* pPublicKey,
                                                             OpcUa_Byte* pCipherText, OpcUa_UInt32* pCipherTextLen);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_AsymmetricDecrypt(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pCipherText,
                                                             OpcUa_UInt32 cipherTextLen, OpcUa_Key* pPrivateKey,
                                                             OpcUa_Byte* pPlainText, OpcUa_UInt32* pPlainTextLen);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_AsymmetricSign(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data,
                                                          OpcUa_Key* pPrivateKey, OpcUa_ByteString* pSignature);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_AsymmetricVerify(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data,
                                                            OpcUa_Key* pPublicKey, OpcUa_ByteString* pSignature);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_GetAsymmetricKeyLength(OpcUa_CryptoProvider* pProvider, OpcUa_Key* pKey,
                                                                  OpcUa_UInt32* pBits);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_GetSignatureAlgorithmUri(OpcUa_CryptoProvider* pProvider,
                                                                    const OpcUa_CharA** ppUri);
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_GetEncryptionAlgorithmUri(OpcUa_CryptoProvider* pProvider,
                                                                     const OpcUa_CharA** ppUri);

/* The policy's key derivation (P_SHA1 or P_SHA256) of keyLen bytes from secret and
 * seed, into a key of type 1 (allocated when its Data is NULL). None: BadNotSupported. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Crypto_DeriveKey(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString secret,
                                                     OpcUa_ByteString seed, OpcUa_Int32 keyLen, OpcUa_Key* pKey);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_CRYPTO_H_ */
