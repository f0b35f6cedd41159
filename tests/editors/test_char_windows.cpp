// The character editor, the character-set window and the font import as the user works them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "app/Windows.h"
#include "editors/CharEdWin.h"
#include "editors/CharOps.h"
#include "editors/CharSetWin.h"
#include "editors/ImportCharset.h"
#include "editors/QtGlyphRasterizer.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include <QPushButton>
#include "machine/Undobuffer.h"
#include "main/DrawingTools.h"
#include "main/MainWindowFixture.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "ui/LiveUpdateLink.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

// The character editor's live-update link: live updates stay off here.
struct NoLiveUpdates : LiveUpdateLink {
    // Both overrides are empty, so whatever the editor reports through the link goes nowhere; the
    // tests check memory, the undo buffer and repaints instead.
    void EditEnded() override {}
    void LiveUpdate(Change) override {}
};

// Fixture that builds the main window with the character editor, the character-set window and the
// import dialog as its children, wires the three together and points the VIC at bank 1 before each
// test. The window pointers are the program's globals, which the tests reach directly, while the
// two paint boxes are looked up by object name once per test.
class CharWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main window is made first because each of the three windows takes it both as a
        // reference and as Qt parent, so deleting it in TearDown deletes them too.
        main = std::make_unique<TMainWnd>(m, undo);
        CharEdWnd = new TCharEdWnd(m, undo, *main, live, main.get());
        CharSetWnd = new TCharSetWnd(m, *main, main.get());
        ImportCharsetDlg = new TImportCharsetDlg(m, main.get());
        app::ConnectCharacterWindows(*CharEdWnd, *CharSetWnd, *ImportCharsetDlg);
        grid = Child<TFocusPaintBox>(*CharEdWnd, "pb");
        glyphs = Child<TFocusPaintBox>(*CharSetWnd, "pb");
        main->show();
        // Bank 1 starts at $4000. D018 0x14 has 1 in its top nibble, giving $4000 + 1 × $400 =
        // $4400, and 0x14 & 0x0E = 4 in its character bits, giving $4000 + (4 / 2) × $800 = $5000.
        m.VicBank = 1;
        m.Reg(D018) = 0x14; // screen $4400, characters $5000
        // Runs the pending events of show() so the windows have their sizes before a test reads
        // the grid geometry.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The globals are cleared because main.reset() deletes the windows they point to, and the
        // next test's SetUp must not find stale pointers.
        ImportCharsetDlg = nullptr;
        CharSetWnd = nullptr;
        CharEdWnd = nullptr;
        main.reset();
    }
    // The centre of grid cell (column, row) of the editor.
    QPoint Cell(int column, int row) const
    {
        // CharGrid gives the grid's origin and cell size for the paint box's current size; a
        // cell's centre is its left edge plus half a cell, e.g. with Left 4 and Cell 20, column 2
        // lands at 4 + 40 + 10 = 54.
        const auto g = CharGrid(grid->width(), grid->height());
        return {g.Left + column * g.Cell + g.Cell / 2, g.Top + row * g.Cell + g.Cell / 2};
    }
    void ShowEditor() { Show(CharEdWnd); }
    // Shows a window and, on a real display, waits until the server has mapped it, so that the
    // pointer can be moved over it.
    static void Show(QWidget* w)
    {
        w->show();
        QApplication::processEvents();
        // Under the offscreen platform showing is enough; on X the window takes pointer events
        // only once exposed, and a timeout fails the test.
        if (QGuiApplication::platformName() == "xcb") {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    // Moves the pointer over `at` of `w` with no button held (on X the server sends the motion
    // event later) and waits until `window`'s caption reads `title`.
    static bool HoverCaption(QWidget* w, QPoint at, QWidget* window, const QString& title)
    {
        // qWaitFor keeps processing events until the caption matches or 2000 ms pass, and returns
        // false on timeout so the caller can print the caption it got.
        QTest::mouseMove(w, at);
        return QTest::qWaitFor([&] { return window->windowTitle() == title; }, 2000);
    }

    // Declared first, so it is made before and destroyed after every other member; the tests read
    // the message boxes it recorded from seam.Messages.
    test::FakeSeam seam;
    MachineState m;
    UndoBuffer undo;
    NoLiveUpdates live;
    std::unique_ptr<TMainWnd> main;
    TFocusPaintBox* grid = nullptr; // the character editor's pixel grid
    TFocusPaintBox* glyphs = nullptr; // the character-set window's 256 characters
};

TEST_F(CharWindows, AStrokeDrawsIntoMemoryWithOneUndoEntryAndRefreshesTheMainView)
{
    ShowEditor();
    CharEdWnd->SelectChar(1);
    const size_t undos = undo.Count();
    const int repaints = main->FullRepaints;
    // Character 1 lives at $5000 + 1 × 8 = $5008. The press at cell (0, 0) and the drag to (1, 0)
    // set bits 0x80 and 0x40 of its first row, and (2, 1) sets 0x20 of the second row at $5009;
    // press, drags and release together make one undo entry.
    QTest::mousePress(grid, Qt::LeftButton, {}, Cell(0, 0));
    QTest::mouseMove(grid, Cell(1, 0));
    QTest::mouseMove(grid, Cell(2, 1));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, Cell(2, 1));
    QApplication::processEvents();
    EXPECT_EQ(undo.Count(), undos + 1);
    EXPECT_EQ(m.C64Mem[0x5008] & 0xC0, 0xC0);
    EXPECT_EQ(m.C64Mem[0x5009] & 0x20, 0x20);
    EXPECT_GT(main->FullRepaints, repaints);
    EXPECT_EQ(CharEdWnd->windowTitle(), "Pixlor - Character editor - Memory position: $5008 (a)");
    // The right button erases.
    QTest::mouseClick(grid, Qt::RightButton, {}, Cell(0, 0));
    // A click is a press and release on one cell, so it makes an undo entry of its own and clears
    // bit 0x80 of row 0 again.
    EXPECT_EQ(m.C64Mem[0x5008] & 0x80, 0);
    EXPECT_EQ(undo.Count(), undos + 2);
}

