// Just enough JSON for tests: values parsed into a tree.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // strings as UTF-8; a lone \udcXX escape as the byte XX (a POSIX name's byte)
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
    const JsonValue& operator[](const std::string& key) const;
    bool IsNull() const { return type == Type::Null; }
};

// Parses one JSON text; false when it is not valid JSON or has anything after the value.
bool ParseJson(const std::string& text, JsonValue& value);

} // namespace test
