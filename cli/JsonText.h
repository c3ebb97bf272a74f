// Text as a JSON string.
#pragma once
#include <string>
#include <string_view>

namespace kavrin::cli {

// text quoted for JSON: quote, backslash and control characters escaped, and every unit that is
// not part of a valid character (a lone surrogate, which stands for a byte that is not UTF-8 in
// a POSIX name) written as its \uXXXX escape, so no name is ever dropped.
std::wstring JsonString(std::wstring_view text);

} // namespace kavrin::cli
