// The path of a file as a list written by the command line names it.
#pragma once
#include <string>

namespace kavrin::cli {

// The path of file (absolute) as a list kept in listFolder (absolute) writes it, with backslashes
// as every list does: the bare name in the same folder (behind ".\" when it begins with ";" or
// white space), otherwise relative to listFolder (".\sub\name", "..\name"), otherwise absolute.
// False, with the reason, when a list cannot carry the name: a backslash, CR or LF in a name, or
// a name that is not valid Unicode.
bool ListPathForm(const std::wstring& listFolder, const std::wstring& file, std::wstring& form, std::wstring& whyNot);

} // namespace kavrin::cli
