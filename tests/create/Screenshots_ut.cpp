// Not a check: poses the Create dialog and the progress dialog for scripts/screenshots.sh, which
// captures the screen whenever a pose is ready. Runs only when asked for by name.
#include <gtest/gtest.h>

#include <cstdlib>

#include "create/CreateSupport.h"
#include <commctrl.h>

#include "res/resource.h"

namespace {

using test::Pose;

// Poses the progress dialog mid-run: four files of 8 × 65536 = 524288 bytes each are written into
// a temporary folder.
TEST(DISABLED_Screenshots, CreateDialogAndProgress)
{
    test::CTempFolder folder;
    for (const wchar_t* name : {L"Holiday\\beach.jpg", L"Holiday\\dinner.jpg", L"Holiday\\notes.txt",
                                L"Holiday\\Videos\\surf.mp4"})
        test::WriteFileBytes(folder / name, std::string(8 * 65536, 'x'));
    CKavrinCreate dialog;
    test::CHoldRuns hold;
    // The callback gets the progress dialog's handle; the label and bar are set directly, so the
    // pose shows a fixed 43 percent.
    test::CreateSfv(dialog,
                    {folder / L"Holiday\\beach.jpg", folder / L"Holiday\\dinner.jpg", folder / L"Holiday\\notes.txt",
                     folder / L"Holiday\\Videos"},
                    nullptr, [&](HWND progress, HWND) {
                        // Half-way through a file, two files done.
                        ::SetDlgItemTextW(progress, IDC_LABEL_FILE, L"Current file (43%)");
                        ::SendDlgItemMessageW(progress, IDC_PROGRESS_FILE, PBM_SETPOS, 43, 0);
                        Pose(L"progress");
                        // Lets the held run go on only after the pose has been taken.
                        hold.Release();
                    });
}

// Poses the Create dialog after four items are dropped onto it; one-byte files are enough here.
TEST(DISABLED_Screenshots, CreateDialogWithRows)
{
    test::CTempFolder folder;
    for (const wchar_t* name : {L"Holiday\\beach.jpg", L"Holiday\\dinner.jpg", L"Holiday\\notes.txt",
                                L"Holiday\\Videos\\surf.mp4"})
        test::WriteFileBytes(folder / name, "x");
    CKavrinCreate dialog;
    test::RunDialog(
        dialog,
        [&](HWND hwnd) {
            test::Drop(hwnd, {folder / L"Holiday\\beach.jpg", folder / L"Holiday\\dinner.jpg",
                              folder / L"Holiday\\notes.txt", folder / L"Holiday\\Videos"});
            // Poses 300 ms after the drop, then cancels the dialog.
            test::RunLater(300, [hwnd] {
                Pose(L"create");
                ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
                return true;
            });
        },
        90000);
}

} // namespace
