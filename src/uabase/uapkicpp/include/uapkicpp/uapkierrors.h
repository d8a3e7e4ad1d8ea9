#pragma once

#include <list>
#include <utility>
#include <uabase/uastring.h>

// The error texts of one PKI value: the last ten, oldest first. Never copied
// with the value that holds it.
class UaPkiErrorList
{
public:
    enum { MaxErrors = 10 };

    void addError(const UaString& text);
    // Moves every entry of this thread's OpenSSL error queue in, oldest first.
    void addOpenSslErrors();
    std::list<UaString> getErrors() const { return m_errors; }
    void clear() { m_errors.clear(); }

private:
    void trim();
    std::list<UaString> m_errors;
};
