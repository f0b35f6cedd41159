// The mount dialog, the directory view and the D64 load window, worked as the user works them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "DiskFixture.h"
#include "app/Windows.h"
#include "disk/D64Load.h"
#include "disk/EditDirectory.h"
#include "disk/MountDiskWin.h"
#include "ui/FocusPaintBox.h"
#include "ui/TextViewBox.h"
#include "main/main.h"
#include "pictures/LoadFileAsWin.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"
#include "support/WheelInput.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// The windows made, the main window not shown, the mount dialog shown.
class DiskWindows : public WindowsTest {
protected:
    TempDir dir;
    // second is kept to check memory after a load. Its 300 data bytes plus the two-byte address
    // need two 254-byte sectors, so SECOND's chain is 17/1 then 17/2, with a block count of 2.
    std::vector<uint8_t> second = Prg(0xC000, RandomBytes(300, 2));

    void SetUp() override
    {
        // The windows are built on the fixture's machine m, so loads land in m.C64Mem and changes
        // to m.CharRom reach the drawn glyphs.
        app::CreateWindows(m);
        Image image = Image::Blank("PICS", "P1");
        // Three entries in sector 18/1: FIRST and SECOND with type $82, which the list shows as
        // PRG, and NOTES with $81, which the D64 load window refuses as not a .PRG file.
        image.SetEntry(18, 1, 0, 0x82, {17, 0}, "FIRST", 1);
        image.WriteChain({{17, 0}}, Prg(0x2000, {1, 2, 3}));
        image.SetEntry(18, 1, 1, 0x82, {17, 1}, "SECOND", 2);
        image.WriteChain({{17, 1}, {17, 2}}, second);
        image.SetEntry(18, 1, 2, 0x81, {17, 3}, "NOTES", 1);
        image.WriteChain({{17, 3}}, {1, 2});
        image.Save(dir / "pics.d64");
        // Only the mount dialog is shown, and each test waits until it is exposed before clicking.
        dlg = MountDiskDlg;
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    }
    // The controls of a drive's page (0-3), found by their names, and what the page shows.
    struct PageParts {
        QLineEdit* Disk_filename;
        QPushButton* Mount;
        QPushButton* Unmount;
        QRadioButton* MountOption_D64;
        QRadioButton* MountOption_Dir;
        QLabel* Status;
        QWidget* DiscNamePanel;
        QScrollBar* ScrollBar;
        QPushButton* LoadFile;
        QPushButton* LoadFileTo;
        QPushButton* LoadFileAs;
        QPushButton* EditDirectory;
        const TextViewBox* DirListView;
        const TextViewBox* DiskNameView;
    };
    // Controls are found by object names that contain the device number, so page 0 is device
    // DiskDrives::FirstDevice. The two text views come from the dialog's accessors instead.
    PageParts Page(int page)
    {
        const int device = DiskDrives::FirstDevice + page;
        const auto named = [&](const char* pattern) { return QString(pattern).arg(device); };
        return {Child<QLineEdit>(*dlg, named("Disk%1_filename")),
                Child<QPushButton>(*dlg, named("Mount%1")),
                Child<QPushButton>(*dlg, named("Unmount%1")),
                Child<QRadioButton>(*dlg, named("MountOption%1_D64")),
                Child<QRadioButton>(*dlg, named("MountOption%1_Dir")),
                Child<QLabel>(*dlg, named("Status%1")),
                Child<QWidget>(*dlg, named("DiscNamePanel%1")),
                Child<QScrollBar>(*dlg, named("ScrollBar%1")),
                Child<QPushButton>(*dlg, named("LoadFile%1")),
                Child<QPushButton>(*dlg, named("LoadFileTo%1")),
                Child<QPushButton>(*dlg, named("LoadFileAs%1")),
                Child<QPushButton>(*dlg, named("EditDirectory%1")),
                &dlg->DirListView(page),
                &dlg->DiskNameView(page)};
    }
    QTabWidget* PageControl() { return Child<QTabWidget>(*dlg, "PageControl"); }
    // The mount option is clicked before the path is typed, because switching the option can clear
    // the file name field, as FolderDriveAndMountTypes checks. In the other order Mount could find
    // an empty field and do nothing.
    void MountPath(int page, const std::string& path, bool folder = false)
    {
        (folder ? Page(page).MountOption_Dir : Page(page).MountOption_D64)->click();
        Page(page).Disk_filename->setText(QString::fromStdString(path));
        Page(page).Mount->click();
    }
    void ClickRow(int page, int row)
    {
        // Rows are 8 pixels tall, so y = row * 8 + 3 lands inside the row. Row 7 of pics.d64's
        // list lies past its three entries.
        QTest::mouseClick(Page(page).DirListView->PaintBox(), Qt::LeftButton, {}, QPoint(20, row * 8 + 3));
    }
    bool LoadButtonsEnabled(int page)
    {
        return Page(page).LoadFile->isEnabled() && Page(page).LoadFileTo->isEnabled() &&
               Page(page).LoadFileAs->isEnabled();
    }

