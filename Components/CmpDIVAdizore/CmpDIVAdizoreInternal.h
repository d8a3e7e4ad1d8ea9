/* CmpDIVAdizoreInternal.h: what the handler's own files share. */
#pragma once

/* 3.5.17.20, the four numbers as bytes, most significant first. */
#define DIVADIZORE_VERSION 0x03051114u
#define DIVADIZORE_VERSION_TEXT "3.5.17.20"
