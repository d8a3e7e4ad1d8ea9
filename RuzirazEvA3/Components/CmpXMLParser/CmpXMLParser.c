/* CmpXMLParser.c: parser objects in a dynamic pool (the block address is the handle), the whole
 * file read at creation, the three event-posting handlers for callers without own handlers, the
 * salt from the crypto provider, and the IEC twin with its encoding map. */
#include "CmpXMLParser.h"

#include "CmpEventMgr.h"
#include "CmpMemPool.h"
#include "CryptoByteString.h"
#include "SysFile.h"
#include "SysMem.h"

#include <expat.h>
#include <limits.h>
#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpXMLParser, CMPID_CmpXMLParser, 0x0305110A)

/* The crypto component sits above this one and may be absent: it is found through the
 * manager by name, and without it expat keeps its own salt. */
typedef RTS_RESULT (*PF_CRYPTO_GENERATE_RANDOM_NUMBER)(RTS_UI32 ui32NumOfRandomBytes, RtsByteString *pRandom);

#define XML_CMP_NAME "CmpXMLParser"
#define XML_FLAG_ELEMENT 0x1u
#define XML_FLAG_DATA 0x2u

typedef struct
{
    char *pszXMLFileName;
    XML_Parser parser;
    XML_Memory_Handling_Suite memory;
    void *pUserData;
    char *pStreamBuffer;
    RTS_SIZE nStreamLen;
    RTS_UI32 flags;
} CmpXMLParserObject;

static struct
{
    RTS_HANDLE hXMLParserPool;
    RTS_HANDLE hEventXMLStart;
    RTS_HANDLE hEventXMLData;
    RTS_HANDLE hEventXMLEnd;
} s;

static PF_XML_RANDOM s_pfRandom; /* a seam: survives restarts, the test sets it */

static RTS_RESULT RandomFromProvider(RTS_UI8 *pBuffer, RTS_UI32 ulCount, RTS_UI32 *pulDelivered)
{
    RtsByteString bs;
    RTS_RESULT r;
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL
        || s_Init.pfCMGetAPI2("CryptoGenerateRandomNumber", &fn, 2 /* optional */, 0, 0) != ERR_OK || fn == NULL)
        return ERR_NOTIMPLEMENTED;
    memset(&bs, 0, sizeof bs);
    bs.ui32MaxLen = ulCount;
    bs.pByData = pBuffer;
    r = ((PF_CRYPTO_GENERATE_RANDOM_NUMBER)fn)(ulCount, &bs);
    *pulDelivered = bs.ui32Len;
    return r;
}

void XMLParserSetRandomSource(PF_XML_RANDOM pfRandom)
{
    s_pfRandom = pfRandom;
}

int XMLParserGetRandomNumber(void *pRandom, RTS_SIZE *pnLenRandom)
{
    RTS_UI32 delivered = 0;
    PF_XML_RANDOM pf = s_pfRandom != NULL ? s_pfRandom : RandomFromProvider;
    if (pRandom == NULL || pnLenRandom == NULL || *pnLenRandom == 0 || *pnLenRandom > UINT32_MAX)
        return 0;
    if (pf((RTS_UI8 *)pRandom, (RTS_UI32)*pnLenRandom, &delivered) != ERR_OK || delivered == 0 ||
        delivered > *pnLenRandom)
        return 0;
    *pnLenRandom = delivered;
    return 1;
}

/* Answers the object when the handle names a parser in the list. */
static CmpXMLParserObject *Lookup(RTS_HANDLE hParser)
{
    if (RTS_HANDLE_IS_BAD(hParser) || s.hXMLParserPool == NULL)
        return NULL;
    if (MemPoolIsValidBlock(s.hXMLParserPool, hParser) != ERR_OK)
        return NULL;
    (void)MemPoolUnlock(s.hXMLParserPool);
    return (CmpXMLParserObject *)hParser;
}

static void SetUserDataOf(CmpXMLParserObject *p, void *pUserData);

