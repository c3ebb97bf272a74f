#include "cli/MiniJson.h"

#include <cstdlib>

namespace test {

namespace {

class CParser {
public:
    explicit CParser(const std::string& text) : m_text(text) {}
    // True only when one value parses and only whitespace follows it; on false the tree keeps
    // whatever was parsed before the failure.
    bool Document(JsonValue& value)
    {
        if (!Value(value))
            return false;
        Space();
        return m_at == m_text.size();
    }

private:
    void Space()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    // The cursor moves past word only on a match; compare clamps its count to what is left, so a
    // short tail fails without reading beyond the text.
    bool Literal(const char* word)
    {
        const std::string w = word;
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }
    // The byte count depends on the range of cp: 0xE9 is below 0x800, so it gives 0xC0|3 = 0xC3
    // and then 0x80|0x29 = 0xA9.
    static void AppendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool Hex4(unsigned& unit)
    {
        if (m_at + 4 > m_text.size())
            return false;
        unit = static_cast<unsigned>(std::strtoul(m_text.substr(m_at, 4).c_str(), nullptr, 16));
        m_at += 4;
        return true;
    }
    // Starts on the opening quote and ends just past the closing one; running out of text, a raw
    // character below 0x20 or an unknown escape fails.
    bool String(std::string& out)
    {
        if (m_text[m_at] != '"')
            return false;
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned unit = 0;
                if (!Hex4(unit))
                    return false;
                if (unit >= 0xD800 && unit <= 0xDBFF && m_text.compare(m_at, 2, "\\u") == 0) {
                    m_at += 2;
                    unsigned low = 0;
                    if (!Hex4(low))
                        return false;
                    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
                    out += static_cast<char>(unit - 0xDC00);
                } else {
                    AppendUtf8(out, unit);
                }
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
    bool Value(JsonValue& value)
    {
        Space();
        if (m_at >= m_text.size())
            return false;
        const char c = m_text[m_at];
        if (c == '{') {
            value.type = JsonValue::Type::Object;
            ++m_at;
            Space();
            if (m_at < m_text.size() && m_text[m_at] == '}')
                return ++m_at, true;
            for (;;) {
                Space();
                std::string key;
                if (m_at >= m_text.size() || !String(key))
                    return false;
                Space();
                if (m_at >= m_text.size() || m_text[m_at++] != ':')
                    return false;
                // members[key] adds a new entry, or parses again into the existing entry when the
                // key repeats.
                if (!Value(value.members[key]))
                    return false;
                Space();
                if (m_at >= m_text.size())
                    return false;
                if (m_text[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                return m_text[m_at++] == '}';
            }
        }
        if (c == '[') {
            value.type = JsonValue::Type::Array;
            ++m_at;
            Space();
            if (m_at < m_text.size() && m_text[m_at] == ']')
                return ++m_at, true;
            for (;;) {
                // The item is added first, so the recursive call writes straight into its place in
                // the vector.
                value.items.emplace_back();
                if (!Value(value.items.back()))
                    return false;
                Space();
                if (m_at >= m_text.size())
                    return false;
                if (m_text[m_at] == ',') {
                    ++m_at;
                    continue;
                }
                return m_text[m_at++] == ']';
            }
        }
        if (c == '"') {
            value.type = JsonValue::Type::String;
            return String(value.text);
        }
        if (Literal("null"))
            return value.type = JsonValue::Type::Null, true;
        if (Literal("true"))
            return value.type = JsonValue::Type::Bool, value.boolean = true, true;
        // boolean keeps its default of false.
        if (Literal("false"))
            return value.type = JsonValue::Type::Bool, true;
        // Anything else must be a number. strtod stops at c_str's terminating null at the latest,
        // and m_at then moves to where strtod stopped.
        char* end = nullptr;
        value.number = std::strtod(m_text.c_str() + m_at, &end);
        if (end == m_text.c_str() + m_at)
            return false;
        value.type = JsonValue::Type::Number;
        m_at = static_cast<std::size_t>(end - m_text.c_str());
        return true;
    }

    // The caller's text must outlive the parser.
    const std::string& m_text;
    std::size_t m_at = 0;
};

} // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const
{
    // Shared by every lookup that misses, so lookups can be chained on absent keys without adding
    // members.
    static const JsonValue none;
    const auto found = members.find(key);
    return found == members.end() ? none : found->second;
}

bool ParseJson(const std::string& text, JsonValue& value)
{
    // Cleared first, so members and items from an earlier parse into value do not remain.
    value = {};
    return CParser(text).Document(value);
}

} // namespace test