    TMountDiskDlg* dlg = nullptr;
};

TEST_F(DiskWindows, PagesAndTheirStartingState)
{
    EXPECT_EQ(dlg->windowTitle(), "Mount disk");
    ASSERT_EQ(PageControl()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Tab i names device 8 + i. Every page starts unmounted with the unmount, load and edit
        // buttons off and the image option chosen.
        EXPECT_EQ(PageControl()->tabText(i), QString("Device %1").arg(8 + i));
        EXPECT_EQ(Page(i).Status->text(), "Not mounted");
        EXPECT_FALSE(Page(i).Unmount->isEnabled());
        EXPECT_FALSE(LoadButtonsEnabled(i));
        EXPECT_FALSE(Page(i).EditDirectory->isEnabled());
        EXPECT_TRUE(Page(i).MountOption_D64->isChecked());
    }
    EXPECT_EQ(PageControl()->currentIndex(), 0);
    // The monitor shares these drives.
    EXPECT_EQ(&dlg->Drive(1), dlg->Drives.Drive(9));
}

TEST_F(DiskWindows, MountSelectAndLoadFile)
{
    // An empty path does nothing.
    Page(0).Mount->click();
    EXPECT_EQ(Page(0).Status->text(), "Not mounted");
    EXPECT_TRUE(seam.Messages.empty());

    MountPath(0, dir / "pics.d64");
    EXPECT_EQ(Page(0).Status->text(), "Disc mounted (read+write)");
    EXPECT_TRUE(Page(0).Unmount->isEnabled());
    EXPECT_TRUE(LoadButtonsEnabled(0));
    EXPECT_TRUE(Page(0).EditDirectory->isEnabled());
    EXPECT_TRUE(Page(0).DirListView->PaintBox()->isVisible());
    const TextViewBox& list = *Page(0).DirListView;
    ASSERT_EQ(list.GetRows(), 3u);
    // Row 1 is SECOND: its block count 2, padded to column 5, then the quoted name, with the type
    // starting at column 24.
    EXPECT_EQ(Row(list, 1, 40).substr(0, 13), Codes("2    \"SECOND\""));
    EXPECT_EQ(Row(list, 1, 40).substr(24, 4), Codes("PRG "));
    EXPECT_EQ(Row(*Page(0).DiskNameView, 0, 5), Codes("\"PICS"));

    // Load file before any row was clicked.
    Page(0).LoadFile->click();
    // Load file with no row selected gives one error message and loads nothing.
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Error");
    EXPECT_EQ(seam.Messages[0].Text, "File not loaded (File not found)");

    // A click selects a row, a click below the three rows keeps the selection, and Down and Up
    // move it by one.
    ClickRow(0, 1);
    EXPECT_EQ(dlg->Drive(0).GetCurrent(), 1);
    ClickRow(0, 7); // below the rows
    EXPECT_EQ(dlg->Drive(0).GetCurrent(), 1);
    QTest::keyClick(list.PaintBox(), Qt::Key_Down);
    EXPECT_EQ(dlg->Drive(0).GetCurrent(), 2);
    QTest::keyClick(list.PaintBox(), Qt::Key_Up);
    EXPECT_EQ(dlg->Drive(0).GetCurrent(), 1);

    seam.Messages.clear();
    Page(0).LoadFile->click();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Info");
    // 300 bytes is $012c, written from SECOND's load address $c000 up to $c12c.
    EXPECT_EQ(seam.Messages[0].Text, "$012c bytes written from $c000 to $c12c");
    EXPECT_TRUE(std::equal(second.begin() + 2, second.end(), m.C64Mem.begin() + 0xC000));

    Page(0).Unmount->click();
    EXPECT_EQ(Page(0).Status->text(), "Not mounted");
    // Unmounting hides the list surface and turns the load and edit buttons off again.
    EXPECT_FALSE(Page(0).DirListView->PaintBox()->isVisible());
    EXPECT_FALSE(LoadButtonsEnabled(0));
    EXPECT_FALSE(Page(0).EditDirectory->isEnabled());
}

