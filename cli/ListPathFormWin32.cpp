#include "cli/ListPathForm.h"

#include "app/AppArgs.h"
#include "engine/RelativePath.h"
#include "engine/SfvWriter.h"

namespace kavrin::cli {

bool ListPathForm(const std::wstring& listFolder, const std::wstring& file, std::wstring& form, std::wstring& whyNot)
{
    // As the creation run writes it: the long form's folder and name.
    std::wstring name, folder;
    CAppArgs::SplitLongPath(file, name, folder);
    form = SfvPathForm(listFolder, folder, name);
    if (IsSfvEncodable(form))
        return true;
    whyNot = L"a list cannot carry a name that is not valid Unicode";
    return false;
}

} // namespace kavrin::cli
