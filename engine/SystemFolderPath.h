// The system folder as a 32-bit program on 64-bit Windows must name it to reach the real one
// (no file-system access).
#pragma once
#include <string>
#include <string_view>

namespace kavrin {

// A 32-bit program on 64-bit Windows that opens windowsFolder\System32\... is silently given
// windowsFolder\SysWOW64\... instead; the alias windowsFolder\Sysnative reaches the real folder.
// Returns fullPath with its windowsFolder\System32 part (any letter case, also behind "\\?\")
// replaced by windowsFolder\Sysnative; any other path, and every path when windowsFolder is
// empty (no redirection), as it is.
std::wstring WithoutSystem32Redirection(std::wstring_view fullPath, std::wstring_view windowsFolder);

} // namespace kavrin
