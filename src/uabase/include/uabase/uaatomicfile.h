#pragma once

#include <uabase/uastring.h>

#include <cstddef>
#include <functional>
#include <string>

// Whole-file writes that cannot be redirected or left half done: the content goes
// to a new file of a unique name beside the target (created exclusively, so never
// through a planted link), is flushed to disk and renamed over the target; the
// folder is flushed last. A link at the target itself is replaced, not followed.
// Writers of keys, certificates and project files use this, never fopen("w").
class UaAtomicFile
{
public:
    enum Access {
        OwnerOnly,  // 0600 from creation on: private keys
        Readable    // 0666 less the umask, as fopen creates: certificates, documents
    };

    // 0, or the errno of the step that failed. Up to the rename the target stays
    // unchanged and the temporary file is removed; a folder that cannot be flushed
    // after it is reported all the same. An empty name is EINVAL.
    static int replace(const UaString& fileName, const char* data, size_t length, Access access);

    // Removes the working files a crash left in folder: regular files named
    // <target>.<16 hex digits>~ not changed for olderThanSeconds. Returns how many.
    static int removeStale(const UaString& folder, unsigned olderThanSeconds);

    // The same in parts, for content too large to hold: begin makes the working file beside
    // the target, append writes to it, commit flushes it and renames it over the target. A
    // writer ended or destroyed before its commit removes its working file; the target stays.
    // Each returns 0 or an errno.
    class Writer
    {
    public:
        Writer() = default;
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        int begin(const UaString& fileName, Access access);
        int append(const char* data, size_t length);
        int commit();
        // Flushes the working file and gives it the target's name, as commit does, but keeps
        // it open: later appends go to the target, and ending the writer then only closes it.
        // For a file that goes on growing in place, a log. A failure ends the writer.
        int publish();
        void abort();
        bool isOpen() const { return m_fd >= 0; }
        // Begun and not yet given the target's name.
        bool hasWorkingFile() const { return !m_temporary.empty(); }

    private:
        int renameOverTarget();

        int m_fd = -1;
        std::string m_path;
        std::string m_temporary;
    };

    enum Step { Write, Rename };
    // Test seam: returning true fails the step with EIO, since tests run as root,
    // where permissions alone fail nothing. Write is asked before every write call
    // and once for empty content. An empty seam fails nothing.
    typedef std::function<bool(Step)> FaultSeam;
    static void setFaultSeam(const FaultSeam& seam);
};
