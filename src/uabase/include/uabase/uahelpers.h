#pragma once

// Small shared helpers of the base layer.

#include <uastack/opcua.h>

int getErrno();
void setErrno(int value);

// Days since 1899-12-30 00:00, the fraction being the time of day; linear on both sides.
double dateTimeToOleDate(const OpcUa_DateTime& value);
OpcUa_DateTime oleDateToDateTime(const double& value);

// Milliseconds from from to to, computed in 64 bits; 0x7FFFFFFF when the distance
// does not fit a signed 32-bit count.
int dateTimeDiffMsec(OpcUa_DateTime from, OpcUa_DateTime to);

// Appends text to buffer's zero-terminated content, never writing past bufferSize bytes.
void appendToBuffer(char* buffer, const char* text, unsigned bufferSize);
// Copies at most bufferSize - 1 characters and a terminator; returns the count copied.
int copyToBuffer(char* buffer, const char* text, unsigned bufferSize);
