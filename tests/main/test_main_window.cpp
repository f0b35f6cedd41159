#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/Windows.h"
#include "cpu6502/MonitorWin.h"
#include "machine/FocusPaintBox.h"
#include "machine/Palette.h"
#include "main/main.h"
#include "support/FakeSeam.h"

using namespace pixlor;
using pixlor::test::FakeSeam;

namespace {

class MainWindow : public testing::Test {
protected:
    MachineState m;
    FakeSeam seam;

    void SetUp() override
    {
        ui::CreateWindows(m);
        MainWnd->show(); // runs the first-show start-up
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWnd));
    }
    void TearDown() override
    {
        seam.Answers = {ui::MsgResult::Yes};
        ui::DestroyWindows();
    }
    QAction* Action(const char* name) { return MainWnd->findChild<QAction*>(name); }
};

TEST_F(MainWindow, CreatesTheWindowsInStartUpOrder)
{
    const char* const order[] = {
        "TMainWnd",         "TNewRegViewWnd", "TPreferences",      "TSpriteViewWnd", "TJXMemoryTransfer",
        "TProcessorWnd",    "TSecondViewWnd", "TSpriteEdWnd",      "TCharSetWnd",    "TClearDlg",
        "TColorEditorWin",  "TAssemblerWnd",  "TAboutDlg",         "TBitmapMemView", "TCharEdWnd",
        "TCalcConverter",   "TGotoAddress",   "TImportCharsetDlg", "TLoadFileAsForm", "TImportPicDlg",
        "TColorWnd",        "TLoadD64",       "TEditDirectoryWin", "TMonitorWnd",    "TMountDiskDlg",
    };
    const std::vector<QWidget*> windows = ui::AllWindows();
    ASSERT_EQ(windows.size(), std::size(order));
    for (size_t i = 0; i < windows.size(); ++i) {
        ASSERT_NE(windows[i], nullptr) << order[i];
        EXPECT_STREQ(windows[i]->metaObject()->className(), order[i]);
        if (i > 0)
            EXPECT_FALSE(windows[i]->isVisible()) << order[i] << " starts hidden";
    }
    EXPECT_EQ(MainWnd->windowTitle(), "Pixlor2 beta");
}

TEST_F(MainWindow, StartUpSelectsTextToolColour14AndSetsTheSaveCaptions)
{
    EXPECT_EQ(m.CurrentTool, 1);
    EXPECT_EQ(m.CurrentColor, 14u);
    EXPECT_EQ(m.Zoom, 2);
    EXPECT_EQ(m.CursorRow, 6);
    EXPECT_EQ(MainWnd->savevideo->text(), "&videomem $0400-$07e7");
    EXPECT_EQ(MainWnd->savebmp->text(), "&bitmap data $0000-$1fff");
    EXPECT_EQ(MainWnd->savechars->text(), "&character set data $1000-$17ff");
    // The reset read the start-up images beside the program.
    EXPECT_EQ(m.C64Mem[0xD800], 14) << "colour RAM light blue";
    EXPECT_NE(m.CharRom[8 * 1 + 1], 0) << "the letter A has pixels";
    EXPECT_EQ(m.PaletteColor[6], MakeColorRef(0x3E, 0x31, 0xA2));
}

TEST_F(MainWindow, ShowsTheResetScreenInBorder14OnBackground6)
{
    MainWnd->pb->repaint();
    const QImage& shown = MainWnd->pb->Backing();
    const auto pixel = [&](int x, int y) { return shown.pixel(x, y) & 0xFFFFFF; };
    const auto colour = [&](int i) { return ColorRefToPixel(m.PaletteColor[size_t(i)]) & 0xFFFFFF; };
    const int zoom = m.Zoom, left = (m.ScrollX + 32) * zoom, top = (m.ScrollY + 32) * zoom;
    ASSERT_GT(shown.width(), left + 16 * zoom);
    ASSERT_GT(shown.height(), top + 100 * zoom);
    EXPECT_EQ(pixel(left - 1, top + 10), colour(14)) << "border";
    EXPECT_EQ(pixel(left + 2, top + 90 * zoom), colour(6)) << "an empty row of the screen";
    // The banner: some pixel of the first rows is drawn in the text colour.
    bool text = false;
    for (int y = top; y < top + 48 * zoom && !text; ++y)
        for (int x = left; x < left + 320 * zoom && x < shown.width() && !text; ++x)
            text = pixel(x, y) == colour(14);
    EXPECT_TRUE(text);
}

