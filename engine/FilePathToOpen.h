// The path by which the runs and the load reach a listed file.
#pragma once
#include <string>

namespace kavrin {

// The full path of path as the file functions take it: at any length (behind "\\?\" when too long
// for MAX_PATH) and, in a 32-bit program on 64-bit Windows, with the Windows folder's System32
// named through its Sysnative alias, so that the real system files are read, not SysWOW64's.
std::wstring FilePathToOpen(const std::wstring& path);

// The Windows folder whose System32 is redirected for this process, or empty when nothing is
// redirected (a 32-bit system, or Wine's 32-bit prefix). Found once, at the first call.
const std::wstring& RedirectedWindowsFolder();

// Makes the process behave as a 32-bit program on 64-bit Windows whose Windows folder is folder
// (empty: as one without redirection). For tests, where Wine shows no redirection.
void SetRedirectedWindowsFolder(std::wstring folder);

} // namespace kavrin