TEST_F(DiskWindows, FailedMountsTellTheirError)
{
    dir.Write("forty.d64", std::vector<uint8_t>(196608, 0));
    dir.Write("short.d64", std::vector<uint8_t>(100, 0));
    const struct {
        const char* name;
        std::string path;
        bool folder;
        QString text;
    } cases[] = {
        {"40 tracks", dir / "forty.d64", false, "Error (id: 6): 40 Track disk with no error bytes is not supported"},
        {"wrong size", dir / "short.d64", false, QString("Error (id: 3): ") + D64::ErrorText(3)},
        {"missing folder", dir / "nowhere", true, "Error (id: 1003): Directory not found"},
    };
    for (const auto& c : cases) {
        // Every case starts with pics.d64 mounted, so each check also shows that a failed mount
        // clears the earlier disk instead of leaving it listed.
        MountPath(0, dir / "pics.d64");
        seam.Messages.clear();
        MountPath(0, c.path, c.folder);
        ASSERT_EQ(seam.Messages.size(), 1u) << c.name;
        EXPECT_EQ(seam.Messages[0].Caption, "Error") << c.name;
        EXPECT_EQ(seam.Messages[0].Text, c.text) << c.name;
        // The page's status label shows the same error text as the message box.
        EXPECT_EQ(Page(0).Status->text(), c.text) << c.name;
        EXPECT_FALSE(LoadButtonsEnabled(0)) << c.name;
        EXPECT_FALSE(Page(0).EditDirectory->isEnabled()) << c.name;
        EXPECT_FALSE(dlg->Drive(0).IsMounted()) << c.name;
    }
}

TEST_F(DiskWindows, FolderDriveAndMountTypes)
{
    dir.Write("folder/A.PRG", Prg(0x1000, {1}));
    dir.Write("folder/B.PRG", Prg(0x1000, {1}));
    dir.Write("folder/C.PRG", Prg(0x1000, {1}));
    // Drive 9 first mounts an image so its Edit directory button is on. Mounting a folder then
    // hides that button, and the name line shows the fixed folder text.
    MountPath(1, dir / "pics.d64");
    MountPath(0, dir / "pics.d64");
    EXPECT_TRUE(Page(1).EditDirectory->isEnabled());
    MountPath(1, dir / "folder", true);
    EXPECT_TRUE(Page(1).EditDirectory->isHidden());
    EXPECT_EQ(Page(1).DirListView->GetRows(), 3u);
    EXPECT_EQ(Row(*Page(1).DiskNameView, 0, 18), Codes("\"  --- DIR ---   \""));
    seam.Messages.clear();
    // With no row clicked on the folder drive, loading fails with the folder's own message.
    Page(1).LoadFile->click();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Text, "File not loaded (Invalid file number)");

    // Back to images on drive 9: its Edit directory is off again, drive 8's as it was.
    Page(1).MountOption_D64->click();
    EXPECT_FALSE(Page(1).EditDirectory->isHidden());
    EXPECT_FALSE(Page(1).EditDirectory->isEnabled());
    EXPECT_TRUE(Page(1).Disk_filename->text().isEmpty());
    EXPECT_TRUE(Page(0).EditDirectory->isEnabled());
}