TEST_F(MainWindow, SaveCaptionsFollowBankAndD018)
{
    m.VicBank = 3;
    m.Reg(D018) = 0x3A;
    MainWnd->UpdateSaveCaptions();
    EXPECT_EQ(MainWnd->savevideo->text(), "&videomem $cc00-$cfe7");
    EXPECT_EQ(MainWnd->savebmp->text(), "&bitmap data $e000-$ffff");
    EXPECT_EQ(MainWnd->savechars->text(), "&character set data $e800-$efff");
}

TEST_F(MainWindow, CloseAnsweredNoKeepsRunning)
{
    seam.Answers = {ui::MsgResult::No};
    EXPECT_FALSE(MainWnd->close());
    EXPECT_TRUE(MainWnd->isVisible());
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Exit Pixlor?");
    EXPECT_EQ(seam.Messages[0].Text, "Are you sure you want to close the program?");
    seam.Answers = {ui::MsgResult::Yes};
    EXPECT_TRUE(MainWnd->close());
}

TEST_F(MainWindow, NewAsksThenResetsToACoherentState)
{
    m.C64Mem[0x0400] = 0x55;
    m.C64Mem[0x9000] = 0x77; // not in the start-up image
    MainWnd->SelectGfxMode(GfxMultiBitmap);
    seam.Answers = {ui::MsgResult::No};
    MainWnd->NewClick();
    EXPECT_EQ(m.C64Mem[0x0400], 0x55) << "No keeps the work";
    EXPECT_EQ(seam.Messages.back().Caption, "Question");
    EXPECT_EQ(seam.Messages.back().Text, "Abandon all work and reset memory?\nAre you sure?");

    seam.Answers = {ui::MsgResult::Yes};
    MainWnd->NewClick();
    EXPECT_NE(m.C64Mem[0x0400], 0x55);
    EXPECT_EQ(m.C64Mem[0x9000], 0);
    EXPECT_EQ(m.Reg(D011), 0x1B);
    EXPECT_EQ(MainWnd->GfxMode->currentIndex(), GfxNormalText);
    EXPECT_EQ(m.CurrentTool, 0);
    EXPECT_FALSE(MainWnd->TextTool->isChecked()) << "no tool after a reset";
    EXPECT_EQ(MainWnd->savevideo->text(), "&videomem $0400-$07e7");
}

TEST_F(MainWindow, SelectGfxModeWritesTheRegistersAndTheBox)
{
    MainWnd->SelectGfxMode(GfxHiresBitmap);
    EXPECT_EQ(MainWnd->GfxMode->currentText(), "Bitmap graphic mode");
    EXPECT_EQ(m.Reg(D011) & 0x60, 0x20);
    EXPECT_EQ(m.Reg(D018) & 0x08, 0x08);
    EXPECT_EQ(MainWnd->savebmp->text(), "&bitmap data $2000-$3fff");
    m.Reg(D018) = 0x1A;
    MainWnd->SelectGfxMode(GfxNormalText);
    EXPECT_EQ(m.Reg(D018), 0x12);
    // Any other number leaves the box and applies its current item.
    m.Reg(D016) |= 0x10;
    MainWnd->SelectGfxMode(7);
    EXPECT_EQ(MainWnd->GfxMode->currentIndex(), GfxNormalText);
    EXPECT_EQ(m.Reg(D016) & 0x10, 0);
}

