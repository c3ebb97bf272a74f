// Names in a list from elsewhere that the program never looks up or opens: they would make it
// contact another computer or open a device (no file-system access).
#pragma once
#include <string_view>

namespace kavrin {

// Whether a name listed in an SFV file must be left alone. Such names are:
// - network paths ("\\server\share\...", also written with slashes), unless the list itself lies
//   on that same server share (sfvFolder is the list's folder);
// - device-namespace paths: "\\?\" and "\\.\" paths other than "\\?\X:\...", and the "\??\" prefix;
// - a reserved device name (CON, PRN, AUX, NUL, COM1-COM9, COM¹-COM³, LPT1-LPT9, LPT¹-LPT³, CONIN$,
//   CONOUT$) as any part of the path, with or without an extension, in any letter case.
bool IsUntrustedName(std::wstring_view name, std::wstring_view sfvFolder);

// Whether one part of a path (between separators) is a reserved device name.
bool IsReservedDeviceName(std::wstring_view part);

} // namespace kavrin
