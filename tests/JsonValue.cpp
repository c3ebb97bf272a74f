/*
 * Parses UTF-8 JSON text into CJsonValue trees by recursive descent. ParseDocument takes one value
 * and then accepts only trailing whitespace. ParseValue picks the kind from the first character,
 * and strings are decoded to wide text while object keys are encoded back to UTF-8 through Utf8Of.
 * Lookup by key scans the members in file order.
 */
#include "JsonValue.h"

#include <cstdlib>

#include "engine/UnicodeText.h"

namespace test {

namespace {

class CJsonParser {
public:
    explicit CJsonParser(std::string_view text) : m_text(text) {}

    bool ParseDocument(CJsonValue& value)
    {
        if (!ParseValue(value, 0))
            return false;
        SkipSpace();
        return m_at == m_text.size();
    }

private:
    // Depth 0 is the document's own value, so up to 65 nested levels are accepted before
    // ParseValue stops recursing.
    static constexpr int kMaxDepth = 64;

    void SkipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n'
                                        || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Skips whitespace before matching, so callers can test for punctuation between tokens
    // directly. On a mismatch the position is left after the skipped whitespace.
    bool Take(char c)
    {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Matches exact bytes at the current position without skipping whitespace. substr clamps at
    // the end, so a short tail simply fails.
    bool TakeWord(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // Reads exactly four hex digits, most significant first: "00e9" gives 0xE9. The position has
    // already moved on a failure, which is why the surrogate-pair path saves and restores it.
    bool ParseHex4(char32_t& unit)
    {
        if (m_text.size() - m_at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<char32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Appends to out without clearing it. Raw bytes below 0x20 are rejected. Other unescaped bytes
    // are decoded as one UTF-8 sequence starting at m_at, and only that decoder moves the position
    // on this path.
    bool ParseString(std::wstring& out)
    {
        if (!Take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                char32_t cp = 0;
                if (!kavrin::DecodeUtf8Sequence(m_text, m_at, cp))
                    return false;
                kavrin::AppendCodePoint(out, cp);
                continue;
            }
            if (++m_at >= m_text.size())
                return false;
            const char escape = m_text[m_at++];
            char32_t cp = 0;
            switch (escape) {
            case '"': cp = U'"'; break;
            case '\\': cp = U'\\'; break;
            case '/': cp = U'/'; break;
            case 'b': cp = U'\b'; break;
            case 'f': cp = U'\f'; break;
            case 'n': cp = U'\n'; break;
            case 'r': cp = U'\r'; break;
            case 't': cp = U'\t'; break;
            case 'u':
                if (!ParseHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && m_text.substr(m_at, 2) == "\\u") {
                    const std::size_t back = m_at;
                    m_at += 2;
                    char32_t low = 0;
                    if (ParseHex4(low) && low >= 0xDC00 && low <= 0xDFFF)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_at = back;
                }
                break;
            default:
                return false;
            }
            kavrin::AppendCodePoint(out, cp);
        }
        return false;
    }

    // Takes the longest run of sign, digit, dot and exponent characters, copied into a std::string
    // because strtod needs a terminated string. The number is accepted only if strtod consumes the
    // whole run, so "1.2.3" fails.
    bool ParseNumber(double& out)
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::string_view("+-0123456789.eE").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        if (m_at == start)
            return false;
        const std::string digits(m_text.substr(start, m_at - start));
        char* end = nullptr;
        out = std::strtod(digits.c_str(), &end);
        return end == digits.c_str() + digits.size();
    }

    // Members and items are appended in order, and duplicate keys stay as separate members, so
    // operator[] finds the first. "null" leaves the default Null kind, and anything unmatched is
    // tried as a number.
    bool ParseValue(CJsonValue& value, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        SkipSpace();
        if (m_at >= m_text.size())
            return false;
        const char c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            value.kind = CJsonValue::Kind::Object;
            if (Take('}'))
                return true;
            do {
                std::wstring key;
                CJsonValue member;
                if (!ParseString(key) || !Take(':') || !ParseValue(member, depth + 1))
                    return false;
                value.members.emplace_back(Utf8Of(key), std::move(member));
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++m_at;
            value.kind = CJsonValue::Kind::Array;
            if (Take(']'))
                return true;
            do {
                CJsonValue item;
                if (!ParseValue(item, depth + 1))
                    return false;
                value.items.push_back(std::move(item));
            } while (Take(','));
            return Take(']');
        }
        if (c == '"') {
            value.kind = CJsonValue::Kind::String;
            return ParseString(value.text);
        }
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = CJsonValue::Kind::Bool;
            // c still holds the first character, so it tells true from false after TakeWord has
            // moved on.
            value.boolean = c == 't';
            return true;
        }
        if (TakeWord("null"))
            return true;
        value.kind = CJsonValue::Kind::Number;
        return ParseNumber(value.number);
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

// The static kNull gives a missing key a reference that stays valid, so chained lookups such as
// json["a"]["b"] keep yielding null.
const CJsonValue& CJsonValue::operator[](std::string_view key) const
{
    static const CJsonValue kNull;
    for (const auto& [name, value] : members)
        if (name == key)
            return value;
    return kNull;
}

// Nothing is returned for empty text, trailing non-space text, malformed values or nesting past
// the depth limit.
std::optional<CJsonValue> ParseJson(std::string_view text)
{
    CJsonValue value;
    CJsonParser parser(text);
    if (!parser.ParseDocument(value))
        return std::nullopt;
    return value;
}

// NextCodePoint moves at forward, so the loop has no increment of its own. Each code point is
// encoded by AppendUtf8.
std::string Utf8Of(const std::wstring& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();)
        kavrin::AppendUtf8(out, kavrin::NextCodePoint(text, at));
    return out;
}

} // namespace test
