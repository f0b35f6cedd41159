/*
 * Tests the program's windows through fixtures that show the main window, which runs the
 * first-show start-up. Each test then changes the machine state `m`, looks up actions, buttons and
 * combo boxes on the main window by object name, and checks what the window shows or writes back.
 * The fake seam `seam` stands in for message boxes, URL opening and the print dialog. A test sets
 * its Answers, OpenUrlResult or OnPrint before the action it drives and reads the recorded
 * Messages or Urls afterwards. The help document beside the program is parsed as raw HTML and as
 * plain text, and checked against the live menus, tool hints and key tables.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Windows.h"
#include "cpu6502/MonitorWin.h"
#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"
#include "machine/Palette.h"
#include "main/main.h"
#include "support/Child.h"
#include "MainWindowFixture.h"
#include "support/FakeSeam.h"
#include "support/WindowCommands.h"
#include "support/WindowsFixture.h"
#include "ui/WindowList.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::FakeSeam;
using pixlor::test::StatusPanel;

namespace {

// The program's windows with the main window shown, which runs the first-show start-up.
class MainWindow : public test::WindowsTest {
protected:
    // Shorthand for Child<QAction> on the main window, used wherever a menu item is looked up by
    // its object name.
    QAction* Action(const char* name) { return Child<QAction>(*MainWnd, name); }
};

TEST_F(MainWindow, CreatesTheWindowsInStartUpOrder)
{
    // Window i is of the class of the window list's row i (T and the name of its global).
    const std::vector<QWidget*> windows = app::AllWindows();
    // The window list is the reference for both the count and the order, so a window created out
    // of order fails the class-name check below rather than this one.
    ASSERT_EQ(windows.size(), ui::WindowList.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        // The expected class name is "T" followed by the global's name as the window list spells
        // it.
        const std::string className = std::string("T") + ui::WindowList[i].Global;
        ASSERT_NE(windows[i], nullptr) << className;
        EXPECT_EQ(windows[i]->metaObject()->className(), className);
        // The first window is exempt because it is the one the fixture shows; every later window
        // must still be hidden after start-up.
        if (i > 0) {
            EXPECT_FALSE(windows[i]->isVisible()) << className << " starts hidden";
        }
    }
    EXPECT_EQ(MainWnd->windowTitle(), "Pixlor2 beta");
}

TEST_F(MainWindow, StartUpSelectsTextToolColour14AndSetsTheSaveCaptions)
{
    EXPECT_EQ(m.CurrentTool, 1);
    EXPECT_EQ(m.CurrentColor, 14u);
    EXPECT_EQ(m.Zoom, 2);
    EXPECT_EQ(m.CursorRow, 6);
    // At bank 0 with the start-up $D018, the screen sits at $0400 and spans 1000 bytes, so it ends
    // at $0400 + $3E7 = $07E7.
    EXPECT_EQ(Child<QAction>(*MainWnd, "savevideo")->text(), "&videomem $0400-$07e7");
    EXPECT_EQ(Child<QAction>(*MainWnd, "savebmp")->text(), "&bitmap data $0000-$1fff");
    EXPECT_EQ(Child<QAction>(*MainWnd, "savechars")->text(), "&character set data $1000-$17ff");
    // The reset read the start-up images beside the program.
    EXPECT_EQ(m.C64Mem[0xD800], 14) << "colour RAM light blue";
    // Characters are 8 bytes each, so 8 * 1 + 1 is the second row of character 1.
    EXPECT_NE(m.CharRom[8 * 1 + 1], 0) << "the letter A has pixels";
    EXPECT_EQ(m.PaletteColor[6], MakeColorRef(0x3E, 0x31, 0xA2));
}

TEST_F(MainWindow, ShowsTheResetScreenInBorder14OnBackground6)
{
    // The repaint is forced so that Backing() holds the current frame and not whatever was drawn
    // before.
    Child<TFocusPaintBox>(*MainWnd, "pb")->repaint();
    const QImage& shown = Child<TFocusPaintBox>(*MainWnd, "pb")->Backing();
    // Only RGB is compared; the mask drops the alpha byte, which differs between the backing image
    // and ColorRefToPixel.
    const auto pixel = [&](int x, int y) { return shown.pixel(x, y) & 0xFFFFFF; };
    const auto colour = [&](int i) { return ColorRefToPixel(m.PaletteColor[size_t(i)]) & 0xFFFFFF; };
    // The screen starts 32 view pixels past the scroll origin on each axis, scaled by the zoom.
    // With zoom 2 and no scroll, left = top = 64.
    const int zoom = m.Zoom, left = (m.ScrollX + 32) * zoom, top = (m.ScrollY + 32) * zoom;
    ASSERT_GT(shown.width(), left + 16 * zoom);
    ASSERT_GT(shown.height(), top + 100 * zoom);
    // One device pixel left of the screen's edge lies in the border.
    EXPECT_EQ(pixel(left - 1, top + 10), colour(14)) << "border";
    EXPECT_EQ(pixel(left + 2, top + 90 * zoom), colour(6)) << "an empty row of the screen";
    // The banner: some pixel of the first rows is drawn in the text colour.
    bool text = false;
    // The search covers the first 48 screen lines (six character rows) and stops at the first
    // pixel in colour 14, the colour RAM colour the banner text is drawn in.
    for (int y = top; y < top + 48 * zoom && !text; ++y)
        for (int x = left; x < left + 320 * zoom && x < shown.width() && !text; ++x)
            text = pixel(x, y) == colour(14);
    EXPECT_TRUE(text);
}

TEST_F(MainWindow, SaveCaptionsFollowBankAndD018)
{
    m.VicBank = 3;
    // $3A is 0011 1010: the upper nibble 3 puts the screen at 3 * $400 = $0C00, bit 3 selects the
    // upper bitmap half at $2000, and bits 1-3 give 5 * $800 = $2800 for the characters. Each is
    // then offset by bank 3's $C000.
    m.Reg(D018) = 0x3A;
    // The captions are recomputed only on this call; changing the registers alone leaves the menu
    // text as it was.
    MainWnd->UpdateSaveCaptions();
    EXPECT_EQ(Child<QAction>(*MainWnd, "savevideo")->text(), "&videomem $cc00-$cfe7");
    EXPECT_EQ(Child<QAction>(*MainWnd, "savebmp")->text(), "&bitmap data $e000-$ffff");
    EXPECT_EQ(Child<QAction>(*MainWnd, "savechars")->text(), "&character set data $e800-$efff");
}

TEST_F(MainWindow, CloseAnsweredNoKeepsRunning)
{
    seam.Answers = {ui::MsgResult::No};
    // A No answer makes close() return false and keeps the window shown.
    EXPECT_FALSE(MainWnd->close());
    EXPECT_TRUE(MainWnd->isVisible());
    // Exactly one message means close() asked only once. The second close below needs a fresh
    // answer in the queue.
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Exit Pixlor?");
    EXPECT_EQ(seam.Messages[0].Text, "Are you sure you want to close the program?");
    seam.Answers = {ui::MsgResult::Yes};
    EXPECT_TRUE(MainWnd->close());
}

TEST_F(MainWindow, NewAsksThenResetsToACoherentState)
{
    m.C64Mem[0x0400] = 0x55;
    // $9000 lies outside the start-up image, so after a reset it shows whether memory is cleared
    // and not only reloaded.
    m.C64Mem[0x9000] = 0x77; // not in the start-up image
    MainWnd->SelectGfxMode(GfxMultiBitmap);
    seam.Answers = {ui::MsgResult::No};
    MainWnd->NewClick();
    // The No answer must leave memory untouched, and the question must still have been asked.
    EXPECT_EQ(m.C64Mem[0x0400], 0x55) << "No keeps the work";
    EXPECT_EQ(seam.Messages.back().Caption, "Question");
    EXPECT_EQ(seam.Messages.back().Text, "Abandon all work and reset memory?\nAre you sure?");

    seam.Answers = {ui::MsgResult::Yes};
    MainWnd->NewClick();
    EXPECT_NE(m.C64Mem[0x0400], 0x55);
    EXPECT_EQ(m.C64Mem[0x9000], 0);
    // After Yes, the reset writes $1B to $D011, the box returns to normal text, no tool is
    // selected and the save captions are recomputed for bank 0.
    EXPECT_EQ(m.Reg(D011), 0x1B);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), GfxNormalText);
    EXPECT_EQ(m.CurrentTool, 0);
    EXPECT_FALSE(Child<QToolButton>(*MainWnd, "TextTool")->isChecked()) << "no tool after a reset";
    EXPECT_EQ(Child<QAction>(*MainWnd, "savevideo")->text(), "&videomem $0400-$07e7");
}

TEST_F(MainWindow, SelectGfxModeWritesTheRegistersAndTheBox)
{
    MainWnd->SelectGfxMode(GfxHiresBitmap);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentText(), "Bitmap graphic mode");
    // Hires bitmap needs BMM (bit 5) set and ECM (bit 6) clear in $D011, and bit 3 of $D018 set,
    // which moves the bitmap to $2000-$3FFF.
    EXPECT_EQ(m.Reg(D011) & 0x60, 0x20);
    EXPECT_EQ(m.Reg(D018) & 0x08, 0x08);
    EXPECT_EQ(Child<QAction>(*MainWnd, "savebmp")->text(), "&bitmap data $2000-$3fff");
    // Text mode rewrites only the character-set bits of $D018. From $1A to $12, the screen nibble
    // stays 1, bits 1-3 go from 5 to 1 and bit 3 clears.
    m.Reg(D018) = 0x1A;
    MainWnd->SelectGfxMode(GfxNormalText);
    EXPECT_EQ(m.Reg(D018), 0x12);
    // Any other number leaves the box and applies its current item.
    m.Reg(D016) |= 0x10;
    // 7 is not a mode index, so the box keeps normal text and that mode is applied again, which
    // clears the multicolour bit 4 of $D016.
    MainWnd->SelectGfxMode(7);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), GfxNormalText);
    EXPECT_EQ(m.Reg(D016) & 0x10, 0);
}

TEST_F(MainWindow, MachineLoadedShowsTheLoadersModeWithoutWritingTheRegisters)
{
    // A loader has set the registers; the box follows them and leaves every bit as loaded, even
    // the ones a choice in the box would rewrite (the character-set bits of $D018).
    m.Reg(D011) = 0x1B;
    m.Reg(D016) = 0x18;
    m.Reg(D018) = 0x1A;
    ASSERT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), GfxNormalText);
    // FullRepaints is a counter. Only a rise after MachineLoaded is checked, not how much it
    // rises.
    const int repaints = MainWnd->FullRepaints;
    // Unlike SelectGfxMode, this only sets the box to the loader's mode. All three registers must
    // read back exactly as the loader left them.
    MainWnd->MachineLoaded(GfxMultiText);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), GfxMultiText);
    EXPECT_EQ(m.Reg(D011), 0x1B);
    EXPECT_EQ(m.Reg(D016), 0x18);
    EXPECT_EQ(m.Reg(D018), 0x1A);
    EXPECT_GT(MainWnd->FullRepaints, repaints);
    // -1 leaves the box as it is.
    MainWnd->MachineLoaded(-1);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), GfxMultiText);
}

TEST_F(MainWindow, WindowButtonsToggleAndViewItemsShow)
{
    QToolButton* button = Child<QToolButton>(*MainWnd, "BtnMonitor");
    // Real mouse clicks go through the button's own toggle handling, so the first click shows the
    // monitor and the second hides it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(MonitorWnd->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(MonitorWnd->isVisible());
    // The View menu item only shows the window, and it must also check the button so the two stay
    // in step.
    Child<QAction>(*MainWnd, "Monitor1")->trigger();
    EXPECT_TRUE(MonitorWnd->isVisible());
    EXPECT_TRUE(button->isChecked());
    // A tool window hidden by its own means (Escape) releases its button.
    QTest::keyClick(MonitorWnd, Qt::Key_Escape);
    EXPECT_FALSE(MonitorWnd->isVisible());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(MainWindow, CommandsOfEveryWindowAreEnabled)
{
    for (const test::WindowCommand& c : test::WindowCommands()) {
        // Each command names a window. Its layout slot must already hold a built window, or the
        // command would have nothing to act on.
        QWidget* window = MainWnd->LayoutWindows[size_t(LayoutSlotOf(c.Window))];
        ASSERT_NE(window, nullptr) << c.Item;
        EXPECT_TRUE(Action(c.Item)->isEnabled()) << c.Item;
        // Not every command has a toolbar button; a null Button skips the button checks.
        if (c.Button) {
            QToolButton* button = Child<QToolButton>(*MainWnd, c.Button);
            ASSERT_NE(button, nullptr) << c.Button;
            EXPECT_TRUE(button->isEnabled()) << c.Button;
        }
    }
}

TEST_F(MainWindow, ToolWindowsFirstAppearCentredOnTheScreenOrTheMainWindow)
{
    // The available geometry excludes panels and task bars, so it is what a window centred on the
    // screen is centred in.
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
        // Frame geometry is only final once the window is exposed, so centring is measured after
        // this wait. A 2-pixel tolerance absorbs odd-size rounding.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        const QPoint centre = c.window->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - c.over.center().x()), 2) << c.window->metaObject()->className();
        EXPECT_LE(std::abs(centre.y() - c.over.center().y()), 2) << c.window->metaObject()->className();
        // Shown again after the user moved it, it stays where it was put.
        c.window->hide();
        // The move happens while the window is hidden, so the second show must keep the user's
        // position instead of centring again.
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
    // Top-level menus are compared by caption, in menu-bar order, including their '&' markers.
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Bank", "&View", "Palette", "Transfer", "&Help"}));
    // The Pixlor palette and character bank 1 are the checked defaults after start-up.
    EXPECT_TRUE(Action("Palette_Pixlor")->isChecked());
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Charbank1")->isChecked());
}

TEST_F(MainWindow, HelpOpensTheHelpDocumentBesideTheProgram)
{
    Action("PixlorHelp2")->trigger();
    ASSERT_EQ(seam.Urls.size(), 1u);
    // The help is opened as a file URL ending in the help path. Converting it back to a local path
    // shows the URL points at a real file.
    EXPECT_TRUE(seam.Urls[0].startsWith("file://"));
    EXPECT_TRUE(seam.Urls[0].endsWith("/Help/pixlor_help.html"));
    const QString path = QUrl(seam.Urls[0]).toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(MainWindow, HelpWithoutABrowserSaysWhereTheHelpFileIs)
{
    // A failed URL open makes the window fall back to an Information message that gives the full
    // help path under ProgramDir().
    seam.OpenUrlResult = false;
    Action("PixlorHelp2")->trigger();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Information");
    EXPECT_TRUE(seam.Messages[0].Text.contains(MainWnd->ProgramDir() + "/Help/pixlor_help.html"))
        << seam.Messages[0].Text.toStdString();
    // The help file exists here, so the message must not call it missing.
    EXPECT_FALSE(seam.Messages[0].Text.contains("missing"));
}

// The help document beside the program, as plain text.
QString HelpText()
{
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    // An unopenable file yields an empty string, so every later contains() check against it fails
    // rather than crashing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QTextDocument doc;
    // QTextDocument drops the markup, so a caption split by tags in the HTML still matches as one
    // run of plain text.
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return doc.toPlainText();
}

TEST_F(MainWindow, HelpDocumentsEveryMenuCommandToolAndBuiltWindow)
{
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The raw HTML is kept for the section anchors; the plain text is used for captions and hints.
    const QString text = HelpText();
    // One section per window, each with its own anchor.
    for (const char* id : {"window-main", "window-preferences", "window-loadfileas", "window-importpicture"})
        EXPECT_TRUE(html.contains(QString("<section id=\"%1\"").arg(id))) << id;
    // Every menu item the user can see, by its caption (run-time captions by their fixed words).
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            // Hidden items and separators have no caption the user can see, so the help need not
            // mention them.
            if (!a->isVisible() || a->isSeparator())
                continue;
            // '&' only marks the mnemonic, so it is removed before searching.
            QString caption = a->text().remove('&');
            const bool range =
                a->objectName() == "savevideo" || a->objectName() == "savebmp" || a->objectName() == "savechars";
            // Only the three save items carry a run-time address range, and they are cut before "
            // $". For example, "&videomem $0400-$07e7" becomes "videomem". Items with a submenu
            // and all other items keep their full caption.
            caption = caption.left(caption.indexOf(" $") >= 0 && a->menu() == nullptr && range ? caption.indexOf(" $")
                                                                                               : caption.size());
            EXPECT_TRUE(text.contains(caption, Qt::CaseInsensitive))
                << caption.toStdString() << (a->isEnabled() ? "" : " (disabled)");
            // Submenus are walked recursively, so items at every depth are covered.
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction* a : MainWnd->menuBar()->actions())
        walk(a->menu());
    // Every tool and brush by its hint, and the window buttons.
    for (QToolButton* b : MainWnd->findChildren<QToolButton*>()) {
        // Buttons without a hint are skipped. Hints are matched case-sensitively, unlike menu
        // captions.
        if (!b->toolTip().isEmpty()) {
            EXPECT_TRUE(text.contains(b->toolTip())) << b->objectName().toStdString();
        }
    }
}

// The contents name every part of the help that has an anchor (a window's section, its
// subsections), and every link inside the help leads to such a part.
TEST_F(MainWindow, HelpContentsHaveALineForEveryPart)
{
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The contents are the text between the first <nav> and its closing tag. Both must exist and
    // be in order.
    const qsizetype navFrom = html.indexOf("<nav>"), navTo = html.indexOf("</nav>");
    ASSERT_GE(navFrom, 0);
    ASSERT_GT(navTo, navFrom);
    const QString contents = html.mid(navFrom, navTo - navFrom);
    std::set<QString> parts;
    const QRegularExpression anchor(R"re( id="([^"]+)")re"), link(R"re(href="#([^"]+)")re");
    // Only ids after </nav> count as parts, so anchors inside the contents themselves are not
    // mistaken for sections.
    for (const QRegularExpressionMatch& m : anchor.globalMatch(html.mid(navTo))) {
        const QString id = m.captured(1);
        // A part id seen twice is reported, because a link to it would be ambiguous.
        EXPECT_TRUE(parts.insert(id).second) << "two parts named " << id.toStdString();
        // Each part needs a contents line in exactly this form: an <a> whose href is '#' plus the
        // id.
        EXPECT_TRUE(contents.contains(QString("<a href=\"#%1\">").arg(id))) << "no line for " << id.toStdString();
    }
    EXPECT_GE(parts.size(), 40u);
    // Links are searched in the whole document, the contents included, so every contents line must
    // also point at a real part.
    for (const QRegularExpressionMatch& m : link.globalMatch(html))
        EXPECT_TRUE(parts.count(m.captured(1))) << "a link to no part: " << m.captured(1).toStdString();
}

TEST_F(MainWindow, HelpListsEveryKeyThatTypesACharacter)
{
    // The key tables in the help: one row "<key> | $<code> | ..." per key with a character in the
    // plain, shifted or Alt table, the key named by the US layout, its code the one it types.
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The keys not named by their own character.
    const std::map<QString, int> named = {
        {"Space", vk::Space},   {"=", vk::OemPlus}, {",", vk::OemComma}, {"-", vk::OemMinus},
        {".", vk::OemPeriod},   {"/", vk::Oem2},    {"`", vk::Oem3},     {"[", vk::Oem4},
        {"\\", vk::Oem5},       {"]", vk::Oem6},    {"&lt; &gt; (ISO key left of Z)", vk::Oem102},
        {"&lt; &gt; (ISO key)", vk::Oem102},
    };
    struct Table {
        const char* caption;
        const char* prefix;
        ShiftState shift;
        const std::array<uint8_t, 256>& keys;
    };
    const Table tables[] = {
        {"Keys without modifiers", "", 0, KeyMapPlain},
        {"Keys with Shift (from the shifted table)", "Shift+", ssShift, KeyMapShifted},
        {"Keys with Alt", "Alt+", ssAlt, KeyMapAlt},
    };
    // A row's first cell is the key name inside <kbd> and its second is '$' plus two upper-case
    // hex digits. Other cells are ignored.
    const QRegularExpression row(R"(<tr><td><kbd>([^<]*)</kbd></td><td>\$([0-9A-F]{2})</td>)");
    for (const Table& t : tables) {
        SCOPED_TRACE(t.caption);
        // Each table is found by its exact caption and runs to the next </table>, so rows of one
        // table are never counted for another.
        const qsizetype from = html.indexOf(QString("<caption>%1</caption>").arg(t.caption));
        ASSERT_GE(from, 0);
        const qsizetype to = html.indexOf("</table>", from);
        ASSERT_GT(to, from);
        std::set<int> documented;
        for (const QRegularExpressionMatch& r : row.globalMatch(html.mid(from, to - from))) {
            QString name = r.captured(1);
            ASSERT_TRUE(name.startsWith(t.prefix)) << name.toStdString();
            // The modifier prefix is removed before lookup, so "Shift+A" is looked up as "A".
            name.remove(0, qsizetype(std::strlen(t.prefix)));
            int key = -1;
            // A single digit or capital letter is its own key code, so "A" is key 65. Any other
            // name must be in the named map, or the row is rejected.
            if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
                key = name[0].unicode();
            else if (named.count(name))
                key = named.at(name);
            ASSERT_GE(key, 0) << "unknown key " << name.toStdString();
            EXPECT_TRUE(documented.insert(key).second) << "two rows for " << name.toStdString();
            // The documented code must equal what KeyToScreenCode gives for that key under the
            // table's shift state.
            EXPECT_EQ(int(KeyToScreenCode(key, t.shift)), r.captured(2).toInt(nullptr, 16)) << name.toStdString();
        }
        for (int key = 0; key < 0xFF; ++key)
            if (t.keys[size_t(key)] != 255) {
                EXPECT_TRUE(documented.count(key)) << "no row for key $" << std::hex << key;
            }
    }
}

TEST_F(MainWindow, StatusPanelsAreAsWideAsTheirWidestText)
{
    struct Case {
        const char* name;
        int panel;
        int partWidth;
        // '#' and '&' expand to the widest digit, whatever the font makes it.
        QStringList texts; // each '#' becomes every decimal digit in turn, each '&' every hex digit
    };
    const Case cases[] = {
        {"position", 0, 70, {"Pos: ### x ###", "Pos: 319 x 199", "X x Y"}},
        {"address", 1, 80, {"Mem: 0x&&&&", "Mem: 0xFFFF", "Insert", "Overwrite", "MemPos"}},
        {"data", 2, 160, {"Data: %11111111  0x&&  ###", "Data: %00000000  0x&&  ###", "Data: %11111111  0xFF  255"}},
        {"colour hint", 7, 80, {"Edit colors - F9"}},
    };
    for (const Case& c : cases) {
        auto* label = qobject_cast<QLabel*>(StatusPanel(*MainWnd, c.panel));
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_GE(label->width(), c.partWidth) << c.name;
        const QFontMetrics fm = label->fontMetrics();
        // Half an 'x' is subtracted because the framed label indents its text. Text must fit in
        // what is left, not in the full contents width.
        const int room = label->contentsRect().width() - fm.horizontalAdvance('x') / 2; // a framed label indents
        for (const QString& pattern : c.texts)
            for (QChar d : QString("0123456789ABCDEF")) {
                QString t = pattern;
                t.replace('&', d);
                // Hex letters replace only '&'. A pattern with '#' is skipped for them, because
                // '#' stands for decimal digits only.
                if (d.isDigit())
                    t.replace('#', d);
                else if (t.contains('#'))
                    continue;
                EXPECT_LE(fm.horizontalAdvance(t), room) << c.name << ": " << t.toStdString();
            }
    }
    // What the panels really show for the far corner of a hires bitmap and for a text cell.
    MainWnd->SelectGfxMode(GfxHiresBitmap);
    // Every byte at $FF makes the data panel show its widest real values.
    m.C64Mem.fill(0xFF);
    // The real texts are checked at a mid-screen point and at the far corner (319, 199), the
    // largest coordinates.
    for (auto [x, y] : {std::pair{100, 184}, std::pair{319, 199}}) {
        MainWnd->UpdateStatusBar(x, y);
        for (int panel : {0, 1, 2}) {
            auto* label = qobject_cast<QLabel*>(StatusPanel(*MainWnd, panel));
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width() - label->fontMetrics().horizontalAdvance('x') / 2)
                << label->text().toStdString();
        }
    }
    EXPECT_EQ(MainWnd->StatusText(0), "Pos: 319 x 199");
}

TEST_F(MainWindow, OpensAtItsClientSizeAndInsertDoesNotWidenIt)
{
    const QSize client(918, 645);
    EXPECT_EQ(MainWnd->width(), client.width());
    // The client height excludes the menu bar, so the window's height is the client height plus
    // the menu bar's.
    EXPECT_EQ(MainWnd->height() - MainWnd->menuBar()->height(), client.height());
    EXPECT_LE(MainWnd->minimumSizeHint().width(), client.width());
    // Insert shows "Insert" above the view and in the status bar.
    MainWnd->TextToolKey(vk::Insert, 0);
    // Processing events lets the layout react to the new label before the width is checked.
    QApplication::processEvents();
    EXPECT_EQ(Child<QLabel>(*MainWnd, "InsertText")->text(), "Insert");
    EXPECT_EQ(MainWnd->StatusText(1), "Insert");
    EXPECT_EQ(MainWnd->width(), client.width());
    EXPECT_LE(MainWnd->minimumSizeHint().width(), client.width());
    // A second Insert toggles back, and the width must still be unchanged.
    MainWnd->TextToolKey(vk::Insert, 0);
    QApplication::processEvents();
    EXPECT_EQ(MainWnd->width(), client.width());
}

TEST_F(MainWindow, ZoomListShowsTwelveRows)
{
    QComboBox* zoom = Child<QComboBox>(*MainWnd, "ZoomCombo");
    // The list has 24 entries. The popup shows twelve rows and scrolls to the rest.
    ASSERT_EQ(zoom->count(), 24);
    zoom->setCurrentIndex(0);
    zoom->showPopup();
    QAbstractItemView* list = zoom->view();
    ASSERT_TRUE(list->isVisible());
    // Visible rows are the viewport height divided by one row's height, which assumes rows of
    // equal height.
    const int rows = list->viewport()->height() / list->sizeHintForRow(0);
    EXPECT_EQ(rows, 12);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "the other twelve scroll into view";
    zoom->hidePopup();
}

TEST_F(MainWindow, ToolAndBrushButtonsShowTheirIconsWithTheirHints)
{
    struct Case {
        const char* button;
        const char* hint;
    };
    const Case cases[] = {
        {"TextTool", "Text"},
        {"DrawDotTool", "Draw Dot"},
        {"DrawTool", "Draw"},
        {"LineTool", "Draw Line"},
        {"FloodFillTool", "Flood Fill"},
        {"brush1", "Brush 1"},
        {"brush2", "Brush 2"},
        {"brush3", "Brush 3"},
        {"Brush4", "Brush 4"},
        {"BtnSecondView", "Second View"},
        {"BtnHelp", "Help"},
    };
    // A drawn icon: the pixmap has the asked size in device pixels and paints something.
    const auto painted = [](const QPixmap& pm, QSize pixels) {
        // A pixmap at the wrong size counts as not painted, so icons scaled to another size fail.
        if (pm.size() != pixels)
            return false;
        const QImage img = pm.toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 128)
                    return true;
        return false;
    };
    for (const Case& c : cases) {
        QToolButton* const button = Child<QToolButton>(*MainWnd, c.button);
        EXPECT_EQ(button->toolTip(), c.hint);
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull()) << c.hint;
        for (int size : {16, 22, 64})
            EXPECT_TRUE(painted(icon.pixmap(QSize(size, size)), QSize(size, size))) << c.hint << " at " << size;
        // Sharp at a high pixel ratio: drawn afresh at twice the pixels, not scaled up.
        const QPixmap hi = icon.pixmap(QSize(22, 22), 2.0);
        EXPECT_TRUE(painted(hi, QSize(44, 44))) << c.hint;
        EXPECT_EQ(hi.devicePixelRatio(), 2.0);
    }
    // This button keeps a text caption instead of an icon.
    EXPECT_EQ(Child<QToolButton>(*MainWnd, "BtnRegisters")->text(), "Reg") << "the register button keeps its caption";
}

TEST(ButtonIcons, EveryIconSourceIsCompiledInAndValid)
{
    // The icon sources are found through PIXLOR_SOURCE_DIR. If it is unset, the path is relative
    // and the existence check fails.
    const QDir sources(QString::fromLocal8Bit(qgetenv("PIXLOR_SOURCE_DIR")) + "/data/icons");
    ASSERT_TRUE(sources.exists()) << sources.path().toStdString();
    const QStringList files = sources.entryList({"*.svg"}, QDir::Files);
    EXPECT_GE(files.size(), 9);
    for (const QString& name : files) {
        QFile built(":/icons/" + name), source(sources.filePath(name));
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // The compiled-in resource must match its source byte for byte, so a stale build fails,
        // and it must also parse as valid SVG.
        EXPECT_EQ(built.readAll(), source.readAll()) << name.toStdString();
        EXPECT_TRUE(QSvgRenderer(":/icons/" + name).isValid()) << name.toStdString();
    }
}

TEST_F(MainWindow, PrintsToAPdfAndCancelPrintsNothing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("view.pdf");
    // With no OnPrint set, the fake's dialog answers no, so nothing is written.
    MainWnd->PrintClick(); // cancelled: the fake's print dialog answers no
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Every cell is marked dirty first, so a cleared entry afterwards shows the print ran a
    // whole-screen pass.
    m.DirtyCells.fill(1);
    // The fake dialog answers yes and points the printer at a PDF at 150 dpi, so the output can be
    // checked as a file.
    seam.OnPrint = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(150);
        return true;
    };
    MainWnd->PrintClick();
    // A PDF larger than 1000 bytes is taken as a real page with content.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(m.DirtyCells[500], 0) << "a whole-screen pass clears the dirty map";
}

TEST(PrintZoom, ShortSideOver320NeverBelowOne)
{
    // 4800 / 320 = 15 and 6800 / 320 = 21, so 15 comes from the shorter side. The same holds with
    // the sides swapped.
    EXPECT_EQ(PrintZoom(4800, 6800, false), 15);
    EXPECT_EQ(PrintZoom(6800, 4800, true), 15);
    // 200 / 320 and 100 / 320 both round down to 0, and the zoom is raised to the minimum of 1.
    EXPECT_EQ(PrintZoom(200, 100, false), 1);
}

} // namespace
