// The Create dialog driven in-process: rows, duplicates, the proposed path, keys, its messages.
#include "create/KavrinCreate.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <thread>

#include "create/CreateSupport.h"
#include "create/KavrinProgress.h"
#include "res/resource.h"
#include "win/ListView.h"
#include "win/WideString.h"

namespace {

using test::Row;

// Each test gets a fresh temporary folder and a Create dialog that has not yet been run.
struct CreateDialogTest : ::testing::Test {
    test::CTempFolder folder;
    CKavrinCreate dialog;

    // Runs the dialog, lets act drive it, then cancels it.
    INT_PTR Run(const std::function<void(HWND)>& act)
    {
        // The cancel is posted after act returns, so it queues behind anything act posted and ends
        // the modal loop with IDCANCEL.
        return test::RunDialog(dialog, [&](HWND hwnd) {
            act(hwnd);
            ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        });
    }
};

TEST_F(CreateDialogTest, SetsUpItsColumnsStylesAndOneIconPerRow)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    test::WriteFileBytes(folder / L"b.txt", "b");
    // imageOfB starts at -1 so that an item whose image was never read cannot pass as index 0.
    int widths[2] = {}, listWidth = 0, images = 0, imageOfB = -1;
    DWORD styles = 0;
    std::wstring titles[2];
    const INT_PTR result = Run([&](HWND hwnd) {
        const win::CListView list(::GetDlgItem(hwnd, IDC_FILES));
        widths[0] = list.GetColumnWidth(0);
        widths[1] = list.GetColumnWidth(1);
        RECT client{};
        ::GetClientRect(list.GetSafeHwnd(), &client);
        // A client rectangle always has left 0, so right is the list's inner width.
        listWidth = client.right;
        for (int i = 0; i < 2; ++i) {
            wchar_t text[32] = {};
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = 32;
            ::SendMessageW(list.GetSafeHwnd(), LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
            titles[i] = text;
        }
        styles = static_cast<DWORD>(::SendMessageW(list.GetSafeHwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        // b.txt is dropped first, so its icon gets image 0 even though sorting puts it in row 1.
        test::Drop(hwnd, {folder / L"b.txt", folder / L"a.txt"});
        images = ::ImageList_GetImageCount(list.GetImageList(LVSIL_SMALL));
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        // After sorting, row 1 holds b.txt.
        item.iItem = 1;
        ::SendMessageW(list.GetSafeHwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        imageOfB = item.iImage;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(titles[0], L"Name");
    EXPECT_EQ(titles[1], L"Path");
    EXPECT_EQ(widths[0], 200);
    // The Path column takes the rest of the list, leaving room for a vertical scroll bar.
    EXPECT_EQ(widths[0] + widths[1] + ::GetSystemMetrics(SM_CXVSCROLL), listWidth);
    EXPECT_EQ(styles & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), DWORD{LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES});
    EXPECT_EQ(images, 2);
    EXPECT_EQ(imageOfB, 0) << "b.txt came first and got the first icon; the list sorted it below a.txt";
}

TEST_F(CreateDialogTest, TheSameItemIsListedOnceWhateverFormItComesIn)
{
    const std::wstring file = folder / L"A long file name.text";
    test::WriteFileBytes(file, "x");
    test::WriteFileBytes(folder / L"other\\A long file name.text", "y");
    wchar_t shortPath[MAX_PATH] = {};
    // The assertion stops the test if no short form of the path can be read.
    ASSERT_GT(::GetShortPathNameW(file.c_str(), shortPath, MAX_PATH), 0u);
    std::vector<Row> rows;
    const INT_PTR result = Run([&](HWND hwnd) {
        // The same file as a long path and as a short path, within one drop.
        test::Drop(hwnd, {file, shortPath});
        // A file of the same name in another folder, plus the first file again in a later drop.
        test::Drop(hwnd, {folder / L"other\\A long file name.text", file});
        test::Drop(hwnd, {L"C:\\", folder / L"missing.txt", folder / L"other"});
        rows = test::Rows(hwnd);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Files of one name in two folders: two rows, next to each other; the folder once.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, L"A long file name.text");
    EXPECT_EQ(rows[1].name, L"A long file name.text");
    EXPECT_NE(rows[0].folder, rows[1].folder);
    EXPECT_TRUE(rows[0].folder == folder.Path() || rows[1].folder == folder.Path());
    EXPECT_TRUE(rows[0].folder == folder / L"other" || rows[1].folder == folder / L"other");
    // The two files sort before other, since uppercase A sorts before lowercase o.
    EXPECT_EQ(rows[2], (Row{L"other", folder.Path()}));
}

TEST_F(CreateDialogTest, ItemsLongerThanMaxPathAreListedWholeWithAnIcon)
{
    const std::wstring deep = test::DeepFolder(folder / L"set", 300);
    test::WriteFileBytes(deep + L"\\f.txt", "f");
    // The deep folder's own parent, used to split the folder into the name and folder columns as
    // its row shows them.
    const std::wstring parent = deep.substr(0, deep.find_last_of(L'\\'));
    std::vector<Row> rows;
    std::vector<int> images;
    const INT_PTR result = Run([&](HWND hwnd) {
        // The file is dropped before its own folder.
        test::Drop(hwnd, {deep + L"\\f.txt", deep});
        rows = test::Rows(hwnd);
        const win::CListView list(::GetDlgItem(hwnd, IDC_FILES));
        for (int row = 0; row < list.GetItemCount(); ++row)
            images.push_back(list.GetItemImage(row));
    });
    EXPECT_EQ(result, IDCANCEL);
    const Row file{L"f.txt", deep};
    // substr(parent.size() + 1) skips the parent and its backslash, leaving only the folder's last
    // name.
    const Row folderRow{deep.substr(parent.size() + 1), parent};
    EXPECT_EQ(rows, (std::vector<Row>{folderRow, file}));
    // The file came first and got the first icon; the list sorted it below the folder.
    EXPECT_EQ(images, (std::vector<int>{1, 0}));
}

struct ProposalCase {
    const char* name;
    std::vector<std::vector<const wchar_t*>> drops;  // relative to the temporary folder
    const wchar_t* typed;                           // typed before the drops, or null
    const wchar_t* proposed;                        // relative to the temporary folder; "" for none
};

class CreateProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(CreateProposal, ADropProposesAPathOnlyIntoAnEmptyField)
{
    const ProposalCase& c = GetParam();
    test::CTempFolder folder;
    // Every case gets the same files, so the drops name things that exist; missing.txt is left out
    // on purpose.
    for (const wchar_t* file : {L"Music\\song.mp3", L"Data\\Set1\\a.txt", L"Data\\Set1\\b.txt", L"x\\b.txt",
                                L"y\\a.txt", L"Album.2004\\01.ogg", L"noext"})
        test::WriteFileBytes(folder / file, "1");
    CKavrinCreate dialog;
    std::wstring path;
    test::RunDialog(dialog, [&](HWND hwnd) {
        // Typing happens before any drop, so the field is no longer empty when the drops arrive.
        if (c.typed)
            ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, c.typed);
        for (const auto& drop : c.drops) {
            std::vector<std::wstring> paths;
            for (const wchar_t* p : drop)
                paths.push_back(folder / p);
            test::Drop(hwnd, paths);
        }
        path = test::ItemText(hwnd, IDC_SFV_PATH);
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    // typed wins, then proposed relative to the folder, and an empty proposed means an empty
    // field; proposed is null only alongside typed and is never read then.
    const std::wstring expected = c.typed ? std::wstring(c.typed) : *c.proposed ? folder / c.proposed : L"";
    EXPECT_EQ(path, expected);
}

// Examples: two files in Data\Set1 are named after their folder (Set1.sfv); Album.2004 loses its
// last dotted part (Album.sfv); in TwoFolders the proposal follows y\a.txt although x\b.txt was
// dropped first.
INSTANTIATE_TEST_SUITE_P(
    Examples, CreateProposal,
    ::testing::Values(
        ProposalCase{"OneFile", {{L"Music\\song.mp3"}}, nullptr, L"Music\\song.sfv"},
        ProposalCase{"TwoFilesOneFolder", {{L"Data\\Set1\\a.txt", L"Data\\Set1\\b.txt"}}, nullptr, L"Data\\Set1\\Set1.sfv"},
        ProposalCase{"TwoFolders", {{L"x\\b.txt", L"y\\a.txt"}}, nullptr, L"y\\a.sfv"},
        ProposalCase{"DottedFolder", {{L"Album.2004"}}, nullptr, L"Album.sfv"},
        ProposalCase{"NoExtension", {{L"noext"}}, nullptr, L"noext.sfv"},
        ProposalCase{"ALaterDropKeepsIt", {{L"Music\\song.mp3"}, {L"y\\a.txt"}}, nullptr, L"Music\\song.sfv"},
        ProposalCase{"NothingTaken", {{L"missing.txt"}}, nullptr, L""},
        ProposalCase{"TypedStays", {{L"Music\\song.mp3"}}, L"D:\\mine.sfv", nullptr}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

TEST_F(CreateDialogTest, DeleteAndBackspaceRemoveTheSelectedRowsOnly)
{
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"})
        test::WriteFileBytes(folder / name, "1");
    std::vector<std::vector<Row>> after;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        test::Drop(hwnd, {folder / L"a", folder / L"b", folder / L"c", folder / L"d", folder / L"e"});
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, L"kept.sfv");
        const HWND listWindow = ::GetDlgItem(hwnd, IDC_FILES);
        const win::CListView list(listWindow);
        // Rows 0, 2 and 3 are a, c and d after sorting.
        for (int row : {0, 2, 3})
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        ::SetFocus(listWindow);
        ::PostMessageW(listWindow, WM_KEYDOWN, 'X', 0);
        ::PostMessageW(listWindow, WM_KEYDOWN, VK_DELETE, 0);
        // The keys are posted, so rows are read after they have been handled; returning true runs
        // this callback once.
        test::RunLater(50, [&, hwnd, listWindow] {
            after.push_back(test::Rows(hwnd));
            // With b and e left, row 1 is e, and Backspace should remove only it.
            win::CListView(listWindow).SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            ::PostMessageW(listWindow, WM_KEYDOWN, VK_BACK, 0);
            test::RunLater(50, [&, hwnd] {
                after.push_back(test::Rows(hwnd));
                // The path field is stored as a Row's name to fit into after; it shows that
                // removing rows leaves the typed path alone.
                after.push_back({{test::ItemText(hwnd, IDC_SFV_PATH), L""}});
                ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
                return true;
            });
            return true;
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], (std::vector<Row>{{L"b", folder.Path()}, {L"e", folder.Path()}}));
    EXPECT_EQ(after[1], (std::vector<Row>{{L"b", folder.Path()}}));
    EXPECT_EQ(after[2][0].name, L"kept.sfv");
}

TEST_F(CreateDialogTest, CreateNeedsRowsAndThenAPath)
{
    test::WriteFileBytes(folder / L"a.txt", "a");
    test::CMessageBoxAnswerer answerer;
    std::vector<test::MessageBoxSeen> withoutRows, withoutPath;
    HWND self = nullptr;
    const INT_PTR result = test::RunDialog(dialog, [&](HWND hwnd) {
        self = hwnd;
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, (folder / L"x.sfv").c_str());
        ::SendDlgItemMessageW(hwnd, IDOK, BM_CLICK, 0, 0);
        // Read right after the click returns: with an empty list, no box must have appeared.
        withoutRows = answerer.Seen();
        // The path is cleared after the drop, so Create meets rows but no path.
        test::Drop(hwnd, {folder / L"a.txt"});
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, L"");
        // Enter in the path field presses Create, the default button.
        const HWND edit = ::GetDlgItem(hwnd, IDC_SFV_PATH);
        ::SetFocus(edit);
        ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        // Returning false polls again, because the posted Enter shows its box only later.
        test::RunLater(50, [&, hwnd] {
            withoutPath = answerer.Seen();
            if (withoutPath.empty())
                return false;
            ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(withoutRows.empty()) << "an empty list: nothing happens";
    EXPECT_EQ(test::ReadFileBytes(folder / L"x.sfv"), "");
    ASSERT_EQ(withoutPath.size(), 1u);
    EXPECT_EQ(withoutPath[0].text, L"Please enter a file name for the SFV file");
    EXPECT_EQ(withoutPath[0].caption, L"Kavrin");
    // The box must be owned by the Create dialog.
    EXPECT_EQ(withoutPath[0].owner, self);
}

} // namespace

namespace {

// Drives this process's next common dialog with the given caption from another thread: types
// text into its file-name field and confirms. With a folder, the dialog is first sent there
// (typing a folder and confirming opens it), so relative names are taken from that folder.
std::thread AnswerFileDialog(const wchar_t* caption, std::wstring text, std::wstring* initial = nullptr,
                             std::wstring folder = {})
{
    // Everything is captured by value because the thread outlives the call; initial must stay
    // valid until the thread is joined.
    return std::thread([caption, text, initial, folder] {
        HWND box = nullptr;
        // Up to 500 looks, 20 ms apart.
        for (int i = 0; i < 500 && !box; ++i) {
            ::Sleep(20);
            box = test::FindOwnDialog(caption);
        }
        if (!box)
            return;
        ::Sleep(100);
        HWND field = ::GetDlgItem(box, 0x47C);  // the file-name combo box
        // If the first control id is missing, a second id is tried.
        if (!field)
            field = ::GetDlgItem(box, 0x480);
        // Read before anything is typed, so it holds the name the dialog opened with.
        if (initial)
            *initial = win::GetWindowTextString(field);
        // The folder is confirmed with a sent message and a 200 ms pause so the dialog has moved
        // there before the names arrive; the last confirm is posted so this thread is not blocked
        // while the dialog closes.
        if (!folder.empty()) {
            ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
            ::SendMessageW(box, WM_COMMAND, IDOK, 0);
            ::Sleep(200);
        }
        ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
}

TEST_F(CreateDialogTest, AddFileTakesASelectionFarLongerThan260CharactersAndProposesNothing)
{
    std::wstring typed;
    std::vector<std::wstring> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(L"a rather long file name number " + std::to_wstring(i) + L".dat");
        test::WriteFileBytes(folder / names.back(), "x");
        // Each name is quoted and followed by a space, the form a file dialog takes for several
        // files.
        typed += L"\"" + names.back() + L"\" ";
    }
    // Each quoted name with its space is 39 characters, or 40 for i of 10 and 11, so typed alone
    // is 470 characters.
    ASSERT_GT(typed.size() + folder.Path().size(), 400u);
    // The current directory is restored once the answering thread has finished.
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(folder.Path().c_str());
    std::vector<Row> rows;
    std::wstring path;
    std::thread answer;
    const INT_PTR result = Run([&](HWND hwnd) {
        // The thread must start before the click, since the click blocks in the modal file dialog.
        answer = AnswerFileDialog(L"Open", typed, nullptr, folder.Path());
        ::SendDlgItemMessageW(hwnd, IDC_ADD_FILE, BM_CLICK, 0, 0);
        rows = test::Rows(hwnd);
        path = test::ItemText(hwnd, IDC_SFV_PATH);
    });
    answer.join();
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(rows.size(), names.size());
    for (const Row& row : rows)
        EXPECT_EQ(row.folder, folder.Path());
    EXPECT_EQ(path, L"") << "Add file... never proposes a path";
}

// Calls onReady for every dialog window (#32770) of this thread as its set-up (WM_INITDIALOG)
// returns. What it posts to the window that window's own modal loop then handles, so nothing
// waits on a clock.
class CDialogReadyWatcher {
public:
    // Only one watcher may exist at a time, since s_pCurrent holds a single pointer;
    // WH_CALLWNDPROCRET fires after the window procedure has returned, so WM_INITDIALOG has
    // finished.
    explicit CDialogReadyWatcher(std::function<void(HWND)> onReady) : m_onReady(std::move(onReady))
    {
        s_pCurrent = this;
        m_hHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~CDialogReadyWatcher()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pCurrent = nullptr;
    }
    CDialogReadyWatcher(const CDialogReadyWatcher&) = delete;
    CDialogReadyWatcher& operator=(const CDialogReadyWatcher&) = delete;

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && s_pCurrent && sent->message == WM_INITDIALOG) {
            // Sixteen characters hold #32770; a longer class name is cut off and still differs
            // from it.
            wchar_t className[16] = {};
            ::GetClassNameW(sent->hwnd, className, 16);
            if (std::wstring(className) == L"#32770")
                s_pCurrent->m_onReady(sent->hwnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline CDialogReadyWatcher* s_pCurrent = nullptr;
    std::function<void(HWND)> m_onReady;
    HHOOK m_hHook = nullptr;
};

// Stands in for the system's folder browser: notes how it was asked and answers with a chosen
// folder at once.
struct CFakeFolderBrowser {
    explicit CFakeFolderBrowser(std::wstring choice)
    {
        // The static fields persist between tests, so each fake starts by clearing them.
        s_strChoice = std::move(choice);
        s_nCalls = 0;
        s_info = {};
        s_strStart.clear();
        // The previous browser is kept and restored by the destructor.
        m_pfnPrevious = CKavrinCreate::SetFolderBrowser(Browse);
    }
    ~CFakeFolderBrowser() { CKavrinCreate::SetFolderBrowser(m_pfnPrevious); }
    CFakeFolderBrowser(const CFakeFolderBrowser&) = delete;
    CFakeFolderBrowser& operator=(const CFakeFolderBrowser&) = delete;

    static PIDLIST_ABSOLUTE WINAPI Browse(LPBROWSEINFOW info)
    {
        ++s_nCalls;
        // Only handle and flag fields of the copy are read later; its pointers refer to the
        // caller's storage.
        s_info = *info;
        // The browser's first call back, as it opens; a stand-in window notes what it is told.
        const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // Subclassing lets the fake note the BFFM_SETSELECTIONW the dialog's callback sends, then
        // pass every message on to the static control.
        const auto previous = ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BrowserWindowProc));
        s_pfnStaticProc = reinterpret_cast<WNDPROC>(previous);
        // BFFM_INITIALIZED is the point where the callback may ask the browser to open on a
        // folder.
        if (info->lpfn)
            info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);
        ::DestroyWindow(window);
        return ::ILCreateFromPathW(s_strChoice.c_str());
    }

    static LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // With wParam TRUE, lParam is a path string rather than an item list.
        if (message == BFFM_SETSELECTIONW && wParam == TRUE)
            s_strStart = reinterpret_cast<const wchar_t*>(lParam);
        return ::CallWindowProcW(s_pfnStaticProc, hwnd, message, wParam, lParam);
    }

    static inline WNDPROC s_pfnStaticProc = nullptr;
    static inline std::wstring s_strStart;  // the folder the browser was told to open on
    static inline std::wstring s_strChoice;
    static inline int s_nCalls = 0;
    static inline BROWSEINFOW s_info{};
    CKavrinCreate::PFN_BROWSE_FOR_FOLDER m_pfnPrevious;
};

TEST_F(CreateDialogTest, AddFolderTakesTheChosenFolderAndProposesNothing)
{
    // A non-ASCII folder name checks that the name is carried through as wide characters.
    const std::wstring chosen = folder / L"\u0424\u043e\u0442\u043e \u03b1\u03b2 \u5199\u771f";
    test::WriteFileBytes(chosen + L"\\a.jpg", "a");
    CFakeFolderBrowser browser(chosen);
    std::vector<Row> rows;
    std::wstring path = L"unset";
    HWND create = nullptr;
    const INT_PTR result = Run([&](HWND hwnd) {
        create = hwnd;
        ::SendDlgItemMessageW(hwnd, IDC_ADD_FOLDER, BM_CLICK, 0, 0);
        rows = test::Rows(hwnd);
        path = test::ItemText(hwnd, IDC_SFV_PATH);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(CFakeFolderBrowser::s_nCalls, 1);
    EXPECT_EQ(CFakeFolderBrowser::s_info.hwndOwner, create);
    EXPECT_EQ(CFakeFolderBrowser::s_strStart, L"") << "no path typed: no folder to start in";
    // The row's name is the chosen folder's last part, and its folder is the temporary folder.
    EXPECT_EQ(rows, (std::vector<Row>{{chosen.substr(folder.Path().size() + 1), folder.Path()}}));
    EXPECT_EQ(path, L"");
}

// The system's folder browser, as it opened.
struct FolderBrowserSeen {
    // Counts only windows recognised as the folder browser.
    int nShown = 0;
    HWND hOwner = nullptr;
    bool bOwnerEnabled = true;
};

TEST_F(CreateDialogTest, AddFolderOpensOnTheFolderOfTheTypedPath)
{
    const std::wstring typedFolder = folder / L"lists";
    const std::wstring chosen = folder / L"photos";
    test::CreateFolders(typedFolder);
    test::CreateFolders(chosen);
    // Names without a folder give the browser nothing to start in.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {typedFolder + L"\\set.sfv", typedFolder},
        {L"set.sfv", L""},
    };
    // Each pass builds a new fake, which clears what the previous pass noted.
    for (const auto& [typed, start] : cases) {
        CFakeFolderBrowser browser(chosen);
        std::vector<Row> rows;
        const INT_PTR result = Run([&](HWND hwnd) {
            ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, typed.c_str());
            ::SendDlgItemMessageW(hwnd, IDC_ADD_FOLDER, BM_CLICK, 0, 0);
            rows = test::Rows(hwnd);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(CFakeFolderBrowser::s_strStart, start) << typed;
        // Both cases choose photos, so the row is the same whatever was typed.
        EXPECT_EQ(rows, (std::vector<Row>{{L"photos", folder.Path()}})) << typed;
    }
}

TEST_F(CreateDialogTest, TheSystemsFolderBrowserIsOwnedByTheDialog)
{
    // Read as the browser's set-up returns, then cancelled: Wine's browser settles its tree's
    // selection later, so the selection is left to the test above.
    FolderBrowserSeen browser;
    CDialogReadyWatcher watcher([&](HWND window) {
        // Only a dialog holding a tree view counts as the folder browser.
        if (!::FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr))
            return;  // not the folder browser
        ++browser.nShown;
        browser.hOwner = ::GetWindow(window, GW_OWNER);
        // Read during set-up, while the modal browser keeps its owner disabled.
        browser.bOwnerEnabled = browser.hOwner && ::IsWindowEnabled(browser.hOwner);
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    std::vector<Row> rows;
    HWND create = nullptr;
    const INT_PTR result = Run([&](HWND hwnd) {
        create = hwnd;
        ::SendDlgItemMessageW(hwnd, IDC_ADD_FOLDER, BM_CLICK, 0, 0);
        rows = test::Rows(hwnd);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(browser.nShown, 1);
    // Owned by the Create dialog, which cannot be used while the browser is open.
    EXPECT_EQ(browser.hOwner, create);
    EXPECT_FALSE(browser.bOwnerEnabled);
    EXPECT_TRUE(rows.empty()) << "cancelled: nothing added";
}

TEST_F(CreateDialogTest, BrowseOffersTheTypedNameAndTakesTheChosenPathWithItsExtension)
{
    std::wstring initial, path;
    std::thread answer;
    const INT_PTR result = Run([&](HWND hwnd) {
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, L"Q:\\somewhere\\typed.sfv");
        // The answer has no extension, so the test checks that .sfv is added.
        answer = AnswerFileDialog(L"Save As", folder / L"chosen", &initial);
        ::SendDlgItemMessageW(hwnd, IDC_BROWSE, BM_CLICK, 0, 0);
        path = test::ItemText(hwnd, IDC_SFV_PATH);
    });
    answer.join();
    EXPECT_EQ(result, IDCANCEL);
    // The dialog offers only the name, not the typed folder.
    EXPECT_EQ(initial, L"typed.sfv");
    EXPECT_EQ(path, folder / L"chosen.sfv");
}

TEST_F(CreateDialogTest, BrowseOpensOnTheFolderOfTheTypedPath)
{
    const std::wstring typedFolder = folder / L"lists";
    test::CreateFolders(typedFolder);
    std::wstring opened, initial;
    std::wstring path;
    CDialogReadyWatcher watcher([&](HWND window) {
        if (win::GetWindowTextString(window) != L"Save As")
            return;
        wchar_t current[MAX_PATH] = {};
        ::SendMessageW(window, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(current));
        opened = current;
        initial = win::GetWindowTextString(::GetDlgItem(window, 0x47C));
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR result = Run([&](HWND hwnd) {
        ::SetDlgItemTextW(hwnd, IDC_SFV_PATH, (typedFolder + L"\\set.sfv").c_str());
        ::SendDlgItemMessageW(hwnd, IDC_BROWSE, BM_CLICK, 0, 0);
        path = test::ItemText(hwnd, IDC_SFV_PATH);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(opened, typedFolder);
    EXPECT_EQ(initial, L"set.sfv");
    EXPECT_EQ(path, typedFolder + L"\\set.sfv") << "cancelled: the path stays";
}

} // namespace

namespace {

// Returns the colour of a brush as GetObjectW reports it.
COLORREF BrushColour(HBRUSH brush)
{
    LOGBRUSH info{};
    ::GetObjectW(brush, sizeof info, &info);
    return info.lbColor;
}

struct Painted {
    HBRUSH brush;
    int mode;
    COLORREF text, back;
};

// The DC is first given marker colours, so values the handler never changed can be told apart from
// ones it set.
Painted Paint(HWND dialog, UINT message, int control)
{
    const HDC dc = ::GetDC(dialog);
    ::SetBkColor(dc, RGB(1, 2, 3));
    ::SetTextColor(dc, RGB(4, 5, 6));
    // The colour message is sent directly, with the DC and control handle the system would pass.
    const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(
        dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, control))));
    const Painted painted{brush, ::GetBkMode(dc), ::GetTextColor(dc), ::GetBkColor(dc)};
    ::ReleaseDC(dialog, dc);
    return painted;
}

TEST(DialogColours, CreateTextsAreTransparentAndTheProgressTextsOpaqueOnTheSameBackground)
{
    const COLORREF background = RGB(246, 247, 250);
    CKavrinCreate create;
    Painted createStatic{}, createDialog{}, createEdit{};
    test::RunDialog(create, [&](HWND hwnd) {
        createStatic = Paint(hwnd, WM_CTLCOLORSTATIC, IDC_INTRO);
        createDialog = Paint(hwnd, WM_CTLCOLORDLG, 0);
        createEdit = Paint(hwnd, WM_CTLCOLOREDIT, IDC_SFV_PATH);
        ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    // A NULL_BRUSH with TRANSPARENT mode leaves the dialog background showing through the text.
    EXPECT_EQ(createStatic.brush, ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(createStatic.mode, TRANSPARENT);
    EXPECT_EQ(createStatic.text, RGB(0, 0, 0));
    EXPECT_EQ(BrushColour(createDialog.brush), background);
    EXPECT_EQ(BrushColour(createEdit.brush), background);

    CKavrinProgress progress;
    Painted progressStatic{}, progressDialog{};
    test::RunDialog(progress, [&](HWND hwnd) {
        progressStatic = Paint(hwnd, WM_CTLCOLORSTATIC, IDC_LABEL_FILE);
        progressDialog = Paint(hwnd, WM_CTLCOLORDLG, 0);
        // The progress dialog is closed with its own PostClose rather than a cancel.
        progress.PostClose();
    });
    EXPECT_EQ(BrushColour(progressStatic.brush), background);
    // Progress texts are drawn opaque on the background colour, so that rewriting them covers the
    // old text.
    EXPECT_EQ(progressStatic.mode, OPAQUE);
    EXPECT_EQ(progressStatic.back, background);
    EXPECT_EQ(progressStatic.text, RGB(0, 0, 0));
    EXPECT_EQ(BrushColour(progressDialog.brush), background);
}

} // namespace