// The file list shows exactly the mounted drive's rows: a shorter directory after a longer one
// leaves no old row behind, and a failed mount shows none.
TEST_F(DiskWindows, TheListShowsOnlyTheMountedEntries)
{
    // three/ lists three files and two.d64 two entries, so a list that kept old rows would still
    // show row 2 after the switch.
    for (const char* name : {"A.PRG", "B.PRG", "C.PRG"})
        dir.Write(std::string("three/") + name, Prg(0x1000, {1}));
    Image two = Image::Blank("TWO", "T2");
    two.SetEntry(18, 1, 0, 0x82, {17, 0}, "ONE", 1);
    two.WriteChain({{17, 0}}, Prg(0x2000, {1}));
    two.SetEntry(18, 1, 1, 0x82, {17, 1}, "TWO", 1);
    two.WriteChain({{17, 1}}, Prg(0x2000, {2}));
    two.Save(dir / "two.d64");
    TFocusPaintBox* box = Page(0).DirListView->PaintBox();
    // The 8-pixel rows of the list surface that hold anything but its erase colour.
    auto shownRows = [&] {
        QApplication::processEvents();
        const Canvas c = box->canvas();
        std::vector<int> rows;
        for (int row = 0; row * 8 < c.Height; ++row) {
            bool shown = false;
            for (int y = row * 8; y < std::min(row * 8 + 8, c.Height) && !shown; ++y)
                for (int x = 0; x < c.Width && !shown; ++x)
                    shown = c.At(x, y) != (0xFF000000u | box->Color.rgb());
            if (shown)
                rows.push_back(row);
        }
        return rows;
    };
    MountPath(0, dir / "three", true);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(shownRows(), (std::vector<int>{0, 1, 2}));
    // missing.d64 fails, so the drive ends up unmounted and the surface is hidden instead of still
    // showing the folder.
    MountPath(0, dir / "missing.d64");
    EXPECT_FALSE(dlg->Drive(0).IsMounted());
    EXPECT_FALSE(box->isVisible()) << "nothing after a failed mount";
    MountPath(0, dir / "two.d64");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(shownRows(), (std::vector<int>{0, 1}));
    // Mounting the same path again must repaint the same two rows and add none.
    Page(0).Mount->click(); // mounting again
    EXPECT_EQ(shownRows(), (std::vector<int>{0, 1}));
}

// The disc name line of the mount dialog's pages and of the directory view: its panel is one
// whole line of the text view, nothing covers any of it, and every row of a glyph is drawn.
TEST_F(DiskWindows, TheDiscNameLineShowsWholeGlyphs)
{
    // Each of the 8 rows of char ROM entry 16 gets bits 0 and 7 plus one moving bit, so a glyph
    // row left undrawn shows up as a row without ink.
    for (int row = 0; row < 8; ++row)
        m.CharRom[size_t(16 * 8 + row)] = uint8_t(0x81 | (1 << (row % 6 + 1))); // "P": a mark in every row
    struct Line {
        const char* name;
        QWidget* window;
        QWidget* panel;
        const TextViewBox* view;
    };
    std::vector<Line> lines;
    // Each of the four pages mounts pics.d64, so every name line starts with the same letters.
    for (int page = 0; page < 4; ++page) {
        MountPath(page, dir / "pics.d64");
        lines.push_back({"mount dialog page", dlg, Page(page).DiscNamePanel, Page(page).DiskNameView});
    }
    // The directory view gets device 8's image and becomes the fifth line to check.
    EditDirectoryWin->SetDisk(&dlg->Drive(0));
    EditDirectoryWin->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(EditDirectoryWin));
    lines.push_back({"directory view", EditDirectoryWin, Child<QWidget>(*EditDirectoryWin, "DiscNamePanel"),
                     EditDirectoryWin->DiskNameView.get()});
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        SCOPED_TRACE(std::string(l.name) + " " + std::to_string(i));
        // Only one page of the dialog is on screen at a time, so its tab is chosen before
        // measuring. For the dialog, i runs 0-3, matching the pages.
        if (l.window == dlg)
            PageControl()->setCurrentIndex(int(i));
        QApplication::processEvents();
        TFocusPaintBox* box = l.view->PaintBox();
        // line is one character cell in pixels, 8 times the view's scale. The panel must be 24
        // cells wide and one cell tall.
        const int line = 8 * int(l.view->Scale());
        EXPECT_EQ(l.panel->size(), QSize(24 * line, line));
        EXPECT_EQ(box->geometry(), l.panel->rect()) << "the line fills its panel";
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "nothing covers the line";
        // The panel lies inside its group, clear of the group's frame.
        const QWidget* group = l.panel->parentWidget();
        const QRect inGroup(l.panel->mapTo(group, QPoint(0, 0)), l.panel->size());
        // If the panel spills into the group's frame, the message gives the panel's y and the
        // group's height.
        EXPECT_TRUE(group->contentsRect().contains(inGroup)) << inGroup.y() << " in " << group->height();
        // Column 1 holds the "P" of "PICS": each of its 8 rows has the glyph's foreground.
        const Canvas c = box->canvas();
        // Column 1 spans x from line to 2 * line, since column 0 holds the opening quote. Every y
        // of that cell must hold at least one pixel of this colour.
        const uint32_t ink = ColorRefToPixel(m.PaletteColor[16]);
        for (int y = 0; y < line; ++y) {
            bool inked = false;
            for (int x = line; x < 2 * line; ++x)
                inked = inked || c.At(x, y) == ink;
            EXPECT_TRUE(inked) << "glyph row " << y;
        }
    }
    EditDirectoryWin->hide();
}

