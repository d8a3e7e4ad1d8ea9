/*
 * XmlSymbolParser.h: reads an XML symbol file (docs/symbol-file.md, format version 1) into a
 * list of symbol descriptions. Arrays and structures are expanded into their elements and
 * members; the two switches leave arrays of simple or of structured elements whole. The file is
 * only read, never written, and every limit below is checked before anything is kept.
 */
#pragma once

#include "PLCComBase.h"

#include <cstdint>
#include <string>

/* Bounds on what one file may make; past one the load fails. Tests may lower them. */
struct XmlSymbolLimits
{
    uint32_t ulMaxFileSize = 16u * 1024u * 1024u;  /* bytes of the file */
    uint32_t ulMaxSymbols = 1000000;               /* symbols after expansion */
    uint32_t ulMaxStructs = 10000;
    uint32_t ulMaxMembers = 65536;                 /* members of one structure */
    uint32_t ulMaxNesting = 8;                     /* arrays and structures inside one symbol */
    uint32_t ulMaxNameLength = 1023;               /* characters of a full name */
};

class CXmlSymbolParser
{
public:
    /* Reads nothing yet; an empty file name counts as none. */
    CXmlSymbolParser(const char *pszXmlSymbolFile, int bGetMonitoringAddresses, int bDontExpandSimpleTypeArrays,
                     int bDontExpandComplexTypeArrays);
    virtual ~CXmlSymbolParser();
    CXmlSymbolParser(const CXmlSymbolParser &) = delete;
    CXmlSymbolParser &operator=(const CXmlSymbolParser &) = delete;

    /* Fills the sorted symbol list, its count, the application name and data GUID (null when
       the file has none), the mapped address texts parallel to the list (entries null where the
       file has none) and the value cache size; every out but the first two may be null. All of
       it stays the parser's. 0; -517 without list, count or file name; -1 for a file that
       cannot be read, is malformed or passes a limit (ErrorText says why). A second load
       releases the first. */
    virtual long LoadSymbolsFromFile(PlcSymbolDesc **ppSymbols, uint32_t *pulSymbols, char **ppszApplication,
                                     RTS_GUID **ppDataGuid, char ***pppszMappedAddr, uint32_t *pulCacheSize);
    /* Releases everything handed out; 0. */
    virtual long DeleteSymbols();

    /* Why the last load failed; empty after success. */
    const char *ErrorText() const { return m_error.c_str(); }

    XmlSymbolLimits limits;

private:
    struct Impl;
    std::string m_file;
    int m_bGetMonitoringAddresses;
    int m_bDontExpandSimpleTypeArrays;
    int m_bDontExpandComplexTypeArrays;
    PlcSymbolDesc *m_pSymbols;
    uint32_t m_ulSymbols;
    char **m_ppszMappedAddr;
    char *m_pszApplication;
    RTS_GUID m_DataGuid;
    int m_bHasDataGuid;
    std::string m_error;
};
