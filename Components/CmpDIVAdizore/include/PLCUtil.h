/*
 * PLCUtil.h: small helpers of the PLC handler and its communication objects: logical
 * controller addresses as text, case-insensitive compares, path splitting, the helpers of the
 * V2 target identity check.
 *
 * Pack and the pointer form of Unpack come from the frame (CmpFrame.h); the reference form of
 * Unpack is here.
 */
#pragma once

#include <CmpFrame.h>

#include <cstdarg>
#include <cstdint>

/* Components as "%04X." each, the last dot replaced by the end of the text. 1; 0 for a null
   argument or StringLen below 5 * NumofElements + 1. */
int PLCHUtlLogicalPlcAdrToString(const RTS_UI8 *pAddress, int NumofElements, char *pszString, int StringLen);

/* Groups of 1 to 4 hex digits separated by "." or ":"; blanks and tabs are ignored. Each group is
   stored high byte first when pucAddressComp is given (null: only counts). Answers the number of
   groups, 0 on error with *pResult -402 (empty or too long group, more than iMaxNumofElements
   groups) or -1 (any other character); *pResult 0 on success. */
int PLCHUtlStringToLogicalPlcAdr(const char *pszString, int iMaxNumofElements, RTS_UI8 *pucAddressComp,
                                 RTS_I32 *pResult);

/* -1 for a null argument; else the difference of the first differing lower-case characters, or
   when one string ends first: 0 together, 1 the first is longer, -1 the second is longer. */
int PLCHUtlStrICmp(const char *pszString1, const char *pszString2);
/* The same over at most n characters; a string ending within them gives the difference of the
   two characters at that position as they are. */
int PLCHUtlStrNICmp(const char *pszString1, const char *pszString2, RTS_SIZE n);

/* Any output may be null; each part is at most as long as the path, so a buffer of
   strlen(pszPath) + 1 characters always suffices. A null or empty path changes nothing; the
   extension is left alone when the path has no dot. */
void UtlSplitPath(const char *pszPath, char *pszDrive, char *pszDir, char *pszFileName, char *pszExtension);

/* A log line in pszText (size bytes): "[" + the name cut to 127 characters + "]: " and then the
   formatted text, cut to fit; without a name the formatted text alone. The name is taken as
   text, so a percent sign in it is no directive. */
void PLCHUtlFormatLogText(char *pszText, RTS_SIZE size, const char *pszName, const char *pszFormat, va_list args);

/* 1 when exactly one is null, 0 when both are, else strcmp. */
int pszcmp(const char *psz1, const char *psz2);

/* Text characters are 8-bit here: both are plain copies; they answer the output. */
char *Str2TStr(char *ptszOut, const char *pszIn);
char *TStr2Str(char *pszOut, const char *ptszIn);

inline void Unpack(RTS_UI32 dwInput, RTS_UI8 &byByte0, RTS_UI8 &byByte1, RTS_UI8 &byByte2, RTS_UI8 &byByte3)
{
    Unpack(dwInput, &byByte0, &byByte1, &byByte2, &byByte3);
}

/* 32 bits from the cryptography component's random source; 0 when it gives none. */
RTS_UI32 PLCHUtlGenerateKey(void);

/*
 * The target identity answer: byte i (most significant first) is
 *     target[i] ^ hook[i] ^ PLCH_TARGET_ENCRYPTION_CONST[i] ^ key[PLCH_TARGET_ENCRYPTION_KEY_ORDER[i]].
 * The constants and the key arrangement are this system's own choice: no document gives the
 * ones a V2 controller uses, so this answer is unproved against a controller.
 */
constexpr RTS_UI8 PLCH_TARGET_ENCRYPTION_CONST[4] = {0x5A, 0xC3, 0x96, 0x2D};
constexpr int PLCH_TARGET_ENCRYPTION_KEY_ORDER[4] = {2, 0, 3, 1};
RTS_UI32 PLCHUtlGetTargetEncryption(RTS_UI32 dwKey, RTS_UI32 dwTargetId, RTS_UI32 dwHookId);
