/* CmpXMLParser.h: parsers over expat, optionally fed with a whole file read at creation. A caller
 * sets expat-style handlers, or sets none and receives the document as events (start element,
 * character data, end element, provider 88). Parse errors go to the log with line and column.
 * The hash salt of every parser comes from the crypto provider's random numbers. */
#ifndef CMPXMLPARSER_H
#define CMPXMLPARSER_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define EVT_XMLStart 0x10001u
#define EVT_XMLData 0x10002u
#define EVT_XMLEnd 0x10003u
#define EVTPARAMID_CmpXMLStart 1
#define EVTPARAMID_CmpXMLData 2
#define EVTPARAMID_CmpXMLEnd 3
#define EVTVERSION_CmpXML 1

typedef struct
{
    RTS_HANDLE hXMLParser;
    RTS_UI32 ulFlags;
    void *pUserData;
    const RTS_CWCHAR *pcwName;
    const RTS_CWCHAR **ppcwAttributes; /* name, value, ..., null */
} EVTPARAM_CmpXMLStart;

typedef struct
{
    RTS_HANDLE hXMLParser;
    RTS_UI32 ulFlags;
    void *pUserData;
    const RTS_CWCHAR *pcwValue; /* not terminated */
    RTS_I32 nValueLen;
} EVTPARAM_CmpXMLData;

typedef struct
{
    RTS_HANDLE hXMLParser;
    RTS_UI32 ulFlags;
    void *pUserData;
    const RTS_CWCHAR *pcwName;
} EVTPARAM_CmpXMLEnd;

/* Handlers in expat's form. */
typedef void (*PFXMLSTARTELEMENTHANDLER)(void *pUserData, const RTS_CWCHAR *pcwName, const RTS_CWCHAR **ppcwAtts);
typedef void (*PFXMLENDELEMENTHANDLER)(void *pUserData, const RTS_CWCHAR *pcwName);
typedef void (*PFXMLCHARACTERDATAHANDLER)(void *pUserData, const RTS_CWCHAR *pcwText, int nLen);

/* Creation: 0; 16 file missing, empty or not openable; 17 no memory; 1 parser not created or
   file not read completely. Failure answers the invalid handle. An empty encoding is none. */
RTS_HANDLE CreateXMLParser3(const char *pszXMLFileName, const RTS_CWCHAR *pcwEncoding, RTS_RESULT *pResult,
                            void *pUserData);
RTS_HANDLE CreateXMLParser2(const char *pszXMLFileName, const RTS_CWCHAR *pcwEncoding, RTS_RESULT *pResult);
RTS_HANDLE CreateXMLParser(const RTS_CWCHAR *pcwEncoding);
RTS_RESULT FreeXMLParser(RTS_HANDLE hParser);
RTS_RESULT SetXMLElementHandler(RTS_HANDLE hParser, PFXMLSTARTELEMENTHANDLER pfStart, PFXMLENDELEMENTHANDLER pfEnd);
RTS_RESULT SetXMLCharacterDataHandler(RTS_HANDLE hParser, PFXMLCHARACTERDATAHANDLER pfHandler);
RTS_RESULT SetXMLUserData(RTS_HANDLE hParser, void *pUserData);
/* 0 accepted; 1 parse error (logged); 2 invalid handle or a length of 2^31 or more. */
RTS_RESULT ParseXML(RTS_HANDLE hParser, const char *s, RTS_SIZE len, int isFinal);
RTS_RESULT ParseXML2(RTS_HANDLE hParser, int isFinal);
/* 1: *pnLenRandom random bytes at pRandom; 0: null arguments or no bytes from the provider. */
int XMLParserGetRandomNumber(void *pRandom, RTS_SIZE *pnLenRandom);

/* Where the random bytes come from: the crypto provider by default (null restores it). */
typedef RTS_RESULT (*PF_XML_RANDOM)(RTS_UI8 *pBuffer, RTS_UI32 ulCount, RTS_UI32 *pulDelivered);
void XMLParserSetRandomSource(PF_XML_RANDOM pfRandom);

#ifdef __cplusplus
}
#endif

#define CmpXMLParser_ITF(X)                                                                                  \
    X(XMLParserGetRandomNumber) X(ParseXML2) X(ParseXML) X(SetXMLUserData) X(SetXMLCharacterDataHandler)     \
    X(SetXMLElementHandler) X(FreeXMLParser) X(CreateXMLParser) X(CreateXMLParser2) X(CreateXMLParser3)

#define CmpXMLParser_EXT(X)                                                                                  \
    X(OWN, createxmlparser2, CreateXMLParser2, 0xAC05CC34, RTS_EXT_VERSION, RTS_IEC_HANDLE,                  \
      (RTS_IEC_STRING, szXMLFileName[81])(RTS_IEC_STRING, szEncoding[81])(RTS_IEC_RESULT, Result))           \
    X(FWD, freexmlparser, FreeXMLParser, 0xF9BB08C3, RTS_EXT_VERSION, RTS_IEC_RESULT,                        \
      (RTS_IEC_HANDLE, hParser))                                                                             \
    X(FWD, parsexml2, ParseXML2, 0xC0F3799A, RTS_EXT_VERSION, RTS_IEC_RESULT,                                \
      (RTS_IEC_HANDLE, hParser)(RTS_IEC_BOOL, bIsFinal))

RTS_DECLARE_TWINS(CmpXMLParser_EXT)
RTS_DECLARE_COMPONENT(CmpXMLParser)

#endif /* CMPXMLPARSER_H */
