#include "engine/SystemFolderPath.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(SystemFolderPath, System32IsNamedThroughTheAliasThatIsNotRedirected)
{
    struct Case { const wchar_t* path; const wchar_t* windows; const wchar_t* opened; };
    const Case cases[] = {
        {L"C:\\Windows\\System32\\kernel32.dll", L"C:\\Windows", L"C:\\Windows\\Sysnative\\kernel32.dll"},
        {L"c:\\windows\\system32\\drivers\\etc\\hosts", L"C:\\Windows",
         L"C:\\Windows\\Sysnative\\drivers\\etc\\hosts"},
        {L"C:\\Windows\\System32", L"C:\\Windows", L"C:\\Windows\\Sysnative"},
        {L"\\\\?\\C:\\Windows\\System32\\x.dll", L"C:\\Windows", L"\\\\?\\C:\\Windows\\Sysnative\\x.dll"},
        {L"C:\\Windows\\System32\\x.dll", L"C:\\Windows\\", L"C:\\Windows\\Sysnative\\x.dll"},
        {L"D:\\WinNT\\System32\\x.dll", L"D:\\WinNT", L"D:\\WinNT\\Sysnative\\x.dll"},
        // Not the system folder.
        {L"C:\\Windows\\System32x\\a.dll", L"C:\\Windows", L"C:\\Windows\\System32x\\a.dll"},
        {L"C:\\Windows\\SysWOW64\\a.dll", L"C:\\Windows", L"C:\\Windows\\SysWOW64\\a.dll"},
        {L"C:\\Windows\\a.dll", L"C:\\Windows", L"C:\\Windows\\a.dll"},
        {L"D:\\Windows\\System32\\a.dll", L"C:\\Windows", L"D:\\Windows\\System32\\a.dll"},
        {L"C:\\data\\Windows\\System32\\a", L"C:\\Windows", L"C:\\data\\Windows\\System32\\a"},
        // No redirection: every path as it is.
        {L"C:\\Windows\\System32\\kernel32.dll", L"", L"C:\\Windows\\System32\\kernel32.dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutSystem32Redirection(c.path, c.windows), c.opened) << (&c - cases);
}

} // namespace
} // namespace kavrin
