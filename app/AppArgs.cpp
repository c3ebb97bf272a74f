/*
 * Keeps one lazily created instance, which Release deletes and resets so that a later Instance
 * call creates a new one. The static helpers only forward to kavrin functions.
 */
#include "app/AppArgs.h"

#include "engine/FolderWalk.h"
#include "shell/FileTypeAssociation.h"
#include "shell/ProgramVersion.h"

CAppArgs* CAppArgs::s_pInstance = nullptr;

CAppArgs* CAppArgs::Instance()
{
    if (!s_pInstance)
        s_pInstance = new CAppArgs;
    return s_pInstance;
}

void CAppArgs::Release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

int CAppArgs::CountFiles(const std::wstring& path)
{
    return kavrin::CountFiles(path);
}

void CAppArgs::SplitLongPath(const std::wstring& path, std::wstring& name, std::wstring& folder)
{
    kavrin::SplitLongPath(path, name, folder);
}

void CAppArgs::AssociateFileType(const wchar_t* extension)
{
    // Starts from the stock SFV type names and replaces only the extension, so every other field
    // registered stays as kSfvFileType has it.
    kavrin::CFileTypeNames names = kavrin::kSfvFileType;
    names.extension = extension;
    kavrin::AssociateFileType(names);
}

std::wstring CAppArgs::GetProgramVersion()
{
    return kavrin::GetProgramVersion();
}
