/* NameServiceConvert.c: checking identification replies and turning them into the caller's
 * record version. Every field is read from the little-endian package by offset, so nothing
 * depends on the package's alignment or the host's byte order. */
#include "NameServiceInternal.h"

#include <stddef.h>
#include <string.h>

/* Checks an identification package and unpacks it into a description, then writes that description
   out as one of three record layouts. The description does not copy the strings or the parent
   address: its pointers lead into the package, which must stay in place until the conversion is
   done. The check proves that the lengths add up to the package size and that the strings are
   terminated, and the conversion relies on this without testing again. Output goes through a small
   bounded writer that remembers an overflow, so the result is tested once at the end. */
static RTS_UI16 Le16(const RTS_UI8 *p)
{
    return (RTS_UI16)(p[0] | (p[1] << 8));
}

static RTS_UI32 Le32(const RTS_UI8 *p)
{
    /* Each byte is widened before the shift; a top byte of 0x80 or more shifted by 24 as a signed
       int would overflow. */
    return (RTS_UI32)p[0] | ((RTS_UI32)p[1] << 8) | ((RTS_UI32)p[2] << 16) | ((RTS_UI32)p[3] << 24);
}

/* A UTF-16LE string of nChars characters and its terminator: zero at the end, none before. */
static int WideStringOk(const RTS_UI8 *p, RTS_UI32 nChars)
{
    RTS_UI32 i;
    /* Reads nChars + 1 characters, so the caller must first have shown that the terminator lies
       inside the package. */
    for (i = 0; i < nChars; i++)
        if (Le16(p + 2 * i) == 0)
            return 0;
    return Le16(p + 2 * nChars) == 0;
}

static int NarrowStringOk(const RTS_UI8 *p, RTS_UI32 nChars)
{
    /* The same rule for single-byte strings: no zero among the characters, one right after them. */
    return memchr(p, 0, nChars) == NULL && p[nChars] == 0;
}

/* Characters + 1 in 16 bits; 0 (a wrapped length) is refused. */
static int StringUnits(RTS_UI16 nChars, RTS_UI32 *pUnits)
{
    /* A length of 5 gives 6 units, while 0xFFFF wraps to 0 and is refused. The count thus stays
       within 16 bits and the size sum further down cannot overflow. */
    RTS_UI16 n = (RTS_UI16)(nChars + 1u);
    *pUnits = n;
    return n != 0;
}

