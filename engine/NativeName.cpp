/*
 * Converts file names between bytes and wide text so that each one survives the round trip. Bytes
 * that form a UTF-8 sequence become their character, and any other byte becomes U+DC00 plus the
 * byte. The reverse turns U+DC80..U+DCFF back into single bytes.
 */
#include "engine/NativeName.h"

#include "engine/UnicodeText.h"

namespace kavrin {

std::wstring WideFromNativeName(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t cp = 0;
        if (DecodeUtf8Sequence(bytes, at, cp)) {
            AppendCodePoint(text, cp);
            continue;
        }
        // For example, a byte 0xE9 that begins no sequence gives U+DCE9, which NativeNameFromWide
        // turns back into 0xE9.
        text.push_back(static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(bytes[at])));
        ++at;
    }
    return text;
}

std::string NativeNameFromWide(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t cp = NextCodePoint(text, at);
        // Other lone surrogates and code points that are not scalar values are written as U+FFFD,
        // so they do not come back as they were.
        if (cp >= 0xDC80 && cp <= 0xDCFF)
            bytes.push_back(static_cast<char>(cp - 0xDC00));
        else if (IsScalarValue(cp))
            AppendUtf8(bytes, cp);
        else
            AppendUtf8(bytes, 0xFFFD);
    }
    return bytes;
}

bool IsValidUnicodeName(std::wstring_view text)
{
    std::size_t at = 0;
    while (at < text.size())
        if (!IsScalarValue(NextCodePoint(text, at)))
            return false;
    return true;
}

} // namespace kavrin