// Files the monitor saves to a drive while the dialog is hidden are listed when it shows again,
// with the current entry still on its file.
TEST_F(DiskWindows, TheListShowsTheDriveAsItIsEachTimeTheDialogShows)
{
    dir.Write("folder/B.PRG", Prg(0x1000, {1}));
    dir.Write("folder/D.PRG", Prg(0x1000, {2}));
    MountPath(0, dir / "pics.d64");
    MountPath(1, dir / "folder", true);
    // Row 1 is SECOND on the image and D on the folder, whose rows are B and D.
    ClickRow(0, 1); // SECOND
    ClickRow(1, 1); // D
    ASSERT_EQ(dlg->Drive(1).GetCurrent(), 1);
    dlg->hide();
    // Both writes reach each drive while the dialog is hidden, so only showing it again can bring
    // them into the lists.
    for (const char* name : {"THIRD", "FOURTH"}) {
        // As the monitor's S does it.
        ASSERT_GT(dlg->Drive(0).WriteFile(name, m.C64Mem.data(), uint32_t(m.C64Mem.size()), 0xC000, 16), 0);
        ASSERT_GT(
            dlg->Drive(1).WriteFile(std::string("A") + name, m.C64Mem.data(), uint32_t(m.C64Mem.size()), 0xC000, 16),
            0);
    }
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));

    const TextViewBox& image = *Page(0).DirListView;
    ASSERT_EQ(image.GetRows(), 5u);
    // On the image the new files follow the three old entries as rows 3 and 4, one block each.
    EXPECT_EQ(Row(image, 3, 40).substr(0, 13), Codes("1    \"THIRD\" "));
    EXPECT_EQ(Row(image, 4, 40).substr(0, 14), Codes("1    \"FOURTH\" "));
    // Column 6 is the first letter of a name. The current row 1 keeps bit 7 set on its "S", while
    // row 0's "F" stays plain.
    EXPECT_EQ(image.CodeAt(6, 1), uint8_t(Codes("S")[0] + 128)) << "the current row stays marked";
    EXPECT_EQ(image.CodeAt(6, 0), uint8_t(Codes("F")[0]));
    EXPECT_EQ(Row(*Page(0).DiskNameView, 0, 5), Codes("\"PICS"));

    const TextViewBox& folder = *Page(1).DirListView;
    ASSERT_EQ(folder.GetRows(), 4u);
    // The folder list is in name order, so AFOURTH and ATHIRD come before B and D, and the current
    // index moves from 1 to 3 to stay on D.
    EXPECT_EQ(Row(folder, 0, 40).substr(5, 8), Codes("\"AFOURTH"));
    EXPECT_EQ(Row(folder, 1, 40).substr(5, 7), Codes("\"ATHIRD"));
    EXPECT_EQ(dlg->Drive(1).GetCurrent(), 3) << "still D, now below the new files";
    EXPECT_EQ(folder.CodeAt(6, 3), uint8_t(Codes("D")[0] + 128));

    // The painted list has the new rows too.
    QApplication::processEvents();
    const Canvas c = image.PaintBox()->canvas();
    bool rowFiveShown = false;
    // y 32-39 is the fifth 8-pixel row, FOURTH. Any pixel other than the erase colour shows it was
    // painted.
    for (int y = 32; y < 40 && !rowFiveShown; ++y)
        for (int x = 0; x < c.Width && !rowFiveShown; ++x)
            rowFiveShown = c.At(x, y) != (0xFF000000u | image.PaintBox()->Color.rgb());
    EXPECT_TRUE(rowFiveShown);

    // Loading takes the file the list shows as current.
    seam.Messages.clear();
    // Still SECOND: 300 bytes at $c000.
    Page(0).LoadFile->click();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Text, "$012c bytes written from $c000 to $c12c");
}