TEST_F(CharWindows, ARefusedPixelShowsTheRomHintForASecond)
{
    // In bank 0 the VIC reads character ROM at $1000 to $1FFF, so the character data shown there
    // cannot be edited.
    m.VicBank = 0;
    m.Reg(D018) = 0x14; // $1000: the ROM window
    ShowEditor();
    // A full copy of memory, compared whole after the click to prove that nothing was written.
    const auto before = m.C64Mem;
    // Red pixels of the hint's word inside grid cell (column, row), and anywhere outside it.
    auto redPixels = [this](int column, int row, int& outside) {
        const QImage shown = grid->grab().toImage();
        const auto g = CharGrid(grid->width(), grid->height());
        const QRect cell(g.Left + column * g.Cell, g.Top + row * g.Cell, g.Cell, g.Cell);
        int inside = 0;
        outside = 0;
        // Counts the strongly red pixels (red above 200, green and blue below 80) of the whole
        // grabbed image, split into those inside the cell and those outside it.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++(cell.contains(x, y) ? inside : outside);
            }
        return inside;
    };
    QTest::mouseClick(grid, Qt::LeftButton, {}, Cell(3, 3));
    EXPECT_TRUE(CharEdWnd->RomHintShown());
    EXPECT_EQ(m.C64Mem, before);
    int outside = 0;
    EXPECT_GT(redPixels(3, 3, outside), 0) << "the hint is drawn over the refused cell";
    EXPECT_EQ(outside, 0);
    // The hint is removed by a timer; the 2000 ms wait leaves room for a one-second timer on a
    // loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([] { return !CharEdWnd->RomHintShown(); }, 2000));
    EXPECT_EQ(redPixels(3, 3, outside), 0) << "and goes with the timer";
}

