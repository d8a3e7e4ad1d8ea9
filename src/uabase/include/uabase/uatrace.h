#pragma once

#include <uabase/uastring.h>

#include <cstdarg>
#include <vector>

// Receives trace lines; implemented by the application. Called with the trace
// mutex held, on whatever thread writes the line.
class UaTraceHook
{
public:
    virtual ~UaTraceHook() {}
    // The message without time stamp or line end; reserved is passed through (0).
    virtual void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved) = 0;
};

// The SDK's process-wide trace: levels 1 Errors, 2 Warning, 3 Info, 4 InterfaceCall,
// 5 CtorDtor, 6 ProgramFlow, 7 Data. Lines go to the hooks, a rotated trace file
// (or a bounded buffer until one is open) and, for levels 1-3, an error file.
class UaTrace
{
public:
    UaTrace() {}
    virtual ~UaTrace() {}

    enum TraceLevel { Errors = 1, Warning = 2, Info = 3, InterfaceCall = 4, CtorDtor = 5, ProgramFlow = 6, Data = 7 };

    // Rotates fileName into its backups and opens it fresh. 0, or -1 when a trace
    // file is open already or the file cannot be opened (the level then stays).
    static OpcUa_Int32 initTrace(OpcUa_Int32 level, OpcUa_UInt32 maxEntries, OpcUa_UInt32 backupCount,
                                 const UaString& fileName, const UaString& applicationName);
    // Changes level and limits; another name closes the file and truncates the new one.
    static OpcUa_Int32 changeTrace(OpcUa_Int32 level, OpcUa_UInt32 maxEntries, OpcUa_UInt32 backupCount,
                                   const UaString& fileName);
    // Moves an existing file to the name + ".bak" and opens it fresh.
    static OpcUa_Int32 initErrorTrace(const UaString& errorFileName, const UaString& applicationName);
    // Closes both files and forgets names, header and buffered lines. No other
    // thread may be inside a trace call.
    static void closeTrace();

    static void setProductVersion(const UaString& version);
    static void addHeaderLine(const UaString& line);
    // Hooks stay owned by the caller; null removes one.
    static void setTraceHook(UaTraceHook* hook);
    static void setErrorTraceHook(UaTraceHook* hook);
    static void setLocalTimeStamps(OpcUa_Boolean on);
    static void setDateInTimeStamps(OpcUa_Boolean on);
    static void setNoFlush(OpcUa_Boolean on);
    static OpcUa_Boolean noFlush();
    static void setHookOnly(OpcUa_Boolean on);
    static OpcUa_Boolean hookOnly();
    // Keeps lines in memory while no trace file is open; they follow the header of
    // the next file opened. Switching off drops them.
    static void setBufferedTrace(OpcUa_Boolean enable, OpcUa_Int32 level);
    // At least 10.
    static void setMaxBufferedLines(OpcUa_UInt32 maxLines);
    static void clearBufferedTrace();
    static std::vector<UaString> bufferedTrace();
    static void flushTrace();
    static OpcUa_Int32 getTraceLevel();
    static bool isTraceActive();

    // Levels 1-3 are always formatted, for the error hook.
    static void traceError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Levels 4-7 cost one comparison while the level is below them.
    static void traceInterfaceCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceCtorDtor(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceProgramFlow(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceData(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Formats into 1900 bytes (longer messages are cut) and writes.
    static void traceFormatted(OpcUa_Int32 level, const char* format, va_list args);
    // Writes one line; a forced line passes the level tests of the trace hook and
    // the trace file.
    static void writeTrace(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved, OpcUa_Boolean forced);

    // The name of backup n of a trace file name.
    static UaString backupFileName(const UaString& fileName, OpcUa_UInt32 n);
};
