// SFV reading never fails on any bytes, and everything it reports comes from the text. What was
// read, written again, reads back as the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/SfvReader.h"
#include "engine/SfvWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = kavrin::DecodeSfvBytes(bytes);
    const kavrin::SfvContent content = kavrin::ParseSfvText(text);
    for (const kavrin::SfvEntry& entry : content.entries) {
        if (text.find(entry.name) == std::wstring::npos || text.find(entry.checksum) == std::wstring::npos)
            std::abort();
        // The checksum text never holds a space and is never empty: a blank line is no entry, and
        // a line's trimmed text does not end with the space it is split at.
        if (entry.checksum.empty() || entry.checksum.find(L' ') != std::wstring::npos)
            std::abort();
        // A NUL ends the text of its line.
        if (entry.name.find(L'\0') != std::wstring::npos || entry.checksum.find(L'\0') != std::wstring::npos)
            std::abort();
    }
    if (!content.comments.empty() && content.comments.front() != L';')
        std::abort();
    if (content.comments.find(L'\0') != std::wstring::npos)
        std::abort();
    // A text that begins with U+FEFF would lose it as a byte-order mark; one with a surrogate
    // outside a pair cannot be written.
    std::string written;
    if (!text.empty() && text.front() == 0xFEFF)
        return 0;
    if (kavrin::EncodeSfvText(text, written) && kavrin::DecodeSfvBytes(written) != text)
        std::abort();
    return 0;
}