TEST_F(CharWindows, ACollapsedEditorIgnoresClicks)
{
    ShowEditor();
    // The minimum size is lowered first, since Qt clamps resize() to it; a click at (0, 0) of the
    // empty grid must then write nothing.
    grid->setMinimumSize(0, 0);
    grid->resize(0, 0);
    grid->Invalidate();
    const auto before = m.C64Mem;
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(m.C64Mem, before);
}

TEST_F(CharWindows, PenThreeRefusesColoursAbove7InMulticolour)
{
    // Bit 4 of D016 is the multicolour bit. With CurrentColor 2 the editor is expected to open on
    // pen 3, whose colours are limited to 0 to 7 in multicolour.
    m.Reg(D016) |= 0x10;
    m.CurrentColor = 2;
    ShowEditor();
    ASSERT_EQ(CharEdWnd->Pen(), 3);
    QTest::mouseClick(Child<TPaintBox>(*CharEdWnd, "palcb"), Qt::LeftButton, {}, QPoint(30, 45)); // colour 1
    EXPECT_EQ(m.CurrentColor, 1u);
    // This click is 4 × 19 pixels below the swatch of colour 1 and lands on colour 9, which pen 3
    // refuses: CurrentColor stays 1 and one information box explains why.
    QTest::mouseClick(Child<TPaintBox>(*CharEdWnd, "palcb"), Qt::LeftButton, {}, QPoint(30, 45 + 4 * 19)); // colour 9
    EXPECT_EQ(m.CurrentColor, 1u);
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Information");
    EXPECT_EQ(seam.Messages[0].Text, "Foreground color can only be 0-7 in multicolor, sorry!");
    // On pen 1 the same swatch is accepted, and the colour goes to register D022 instead of
    // CurrentColor.
    QTest::mouseClick(Child<TPaintBox>(*CharEdWnd, "pbc"), Qt::LeftButton, {}, QPoint(10, 10)); // pen 1
    QTest::mouseClick(Child<TPaintBox>(*CharEdWnd, "palcb"), Qt::LeftButton, {}, QPoint(30, 45 + 4 * 19));
    EXPECT_EQ(m.Reg(D022), 9);
}

TEST_F(CharWindows, MultiTogglesLeaveTheCharacterSetWhereItIs)
{
    // 0x1C & 0x0E = 0x0C selects $4000 + 6 × $800 = $7000, a slot other than the fixture's, so a
    // toggle that moved it would show.
    m.Reg(D018) = 0x1C; // screen $4400, characters $7000
    ShowEditor();
    Show(CharSetWnd);
    // The same checks run for the editor's and the set window's Multi button; each pair of clicks
    // turns multicolour on and off again and must keep the main window's mode box in step.
    for (QToolButton* multi : {Child<QToolButton>(*CharEdWnd, "Multi"), Child<QToolButton>(*CharSetWnd, "Multi")}) {
        SCOPED_TRACE(multi->window()->objectName().toStdString());
        QTest::mouseClick(multi, Qt::LeftButton);
        EXPECT_EQ(m.Reg(D016) & 0x10, 0x10);
        EXPECT_EQ(m.Reg(D018), 0x1C);
        EXPECT_EQ(Child<QComboBox>(*main, "GfxMode")->currentText(), "Multicolor textmode");
        QTest::mouseClick(multi, Qt::LeftButton);
        EXPECT_EQ(m.Reg(D016) & 0x10, 0);
        EXPECT_EQ(m.Reg(D018), 0x1C);
        EXPECT_EQ(Child<QComboBox>(*main, "GfxMode")->currentText(), "Normal textmode");
    }
    // In a bitmap mode the toggle keeps the table's bitmap half.
    m.Reg(D011) = 0x3B;
    // D011 0x3B has bit 5 set, a bitmap mode, and here the toggle to multicolour moves D018 from
    // 0x10 to 0x18, setting its bit 3.
    m.Reg(D018) = 0x10;
    QTest::mouseClick(Child<QToolButton>(*CharEdWnd, "Multi"), Qt::LeftButton);
    EXPECT_EQ(m.Reg(D018), 0x18);
    EXPECT_EQ(Child<QComboBox>(*main, "GfxMode")->currentText(), "Multicolor bitmap mode");
}