TEST_F(MainWindow, WindowButtonsToggleAndViewItemsShow)
{
    // The toggling itself, on the monitor whether or not its window has landed yet.
    MainWnd->EnableWindowCommands(LayoutMonitor, true);
    QToolButton* button = MainWnd->BtnMonitor;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(MonitorWnd->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(MonitorWnd->isVisible());
    MainWnd->Monitor1->trigger();
    EXPECT_TRUE(MonitorWnd->isVisible());
    EXPECT_TRUE(button->isChecked());
    // A tool window hidden by its own means (Escape) releases its button.
    QTest::keyClick(MonitorWnd, Qt::Key_Escape);
    EXPECT_FALSE(MonitorWnd->isVisible());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(MainWindow, CommandsOfWindowsNotBuiltYetAreDisabled)
{
    struct Command {
        const char* item;
        const char* button; // nullptr: a View item only
        LayoutWindow slot;
    } commands[] = {
        {"Secondview1", "BtnSecondView", LayoutSecondView}, {"Monitor1", "BtnMonitor", LayoutMonitor},
        {"Sprites1", "BtnSprites", LayoutSpriteView},       {"Spriteeditor1", "BtnEditSprites", LayoutSpriteEditor},
        {"Charset1", "BtnCharset", LayoutCharSet},          {"Chareditor1", "BtnEditCharset", LayoutCharEditor},
        {"Registers1", "BtnRegisters", LayoutRegisterView}, {"Calcconverter1", nullptr, LayoutCalculator},
        {"Memotybitmap1", nullptr, LayoutBitmapMemView},    {"Processor1", nullptr, LayoutProcessor},
        {"Assembler1", nullptr, LayoutAssembler},           {"Memorytransfer1", nullptr, LayoutMemoryTransfer},
    };
    for (const Command& c : commands) {
        QWidget* window = MainWnd->LayoutWindows[size_t(c.slot)];
        ASSERT_NE(window, nullptr) << c.item;
        const bool built = ui::WindowIsBuilt(window);
        EXPECT_EQ(Action(c.item)->isEnabled(), built) << c.item;
        if (c.button) {
            QToolButton* button = MainWnd->findChild<QToolButton*>(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            EXPECT_EQ(button->isEnabled(), built) << c.button;
            if (!built) {
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_FALSE(window->isVisible()) << c.button << " shows no empty window";
            }
        }
        if (!built) {
            Action(c.item)->trigger();
            EXPECT_FALSE(window->isVisible()) << c.item << " shows no empty window";
        }
    }
}

TEST_F(MainWindow, ToolWindowsFirstAppearCentredOnTheScreenOrTheMainWindow)
{
    const QRect screen = MainWnd->screen()->availableGeometry();
    struct Case {
        QWidget* window;
        QRect over;
    } cases[] = {
        {MonitorWnd, screen},
        {MainWnd->LayoutWindows[LayoutCalculator], MainWnd->frameGeometry()},
    };
    for (const Case& c : cases) {
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        const QPoint centre = c.window->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - c.over.center().x()), 2) << c.window->metaObject()->className();
        EXPECT_LE(std::abs(centre.y() - c.over.center().y()), 2) << c.window->metaObject()->className();
        // Shown again after the user moved it, it stays where it was put.
        c.window->hide();
        c.window->move(screen.topLeft() + QPoint(7, 9));
        c.window->show();
        EXPECT_EQ(c.window->pos(), screen.topLeft() + QPoint(7, 9));
        c.window->hide();
    }
}

TEST_F(MainWindow, MenuTreeCaptionsShortcutsAndHiddenItems)
{
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
        bool visible;
    } items[] = {
        {"New1", "&New", {}, true},
        {"project1", "&Project", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), true},
        {"Koalaimage1", "&Koala image...", {}, false},
        {"saveproject", "&Everything as a Pixlor-project", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), true},
        {"SaveSprites", "&Sprites", {}, false},
        {"UndoMenu", "Undo", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), true},
        {"Cut1", "&Cut", {}, false},
        {"Viewgrid1", "View grid", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G), true},
        {"Palette_Custom", "Custom", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal), true},
        {"Palette_defaultvice", "default (vice)", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0), true},
        {"CodenetActive", "Transfer current (Codenet)", {}, false},
        {"PixlorHelp2", "Pixlor &Help", QKeySequence(Qt::Key_F1), true},
    };
    for (const Item& i : items) {
        QAction* a = Action(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), i.caption) << i.name;
        EXPECT_EQ(a->shortcut(), i.key) << i.name;
        EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    }
    QStringList menus;
    for (QAction* a : MainWnd->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Bank", "&View", "Palette", "Transfer", "&Help"}));
    EXPECT_TRUE(Action("Palette_Pixlor")->isChecked());
    EXPECT_TRUE(MainWnd->Charbank1->isChecked());
}

TEST_F(MainWindow, HelpOpensTheHelpDocumentBesideTheProgram)
{
    MainWnd->PixlorHelp2->trigger();
    ASSERT_EQ(seam.Urls.size(), 1u);
    EXPECT_TRUE(seam.Urls[0].startsWith("file://"));
    EXPECT_TRUE(seam.Urls[0].endsWith("/Help/pixlor_help.html"));
    const QString path = QUrl(seam.Urls[0]).toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(MainWindow, PrintsToAPdfAndCancelPrintsNothing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("view.pdf");
    MainWnd->PrintClick(); // cancelled: the fake's print dialog answers no
    EXPECT_FALSE(QFileInfo::exists(pdf));
    m.DirtyCells.fill(1);
    seam.OnPrint = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(150);
        return true;
    };
    MainWnd->PrintClick();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(m.DirtyCells[500], 0) << "a whole-screen pass clears the dirty map";
}

TEST(PrintZoom, ShortSideOver320NeverBelowOne)
{
    EXPECT_EQ(PrintZoom(4800, 6800, false), 15);
    EXPECT_EQ(PrintZoom(6800, 4800, true), 15);
    EXPECT_EQ(PrintZoom(200, 100, false), 1);
}

} // namespace
