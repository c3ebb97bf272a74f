// A small reader of JSON text, for test data kept as JSON.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test {

struct CJsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;  // exact for integers up to 2^53
    std::wstring text;  // a string, its escapes and UTF-8 decoded
    std::vector<CJsonValue> items;
    std::vector<std::pair<std::string, CJsonValue>> members;  // in file order; keys as their UTF-8 bytes

    // The member named key, or a null value when there is none (or this is no object).
    const CJsonValue& operator[](std::string_view key) const;
    bool IsNull() const { return kind == Kind::Null; }
};

// The value of UTF-8 JSON text, or nothing when the text is not one well-formed value.
std::optional<CJsonValue> ParseJson(std::string_view text);

// The bytes of a string value as UTF-8.
std::string Utf8Of(const std::wstring& text);

} // namespace test
