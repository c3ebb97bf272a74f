/*
 * Checks IsUntrustedName, which flags an entry name that reaches a network path on another share,
 * a path in the device namespace, or a reserved device name in any component. The second argument
 * is the list's folder and decides whether a network name lies on the same share.
 */
#include "engine/UntrustedName.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(UntrustedName, NamesThatReachAnotherComputerOrADeviceAreNeverOpened)
{
    struct Case { const wchar_t* name; const wchar_t* folder; bool untrusted; };
    const Case cases[] = {
        // Ordinary names.
        {L"a.bin", L"D:\\data", false},
        {L"sub\\b.bin", L"D:\\data", false},
        {L"..\\other\\c.bin", L"D:\\data", false},
        {L"E:\\files\\x.bin", L"D:\\data", false},
        {L"\\top\\x.bin", L"D:\\data", false},
        {L"\\\\?\\D:\\data\\long.bin", L"D:\\data", false},
        {L"\\\\?\\d:/data/long.bin", L"D:\\data", false},
        {L"console.txt", L"D:\\data", false},
        {L"nul2.txt", L"D:\\data", false},
        {L"com0", L"D:\\data", false},
        {L"COM10", L"D:\\data", false},
        {L"lpt", L"D:\\data", false},
        {L"auxiliary\\x.bin", L"D:\\data", false},
        {L"", L"D:\\data", false},
        // Network paths, with either separator, unless the list lies on that same share.
        {L"\\\\server\\share\\x.bin", L"D:\\data", true},
        {L"//server/share/x.bin", L"D:\\data", true},
        {L"\\/server\\share\\x.bin", L"D:\\data", true},
        {L"\\\\server", L"D:\\data", true},
        {L"\\\\server\\share\\x.bin", L"\\\\server\\share\\lists", false},
        {L"//SERVER/Share/sub/x.bin", L"\\\\server\\share", false},
        {L"\\\\server\\share\\x.bin", L"\\\\?\\UNC\\server\\share\\lists", false},
        {L"\\\\server\\other\\x.bin", L"\\\\server\\share\\lists", true},
        {L"\\\\elsewhere\\share\\x.bin", L"\\\\server\\share", true},
        {L"\\\\server\\sharex\\x.bin", L"\\\\server\\share", true},
        // The device namespace.
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", L"D:\\data", true},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\server\\share", true},
        {L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\x", L"D:\\data", true},
        {L"\\\\.\\PhysicalDrive0", L"D:\\data", true},
        {L"\\\\.\\pipe\\name", L"D:\\data", true},
        {L"//./pipe/name", L"D:\\data", true},
        {L"\\\\.\\C:\\x.bin", L"D:\\data", true},
        {L"\\??\\C:\\x.bin", L"D:\\data", true},
        {L"/?\?/C:/x.bin", L"D:\\data", true},
        // Reserved device names, any case, with or without an extension, in any folder.
        {L"CON", L"D:\\data", true},
        {L"con.txt", L"D:\\data", true},
        {L"sub\\Nul.bin", L"D:\\data", true},
        {L"sub/aux", L"D:\\data", true},
        {L"C:\\Windows\\prn.log", L"D:\\data", true},
        {L"com1", L"D:\\data", true},
        {L"COM9.bin", L"D:\\data", true},
        {L"com\u00B9", L"D:\\data", true},
        {L"LPT\u00B3.txt", L"D:\\data", true},
        {L"lpt5", L"D:\\data", true},
        {L"CONIN$", L"D:\\data", true},
        {L"conout$.txt", L"D:\\data", true},
        {L"nul .txt", L"D:\\data", true},
        {L"aux:", L"D:\\data", true},
        {L"nul\\x.bin", L"D:\\data", true},
        {L"\\\\?\\D:\\data\\con", L"D:\\data", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUntrustedName(c.name, c.folder), c.untrusted) << "name \"" << std::wstring(c.name).size()
                                                                    << " chars\" index " << (&c - cases);
}

} // namespace
} // namespace kavrin