RTS_RESULT CheckAndSwapIdentificationPkg(PROTOCOL_DATA_UNIT pdu, NSIDENTIFICATION *pId)
{
    const RTS_UI8 *p = pdu.pData;
    RTS_UI32 size = pdu.ulCount, fixed, minimum, node, dev, vendor = 0, serial = 0, total;
    RTS_UI16 type;
    if (p == NULL || size < 8)
        return ERR_ROUTER_MALFORMED;
    memset(pId, 0, sizeof *pId);
    type = Le16(p);
    pId->wVersion = Le16(p + 2);
    pId->dwRequestID = Le32(p + 4);
    pId->ulPackageSize = size;
    /* peers that wrote the version with its bytes swapped */
    if (pId->wVersion == 0x0201)
        pId->wVersion = 0x0102;
    else if (pId->wVersion == 0x0301)
        pId->wVersion = 0x0103;
    /* The version fixes the length of the part before the variable data. It is judged before the
       package type, so an unknown version gives ERR_ROUTER_VERSION whatever the type. */
    switch (pId->wVersion) {
    case 0x0101:
        fixed = 22;
        minimum = 24;
        break;
    case 0x0102:
    case 0x0103:
        fixed = 32;
        minimum = 34;
        break;
    case 0x0400:
        fixed = 48;
        minimum = 50;
        break;
    default:
        return ERR_ROUTER_VERSION;
    }
    if (type != NS_PKG_IDENTIFICATION)
        return ERR_ROUTER_UNHANDLED;
    /* Must come before the field reads below, which reach up to offset 47 in version 0x0400. It
       only covers the fixed part; the exact size is tested later. */
    if (size < minimum)
        return ERR_ROUTER_MALFORMED;
    if (pId->wVersion == 0x0101) {
        /* This version has a single type field, which also serves as the target id. Vendor name,
           target type and target version stay zero from the memset. */
        pId->ulType = Le32(p + 8);
        pId->ulTargetId = pId->ulType;
        pId->wMaxChannels = Le16(p + 12);
        pId->bIntelByteOrder = p[14];
        pId->byAddrDifference = p[15];
        pId->wParentAddrSize = Le16(p + 16);
        pId->wNodeNameLength = Le16(p + 18);
        pId->wDeviceNameLength = Le16(p + 20);
    } else {
        pId->wMaxChannels = Le16(p + 8);
        pId->bIntelByteOrder = p[10];
        pId->byAddrDifference = p[11];
        pId->wParentAddrSize = Le16(p + 12);
        pId->wNodeNameLength = Le16(p + 14);
        pId->wDeviceNameLength = Le16(p + 16);
        pId->wVendorNameLength = Le16(p + 18);
        pId->ulTargetType = Le32(p + 20);
        pId->ulTargetId = Le32(p + 24);
        pId->ulTargetVersion = Le32(p + 28);
        pId->ulType = pId->ulTargetId;
    }
    if (pId->wVersion == 0x0400) {
        pId->ulFlags = Le32(p + 32);
        pId->bySerialNumberLength = p[36];
        pId->byOemDataLength = p[37];
        pId->byBlkDrvType = p[38];
        /* Bytes 39 to 47 must be zero, otherwise the package is refused. */
        if (p[39] != 0 || Le32(p + 40) != 0 || Le32(p + 44) != 0)
            return ERR_ROUTER_MALFORMED;
    }
    if (pId->wParentAddrSize > ROUTER_MAX_ADDR_COMPONENTS)
        return ERR_ROUTER_MALFORMED;
    if (!StringUnits(pId->wNodeNameLength, &node) || !StringUnits(pId->wDeviceNameLength, &dev))
        return ERR_ROUTER_MALFORMED;
    if (pId->wVersion != 0x0101 && !StringUnits(pId->wVendorNameLength, &vendor))
        return ERR_ROUTER_MALFORMED;
    if (pId->wVersion == 0x0400) {
        /* The cast makes a length of 255 wrap to 0, which is refused. The OEM data is added
           without a terminator: a serial number of 10 characters and 4 OEM bytes give 15. */
        serial = (RTS_UI8)(pId->bySerialNumberLength + 1u);
        if (serial == 0)
            return ERR_ROUTER_MALFORMED;
        serial += pId->byOemDataLength;
    }
    /* For version 0x0400 with 2 parent components, names of 3, 4 and 0 characters, a serial number
       of 5 and no OEM data this is 48 + 4 + 2 * (4 + 5 + 1) + 6 = 78. */
    total = fixed + 2u * pId->wParentAddrSize + 2u * (node + dev + vendor) + serial;
    /* The sizes must agree exactly, so both missing and surplus bytes are refused. The pointers
       set below therefore stay inside the package. */
    if (total != size)
        return ERR_ROUTER_MALFORMED;
    pId->pParent = p + fixed;
    pId->pNodeName = pId->pParent + 2u * pId->wParentAddrSize;
    pId->pDeviceName = pId->pNodeName + 2u * node;
    if (!WideStringOk(pId->pNodeName, pId->wNodeNameLength) || !WideStringOk(pId->pDeviceName, pId->wDeviceNameLength))
        return ERR_ROUTER_MALFORMED;
    /* pVendorName stays null for 0x0101 and pSerial for anything but 0x0400. The conversion uses
       these nulls to tell which parts a package has. */
    if (pId->wVersion != 0x0101) {
        pId->pVendorName = pId->pDeviceName + 2u * dev;
        if (!WideStringOk(pId->pVendorName, pId->wVendorNameLength))
            return ERR_ROUTER_MALFORMED;
    }
    if (pId->wVersion == 0x0400) {
        pId->pSerial = pId->pVendorName + 2u * vendor;
        if (!NarrowStringOk(pId->pSerial, pId->bySerialNumberLength))
            return ERR_ROUTER_MALFORMED;
        pId->pOem = pId->pSerial + pId->bySerialNumberLength + 1u;
    }
    return ERR_OK;
}

/* ---- writing a record ---- */

typedef struct
{
    RTS_UI8 *p;
    /* Bytes written so far, at no time more than max. */
    RTS_UI32 len;
    RTS_UI32 max;
    int bOverflow;
} NSWRITER;

static void PutBytes(NSWRITER *w, const void *pSrc, RTS_UI32 n)
{
    /* Compares with the room left because len + n could wrap: with max 10 and len 8, a piece of 4
       exceeds the 2 left. Once the flag is set, later pieces are skipped too, even if they would
       fit, so no record with a gap is built. */
    if (w->bOverflow || n > w->max - w->len) {
        w->bOverflow = 1;
        return;
    }
    if (n > 0)
        memcpy(w->p + w->len, pSrc, n);
    w->len += n;
}

/* A UTF-16LE string (null: an empty one) in host order, with its terminator. */
static void PutWide(NSWRITER *w, const RTS_UI8 *pLe, RTS_UI16 nChars)
{
    RTS_UI32 i;
    RTS_WCHAR c = 0;
    /* Goes through a local character, so neither the source nor the target has to be aligned for
       RTS_WCHAR. */
    for (i = 0; pLe != NULL && i < nChars; i++) {
        c = (RTS_WCHAR)Le16(pLe + 2 * i);
        PutBytes(w, &c, sizeof c);
    }
    c = 0;
    PutBytes(w, &c, sizeof c);
}

