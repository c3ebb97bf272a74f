/*
 * Passes the engine's untrusted-name check through to the command line unchanged.
 */
#include "cli/UntrustedName.h"

#include "engine/UntrustedName.h"

namespace kavrin::cli {

bool IsUntrustedListedName(std::wstring_view name, std::wstring_view listFolder)
{
    return IsUntrustedName(name, listFolder);
}

} // namespace kavrin::cli
