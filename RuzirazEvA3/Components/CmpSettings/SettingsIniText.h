/* Reading rules of the INI text (internal). The text is counted by its end pointer: a zero
   byte inside it is an ordinary character, so no part of a file is hidden behind one. */
#ifndef SETTINGSINITEXT_H
#define SETTINGSINITEXT_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "[name]" with the whole name, so a long name never matches a header that only begins
   with it. 0 (and an empty text) when it does not fit the buffer: such a name matches nothing. */
int IniTextBracketWhole(char *pszOut, size_t size, const char *pszSection);

/* "[name]" in a buffer of the given size, unless the name begins with '['
   (or with ';' when bKeepSemicolon is set). */
void IniTextBracketLong(char *pszOut, size_t size, const char *pszSection, int bKeepSemicolon);

/* First header matching the bracketed name (letter case ignored) that is not
   commented out by a ';' before it on its line; null when none. */
const char *IniTextFindSection(const char *pText, const char *pEnd, const char *pszBracketed);

/* End of a section body: the next '[' that has no ';' before it on its line, else pEnd.
   Linear in the body's length. */
const char *IniTextBodyEnd(const char *pBody, const char *pEnd);

/* Start of the key name within [pFrom, pTo): only blanks before it on its
   line, only blanks between it and '='. Null when none. */
const char *IniTextFindKey(const char *pFrom, const char *pTo, const char *pszKey);

/* Value after the key name: leading blanks, '=' and quotes skipped; it ends at
   CR, LF, '"', ';' or pEnd; trailing blanks are not counted. */
const char *IniTextValue(const char *pAfterKey, const char *pEnd, size_t *pLen);

/* Section and key names that cannot inject INI lines. */
int IniTextIsValidName(const char *pszName);

/* Values that read back as written: no control character, bracket, ';' or '"'. */
int IniTextIsValidValue(const char *pszValue, size_t len);

/* The integer rule: hexadecimal when the text contains "0x", else decimal;
   both saturate. */
RTS_I32 IniTextToInt(const char *pszText);

#ifdef __cplusplus
}
#endif

#endif