TEST_F(CharWindows, SlotCaptionsAndTheRomImportRefusal)
{
    m.VicBank = 0;
    ShowEditor();
    // In bank 0 this slot covers $1000 to $17FF, which the VIC sees as ROM, and the action's
    // caption says so.
    EXPECT_EQ(Child<QAction>(*CharEdWnd, "cb3")->text(), "3 (1000-17FF) ROM");
    // 0x16 & 0x0E = 6 selects 3 × $800 = $1800 in bank 0, also inside the ROM window, so the
    // import is refused before the dialog opens.
    m.Reg(D018) = 0x16;
    Child<QAction>(*CharEdWnd, "ImportcharsetfromWindows1")->trigger();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Text, "I'm sorry, i cannot import to ROM. Please select a RAM bank.");
    EXPECT_FALSE(ImportCharsetDlg->isVisible());
}

TEST_F(CharWindows, TheSetWindowsCaptionFollowsTheMouseAndAClickTypesOrSelects)
{
    m.VicBank = 0;
    m.Reg(D018) = 0x1C; // characters at $3000, screen $0400
    m.CurrentColor = 14;
    const uint8_t a[8] = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0};
    std::copy(a, a + 8, m.C64Mem.begin() + 0x3008);
    // Side by side on the smallest screen (the offscreen one is 800 x 600), so the pointer finds
    // the set window at every point of its grid.
    main->move(0, 360);
    CharSetWnd->move(0, 0);
    CharSetWnd->resize(760, 299);
    Show(CharSetWnd);
    // The grid shows 32 codes per row in 8 rows at Pitch() pixels a step, so the code under
    // (column, row) is row × 32 + column, and its glyph lies at $3000 + 8 × code.
    const auto g = CharSetGrid(glyphs->width(), glyphs->height());
    const QPoint glyph1(g.Left + g.Pitch() + 2, g.Top + 2);
    struct HoverCase {
        const char* name;
        QPoint at;
        const char* caption;
    };
    // Worked cases: $E0 = 7 × 32 + 0 lies at $3000 + $700 = $3700, and $9A = 4 × 32 + 26 = 154
    // lies at $3000 + 154 × 8 = $34D0; one pixel past the last column or row gives the bare
    // caption.
    const HoverCase hovers[] = {
        {"code 1", glyph1, "Pixlor - Character Set Window - Charcode: $01 (a) Memory Position: $3008"},
        {"right of the last column", QPoint(g.Left + 32 * g.Pitch() + 1, g.Top + 2), "Pixlor - Character Set Window"},
        {"code $E0, no name", QPoint(g.Left + 2, g.Top + 7 * g.Pitch() + 2),
         "Pixlor - Character Set Window - Charcode: $E0 Memory Position: $3700"},
        {"below the last row", QPoint(g.Left + 2, g.Top + 8 * g.Pitch() + 1), "Pixlor - Character Set Window"},
        {"rev. z", QPoint(g.Left + 26 * g.Pitch() + 2, g.Top + 4 * g.Pitch() + 2),
         "Pixlor - Character Set Window - Charcode: $9A (rev. z) Memory Position: $34D0"},
    };
    for (const HoverCase& c : hovers)
        EXPECT_TRUE(HoverCaption(glyphs, c.at, CharSetWnd, c.caption))
            << c.name << ": " << CharSetWnd->windowTitle().toStdString();

    // With the editor hidden a click types the code at the text cursor, and the view shows it.
    m.CurrentTool = ToolText;
    m.CursorCol = 5;
    m.CursorRow = 2;
    // The click types code 1 at cursor (5, 2), moves the cursor one column right and the main
    // view's cell shows the glyph written at $3008 in colour 14.
    QTest::mouseClick(glyphs, Qt::LeftButton, {}, glyph1);
    QApplication::processEvents();
    EXPECT_EQ(m.CursorCol, 6);
    EXPECT_GT(test::ExpectTypedCells(Child<TFocusPaintBox>(*main, "pb")->grab().toImage(), m, 5, 2, {1}, 14), 0);

    ShowEditor();
    // Column 3 of row 1 is code 1 × 32 + 3 = 35.
    QTest::mouseClick(glyphs, Qt::LeftButton, {}, QPoint(g.Left + 3 * g.Pitch() + 2, g.Top + g.Pitch() + 2));
    EXPECT_EQ(CharEdWnd->CurrentChar(), 35);
    EXPECT_EQ(m.CursorCol, 6) << "with the editor shown a click only selects";
}