static void ReleaseObject(CmpXMLParserObject *p)
{
    if (p->parser != NULL)
        XML_ParserFree(p->parser);
    if (p->pStreamBuffer != NULL)
        (void)SysMemFreeData(XML_CMP_NAME, p->pStreamBuffer);
    if (p->pszXMLFileName != NULL)
        (void)SysMemFreeData(XML_CMP_NAME, p->pszXMLFileName);
    memset(p, 0, sizeof *p);
}

/* Expat takes its salt before the first parse; without random bytes it keeps its own. */
static void SetSalt(XML_Parser parser)
{
    RTS_UI32 salt = 0;
    RTS_SIZE len = sizeof salt;
    if (XMLParserGetRandomNumber(&salt, &len) == 1 && len == sizeof salt)
        (void)XML_SetHashSalt(parser, (unsigned long)salt);
}

static RTS_RESULT ReadFile(CmpXMLParserObject *p, const char *pszXMLFileName)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE size = SysFileGetSize(pszXMLFileName, &r);
    RTS_HANDLE hFile;
    RTS_SIZE got;
    size_t nameLen;
    if (r != ERR_OK || size == 0)
        return ERR_NO_OBJECT;
    hFile = SysFileOpen(pszXMLFileName, AM_READ, &r);
    if (RTS_HANDLE_IS_BAD(hFile) || r != ERR_OK)
        return ERR_NO_OBJECT;
    p->pStreamBuffer = (char *)SysMemAllocData(XML_CMP_NAME, size, &r);
    if (p->pStreamBuffer == NULL) {
        (void)SysFileClose(hFile);
        return ERR_NOMEMORY;
    }
    got = SysFileRead(hFile, (unsigned char *)p->pStreamBuffer, size, &r);
    (void)SysFileClose(hFile);
    if (got != size)
        return r != ERR_OK ? r : ERR_FAILED;
    p->nStreamLen = size;
    nameLen = strlen(pszXMLFileName) + 1;
    p->pszXMLFileName = (char *)SysMemAllocData(XML_CMP_NAME, nameLen, &r);
    if (p->pszXMLFileName == NULL)
        return ERR_NOMEMORY;
    memcpy(p->pszXMLFileName, pszXMLFileName, nameLen);
    return ERR_OK;
}

RTS_HANDLE CreateXMLParser3(const char *pszXMLFileName, const RTS_CWCHAR *pcwEncoding, RTS_RESULT *pResult,
                            void *pUserData)
{
    RTS_RESULT r = ERR_OK;
    CmpXMLParserObject *p;
    if (s.hXMLParserPool == NULL) {
        s.hXMLParserPool = MemPoolCreateDynamic(XML_CMP_NAME, 1, sizeof(CmpXMLParserObject), &r);
        if (s.hXMLParserPool == NULL) {
            if (pResult != NULL)
                *pResult = r != ERR_OK ? r : ERR_NOMEMORY;
            return RTS_INVALID_HANDLE;
        }
    }
    p = (CmpXMLParserObject *)MemPoolGetBlock2(s.hXMLParserPool, 1, XML_CMP_NAME, &r);
    if (p == NULL) {
        if (pResult != NULL)
            *pResult = r != ERR_OK ? r : ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    memset(p, 0, sizeof *p);
    p->memory.malloc_fcn = SysMemMalloc;
    p->memory.realloc_fcn = SysMemRealloc;
    p->memory.free_fcn = SysMemFree;
    p->parser = XML_ParserCreate_MM((pcwEncoding != NULL && pcwEncoding[0] != '\0') ? pcwEncoding : NULL,
                                    &p->memory, NULL);
    if (p->parser == NULL) {
        r = ERR_FAILED;
    } else {
        SetSalt(p->parser);
        if (pszXMLFileName != NULL)
            r = ReadFile(p, pszXMLFileName);
    }
    if (r == ERR_OK && pUserData != NULL)
        SetUserDataOf(p, pUserData);
    if (r == ERR_OK) {
        (void)MemPoolAddUsedBlock(p);
    } else {
        ReleaseObject(p);
        (void)MemPoolPutBlock(p);
        p = NULL;
    }
    if (pResult != NULL)
        *pResult = r;
    return p != NULL ? (RTS_HANDLE)p : RTS_INVALID_HANDLE;
}

RTS_HANDLE CreateXMLParser2(const char *pszXMLFileName, const RTS_CWCHAR *pcwEncoding, RTS_RESULT *pResult)
{
    return CreateXMLParser3(pszXMLFileName, pcwEncoding, pResult, NULL);
}

RTS_HANDLE CreateXMLParser(const RTS_CWCHAR *pcwEncoding)
{
    return CreateXMLParser3(NULL, pcwEncoding, NULL, NULL);
}

RTS_RESULT FreeXMLParser(RTS_HANDLE hParser)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL)
        return ERR_PARAMETER;
    (void)MemPoolRemoveUsedBlock(p);
    ReleaseObject(p);
    (void)MemPoolPutBlock(p);
    return ERR_OK;
}

