// Names a list may hold that are never looked up: they would reach another computer or a device.
#pragma once
#include <string_view>

namespace kavrin::cli {

// UNC names (also written with slashes) other than on the share the list itself lies on;
// "\\?\" and "\\.\" names other than "\\?\X:\..."; the "\??\" prefix; and the reserved device
// names (CON, NUL, AUX, PRN, COM1-COM9, COM¹-COM³, LPT1-LPT9, LPT¹-LPT³, CONIN$, CONOUT$), with
// or without an extension, as any component.
bool IsUntrustedListedName(std::wstring_view name, std::wstring_view listFolder);

} // namespace kavrin::cli
