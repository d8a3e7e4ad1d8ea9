/*
 * PLCIni.h: the reader of the handler's INI configuration, over text held in memory; the file
 * forms read their file once.
 *
 * Its rules differ from the runtime's own settings reader on purpose, as stored configuration
 * files rely on them: a section is the first line that holds "[" + name + "]" anywhere and ends
 * at the next line holding both "[" and "]"; a key starts its line and is followed directly by
 * "=", compared case-sensitively; ";" makes a comment only as a line's first character; line
 * ends are CR, LF or CR LF; a line of more than 511 characters is skipped whole.
 */
#pragma once

#include <CmpFrame.h>

#include <cstdint>
#include <string>
#include <utility>

class CPlcIniText
{
public:
    CPlcIniText() = default;
    explicit CPlcIniText(std::string text) : m_text(std::move(text)) {}
    /* The file's text; a missing or unreadable file reads as empty. */
    static CPlcIniText FromFile(const char *pszFile);

    /* 1 and the value (cut to ulDest - 1 characters) when the key is in the section, else 0
       and the default; 0 and nothing copied for a null argument or ulDest 0. */
    int ReadString(const char *pszSection, const char *pszKey, const char *pszDefault, char *pszDest,
                   uint32_t ulDest) const;
    /* "16#", "8#", "2#" read unsigned 32-bit; else a signed decimal; no number reads 0. */
    int32_t ReadInt(const char *pszSection, const char *pszKey, int32_t iDefault) const;
    double ReadDouble(const char *pszSection, const char *pszKey, double dDefault) const;
    /* The value as the bytes of a 16-bit string in host order: '"' is dropped, "\hh" is the byte
       hh, any other character its own byte; terminated within ulDest characters. 0 and the
       default when the key is absent. */
    int ReadWString(const char *pszSection, const char *pszKey, const RTS_WCHAR *pwszDefault, RTS_WCHAR *pwszDest,
                    uint32_t ulDest) const;
    /* Lines in the text: a bound for counts read from it. */
    uint32_t LineCount() const;

private:
    bool Find(const char *pszSection, const char *pszKey, std::string &value) const;

    std::string m_text;
};

/* The number syntax of the configuration file. */
int32_t PLCHUtlIniToInt(const char *pszValue);

/* The same over a file, read once per call. */
int PLCHUtlIniReadString(const char *pszSection, const char *pszKey, const char *pszDefault, char *pszDest,
                         uint32_t ulDest, const char *pszFile);
int32_t PLCHUtlIniReadInt(const char *pszSection, const char *pszKey, int32_t iDefault, const char *pszFile);
double PLCHUtlIniReadDouble(const char *pszSection, const char *pszKey, double dDefault, const char *pszFile);
int PLCHUtlIniReadWString(const char *pszSection, const char *pszKey, const RTS_WCHAR *pwszDefault,
                          RTS_WCHAR *pwszDest, uint32_t ulDest, const char *pszFile);