static void SetUserDataOf(CmpXMLParserObject *p, void *pUserData)
{
    p->pUserData = pUserData;
    XML_SetUserData(p->parser, pUserData);
}

RTS_RESULT SetXMLUserData(RTS_HANDLE hParser, void *pUserData)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL)
        return ERR_PARAMETER;
    SetUserDataOf(p, pUserData);
    return ERR_OK;
}

RTS_RESULT SetXMLElementHandler(RTS_HANDLE hParser, PFXMLSTARTELEMENTHANDLER pfStart, PFXMLENDELEMENTHANDLER pfEnd)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL)
        return ERR_PARAMETER;
    p->flags |= XML_FLAG_ELEMENT;
    XML_SetElementHandler(p->parser, (XML_StartElementHandler)pfStart, (XML_EndElementHandler)pfEnd);
    return ERR_OK;
}

RTS_RESULT SetXMLCharacterDataHandler(RTS_HANDLE hParser, PFXMLCHARACTERDATAHANDLER pfHandler)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL)
        return ERR_PARAMETER;
    p->flags |= XML_FLAG_DATA;
    XML_SetCharacterDataHandler(p->parser, (XML_CharacterDataHandler)pfHandler);
    return ERR_OK;
}

/* The default handlers: the user pointer expat passes is the parser object. */
static void CBStartElement(void *pUserData, const XML_Char *name, const XML_Char **atts)
{
    CmpXMLParserObject *p = (CmpXMLParserObject *)pUserData;
    EVTPARAM_CmpXMLStart param;
    if (p == NULL)
        return;
    param.hXMLParser = (RTS_HANDLE)p;
    param.ulFlags = 1;
    param.pUserData = p->pUserData;
    param.pcwName = name;
    param.ppcwAttributes = atts;
    (void)EventPost2(s.hEventXMLStart, EVTPARAMID_CmpXMLStart, EVTVERSION_CmpXML, &param);
}

static void CBData(void *pUserData, const XML_Char *text, int len)
{
    CmpXMLParserObject *p = (CmpXMLParserObject *)pUserData;
    EVTPARAM_CmpXMLData param;
    if (p == NULL)
        return;
    param.hXMLParser = (RTS_HANDLE)p;
    param.ulFlags = 1;
    param.pUserData = p->pUserData;
    param.pcwValue = text;
    param.nValueLen = len;
    (void)EventPost2(s.hEventXMLData, EVTPARAMID_CmpXMLData, EVTVERSION_CmpXML, &param);
}

static void CBEndElement(void *pUserData, const XML_Char *name)
{
    CmpXMLParserObject *p = (CmpXMLParserObject *)pUserData;
    EVTPARAM_CmpXMLEnd param;
    if (p == NULL)
        return;
    param.hXMLParser = (RTS_HANDLE)p;
    param.ulFlags = 1;
    param.pUserData = p->pUserData;
    param.pcwName = name;
    (void)EventPost2(s.hEventXMLEnd, EVTPARAMID_CmpXMLEnd, EVTVERSION_CmpXML, &param);
}

