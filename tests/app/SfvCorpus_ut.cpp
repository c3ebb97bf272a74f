// Real-world lists loaded and verified by the real main window, over a copy of the corpus.
#include "app/KavrinDlg.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "SfvCorpus.h"
#include "TestSupport.h"
#include "res/resource.h"
#include "win/Handle.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace {

std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length : 0);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// Copies a folder with everything below it; false when something could not be copied.
bool CopyTree(const std::wstring& from, const std::wstring& to)
{
    test::CreateFolders(to);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((from + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = ::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE) && ok;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return ok;
}

// Makes a large file of zeros with short texts at a few offsets, sparse where the file system
// allows, so that it takes next to no room on the disk.
bool MakeGeneratedFile(const std::wstring& path, const test::CorpusGeneratedFile& generated)
{
    win::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD returned = 0;
    ::DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    for (const auto& [offset, text] : generated.writes) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD written = 0;
        if (!::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN)
            || !::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return false;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(generated.size);
    return ::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Get());
}

int ImageOf(test::CorpusStatus status)
{
    switch (status) {
    case test::CorpusStatus::Ok:
        return ImageOk;
    case test::CorpusStatus::Bad:
        return ImageBad;
    case test::CorpusStatus::Missing:
        break;
    }
    return ImageMissing;
}

// One row of the results list: name, listed checksum, image.
using Row = std::tuple<std::wstring, std::wstring, int>;

struct Outcome {
    std::vector<Row> rows;  // sorted
    std::map<std::wstring, std::wstring> sizes;  // the size text by name
    std::wstring comments;
    std::vector<test::MessageBoxSeen> boxes;
};

// Loads the list in a fresh main window, lets the run end and reads the window back.
Outcome LoadAndVerify(const std::wstring& sfv)
{
    Outcome outcome;
    test::CMessageBoxAnswerer answerer(IDOK);
    CKavrinDlg dialog;
    test::RunDialog(
        dialog,
        [&](HWND hwnd) {
            dialog.LoadSfv(sfv);
            EXPECT_TRUE(test::PumpUntil([&] { return !dialog.HasCurrentRun(); }, 100000));
            const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
            for (int i = 0; i < list.GetItemCount(); ++i) {
                outcome.rows.emplace_back(list.GetItemText(i, 0), list.GetItemText(i, 2), list.GetItemImage(i));
                outcome.sizes[list.GetItemText(i, 0)] = list.GetItemText(i, 1);
            }
            outcome.comments = win::GetWindowTextString(::GetDlgItem(hwnd, IDC_COMMENTS));
            ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        110000);
    std::sort(outcome.rows.begin(), outcome.rows.end());
    outcome.boxes = answerer.Seen();
    return outcome;
}

// What the window should show for a case: every entry with its listed checksum and image.
std::vector<Row> ExpectedRows(const test::CorpusCase& c, bool generated)
{
    std::vector<Row> rows;
    for (const test::CorpusEntry& entry : c.entries) {
        const test::CorpusStatus status =
            generated && entry.statusOnceGenerated ? *entry.statusOnceGenerated : entry.status;
        rows.emplace_back(entry.name, entry.checksum, ImageOf(status));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

struct SfvCorpusWindow : ::testing::Test {
    test::CTempFolder folder;
    std::vector<test::CorpusCase> cases = test::LoadCorpus();

    // The case's folder copied into the temporary folder; empty when that failed.
    std::wstring CopyCase(const test::CorpusCase& c)
    {
        const std::wstring copy = folder / Wide(c.name);
        if (!CopyTree(Wide(test::CorpusFolder() + "/" + c.name), copy))
            return {};
        return copy;
    }

    // Makes the large file the case does not ship, then verifies the case in the window: every
    // entry as it should be once the file exists, and the file's size text.
    void VerifyMadeFile(const std::string& caseName, const std::wstring& sizeText)
    {
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const auto& x) { return x.name == caseName; });
        ASSERT_NE(c, cases.end());
        ASSERT_TRUE(c->generated.has_value());
        const std::wstring copy = CopyCase(*c);
        ASSERT_FALSE(copy.empty()) << "the case could not be copied";
        const std::wstring made = copy + L"\\" + Wide(c->generated->name);
        ASSERT_TRUE(MakeGeneratedFile(made, *c->generated));
        Outcome outcome = LoadAndVerify(copy + L"\\" + Wide(c->sfvFile));
        EXPECT_EQ(outcome.rows, ExpectedRows(*c, true));
        EXPECT_EQ(outcome.sizes[Wide(c->generated->name)], sizeText);
        EXPECT_TRUE(outcome.boxes.empty());
    }
};

TEST_F(SfvCorpusWindow, EveryListVerifiesAsExpected)
{
    ASSERT_EQ(cases.size(), 50u);
    int asExpected = 0;
    for (const test::CorpusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring copy = CopyCase(c);
        ASSERT_FALSE(copy.empty()) << "the case could not be copied";
        const Outcome outcome = LoadAndVerify(copy + L"\\" + Wide(c.sfvFile));
        const std::vector<Row> expected = ExpectedRows(c, false);
        EXPECT_EQ(outcome.rows, expected);
        EXPECT_EQ(outcome.comments, c.comments);
        EXPECT_TRUE(outcome.boxes.empty()) << "no message";
        asExpected += outcome.rows == expected && outcome.comments == c.comments && outcome.boxes.empty();
    }
    EXPECT_EQ(asExpected, 50);
}

// The large files are made and verified one case at a time, each run well within a test's time.
TEST_F(SfvCorpusWindow, AFileOf2GiBAnd3BytesVerifiesOnceMade)
{
    VerifyMadeFile("cfv-bigfile2-2g", L"2 097 153 kB");
}

TEST_F(SfvCorpusWindow, AFileOf4GiBAnd3BytesVerifiesOnceMade)
{
    VerifyMadeFile("cfv-bigfile-4g", L"4 194 305 kB");
}

} // namespace
