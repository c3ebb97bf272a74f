// kavrin-cli.exe, the console build, run as its own process: a list made by the Create dialog
// verified by it, and a list it made verified by the main window.
#include <windows.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include <map>

#include "app/DragListCtrl.h"
#include "app/KavrinDlg.h"
#include "create/CreateSupport.h"
#include "res/resource.h"
#include "win/Handle.h"
#include "win/ListView.h"

namespace {

// exitCode starts at 0xFFFFFFFF and keeps that value when the process cannot be started, apart
// from the 0, 1 and 2 the program returns.
struct ConsoleRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
};

// Runs kavrin-cli.exe with the arguments, its output and error streams in files (so it writes
// UTF-8, as it does when redirected).
ConsoleRun RunConsole(const std::wstring& arguments, const test::CTempFolder& scratch)
{
    std::wstring program = test::ProductPath();
    // Keeps the folder of the product path, backslash included, and puts kavrin-cli.exe beside it;
    // with no backslash, npos + 1 wraps to 0 and only the bare name remains.
    program.resize(program.find_last_of(L'\\') + 1);
    program += L"kavrin-cli.exe";
    // Inheritable handles, together with bInheritHandles TRUE in CreateProcessW, let the child
    // write straight into the two files.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Fresh names for every run: Wine may close a finished child's inherited handles a little
    // after the wait returns, so an earlier run's files can still be open.
    static int s_nRun = 0;
    ++s_nRun;
    const std::wstring outPath = scratch / (L"cli-out-" + std::to_wstring(s_nRun) + L".txt");
    const std::wstring errPath = scratch / (L"cli-err-" + std::to_wstring(s_nRun) + L".txt");
    ConsoleRun run;
    {
        // CREATE_NEW fails if a file of that name exists, which is why each run takes fresh names;
        // the share flags let the files be opened again while another handle is still open.
        win::CFileHandle out(::CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_NEW, 0, nullptr));
        win::CFileHandle err(::CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_NEW, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // No standard input is given, so the child reads nothing from the console.
        startup.hStdInput = nullptr;
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        // The program path is quoted so a folder with spaces stays one argument; CreateProcessW
        // may write into this buffer, hence the mutable string.
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        PROCESS_INFORMATION process{};
        // CREATE_NO_WINDOW keeps the console program from opening a console window of its own.
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                              nullptr, &startup, &process))
            return run;
        win::CHandle thread(process.hThread), owner(process.hProcess);
        // The program ends by itself; the bound only keeps a broken build from hanging the suite.
        ::WaitForSingleObject(process.hProcess, 60000);
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    }
    // The files are read only after the block has closed this process's write handles.
    run.out = test::ReadFileBytes(outPath);
    run.err = test::ReadFileBytes(errPath);
    return run;
}

// Wraps a path in double quotes for the command line; quotes inside the path are not escaped.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// folder holds the files under test, while scratch keeps the captured output apart, so a list
// created over folder never picks those files up.
struct ConsoleProgram : ::testing::Test {
    test::CTempFolder folder;
    test::CTempFolder scratch;
    // Four files: one in a subfolder, one with a non-Latin name and no content, and one with an
    // accented Latin name, so names beyond ASCII pass through the console program.
    void MakeSet()
    {
        test::WriteFileBytes(folder / L"set\\a.txt", "123456789");
        test::WriteFileBytes(folder / L"set\\sub\\b.bin", "a");
        test::WriteFileBytes(folder / L"set\\\u65e5\u672c.txt", "");
        test::WriteFileBytes(folder / L"set\\caf\u00e9.txt", "a");
    }
};

