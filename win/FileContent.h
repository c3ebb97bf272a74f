// A file's content as a whole: read at once, and replaced so that a failure never costs the file
// that was there.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace win {

// Reads the whole file (at any length of its path, others may read and write it meanwhile);
// false when it cannot be opened or read to its end.
bool ReadFileContent(const std::wstring& path, std::string& bytes);

// Writes bytes to a new temporary file beside path and moves it over path, the move written
// through, once every byte is on the disk and stillWanted (when given) agrees. A read-only path is
// refused. False on any failure; the temporary file is then deleted and path stays as it was.
bool ReplaceFileContent(const std::wstring& path, std::string_view bytes,
                        const std::function<bool()>& stillWanted = {});

} // namespace win
