// Not a check: poses the main window's results for scripts/screenshots.sh, which captures the
// screen whenever a pose is ready. Runs only when asked for by name.
#include "app/KavrinDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/Crc32.h"
#include "res/resource.h"
#include "win/Handle.h"
#include "win/ListView.h"

namespace {

// Turns the wide checksum text into a narrow string one character at a time, so it can be joined
// into the narrow SFV text written below.
std::string Checksum(const std::string& data)
{
    const std::wstring text = kavrin::CrcText(kavrin::Crc32(data.data(), data.size()));
    return std::string(text.begin(), text.end());
}

// Sent, not posted, so the dialog has handled the command by the time this returns.
void Command(HWND hwnd, int id)
{
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Index -1 clears the selection of every row first; then each row whose first column matches the
// name is selected and focused.
void SelectRow(HWND hwnd, const std::wstring& name)
{
    const win::CListView list(::GetDlgItem(hwnd, IDC_RESULTS));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == name)
            list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A set with every state (intact, damaged, missing, unreadable, not checked, not verified and not
// listed) left in the window with its summary. The holder keeps one file locked.
void ShowEveryState(CKavrinDlg& dialog, HWND hwnd, const test::CTempFolder& folder, win::CFileHandle& holder)
{
    // Each part holds its own name repeated 3000 times and is listed with the checksum of those
    // bytes.
    const std::wstring set = folder / L"Holiday Photos";
    const char* parts[] = {"album.part1.rar", "album.part2.rar", "album.part3.rar", "cover.jpg", "index.nfo"};
    std::string sfv = "; Holiday photos, packed for the family server\r\n";
    for (const char* part : parts) {
        std::string data;
        for (int i = 0; i < 3000; ++i)
            data += part;
        test::WriteFileBytes(set + L"\\" + std::wstring(part, part + strlen(part)), data);
        sfv += std::string(part) + " " + Checksum(data) + "\r\n";
    }
    // These entries name a part that is never written, a file that is later written with other
    // content and locked, and a network path.
    sfv += "album.part4.rar 1c291ca3\r\nthumbs.db 7a11b0c3\r\n\\\\nas\\photos\\album.nfo 5e0d2c41\r\n";
    test::WriteFileBytes(set + L"\\album.sfv", sfv);
    // Rewritten after its checksum was listed, so its bytes no longer match the list.
    test::WriteFileBytes(set + L"\\album.part2.rar", std::string(42000, 'x'));  // damaged since
    test::WriteFileBytes(set + L"\\thumbs.db", "thumbnails");
    // Neither of these two files is in the list, so Find Unlisted adds them as rows.
    test::WriteFileBytes(set + L"\\extra\\beach.jpg", std::string(90000, 'b'));
    test::WriteFileBytes(set + L"\\readme.txt", "read me");
    // Opened for writing with no sharing, so the check cannot read thumbs.db while the holder
    // keeps the handle.
    holder.Reset(::CreateFileW((set + L"\\thumbs.db").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr));
    dialog.LoadSfv(set + L"\\album.sfv");
    test::PumpUntil([&] { return !dialog.HasCurrentRun(); });
    // Each step waits for the run before it to end, so every state is in place before the next
    // command.
    Command(hwnd, ID_FILE_FINDUNLISTED);
    test::PumpUntil([&] { return !dialog.HasCurrentRun(); });
    // Checked again and stopped at once, before its first read as a rule: not verified.
    SelectRow(hwnd, L"index.nfo");
    Command(hwnd, ID_RESULTS_RECHECKSELECTED);
    Command(hwnd, IDC_CLOSE);
    test::PumpUntil([&] { return !dialog.HasCurrentRun(); });
    SelectRow(hwnd, L"album.part2.rar");
}

TEST(DISABLED_Screenshots, MainWindowResults)
{
    test::CTempFolder folder;
    win::CFileHandle holder;
    CKavrinDlg dialog;
    test::RunDialog(
        dialog,
        [&](HWND hwnd) {
            ShowEveryState(dialog, hwnd, folder, holder);
            test::Pose(L"results");
            Command(hwnd, IDCANCEL);
        },
        90000);
}

TEST(DISABLED_Screenshots, ResultsContextMenu)
{
    test::CTempFolder folder;
    win::CFileHandle holder;
    CKavrinDlg dialog;
    test::RunDialog(
        dialog,
        [&](HWND hwnd) {
            ShowEveryState(dialog, hwnd, folder, holder);
            const HWND list = ::GetDlgItem(hwnd, IDC_RESULTS);
            ::SetFocus(list);
            // Retried until a menu window of the system class #32768 is open; it then poses the
            // menu and closes it with EndMenu, which lets the context-menu send below return.
            test::RunLater(300, [] {
                if (!::FindWindowW(L"#32768", nullptr))
                    return false;
                test::Pose(L"menu");
                ::EndMenu();
                return true;
            });
            // LVM_GETITEMRECT reads which rectangle to return from rc.left, so LVIR_BOUNDS must be
            // stored there before the call.
            RECT rc{};
            rc.left = LVIR_BOUNDS;
            const int row = win::CListView(list).GetNextItem(-1, LVNI_SELECTED);
            ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rc));
            // A point 60 pixels into the selected row at its middle height, turned into screen
            // coordinates because WM_CONTEXTMENU carries screen coordinates.
            POINT at{rc.left + 60, (rc.top + rc.bottom) / 2};
            ::ClientToScreen(list, &at);
            ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(at.x, at.y));
            Command(hwnd, IDCANCEL);
        },
        90000);
}

} // namespace