TEST_F(CharWindows, OnARealDisplayAClickThroughTheServerTypesTheCharacter)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display"; // the run on the virtual X display has it
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty())
        << "xdotool is missing (scripts/install-deps.sh installs it)";
    m.CurrentTool = ToolText;
    m.CursorCol = 0;
    m.CursorRow = 0;
    main->move(0, 360);
    CharSetWnd->move(0, 0);
    Show(CharSetWnd);
    const auto g = CharSetGrid(glyphs->width(), glyphs->height());
    const QPoint at = glyphs->mapToGlobal(QPoint(g.Left + 2 * g.Pitch() + 2, g.Top + g.Pitch() + 2));
    // xdotool moves the real pointer, waiting with --sync until the move is done, then clicks
    // button 1, so the event comes through the X server rather than from QTest.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                            "click", "1"}),
              0);
    // Typing advances the cursor, so column 1 shows that the click arrived.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m.CursorCol == 1; }, 2000));
    EXPECT_EQ(m.C64Mem[ScreenAddr(m)], 34) << "glyph (2, 1) is code 34";
    EXPECT_TRUE(CharSetWnd->windowTitle().contains("Charcode: $22")) << CharSetWnd->windowTitle().toStdString();
}

TEST_F(CharWindows, DrawingInTheEditorChangesTheMainViewsCell)
{
    // Text mode, screen $4400, characters $5000: cell (3, 2) shows code 1 in colour 14.
    m.Reg(D011) = 0x1B;
    m.Reg(D016) = 0x08;
    m.CurrentColor = 14;
    std::fill_n(m.C64Mem.begin() + 0x5008, 8, 0);
    // Cell (3, 2) is offset 2 × 40 + 3 = 83 both in the screen at $4400 and in colour RAM.
    m.C64Mem[0x4400 + 2 * 40 + 3] = 1;
    m.C64Mem[ColorRamAddr + 2 * 40 + 3] = 14;
    // The main view is redrawn with the prepared cell before its first grab.
    ui::RefreshMachineViews();
    ShowEditor();
    CharEdWnd->SelectChar(1);
    EXPECT_EQ(test::ExpectTypedCells(Child<TFocusPaintBox>(*main, "pb")->grab().toImage(), m, 3, 2, {1}, 14), 0)
        << "an empty glyph";

    // A stroke down the first column and across the last row.
    QTest::mousePress(grid, Qt::LeftButton, {}, Cell(0, 0));
    for (int row = 1; row < 8; ++row)
        QTest::mouseMove(grid, Cell(0, row));
    for (int column = 1; column < 8; ++column)
        QTest::mouseMove(grid, Cell(column, 7));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, Cell(7, 7));
    QApplication::processEvents();
    EXPECT_EQ(m.C64Mem[0x5008], 0x80);
    EXPECT_EQ(m.C64Mem[0x500F], 0xFF);
    // 15 equals the pixels the stroke set: 8 down column 0, bit 0x80 of each row, and 7 more
    // across row 7, which fills $500F.
    EXPECT_EQ(test::ExpectTypedCells(Child<TFocusPaintBox>(*main, "pb")->grab().toImage(), m, 3, 2, {1}, 14), 15);
}

// Renders a fixed mark for every character.
class MarkRasterizer : public GlyphRasterizer {
public:
    // Font and size are ignored and every code point renders to the same 8 rows, so each code the
    // import fills gets first byte 0x18.
    void SetFont(const std::string&, int) override {}
    std::array<uint8_t, 8> Render(char32_t) override { return {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0, 0}; }
};