RTS_RESULT NSConvertIdentification(const NSIDENTIFICATION *pId, int nRecordVersion, const NODEADDRESS *pNode,
                                   void *pOut, RTS_UI32 ulOutSize)
{
    NSWRITER w = {(RTS_UI8 *)pOut, 0, ulOutSize, 0};
    const RTS_UI8 *pParent = pId->pParent;
    RTS_UI16 wParent = pId->wParentAddrSize;
    /* Parts the package does not have get length 0, so the lengths in the record match what is
       written after it. */
    RTS_UI16 wVendor = pId->pVendorName != NULL ? pId->wVendorNameLength : 0;
    RTS_UI8 bySerial = pId->pSerial != NULL ? pId->bySerialNumberLength : 0;
    RTS_UI8 byOem = pId->pSerial != NULL ? pId->byOemDataLength : 0;
    RTS_UI8 zero = 0;
    /* the node knows its depth below its parent better than the parent address it sent */
    if (nRecordVersion != 1 && (pId->wVersion == 0x0103 || pId->wVersion == 0x0400) && wParent != 0 &&
        pId->byAddrDifference != 0 && pNode != NULL) {
        /* A node address of 5 components and a difference of 2 give 3, so the first 3 components
           of the node's address become the parent. A difference above the node's length wraps, for
           example 1 - 3 to 254, fails the range test and leaves the parent from the package in
           use. */
        RTS_UI8 d = (RTS_UI8)(pNode->nLength - pId->byAddrDifference);
        if (d >= 1 && d <= 13) {
            pParent = (const RTS_UI8 *)pNode->address;
            wParent = d;
        }
    }
    if (nRecordVersion == 1) {
        NODEINFOPACKED r;
        memset(&r, 0, sizeof r);
        r.ulType = pId->ulType;
        r.wMaxChannels = pId->wMaxChannels;
        r.bIntelByteOrder = pId->bIntelByteOrder;
        r.wParentAddrSize = wParent;
        r.wNameLength = pId->wNodeNameLength;
        r.wTypeLength = pId->wDeviceNameLength;
        /* Copies only up to addrParent, because the parent address and the strings follow directly
           with their real lengths. */
        PutBytes(&w, &r, (RTS_UI32)offsetof(NODEINFOPACKED, addrParent));
    } else {
        NODEINFOPACKED3 r;
        memset(&r, 0, sizeof r);
        r.wMaxChannels = pId->wMaxChannels;
        r.bIntelByteOrder = pId->bIntelByteOrder;
        r.wParentAddrSize = wParent;
        r.wNodeNameLength = pId->wNodeNameLength;
        r.wDeviceNameLength = pId->wDeviceNameLength;
        r.wVendorNameLength = wVendor;
        r.ulTargetType = pId->ulTargetType;
        r.ulTargetId = pId->ulTargetId;
        r.ulTargetVersion = pId->ulTargetVersion;
        /* Only packages of version 0x0400 carry these fields; for older ones they stay zero in the
           third record. */
        if (pId->pSerial != NULL) {
            r.ulFlags = pId->ulFlags;
            r.bySerialNumberLength = bySerial;
            r.byOemDataLength = byOem;
            r.byBlkDrvType = pId->byBlkDrvType;
        }
        /* the second record is the third's prefix */
        PutBytes(&w, &r,
                 (RTS_UI32)(nRecordVersion == 2 ? offsetof(NODEINFOPACKED2, addrParent)
                                                : offsetof(NODEINFOPACKED3, addrParent)));
    }
    /* The order of the pieces is part of the format: a reader finds each one by adding up the
       lengths before it. */
    PutBytes(&w, pParent, 2u * wParent);
    PutWide(&w, pId->pNodeName, pId->wNodeNameLength);
    PutWide(&w, pId->pDeviceName, pId->wDeviceNameLength);
    if (nRecordVersion != 1)
        PutWide(&w, pId->pVendorName, wVendor);
    if (nRecordVersion == 3) {
        if (pId->pSerial != NULL) {
            /* The extra byte is the terminator, already checked in the package. */
            PutBytes(&w, pId->pSerial, bySerial + 1u);
            PutBytes(&w, pId->pOem, byOem);
        } else {
            /* A package without a serial number still gets the terminator of an empty one, so the
               third record has a string in that place in either case. */
            PutBytes(&w, &zero, 1);
        }
    }
    /* After an overflow the buffer holds only the pieces that fitted before it and must not be
       handed on. */
    return w.bOverflow ? ERR_BUFFERSIZE : ERR_OK;
}