TEST_F(DiskWindows, LongListScrollsWithTheWheel)
{
    // 60 files make a list 480 pixels tall, and the scroll bar must be visible for it.
    for (int i = 0; i < 60; ++i)
        dir.Write("many/F" + std::to_string(100 + i) + ".PRG", Prg(0x1000, {1}));
    MountPath(0, dir / "many", true);
    QScrollBar* bar = Page(0).ScrollBar;
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(Page(0).DirListView->ScrollY, 0);
    // One wheel notch of -120 scrolls down by 8 pixels, one row, and +120 scrolls back.
    SendWheel(Page(0).DirListView->PaintBox(), -120);
    EXPECT_EQ(Page(0).DirListView->ScrollY, 8);
    SendWheel(Page(0).DirListView->PaintBox(), 120);
    EXPECT_EQ(Page(0).DirListView->ScrollY, 0);
}

// Up and Down move the selection through a long list, and the list scrolls with it, so the selected
// row, the one Load file takes, stays in view.
TEST_F(DiskWindows, LongListFollowsTheSelectionOfTheKeys)
{
    for (int i = 0; i < 60; ++i)
        dir.Write("many/F" + std::to_string(100 + i) + ".PRG", Prg(0x1000, {1}));
    MountPath(0, dir / "many", true);
    const TextViewBox& list = *Page(0).DirListView;
    QScrollBar* bar = Page(0).ScrollBar;
    // ListHolder8 is the visible area of device 8's list, and its height is how much of the list
    // shows at once.
    const int height = Child<QWidget>(*dlg, "ListHolder8")->height();
    ASSERT_TRUE(bar->isVisible());
    // The selected row is in view when its 8 pixels lie between ScrollY and ScrollY + height, and
    // the scroll bar must agree with ScrollY.
    const auto inView = [&] {
        const int top = dlg->Drive(0).GetCurrent() * 8;
        return list.ScrollY <= top && top + 8 <= list.ScrollY + height && bar->value() == list.ScrollY;
    };
    ClickRow(0, 0);
    for (int row = 1; row < 60; ++row) {
        QTest::keyClick(list.PaintBox(), Qt::Key_Down);
        ASSERT_EQ(dlg->Drive(0).GetCurrent(), row);
        EXPECT_TRUE(inView()) << "row " << row << ", scrolled to " << list.ScrollY;
    }
    // After Down reaches row 59 the list stops at its bottom: 60 * 8 = 480 pixels minus the
    // visible height.
    EXPECT_EQ(list.ScrollY, 60 * 8 - height);
    for (int i = 0; i < 3; ++i) // the wheel still scrolls away from the selection
        SendWheel(list.PaintBox(), 120);
    EXPECT_EQ(list.ScrollY, 60 * 8 - height - 3 * 8);
    // Three notches moved the list 24 pixels away from the selection, and a single Up must bring
    // the new row, 58, back into view.
    QTest::keyClick(list.PaintBox(), Qt::Key_Up);
    EXPECT_TRUE(inView());
    // From row 58, 58 more Ups reach row 0 and scroll the list back to its top.
    for (int row = 57; row >= 0; --row)
        QTest::keyClick(list.PaintBox(), Qt::Key_Up);
    EXPECT_EQ(dlg->Drive(0).GetCurrent(), 0);
    EXPECT_EQ(list.ScrollY, 0);
    EXPECT_EQ(bar->value(), 0);
}

// The list keeps Up and Down for its selection; Esc and Return, typed after a click into the list,
// still close the dialog as from any other control of it.
TEST_F(DiskWindows, EscAndReturnInTheListCloseTheDialog)
{
    MountPath(0, dir / "pics.d64");
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Esc hid the dialog in the first pass, so it is shown again before Return is tried.
        if (!dlg->isVisible()) {
            dlg->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        }
        ClickRow(0, 1);
        // The click gives the list surface the focus, so the key goes there first.
        ASSERT_EQ(dlg->focusWidget(), Page(0).DirListView->PaintBox());
        QTest::keyClick(Page(0).DirListView->PaintBox(), key);
        EXPECT_FALSE(dlg->isVisible()) << "key " << key;
        EXPECT_EQ(dlg->Drive(0).GetCurrent(), 1);
        EXPECT_EQ(Page(0).Status->text(), "Disc mounted (read+write)"); // closing keeps the drive
    }
}

