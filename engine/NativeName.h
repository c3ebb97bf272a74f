// File names as a POSIX kernel keeps them (bytes, usually UTF-8) and as the engine keeps them
// (wide text), both ways without loss.
#pragma once
#include <string>
#include <string_view>

namespace kavrin {

// Bytes to text: UTF-8 sequences to their characters; every byte that is not part of one to the
// lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which no valid UTF-8 can give.
std::wstring WideFromNativeName(std::string_view bytes);

// The inverse of WideFromNativeName: U+DC80..U+DCFF back to their bytes, other characters as UTF-8.
std::string NativeNameFromWide(std::wstring_view text);

// Whether text came from bytes that are valid UTF-8 (it holds no surrogate outside a pair).
bool IsValidUnicodeName(std::wstring_view text);

} // namespace kavrin