RTS_RESULT ParseXML(RTS_HANDLE hParser, const char *str, RTS_SIZE len, int isFinal)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL || len > (RTS_SIZE)INT_MAX)
        return ERR_PARAMETER;
    if (!(p->flags & XML_FLAG_ELEMENT)) {
        /* The object itself travels as expat's user pointer; the caller's pointer stays in it. */
        XML_SetUserData(p->parser, p);
        XML_SetElementHandler(p->parser, CBStartElement, CBEndElement);
        XML_SetCharacterDataHandler(p->parser, CBData);
        p->flags |= XML_FLAG_ELEMENT;
    }
    if (XML_Parse(p->parser, str, (int)len, isFinal) != XML_STATUS_ERROR)
        return ERR_OK;
    LogAdd(NULL, CMPID_CmpXMLParser, LOG_ERROR, ERR_FAILED, 0,
           "Error occurred parsing XML file '%s' [error=%ld]: line=%ucolumn=%u",
           p->pszXMLFileName != NULL ? p->pszXMLFileName : "(null)", (long)XML_GetErrorCode(p->parser),
           (unsigned)XML_GetCurrentLineNumber(p->parser), (unsigned)XML_GetCurrentColumnNumber(p->parser));
    return ERR_FAILED;
}

RTS_RESULT ParseXML2(RTS_HANDLE hParser, int isFinal)
{
    CmpXMLParserObject *p = Lookup(hParser);
    if (p == NULL)
        return ERR_PARAMETER;
    return ParseXML(hParser, p->pStreamBuffer, p->nStreamLen, isFinal);
}

static const char *IecEncoding(const char *pszEncoding)
{
    if (strcmp(pszEncoding, "UTF-8") == 0)
        return "utf-8";
    if (strcmp(pszEncoding, "UTF-16") == 0)
        return "utf-16";
    if (strcmp(pszEncoding, "ISO-8859-1") == 0)
        return "ISO-8859-1";
    if (strcmp(pszEncoding, "US-ASCII") == 0)
        return "US-ASCII";
    return NULL;
}

void createxmlparser2(createxmlparser2_struct *p)
{
    char path[255];
    char name[sizeof p->szXMLFileName];
    char enc[sizeof p->szEncoding];
    RTS_RESULT r;
    /* The record's texts need not be terminated within their fields. */
    memcpy(name, p->szXMLFileName, sizeof name);
    name[sizeof name - 1] = '\0';
    memcpy(enc, p->szEncoding, sizeof enc);
    enc[sizeof enc - 1] = '\0';
    r = SysFileGetIecPath2(name, SYSFILE_OPT_FULL, path, sizeof path);
    if (r != ERR_OK) {
        p->Result = r;
        p->CreateXMLParser2 = RTS_INVALID_HANDLE;
        return;
    }
    p->CreateXMLParser2 = CreateXMLParser2(path, IecEncoding(enc), &p->Result);
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    memset(&s, 0, sizeof s);
    return 0;
}

static void DeleteEvent(RTS_HANDLE *phEvent)
{
    if (!RTS_HANDLE_IS_BAD(*phEvent))
        (void)EventDelete(*phEvent);
    *phEvent = NULL;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT2:
        s.hEventXMLStart = EventCreate(EVT_XMLStart, CMPID_CmpXMLParser, NULL);
        s.hEventXMLData = EventCreate(EVT_XMLData, CMPID_CmpXMLParser, NULL);
        s.hEventXMLEnd = EventCreate(EVT_XMLEnd, CMPID_CmpXMLParser, NULL);
        break;
    case CH_EXIT2:
        if (s.hXMLParserPool != NULL) {
            void *pBlock;
            /* Parsers still open are released whole: expat's memory and the file buffer too. */
            while ((pBlock = MemPoolGetFirstBlock(s.hXMLParserPool, NULL)) != NULL) {
                (void)MemPoolRemoveUsedBlock(pBlock);
                ReleaseObject((CmpXMLParserObject *)pBlock);
                (void)MemPoolPutBlock(pBlock);
            }
            (void)MemPoolDelete(s.hXMLParserPool, XML_CMP_NAME);
            s.hXMLParserPool = NULL;
        }
        DeleteEvent(&s.hEventXMLStart);
        DeleteEvent(&s.hEventXMLData);
        DeleteEvent(&s.hEventXMLEnd);
        break;
    default:
        break;
    }
    return ERR_OK;
}