TEST_F(DiskWindows, LoadFileAsKoala)
{
    const std::vector<uint8_t> data = RandomBytes(10001, 4);
    Image image = Image::Blank("KOALA", "K1");
    std::vector<TrackSector> chain;
    // 21 sectors on track 17 and 19 on track 19 make the 40-sector chain the entry's block count
    // states. 10001 data bytes plus the two-byte address need 40 sectors of 254 bytes.
    for (int s = 0; s < 21; ++s)
        chain.push_back({17, s});
    for (int s = 0; s < 19; ++s)
        chain.push_back({19, s});
    image.SetEntry(18, 1, 0, 0x82, {17, 0}, "PIC", 40);
    image.WriteChain(chain, Prg(0x6000, data));
    image.Save(dir / "koala.d64");
    MountPath(0, dir / "koala.d64");
    ClickRow(0, 0);
    m.VicBank = 2;
    m.Reg(D018) = 0x10;

    // ModalResults answers the next modal dialog: Rejected cancels it, and nothing reaches $A000.
    seam.ModalResults = {QDialog::Rejected};
    Page(0).LoadFileAs->click();
    EXPECT_NE(m.C64Mem[0xA000], data[0]);

    seam.OnModal = [](QDialog& d) { EXPECT_EQ(&d, LoadFileAsForm); };
    seam.ModalResults = {QDialog::Accepted};
    // Interpretation 0 is picked in the form. With the VIC setup above, the bitmap lands at $A000
    // and the main window's graphics mode switches to index 4.
    Child<QComboBox>(*LoadFileAsForm, "InterpretSelection")->setCurrentIndex(0);
    Page(0).LoadFileAs->click();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8000, m.C64Mem.begin() + 0xA000));
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), 4);
}

TEST_F(DiskWindows, EditDirectoryShowsTheDriveOfItsButton)
{
    Image other = Image::Blank("OTHER", "O9");
    // A type $00 entry, which the view lists as DEL; OTHER's view must have exactly this one row.
    other.SetEntry(18, 1, 0, 0x00, {17, 0}, "GONE", 1);
    other.Save(dir / "other.d64");
    MountPath(0, dir / "pics.d64");
    MountPath(1, dir / "other.d64");
    std::vector<std::string> names, firstRows;
    // OnModal sees the window each button opens and records its name line and first row while that
    // window is shown.
    seam.OnModal = [&](QDialog& d) {
        EXPECT_EQ(&d, EditDirectoryWin);
        d.show();
        names.push_back(Row(*EditDirectoryWin->DiskNameView, 0, 24));
        firstRows.push_back(Row(*EditDirectoryWin->DirListView, 0, 40));
        d.hide();
    };
    Page(0).EditDirectory->click();
    Page(1).EditDirectory->click();
    ASSERT_EQ(names.size(), 2u);
    // PICS is shorter than 16 bytes, so $A0 padding follows it. In OTHER's line the ID O9 sits at
    // columns 19-20, after the quote, 16 name bytes, quote and blank.
    EXPECT_EQ(names[0].substr(0, 6), Codes("\"PICS") + char(PetsciiToScreenCode(0xA0)));
    EXPECT_EQ(names[1].substr(0, 6), Codes("\"OTHER"));
    EXPECT_EQ(names[1].substr(19, 2), Codes("O9"));
    EXPECT_EQ(firstRows[1].substr(24, 3), Codes("DEL"));
    EXPECT_EQ(EditDirectoryWin->DirListView->GetRows(), 1u);

    // Without an image the button stays off and its handler opens nothing.
    Page(1).Unmount->click();
    names.clear();
    // The handler is called directly because the button is off. With no image it must not open the
    // window, so OnModal records nothing.
    dlg->EditDirectoryClick(1);
    EXPECT_TRUE(names.empty());
}

TEST_F(DiskWindows, MainWindowShowsTheDialogModally)
{
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Mountdisk1")->isEnabled());
    QDialog* shown = nullptr;
    seam.OnModal = [&](QDialog& d) { shown = &d; };
    // Triggering the menu action opens MountDiskDlg through the modal path the seam records.
    Child<QAction>(*MainWnd, "Mountdisk1")->trigger();
    EXPECT_EQ(shown, MountDiskDlg);
}

