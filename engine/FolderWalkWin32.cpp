// What the creation run and the Create dialog take from the walk on Windows: the count of one
// item, and the long form of a path cut into folder and name.
#include <windows.h>

#include "engine/FolderWalk.h"
#include "engine/PathText.h"
#include "win/FilePath.h"

int kavrin::CountFiles(const std::wstring& path)
{
    return kavrin::CFolderWalk().Count(path);
}

void kavrin::SplitLongPath(const std::wstring& path, std::wstring& name, std::wstring& folder)
{
    std::wstring full = path;
    // A long path is asked for behind "\\?\", and its long form comes back behind it; a short one
    // is asked for as it was given, relative or not.
    const std::wstring extended = win::FileSystemPath(path);
    const std::wstring& query = extended.size() >= kavrin::kClassicPathLimit ? extended : path;
    DWORD needed = ::GetLongPathNameW(query.c_str(), nullptr, 0);
    for (int attempt = 0; attempt < 4 && needed > 0; ++attempt) {
        std::wstring longPath(needed, L'\0');
        const DWORD length = ::GetLongPathNameW(query.c_str(), longPath.data(), needed);
        if (length == 0)
            break;
        if (length < needed) {
            longPath.resize(length);
            full = kavrin::WithoutExtendedPrefix(longPath);
            break;
        }
        needed = length;
    }
    const auto slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        name = full;
        folder.clear();
        return;
    }
    name = full.substr(slash + 1);
    folder = full.substr(0, slash);
    if (!folder.empty() && folder.back() == L':')
        folder += L'\\';
}
