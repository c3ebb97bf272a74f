// The association against Wine's real registry, the question answered by a hook.
#include "shell/FileTypeAssociation.h"

#include <shlobj.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"
#include "app/AppArgs.h"
#include "win/Handle.h"

namespace kavrin {
namespace {

// A registry value as stored: its type and raw bytes. Values are compared byte for byte, so a
// missing terminating NUL counts as a difference.
struct CRawValue {
    DWORD type;
    std::string bytes;
    bool operator==(const CRawValue&) const = default;
};

// Where class keys live: the user's own classes (where the association writes), the merged view
// HKEY_CLASSES_ROOT (Wine shows only the machine's classes there), and the machine's classes.
struct CClasses {
    HKEY root;
    const wchar_t* prefix;
    std::wstring Path(const std::wstring& keyName) const { return prefix + keyName; }
};
const CClasses kUser{HKEY_CURRENT_USER, L"Software\\Classes\\"};
// The prefix is empty because HKEY_CLASSES_ROOT is already the classes root.
const CClasses kMerged{HKEY_CLASSES_ROOT, L""};
const CClasses kMachine{HKEY_LOCAL_MACHINE, L"Software\\Classes\\"};

// Reads a key's default (unnamed) value in two calls: the first gets the size, the second the
// bytes. The string is then trimmed to the size actually returned. Returns nullopt when the key or
// the value is missing, so an absent value compares equal to an expected nullopt.
std::optional<CRawValue> ReadDefault(const std::wstring& keyName, const CClasses& where = kUser)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(where.root, where.Path(keyName).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    win::CRegKey owned(key);
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return CRawValue{type, bytes};
}

// Opens the key only to test that it exists and closes it at once.
bool KeyExists(const std::wstring& keyName, const CClasses& where = kUser)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(where.root, where.Path(keyName).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// Creates the key and any missing parents. A failing ASSERT here ends only this helper, not the
// calling test, but the failure is still recorded.
void WriteDefault(const std::wstring& keyName, const CRawValue& value, const CClasses& where = kUser)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(where.root, where.Path(keyName).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    win::CRegKey owned(key);
    ASSERT_EQ(::RegSetValueExW(key, nullptr, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                               static_cast<DWORD>(value.bytes.size())),
              ERROR_SUCCESS);
}

// A REG_SZ as RegSetValueExW stores it: UTF-16 with its terminating NUL.
CRawValue Sz(const std::wstring& text, bool withNul = true)
{
    // For example, L"ab" is 3 units (6 bytes) with the NUL and 4 bytes without it.
    const std::size_t units = text.size() + (withNul ? 1 : 0);
    return {REG_SZ, std::string(reinterpret_cast<const char*>(text.c_str()), units * sizeof(wchar_t))};
}

// The test executable's quoted path, the form the icon and command values must take in
// ExpectAllFourWritten.
std::wstring QuotedTestExe()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return L"\"" + std::wstring(path) + L"\"";
}

// Counts the shell's "associations changed" notices that reach this thread.
class CAssocChangeWatcher {
public:
    // Creates a message-only window and registers it for SHCNE_ASSOCCHANGED at both shell and
    // interrupt level. Each notice arrives as a posted kNotice message. The shared counter is
    // reset last, so notices from earlier watchers are not counted.
    CAssocChangeWatcher()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KavrinAssocWatch";
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(0, L"KavrinAssocWatch", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        // The entry has no folder, and the registration asks only for association changes.
        SHChangeNotifyEntry entry{nullptr, TRUE};
        m_nRegistration = ::SHChangeNotifyRegister(m_hWnd, SHCNRF_ShellLevel | SHCNRF_InterruptLevel,
                                                   SHCNE_ASSOCCHANGED, kNotice, 1, &entry);
        s_nNotices = 0;
    }
    ~CAssocChangeWatcher()
    {
        // If registration failed there is nothing to deregister, but the window is still
        // destroyed.
        if (m_nRegistration)
            ::SHChangeNotifyDeregister(m_nRegistration);
        ::DestroyWindow(m_hWnd);
    }
    bool Registered() const { return m_nRegistration != 0; }
    // The notices seen once this thread has processed its messages (a notice is posted).
    int Notices() const
    {
        // Pumps this thread's messages until the first notice arrives or the limit of 200 is
        // reached. When nothing is expected, the wait runs to that limit.
        test::PumpUntil([] { return s_nNotices > 0; }, 200);
        return s_nNotices;
    }

private:
    // The private message the shell posts for each notice.
    static constexpr UINT kNotice = WM_APP + 11;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kNotice)
            ++s_nNotices;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Static because WindowProc is static. It is shared by every watcher, so only one should be
    // live at a time.
    static inline int s_nNotices = 0;
    HWND m_hWnd = nullptr;
    ULONG m_nRegistration = 0;
};

// Names of this test process's own, since tests run in parallel against one registry.
const std::wstring& Ext()
{
    // For example, process 1234 gets ".kavrintest1234".
    static const std::wstring name = L".kavrintest" + std::to_wstring(::GetCurrentProcessId());
    return name;
}
const std::wstring& Type()
{
    static const std::wstring name = L"Kavrin.Test" + std::to_wstring(::GetCurrentProcessId());
    return name;
}
// Builds a copy of the type name that differs only in case, to show the ownership check is
// case-sensitive.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(::towlower(c));
    return text;
}
const CFileTypeNames kTestType{Ext().c_str(), Type().c_str(), L"Test File"};
// A command from an earlier install. Written cases must replace it, and refused cases must leave
// it untouched.
const std::wstring kStaleCommand = L"\"C:\\old\\kavrin.exe\" \"%1\"";

