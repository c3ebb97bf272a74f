/*
 * Builds the backslashed form a list uses for a file from slash-separated absolute POSIX paths.
 * Both paths are split into components and the leading folders they share are counted. The file's
 * other folders and its name are checked against what a list can carry. The form is then the bare
 * name, a ".\" path down, or ".." steps up followed by the path down.
 */
#include "cli/ListPathForm.h"

#include <vector>

#include "engine/NativeName.h"

namespace kavrin::cli {

namespace {

std::vector<std::wstring> Components(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    // The <= takes the text after the last slash. Empty components from "//" or from a leading or
    // trailing slash are skipped, so "/a//b/" gives a and b.
    while (at <= path.size()) {
        std::size_t slash = path.find(L'/', at);
        if (slash == std::wstring::npos)
            slash = path.size();
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

bool Carried(const std::wstring& component, std::wstring& whyNot)
{
    if (component.find(L'\\') != std::wstring::npos)
        whyNot = L"a list cannot carry a backslash in a name";
    else if (component.find_first_of(L"\r\n") != std::wstring::npos)
        whyNot = L"a list cannot carry a line break in a name";
    else if (!IsValidUnicodeName(component))
        whyNot = L"a list cannot carry a name that is not UTF-8";
    else
        return true;
    return false;
}

bool StartsWithBlankOrSemicolon(const std::wstring& name)
{
    if (name.empty())
        return false;
    const wchar_t c = name[0];
    // Blanks are space, tab through CR, and no-break space.
    return c == L';' || c == L' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0;
}

} // namespace

bool ListPathForm(const std::wstring& listFolder, const std::wstring& file, std::wstring& form, std::wstring& whyNot)
{
    const std::vector<std::wstring> from = Components(listFolder);
    std::vector<std::wstring> to = Components(file);
    if (to.empty()) {
        whyNot = L"no name";
        return false;
    }
    const std::wstring name = to.back();
    to.pop_back();
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    // Folders shared with listFolder are not checked, since they do not appear in the form.
    for (std::size_t i = common; i < to.size(); ++i)
        if (!Carried(to[i], whyNot))
            return false;
    if (!Carried(name, whyNot))
        return false;
    // The file sits in listFolder itself: /l/f gives "f", and /l/;f gives ".\;f".
    if (common == from.size() && common == to.size()) {
        form = StartsWithBlankOrSemicolon(name) ? L".\\" + name : name;
        return true;
    }
    form.clear();
    if (common == from.size()) {
        form = L".";
    } else {
        // From folder /l/x/y to file /l/z/f: common is 1, the loop writes "..\..", and the lines
        // below add "\z" and "\f".
        for (std::size_t i = common; i < from.size(); ++i)
            form += (i > common ? L"\\.." : L"..");
    }
    for (std::size_t i = common; i < to.size(); ++i)
        form += L"\\" + to[i];
    form += L"\\" + name;
    return true;
}

} // namespace kavrin::cli
