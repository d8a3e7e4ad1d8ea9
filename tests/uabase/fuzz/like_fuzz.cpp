// Input: text, a zero byte, pattern.
#include <uabase/uastring.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without a zero byte the whole input is the text and the pattern is empty; "ab", zero, "a%"
    // gives text "ab" and pattern "a%".
    const size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    const std::string pattern = split == std::string::npos ? std::string() : input.substr(split + 1);
    const UaString t(text.c_str());
    const UaString p(pattern.c_str());
    const bool valid = UaString::checkLikePattern(p);
    const bool matches = t.like(p);
    // Empty text with an empty pattern is exempt: it may match even if the check rejects the
    // pattern.
    if (matches && !valid && !(t.size() == 0 && p.size() == 0))
        std::abort();  // an invalid pattern never matches
    return 0;
}
