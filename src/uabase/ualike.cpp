// Matching against patterns of the OPC UA Like operator.

#include <uabase/uastring.h>

#include <string>
#include <vector>

namespace {

// One element of a parsed pattern.
struct UaLikePatternElement
{
    enum Kind { Literal = 0, AnyRun = 1, ExactlyOne = 2, InSet = 3, NotInSet = 4 };
    Kind kind;
    std::string text;                 // literal bytes
    std::vector<std::string> members; // set members, one character each
};

bool isRangeChar(char a, char b)
{
    return (a >= '0' && a <= '9' && b >= '0' && b <= '9') || (a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z') ||
           (a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z');
}

// Parses pattern; elements may be null to check the syntax only.
bool parsePattern(const char* p, int n, std::vector<UaLikePatternElement>* elements)
{
    std::vector<UaLikePatternElement> local;
    std::vector<UaLikePatternElement>& out = elements ? *elements : local;
    out.clear();
    bool escape = false;
    bool inSet = false;
    bool negated = false;
    bool afterRange = false;
    std::string pending;
    std::vector<std::string> members;

    auto flush = [&] {
        if (!pending.empty()) {
            out.push_back({UaLikePatternElement::Literal, pending, {}});
            pending.clear();
        }
    };
    auto addLiteral = [&](const std::string& c) {
        if (inSet)
            members.push_back(c);
        else
            pending += c;
    };

    int pos = 0;
    while (pos < n) {
        UaUtf8Char ch = UaUtf8Char::decode(p + pos, n - pos);
        if (!ch.isValid())
            return false;
        pos += ch.count();
        const std::string bytes(ch.bytes(), static_cast<size_t>(ch.count()));
        const char c = ch.count() == 1 ? bytes[0] : '\0';
        const bool wasAfterRange = afterRange;
        afterRange = false;

        if (ch.count() == 1 && c == '\\') {
            if (escape) {
                addLiteral("\\");
                escape = false;
            } else {
                escape = true;
            }
        } else if (ch.count() == 1 && (c == '%' || c == '_')) {
            if (escape || inSet) {
                addLiteral(bytes);
                escape = false;
            } else {
                flush();
                if (c == '_')
                    out.push_back({UaLikePatternElement::ExactlyOne, {}, {}});
                else if (out.empty() || out.back().kind != UaLikePatternElement::AnyRun)
                    out.push_back({UaLikePatternElement::AnyRun, {}, {}});
            }
        } else if (ch.count() == 1 && c == '[') {
            if (escape) {
                addLiteral(bytes);
                escape = false;
            } else if (inSet) {
                return false;
            } else {
                flush();
                inSet = true;
                negated = false;
                members.clear();
                if (pos >= n)
                    return false;
                if (p[pos] == '^') {
                    negated = true;
                    ++pos;
                    if (pos >= n)
                        return false;
                }
            }
        } else if (ch.count() == 1 && c == ']') {
            if (escape) {
                addLiteral(bytes);
                escape = false;
            } else if (!inSet || members.empty()) {
                return false;
            } else {
                out.push_back({negated ? UaLikePatternElement::NotInSet : UaLikePatternElement::InSet, {}, members});
                members.clear();
                inSet = false;
            }
        } else if (ch.count() == 1 && c == '-') {
            if (escape) {
                addLiteral(bytes);
                escape = false;
            } else if (inSet && !members.empty()) {
                if (wasAfterRange || pos >= n)
                    return false;
                UaUtf8Char endCh = UaUtf8Char::decode(p + pos, n - pos);
                if (endCh.count() != 1 || members.back().size() != 1)
                    return false;
                pos += 1;
                const char start = members.back()[0];
                const char end = endCh.bytes()[0];
                if (!(start < end) || !isRangeChar(start, end))
                    return false;
                for (char x = static_cast<char>(start + 1); x <= end; ++x)
                    members.push_back(std::string(1, x));
                afterRange = true;
            } else {
                addLiteral(bytes);
            }
        } else {
            if (escape)
                return false;  // only the special characters may be escaped
            addLiteral(bytes);
        }
    }
    if (escape || inSet)
        return false;
    flush();
    return true;
}

bool startsWith(const char* s, int n, int pos, const std::string& text)
{
    if (n - pos < static_cast<int>(text.size()))
        return false;
    return text.compare(0, text.size(), s + pos, text.size()) == 0;
}

} // namespace

bool UaString::checkLikePattern(const UaString& pattern)
{
    return parsePattern(pattern.toUtf8(), pattern.size(), nullptr);
}

bool UaString::like(const UaString& pattern) const
{
    const char* s = toUtf8();
    const int n = size();
    if (n == 0 && pattern.size() == 0)
        return true;
    std::vector<UaLikePatternElement> elements;
    if (!parsePattern(pattern.toUtf8(), pattern.size(), &elements) || elements.empty())
        return false;

    const size_t count = elements.size();
    size_t e = 0;
    int p = 0;
    long backtrack = -1;  // index of the last any-run element met
    int resume = 0;

    // Mismatch handling: retry one character further after the backtrack point.
    auto retry = [&]() -> bool {
        if (backtrack < 0)
            return false;
        UaUtf8Char c = UaUtf8Char::decode(s + resume, n - resume);
        if (!c.isValid())
            return false;
        resume += c.count();
        p = resume;
        e = static_cast<size_t>(backtrack) + 1;
        return e < count;
    };

    for (;;) {
        if (e >= count) {
            if (p >= n)
                return true;
            if (!retry())
                return false;
            continue;
        }
        const UaLikePatternElement& el = elements[e];
        if (el.kind == UaLikePatternElement::AnyRun) {
            if (e + 1 == count)
                return true;
            backtrack = static_cast<long>(e);
            resume = p;
            ++e;
            continue;
        }
        if (p >= n)
            return false;
        UaUtf8Char c = UaUtf8Char::decode(s + p, n - p);
        if (!c.isValid())
            return false;
        bool matched = false;
        switch (el.kind) {
        case UaLikePatternElement::Literal:
            matched = startsWith(s, n, p, el.text);
            if (matched)
                p += static_cast<int>(el.text.size());
            break;
        case UaLikePatternElement::ExactlyOne:
            matched = true;
            p += c.count();
            break;
        case UaLikePatternElement::InSet:
        case UaLikePatternElement::NotInSet: {
            const std::string cur(c.bytes(), static_cast<size_t>(c.count()));
            bool found = false;
            for (const std::string& m : el.members) {
                if (m == cur) {
                    found = true;
                    break;
                }
            }
            matched = found == (el.kind == UaLikePatternElement::InSet);
            if (matched)
                p += c.count();
            break;
        }
        default:
            break;
        }
        if (matched) {
            ++e;
        } else if (!retry()) {
            return false;
        }
    }
}