TEST_F(ConsoleProgram, VerifiesAListTheCreateDialogMade)
{
    MakeSet();
    CKavrinCreate creator;
    const std::wstring sfv = folder / L"set\\list.sfv";
    const auto created = test::CreateSfv(creator, {folder / L"set"}, sfv.c_str());
    // The Create dialog ends with a message box, and the last one must report success before the
    // console program is run on its list.
    ASSERT_FALSE(created.boxes.empty());
    ASSERT_EQ(created.boxes.back().text, L"The SFV file was created successfully.");

    const ConsoleRun ok = RunConsole(L"verify " + Quoted(sfv), scratch);
    EXPECT_EQ(ok.exitCode, 0u) << ok.out << ok.err;
    // Redirected output is UTF-8, so the non-ASCII names appear as their UTF-8 bytes; the file in
    // the subfolder keeps the list's ".\" prefix.
    for (const char* line : {"a.txt: OK\n", ".\\sub\\b.bin: OK\n", "\xE6\x97\xA5\xE6\x9C\xAC.txt: OK\n", "caf\xC3\xA9.txt: OK\n"})
        EXPECT_NE(ok.out.find(line), std::string::npos) << line << " in\n" << ok.out;
    EXPECT_TRUE(ok.err.empty()) << ok.err;

    test::WriteFileBytes(folder / L"set\\a.txt", "damaged");
    // Changing a.txt makes its checksum mismatch; with --quiet only that failing entry is printed,
    // the summary goes to the error stream and the exit code is 1.
    const ConsoleRun damaged = RunConsole(L"verify --quiet " + Quoted(sfv), scratch);
    EXPECT_EQ(damaged.exitCode, 1u);
    EXPECT_EQ(damaged.out, "a.txt: FAILED\n");
    EXPECT_EQ(damaged.err, "kavrin-cli: WARNING: 1 computed checksum did NOT match\n");
}

TEST_F(ConsoleProgram, MakesAListTheMainWindowVerifies)
{
    MakeSet();
    const std::wstring sfv = folder / L"set\\made.sfv";
    // The console program writes the list, and the main window then has to find all four entries
    // intact.
    const ConsoleRun made = RunConsole(L"create -o " + Quoted(sfv) + L" " + Quoted(folder / L"set"), scratch);
    EXPECT_EQ(made.exitCode, 0u) << made.err;

    CKavrinDlg checker;
    std::map<std::wstring, int> images;
    test::RunDialog(checker, [&](HWND hwnd) {
        checker.LoadSfv(sfv);
        EXPECT_TRUE(test::PumpUntil([&] { return !checker.HasCurrentRun(); }));
        const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
        // Each row's image is keyed by its first-column text, so the comparison ignores row order.
        for (int i = 0; i < list.GetItemCount(); ++i)
            images[list.GetItemText(i, 0)] = list.GetItemImage(i);
        ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(images, (std::map<std::wstring, int>{{L"a.txt", ImageOk},
                                                   {L".\\sub\\b.bin", ImageOk},
                                                   {L"\u65e5\u672c.txt", ImageOk},
                                                   {L"caf\u00e9.txt", ImageOk}}));
}

TEST_F(ConsoleProgram, ExitCodesAndNamesThatAreNeverLookedUp)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    // a.txt should verify, while the UNC path and the device name CON carry zero checksums because
    // neither should be read at all.
    test::WriteFileBytes(folder / L"odd.sfv", "a.txt e8b7be43\r\n\\\\server\\share\\x.bin 00000000\r\nCON 00000000\r\n");
    const ConsoleRun odd = RunConsole(L"verify " + Quoted(folder / L"odd.sfv"), scratch);
    EXPECT_EQ(odd.exitCode, 1u);
    EXPECT_EQ(odd.out, "a.txt: OK\n\\\\server\\share\\x.bin: FAILED open or read\nCON: FAILED open or read\n");
    // A list that does not exist, an unknown command and an output folder that does not exist each
    // end with exit code 2.
    EXPECT_EQ(RunConsole(L"verify " + Quoted(folder / L"none.sfv"), scratch).exitCode, 2u);
    EXPECT_EQ(RunConsole(L"frobnicate", scratch).exitCode, 2u);
    EXPECT_EQ(RunConsole(L"create -o " + Quoted(folder / L"nowhere\\x.sfv") + L" " + Quoted(folder / L"a.txt"), scratch).exitCode,
              2u);
}

} // namespace