TEST_F(DiskWindows, EveryImageTellsItsNoticesInAMessageBox)
{
    // The load window's own disk and each drive's image must all have an OnNotice handler that
    // passes caption and text unchanged to a message box.
    std::vector<D64*> images{&LoadD64->Screen.Disk};
    for (int device = DiskDrives::FirstDevice; device < DiskDrives::FirstDevice + DiskDrives::Count; ++device)
        images.push_back(MountDiskDlg->Drives.Drive(device));
    for (D64* image : images) {
        seam.Messages.clear();
        ASSERT_TRUE(image->OnNotice);
        image->OnNotice("info", "4: 3 - 21");
        ASSERT_EQ(seam.Messages.size(), 1u);
        EXPECT_EQ(seam.Messages[0].Caption, "info");
        EXPECT_EQ(seam.Messages[0].Text, "4: 3 - 21");
    }
}

TEST_F(DiskWindows, LoadD64WindowListsAndLoads)
{
    EXPECT_EQ(LoadD64->Screen.CodeAt(0, 0), 23); // "W"
    EXPECT_EQ(LoadD64->Screen.CodeAt(0, 1), 4);  // "D"
    EXPECT_FALSE(LoadD64->isVisible());

    // FileNames answers the open dialog, so Btn_OpenDialogClick mounts pics.d64 without any
    // message.
    seam.FileNames = {QString::fromStdString(dir / "pics.d64")};
    LoadD64->Btn_OpenDialogClick();
    EXPECT_TRUE(seam.Messages.empty());
    std::string nameLine;
    for (int c = 0; c < 13; ++c)
        nameLine += char(LoadD64->Screen.CodeAt(c, 0));
    // The name line is 13 codes: "NAME: ", the quoted name and a blank.
    EXPECT_EQ(nameLine, Codes("NAME: \"PICS\"") + ' ');
    // Column 24 holds the first letter of the type: P for SECOND's PRG on row 2 and S for NOTES's
    // SEQ on row 3, so entries start on screen row 1.
    EXPECT_EQ(LoadD64->Screen.CodeAt(24, 2), Codes("P")[0]);
    EXPECT_EQ(LoadD64->Screen.CodeAt(24, 3), Codes("S")[0]);

    // With no selection, LoadSelectedClick gives no message at all.
    LoadD64->LoadSelectedClick(); // nothing selected
    EXPECT_TRUE(seam.Messages.empty());
    // pbMouseDown takes y in pixels. 5 * 8 + 2 lies below the entries, so the selection stays at
    // -1.
    LoadD64->pbMouseDown(5 * 8 + 2); // below the entries
    EXPECT_EQ(LoadD64->Screen.Selected(), -1);
    LoadD64->pbMouseDown(3 * 8 + 2);
    // Screen row 3 is NOTES, entry index 2, and FileData shows index and name.
    EXPECT_EQ(Child<QLabel>(*LoadD64, "FileData")->text(), "2, NOTES");
    LoadD64->LoadSelectedClick();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Text, "File not a .PRG file");
    LoadD64->pbMouseDown(2 * 8 + 2);
    EXPECT_EQ(Child<QLabel>(*LoadD64, "FileData")->text(), "1, SECOND");
    LoadD64->LoadSelectedClick();
    ASSERT_EQ(seam.Messages.size(), 2u);
    EXPECT_EQ(seam.Messages[1].Caption, "Info");
    // A PRG entry loads at its own address, $c000 here.
    EXPECT_EQ(seam.Messages[1].Text, "File loaded to default addr (LOAD \"x\",8,1)");
    EXPECT_TRUE(std::equal(second.begin() + 2, second.end(), m.C64Mem.begin() + 0xC000));

    dir.Write("bad.d64", std::vector<uint8_t>(10, 0));
    seam.FileNames = {QString::fromStdString(dir / "bad.d64")};
    LoadD64->Btn_OpenDialogClick();
    ASSERT_EQ(seam.Messages.size(), 3u);
    // A 10-byte file fails with error 3. Only the first 36 characters are compared, since the rest
    // is the error's own text.
    EXPECT_EQ(seam.Messages[2].Text.left(36), "Could not mount D64-file (error: 3):");
}

} // namespace