TEST_F(CharWindows, CancelRestoresTheSlotCapturedAtShowingEvenAfterASlotChange)
{
    // The fake rasterizer keeps the import independent of the fonts installed.
    ImportCharsetDlg->SetRasterizer(std::make_unique<MarkRasterizer>());
    const auto before = m.C64Mem;
    ImportCharsetDlg->show();
    QApplication::processEvents();
    EXPECT_TRUE(CharSetWnd->isVisible()) << "the set window shows while importing";
    // Showing the dialog already imports into the current slot: code 65 sits at $5000 + 8 × 65 =
    // $5208.
    EXPECT_EQ(m.C64Mem[0x5000 + 8 * 65], 0x18);
    m.Reg(D018) = 0x16; // another slot ($5800) while the dialog is open
    // Clicking the box imports again; the checks below prove it writes into the slot captured at
    // showing and leaves $5800 to $5FFF as they were.
    Child<QCheckBox>(*ImportCharsetDlg, "numbers")->click();
    EXPECT_EQ(m.C64Mem[0x5000 + 8 * 65], 0x18);
    EXPECT_TRUE(std::equal(before.begin() + 0x5800, before.begin() + 0x6000, m.C64Mem.begin() + 0x5800));
    // Button2 cancels: memory returns to the copy taken before showing, imported codes included.
    Child<QPushButton>(*ImportCharsetDlg, "Button2")->click();
    EXPECT_EQ(m.C64Mem, before);
    EXPECT_FALSE(ImportCharsetDlg->isVisible());
    EXPECT_FALSE(CharSetWnd->isVisible()) << "the set window's visibility comes back";
}

TEST(QtGlyphRasterizer, PutsACentredAIntoTheCell)
{
    const QStringList families = QtGlyphRasterizer::ScalableFamilies();
    ASSERT_TRUE(families.contains("DejaVu Sans")) << "fonts-dejavu-core is not installed";
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    QtGlyphRasterizer r;
    r.SetFont("DejaVu Sans", 5);
    const auto a = r.Render(U'A');
    // Scans the 8 rows with bit 0x80 as column 0, counting set bits and tracking the leftmost and
    // rightmost inked columns.
    int minX = 8, maxX = -1, ink = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (a[size_t(y)] & (0x80 >> x)) {
                ++ink;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GT(ink, 4) << "an A leaves ink";
    // The advance is centred in the cell, so the ink of a symmetric letter is too.
    EXPECT_LE(std::abs((minX + maxX) - 7), 2) << minX << ".." << maxX;
    EXPECT_EQ(r.Render(U' '), (std::array<uint8_t, 8>{})) << "a space leaves none";
    // A glyph as wide as the cell reaches both edges; a wider one is cut at both sides and shows
    // its middle.
    uint8_t columns = 0;
    // OR-ing all rows collects the inked columns; 0x81 is column 0 together with column 7.
    r.SetFont("DejaVu Sans", 8);
    for (uint8_t row : r.Render(U'W'))
        columns |= row;
    EXPECT_EQ(columns & 0x81, 0x81) << "ink reaches both edges";
    r.SetFont("DejaVu Sans", 12);
    const auto w = r.Render(U'W');
    EXPECT_NE(w, (std::array<uint8_t, 8>{}));
    // At size 12 both letters are cut to the cell's middle, yet they must still differ.
    EXPECT_NE(w, r.Render(U'M'));
}

} // namespace

namespace {

TEST(CharWindowsHelp, EachWindowHasItsSection)
{
    // The help file is read from the source tree named by PIXLOR_SOURCE_DIR, and the test fails
    // when that is unset.
    const char* src = std::getenv("PIXLOR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    QFile f(QString(src) + "/data/help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Each window's help entry is found by an opening section tag with exactly that id in double
    // quotes.
    for (const char* id : {"window-chareditor", "window-charset", "window-importcharset"})
        EXPECT_TRUE(html.contains(QString("<section id=\"%1\"").arg(id))) << id;
}

} // namespace