class FileTypeAssociation : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Deletes both test keys from the user's classes and from HKEY_CLASSES_ROOT. It runs before
    // and after each test and before each case, so nothing left over can decide a result.
    static void Clean()
    {
        for (const CClasses* where : {&kUser, &kMerged}) {
            ::RegDeleteTreeW(where->root, where->Path(Ext()).c_str());
            ::RegDeleteTreeW(where->root, where->Path(Type()).c_str());
        }
    }
    // All four under the user's own classes, none in the machine's (a standard account may not
    // create keys there).
    static void ExpectAllFourWritten()
    {
        EXPECT_EQ(ReadDefault(Ext()), Sz(Type()));
        EXPECT_EQ(ReadDefault(Type()), Sz(L"Test File"));
        EXPECT_EQ(ReadDefault(Type() + L"\\DefaultIcon"), Sz(QuotedTestExe() + L",0"));
        EXPECT_EQ(ReadDefault(Type() + L"\\shell\\open\\command"), Sz(QuotedTestExe() + L" \"%1\""));
        EXPECT_FALSE(KeyExists(Type(), kMachine));
    }
};

TEST_F(FileTypeAssociation, QuestionOnlyWhenNotOursAndTheAnswerDecides)
{
    std::string tooLong = Sz(Type()).bytes;
    tooLong.resize(600, '\0');  // ours up to its NUL, but past the 520 bytes read
    struct Case {
        const char* name;
        std::optional<CRawValue> preset;  // the extension's default value for the user; none: no key
        int answer;
        bool asked;
        bool written;
        std::optional<CRawValue> merged = std::nullopt;  // and under HKEY_CLASSES_ROOT
    };
    // A case is asked about unless the deciding value is the type name, with or without its NUL.
    // It is written when nobody is asked or the answer is Yes.
    const Case cases[] = {
        {"ours", Sz(Type()), IDNO, false, true},
        {"ours, stored without NUL", Sz(Type(), false), IDNO, false, true},
        {"other case, No", Sz(Lower(Type())), IDNO, true, false},
        {"other case, Yes", Sz(Lower(Type())), IDYES, true, true},
        {"other type, No", Sz(L"Other.Type"), IDNO, true, false},
        {"other type, Yes", Sz(L"Other.Type"), IDYES, true, true},
        {"name with more after it", Sz(Type() + L"2"), IDNO, true, false},
        {"empty, No", Sz(L""), IDNO, true, false},
        {"over 520 bytes, No", CRawValue{REG_SZ, tooLong}, IDNO, true, false},
        {"over 520 bytes, Yes", CRawValue{REG_SZ, tooLong}, IDYES, true, true},
        {"absent, Yes", std::nullopt, IDYES, true, true},
        // The user's own classes come first; without them, HKEY_CLASSES_ROOT decides.
        {"ours for the machine only", std::nullopt, IDNO, false, true, Sz(Type())},
        {"another type for the machine only, No", std::nullopt, IDNO, true, false, Sz(L"Other.Type")},
        {"ours for the user, another type for the machine", Sz(Type()), IDNO, false, true, Sz(L"Other.Type")},
        {"another type for the user, ours for the machine, No", Sz(L"Other.Type"), IDNO, true, false, Sz(Type())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty keys, so no case depends on the one before it.
        Clean();
        if (c.preset)
            WriteDefault(Ext(), *c.preset);
        if (c.merged)
            WriteDefault(Ext(), *c.merged, kMerged);
        // The stale command is written before every call. Written cases then show it replaced, and
        // refused cases show it kept.
        WriteDefault(Type() + L"\\shell\\open\\command", Sz(kStaleCommand));

        test::CMessageBoxAnswerer answerer(c.answer);
        CAssocChangeWatcher watcher;
        ASSERT_TRUE(watcher.Registered());
        AssociateFileType(kTestType);
        // One notice when the association is written, none when the user refuses.
        EXPECT_EQ(watcher.Notices(), c.written ? 1 : 0);

        const auto seen = answerer.Seen();
        ASSERT_EQ(seen.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(seen[0].caption, L"Kavrin");
            EXPECT_EQ(seen[0].text, L"Do you want to associate " + Ext() + L" files with this program?");
            EXPECT_EQ(seen[0].owner, nullptr);
            // The question has exactly Yes and No, in that order, with no owner window.
            EXPECT_EQ(seen[0].buttons, (std::vector<int>{IDYES, IDNO}));
        }
        if (c.written) {
            ExpectAllFourWritten();
        } else {
            // On No the extension keeps its preset, including having no key at all.
            EXPECT_EQ(ReadDefault(Ext()), c.preset);
            EXPECT_EQ(ReadDefault(Type() + L"\\shell\\open\\command"), Sz(kStaleCommand));
            EXPECT_FALSE(ReadDefault(Type()).has_value());
            EXPECT_FALSE(KeyExists(Type() + L"\\DefaultIcon"));
        }
        EXPECT_EQ(ReadDefault(Ext(), kMerged), c.merged) << "HKEY_CLASSES_ROOT is never written";
    }
}

// Answering No stores nothing, so the same question comes up again on the second pass.
TEST_F(FileTypeAssociation, NoLeavesNoEmptyKeyAndIsAskedAgainNextTime)
{
    for (int start = 0; start < 2; ++start) {
        test::CMessageBoxAnswerer answerer(IDNO);
        AssociateFileType(kTestType);
        EXPECT_EQ(answerer.Seen().size(), 1u);
        EXPECT_FALSE(KeyExists(Ext()));
        EXPECT_FALSE(KeyExists(Type()));
        EXPECT_FALSE(KeyExists(Ext(), kMerged));
    }
}

TEST_F(FileTypeAssociation, AKeyThatCannotBeCreatedIsAskedAboutOnceAndFailsSilently)
{
    // Registry key names are limited to 255 characters.
    const std::wstring extension = L"." + std::wstring(300, L'x');
    ASSERT_FALSE(KeyExists(extension));
    test::CMessageBoxAnswerer answerer(IDYES);
    // Only one question, and no second message box reports the failure.
    AssociateFileType({extension.c_str(), kTestType.typeName, kTestType.displayName});
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_FALSE(KeyExists(extension));
    // The file type's own keys are still written.
    EXPECT_EQ(ReadDefault(Type()), Sz(L"Test File"));
    EXPECT_EQ(ReadDefault(Type() + L"\\shell\\open\\command"), Sz(QuotedTestExe() + L" \"%1\""));
}

TEST_F(FileTypeAssociation, IsOwnFileTypeReadsTheExtensionsDefaultValue)
{
    EXPECT_FALSE(IsOwnFileType(kTestType));
    WriteDefault(Ext(), Sz(Type()));
    EXPECT_TRUE(IsOwnFileType(kTestType));
    // Differs from the type name only in case, which does not count as its own type.
    WriteDefault(Ext(), Sz(L"Kavrin.TEST" + std::to_wstring(::GetCurrentProcessId())));
    EXPECT_FALSE(IsOwnFileType(kTestType));
}

// The program's own ".sfv" association, already in place in the test prefix: refreshed silently
// with the running executable's path. The file type's previous values are put back afterwards.
TEST(SfvAssociation, OursIsRefreshedSilentlyWithTheRunningExecutable)
{
    // The user's existing values for the real ".sfv" type are saved before the test overwrites
    // them.
    const wchar_t* keys[] = {L"Kavrin.SFV", L"Kavrin.SFV\\DefaultIcon", L"Kavrin.SFV\\shell\\open\\command"};
    std::optional<CRawValue> saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = ReadDefault(keys[i]);
    ASSERT_EQ(ReadDefault(L".sfv"), Sz(L"Kavrin.SFV")) << "tests/wineprefix.reg presets it for the user";
    // A stale command, so the refresh has something to replace.
    WriteDefault(L"Kavrin.SFV\\shell\\open\\command", Sz(kStaleCommand));

    test::CMessageBoxAnswerer answerer(IDNO);
    CAppArgs::AssociateFileType(L".sfv");
    // Its own association is refreshed without asking, so the IDNO answer is never used.
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(ReadDefault(L".sfv"), Sz(L"Kavrin.SFV"));
    EXPECT_EQ(ReadDefault(L"Kavrin.SFV"), Sz(L"SFV File"));
    EXPECT_EQ(ReadDefault(L"Kavrin.SFV\\DefaultIcon"), Sz(QuotedTestExe() + L",0"));
    EXPECT_EQ(ReadDefault(L"Kavrin.SFV\\shell\\open\\command"), Sz(QuotedTestExe() + L" \"%1\""));

    // A saved value is written back. A value that was absent is deleted rather than left behind;
    // the keys themselves stay.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            WriteDefault(keys[i], *saved[i]);
        } else {
            HKEY key = nullptr;
            if (::RegOpenKeyExW(kUser.root, kUser.Path(keys[i]).c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                ::RegDeleteValueW(key, nullptr);
                ::RegCloseKey(key);
            }
        }
    }
}

} // namespace
} // namespace kavrin
