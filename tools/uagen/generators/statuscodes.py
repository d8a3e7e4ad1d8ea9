"""opcua_statuscodes.h: the v1.04 status codes plus the layer's own codes."""
from . import common

# Codes of the layer itself, in its private range 0xA0xx0000 (Bad severity, so
# every failure keeps bit 31 set).
LAYER_CODES = [
    ("StartOfStackStatusCodes", 0xA0000000, "first code of the layer's range (marker)"),
    ("BadSignatureInvalid", 0xA0010000, "a cryptographic signature did not verify"),
    ("BadExtensibleParameterInvalid", 0xA0040000, "defined, never returned"),
    ("BadExtensibleParameterUnsupported", 0xA0050000, "defined, never returned"),
    ("BadHostUnknown", 0xA0060000, "the host name did not resolve"),
    ("BadTooManyPosts", 0xA0070000, "a semaphore post beyond its maximum"),
    ("BadSecurityConfig", 0xA0080000, "the certificate store configuration is invalid"),
    ("BadFileNotFound", 0xA0090000, "a certificate or key file does not exist"),
    ("BadContinue", 0xA00A0000, "callback answer: go on despite the reported problem"),
    ("BadHttpMethodNotAllowed", 0xA00B0000, "defined, never returned"),
    ("BadFileExists", 0xA00C0000, "the file exists and is not overwritten"),
    ("BadCryptoKeyTooShort", 0xA0120000, "the key is shorter than the policy allows"),
    ("BadCryptoKeyTooLong", 0xA0130000, "the key is longer than the policy allows"),
    ("BadSignatureAlgorithmNotAllowed", 0xA0140000, "the signature algorithm is refused by flag"),
]


def comment(text):
    return text.replace("*/", "* /")


def generate():
    rows = common.read_csv_rows("v1.04", "StatusCode.csv", 3)
    names = set()
    lines = []
    for name, value, *rest in rows:
        if name in names:
            raise ValueError("StatusCode.csv: %s twice" % name)
        names.add(name)
        lines.append("#define OpcUa_%-52s 0x%08XU /* %s */"
                     % (name, int(value, 16), comment(rest[0] if rest else "")))
    layer = []
    for name, value, text in LAYER_CODES:
        if name in names:
            raise ValueError("layer code %s collides with the standard" % name)
        layer.append("#define OpcUa_%-52s 0x%08XU /* %s */" % (name, value, text))

    body = """/* Severity lives in the top two bits: 00 good, 01 uncertain, 10 and 11 bad. */
#define OpcUa_Good      0x00000000U
#define OpcUa_Uncertain 0x40000000U
#define OpcUa_Bad       0x80000000U

#define OpcUa_IsGood(xCode)      ((((unsigned int)(xCode)) & 0xC0000000U) == 0U)
#define OpcUa_IsNotGood(xCode)   ((((unsigned int)(xCode)) & 0xC0000000U) != 0U)
#define OpcUa_IsUncertain(xCode) ((((unsigned int)(xCode)) & 0xC0000000U) == 0x40000000U)
#define OpcUa_IsBad(xCode)       ((((unsigned int)(xCode)) & 0x80000000U) != 0U)

/* Number of codes taken from the standard's table below. */
#define OpcUa_StatusCodes_StandardCount %d

%s

/* Codes of the stack layer itself. */
%s
""" % (len(lines), "\n".join(lines), "\n".join(layer))
    return {common.GEN_DIR + "/opcua_statuscodes.h":
            common.header("OPCUA_STATUSCODES_H_", "schema/v1.04/StatusCode.csv", body)}
