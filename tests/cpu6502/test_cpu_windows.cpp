// The assembler window and the CPU window together, as the user works them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include "app/Windows.h"
#include "cpu6502/Assembler.h"
#include "cpu6502/MonitorWin.h"
#include "cpu6502/ProcessorWin.h"
#include "editors/BitmapMemViewWnd.h"
#include "editors/SecondViewWin.h"
#include "ui/FocusPaintBox.h"
#include "machine/FrameBuffer.h"
#include "machine/KeyCodes.h"
#include "machine/MachineState.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/WindowsFixture.h"
#include "support/TempDir.h"
#include "ui/MachineView.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// The parts of the two windows the tests use most.
QPlainTextEdit* Memo() { return Child<QPlainTextEdit>(*AssemblerWnd, "Memo1"); }
QListWidget* MessageList() { return Child<QListWidget>(*AssemblerWnd, "messbox"); }
TFocusPaintBox* Listing() { return Child<TFocusPaintBox>(*ProcessorWnd, "pb"); }
QTimer* RunTimer() { return Child<QTimer>(*ProcessorWnd, "RunTimer"); }

class CpuWindows : public WindowsTest {
protected:
    void Compile(const QString& source)
    {
        AssemblerWnd->show();
        Memo()->setPlainText(source);
        Child<QPushButton>(*AssemblerWnd, "Button3")->click();
    }
    QStringList Messages() const
    {
        QStringList l;
        for (int i = 0; i < MessageList()->count(); ++i)
            l << MessageList()->item(i)->text();
        return l;
    }
    QColor MessageColour() const { return MessageList()->palette().color(QPalette::Base); }
    void Key(Qt::Key key) { QTest::keyClick(Listing(), key); }
    bool WaitFor(const std::function<bool()>& done, int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }
};

// Whether the view image shows the screen cells from (col0, row) on as their glyphs of the
// current character set in their colour-RAM colour on the background; cell (0, 0) has its top
// left pixel at (x0, y0), a glyph pixel is zoom x zoom image pixels.
testing::AssertionResult ShowsCells(const QImage& view, const MachineState& m, int x0, int y0, int zoom, int col0,
                                    int row, int count)
{
    const uint8_t* charset = CurrentCharset(m);
    const uint32_t bg = ColorRefToPixel(m.PaletteColor[m.Reg(D021) & 15]) & 0xFFFFFF;
    for (int i = 0; i < count; ++i) {
        const uint32_t cell = uint32_t(row * 40 + col0 + i);
        const uint8_t code = m.C64Mem[ScreenAddr(m) + cell];
        const uint32_t fg = ColorRefToPixel(m.PaletteColor[m.C64Mem[ColorRamAddr + cell] & 15]) & 0xFFFFFF;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int px = x0 + ((col0 + i) * 8 + x) * zoom, py = y0 + (row * 8 + y) * zoom;
                const uint32_t want = (charset[code * 8 + y] & (0x80 >> x)) ? fg : bg;
                if ((view.pixel(px, py) & 0xFFFFFF) != want)
                    return testing::AssertionFailure() << "cell " << col0 + i << "," << row << " (code " << int(code)
                                                       << ") differs at glyph pixel " << x << "," << y;
            }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult MainViewShowsCells(const MachineState& m, int col0, int row, int count)
{
    return ShowsCells(Child<TFocusPaintBox>(*MainWnd, "pb")->Backing(), m, (m.ScrollX + 32) * m.Zoom,
                      (m.ScrollY + 32) * m.Zoom, m.Zoom, col0, row, count);
}

// The memory bitmap view's pixel of a byte, -1 while it has no picture.
int MemoryPixel(uint32_t address)
{
    const QImage& b = BitmapMemView->Bitmap();
    return b.isNull() ? -1 : b.pixelIndex(int(address) % b.width(), int(address) / b.width());
}

testing::AssertionResult SecondViewShowsCells(const MachineState& m, int col0, int row, int count)
{
    const SecondView& v = SecondViewWnd->View;
    return ShowsCells(Child<TFocusPaintBox>(*SecondViewWnd, "pb")->Backing(), m, (v.OffsetX + 32) * v.Zoom,
                      (v.OffsetY + 32) * v.Zoom, v.Zoom, col0, row, count);
}

// The first two screen cells blank in white, shown by the main view, the second view and the
// memory bitmap view (one pixel a byte).
void ShowTwoCellsInEveryView(MachineState& m)
{
    m.C64Mem[0x0400] = m.C64Mem[0x0401] = 0x20;
    m.C64Mem[ColorRamAddr] = m.C64Mem[ColorRamAddr + 1] = 1;
    SecondViewWnd->show();
    BitmapMemView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(SecondViewWnd));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(BitmapMemView));
    ASSERT_EQ(BitmapMemView->MemViewMode, 0) << "one pixel a byte";
    ui::RefreshMachineViews();
    ASSERT_TRUE(QTest::qWaitFor([] { return MemoryPixel(0x0400) == 0x20; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return SecondViewShowsCells(m, 0, 0, 2); }));
}

// The three views show the two cells holding value.
void ExpectEveryViewShowsTheTwoCells(const MachineState& m, uint8_t value)
{
    ASSERT_EQ(m.C64Mem[0x0400], value);
    ASSERT_EQ(m.C64Mem[0x0401], value);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return MemoryPixel(0x0400) == value && MemoryPixel(0x0401) == value; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SecondViewShowsCells(m, 0, 0, 2); }));
}

const char* const Loop = "*=$1000\n"
                         "START LDX #$00\n"
                         "LOOP INX\n"
                         "  STX $D020\n"
                         "  JMP LOOP\n";

TEST_F(CpuWindows, CompileGoAndStepFollowTheListing)
{
    Compile(Loop);
    EXPECT_EQ(Messages(),
              (QStringList{"Compiling...", "Compiled OK!", "Code start adress: $1000", "Final adress: $1009"}));
    EXPECT_EQ(MessageColour(), QColor(0x64, 0xFF, 0x64));
    EXPECT_EQ(Memo()->document()->findBlockByNumber(1).text(), "START     LDX #$00");
    EXPECT_EQ(m.C64Mem[0x1000], 0xA2);
    EXPECT_EQ(m.C64Mem[0x1008], 0x10);

    ProcessorWnd->Cpu().Halted = 1;
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    ASSERT_TRUE(ProcessorWnd->isVisible());
    EXPECT_EQ(ProcessorWnd->Cpu().PC, 0x1000);
    EXPECT_EQ(ProcessorWnd->Cpu().Halted, 0);
    EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[0], 0x1000);
    EXPECT_EQ(Child<QLineEdit>(*ProcessorWnd, "epc")->text(), "$1000");

    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_EQ(ProcessorWnd->Cpu().X, 1);
    EXPECT_EQ(ProcessorWnd->Cpu().PC, 0x1003);
    EXPECT_EQ(ProcessorWnd->View().SelectedLine, 2);
    EXPECT_EQ(Child<QLineEdit>(*ProcessorWnd, "ex")->text(), "$01");
    Key(Qt::Key_F7);
    EXPECT_EQ(m.Reg(D020), 1) << "the interpreter writes the VIC-II register";
    EXPECT_EQ(m.C64Mem[0xD020], 0);

    // The PC row is drawn blue on yellow: its first cell is a blank, all background.
    const QImage shot = Listing()->Backing();
    const int row = ProcessorWnd->View().SelectedLine;
    EXPECT_EQ(shot.pixel(4, row * 16 + 4) & 0xFFFFFF, ColorRefToPixel(m.PaletteColor[7]) & 0xFFFFFF);
}

TEST_F(CpuWindows, RunShowsItsCaptionAndAKeyStopsIt)
{
    Compile(Loop);
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_F9);
    EXPECT_EQ(ProcessorWnd->windowTitle(), "Pixlor - Processor - Running");
    ASSERT_TRUE(WaitFor([] { return ProcessorWnd->Cpu().X > 60; }));
    Key(Qt::Key_Space);
    EXPECT_EQ(ProcessorWnd->windowTitle(), "Pixlor - Processor");
    EXPECT_FALSE(RunTimer()->isActive());
    const uint8_t x = ProcessorWnd->Cpu().X;
    QTest::qWait(40);
    EXPECT_EQ(ProcessorWnd->Cpu().X, x) << "stopped";
    EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[size_t(ProcessorWnd->View().SelectedLine)], ProcessorWnd->Cpu().PC);
}

TEST_F(CpuWindows, RunStopsAtABreakpointAndOnHidingTheWindow)
{
    Compile(Loop);
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_F5); // on STX $D020
    Child<QToolButton>(*ProcessorWnd, "SpeedButton4")->click();
    ASSERT_TRUE(WaitFor([] { return !RunTimer()->isActive(); }));
    EXPECT_EQ(ProcessorWnd->Cpu().PC, 0x1003);
    EXPECT_EQ(ProcessorWnd->windowTitle(), "Pixlor - Processor");

    Key(Qt::Key_F5);
    Key(Qt::Key_F9);
    ASSERT_TRUE(RunTimer()->isActive());
    ProcessorWnd->hide();
    EXPECT_FALSE(RunTimer()->isActive());
    EXPECT_FALSE(ProcessorWnd->View().Running);
    EXPECT_EQ(ProcessorWnd->windowTitle(), "Pixlor - Processor");
}

TEST_F(CpuWindows, StackFaultDuringARunShowsOneMessageAndStops)
{
    Compile("L PLA\n JMP L\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_F9);
    ASSERT_TRUE(WaitFor([] { return !RunTimer()->isActive(); }));
    QTest::qWait(50);
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Error");
    EXPECT_EQ(seam.Messages[0].Text, "Stack underflow");
}

TEST_F(CpuWindows, FailedCompileTurnsRedAndWritesNothing)
{
    m.C64Mem[0xC000] = 0x42;
    Compile("LDA #1\nBNE FAR\n.text \"" + QString(130, 'x') + "\"\nFAR RTS\n");
    EXPECT_EQ(Messages(), (QStringList{"Compiling...", "Syntax error in line: 2", "Compile failed!"}));
    EXPECT_EQ(MessageColour(), QColor(0xFF, 0x64, 0x64));
    EXPECT_EQ(m.C64Mem[0xC000], 0x42);
    EXPECT_EQ(AssemblerWnd->CodeStart, -1);
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Text, "No code start detected!");
    EXPECT_EQ(seam.Messages[0].Caption, "Error");
    EXPECT_FALSE(ProcessorWnd->isVisible());
}

// A memo of the assembler's limit or more (lowered here from 2 GiB) is refused before it is
// compiled: the memo stays as typed, nothing is written, and the messages say why.
TEST_F(CpuWindows, ACompileOfATextTooLargeIsRefusedAndSaysWhy)
{
    AssemblerWnd->SourceLimit = 16;
    struct Case {
        const char* name;
        QString source;
        bool refused;
    };
    const Case cases[] = {
        {"15 bytes compile", "lda #1 ;" + QString(7, 'x'), false},
        {"16 characters are refused", "lda #1 ;" + QString(8, 'x'), true},
        {"16 characters over two lines", "lda #1\n ;" + QString(7, 'x'), true},
        {"13 characters of 18 bytes are refused after the copy", "lda #1 ;" + QString(5, QChar(0xE9)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.C64Mem[0xC000] = 0x42;
        Compile(c.source);
        if (c.refused) {
            EXPECT_EQ(Messages(),
                      (QStringList{"Compiling...", "Text too large to compile (2 GiB or more)", "Compile failed!"}));
            EXPECT_EQ(MessageColour(), QColor(0xFF, 0x64, 0x64));
            EXPECT_EQ(Memo()->toPlainText(), c.source) << "the memo is not rewritten";
            EXPECT_EQ(m.C64Mem[0xC000], 0x42);
            EXPECT_EQ(AssemblerWnd->CodeStart, -1);
        } else {
            EXPECT_EQ(Messages().value(1), "Compiled OK!");
            EXPECT_EQ(Memo()->toPlainText(), "          LDA #1 ;" + QString(7, 'x'));
            EXPECT_EQ(m.C64Mem[0xC000], 0xA9);
        }
    }
}

TEST_F(CpuWindows, CompileCanBeUndone)
{
    m.C64Mem[0xC000] = 0x42;
    Compile("NOP\n");
    EXPECT_EQ(m.C64Mem[0xC000], 0xEA);
    ASSERT_TRUE(Child<QAction>(*MainWnd, "UndoMenu")->isEnabled());
    MainWnd->UndoMenuClick();
    EXPECT_EQ(m.C64Mem[0xC000], 0x42);
}

TEST_F(CpuWindows, ClickingAnErrorPutsTheCaretOnItsLine)
{
    Compile("NOP\nNOP\nBAD BAD\n");
    ASSERT_EQ(AssemblerWnd->MessageLines, (std::vector<int>{-1, 3, -1}));
    AssemblerWnd->messboxClick(1);
    const QTextCursor c = Memo()->textCursor();
    EXPECT_EQ(c.blockNumber(), 2);
    EXPECT_EQ(c.positionInBlock(), 0);
    EXPECT_FALSE(c.hasSelection());
    AssemblerWnd->messboxClick(0); // no line: nothing
    EXPECT_EQ(Memo()->textCursor().blockNumber(), 2);
    AssemblerWnd->Timer1Timer();
    EXPECT_EQ(Child<QStatusBar>(*AssemblerWnd, "StatusBar1")->currentMessage(), "Row: 3, Col: 1");
}

TEST_F(CpuWindows, LoadReadsLatin1AndSaveWritesUtf8WithItsExtension)
{
    TempDir dir;
    dir.Write("old.asm", {'.', 't', 'e', 'x', 't', ' ', '"', 0xE9, '"'});
    seam.FileNames = {QString::fromStdString(dir / "old.asm")};
    AssemblerWnd->show();
    AssemblerWnd->Button1Click();
    EXPECT_EQ(Memo()->toPlainText(), QString::fromUtf8(".text \"\xC3\xA9\""));
    AssemblerWnd->Button3Click();
    EXPECT_EQ(m.C64Mem[0xC000], 0xE9);

    seam.FileNames = {QString::fromStdString(dir / "new")};
    AssemblerWnd->Button2Click();
    EXPECT_EQ(ReadAll(dir / "new.asm"), (std::vector<uint8_t>{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  ' ',  ' ',
                                                              '.', 't', 'e', 'x', 't', ' ', '"', 0xC3, 0xA9, '"'}));

    seam.FileNames = {QString::fromStdString(dir.path())};
    AssemblerWnd->Button1Click();
    ASSERT_EQ(seam.Messages.size(), 1u) << "a folder is no source file";
    EXPECT_EQ(seam.Messages[0].Text, "Couldn't open file!");
}

TEST_F(CpuWindows, SaveAsksOnceAboutTheFileItWrites)
{
    TempDir dir;
    seam.SaveDialogAsksBeforeReplacing = true; // as the real dialog does, unless told not to
    AssemblerWnd->show();
    Memo()->setPlainText("NOP");
    auto questions = [&] {
        std::vector<QString> asked;
        for (const auto& shown : seam.Messages)
            asked.push_back(shown.Caption + "|" + shown.Text);
        return asked;
    };
    const std::vector<QString> aboutWritten = {"Save As|prog.asm already exists.\nDo you want to replace it?"};
    const std::vector<uint8_t> old = {'o', 'l', 'd'};

    // Only the name typed exists: nothing is asked, and prog.asm is written beside it.
    dir.Write("prog", old);
    seam.FileNames = {QString::fromStdString(dir / "prog")};
    Child<QPushButton>(*AssemblerWnd, "Button2")->click();
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(ReadAll(dir / "prog"), old);
    EXPECT_FALSE(ReadAll(dir / "prog.asm").empty());

    // prog.asm exists: one question names it; No keeps it, Yes replaces it.
    for (const ui::MsgResult answer : {ui::MsgResult::No, ui::MsgResult::Yes}) {
        dir.Write("prog.asm", old);
        seam.Messages.clear();
        seam.Answers.push_back(answer);
        seam.FileNames = {QString::fromStdString(dir / "prog")};
        Child<QPushButton>(*AssemblerWnd, "Button2")->click();
        EXPECT_EQ(questions(), aboutWritten);
        EXPECT_EQ(ReadAll(dir / "prog.asm") == old, answer == ui::MsgResult::No);
    }
}

TEST_F(CpuWindows, ANoBreakSpaceStaysThroughCompileSaveAndLoad)
{
    const QString nbsp = QString(QChar(0x00A0));
    Compile(".text \"a" + nbsp + "b\"");
    EXPECT_EQ(Messages().value(1), "Compiled OK!");
    EXPECT_EQ((std::vector<uint8_t>(m.C64Mem.begin() + 0xC000, m.C64Mem.begin() + 0xC003)),
              (std::vector<uint8_t>{0x61, 0xA0, 0x62}));
    EXPECT_TRUE(Memo()->document()->findBlockByNumber(0).text().contains(nbsp))
        << "the rewritten line keeps it";

    TempDir dir;
    const std::string path = dir / "nbsp.asm";
    seam.FileNames = {QString::fromStdString(path)};
    AssemblerWnd->Button2Click();
    const std::vector<uint8_t> saved = ReadAll(path);
    const std::vector<uint8_t> utf8 = {'a', 0xC2, 0xA0, 'b'};
    EXPECT_NE(std::search(saved.begin(), saved.end(), utf8.begin(), utf8.end()), saved.end());
    AssemblerWnd->Button4Click();
    seam.FileNames = {QString::fromStdString(path)};
    AssemblerWnd->Button1Click();
    AssemblerWnd->Button2Click();
    EXPECT_EQ(ReadAll(path), saved);

    // A line ended with Shift+Enter is a line of its own.
    AssemblerWnd->Button4Click();
    QTest::keyClicks(Memo(), ".byte 1");
    QTest::keyClick(Memo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Memo(), ".byte 2");
    Child<QPushButton>(*AssemblerWnd, "Button3")->click();
    EXPECT_EQ(m.C64Mem[0xC001], 2);
    EXPECT_EQ(Messages().value(3), "Final adress: $C002");
}

TEST_F(CpuWindows, HelpHasASectionPerWindow)
{
    QFile f(MainWnd->ProgramDir() + "/Help/pixlor_help.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    for (const char* id : {"window-processor", "window-assembler", "window-calculator", "window-gotoaddress"})
        EXPECT_TRUE(html.contains(QString("<section id=\"%1\"").arg(id))) << id;
    // The keys and captions the windows answer to.
    for (const char* words : {"F5", "F6", "F7", "F9", "Pixlor - Processor - Running", "Syntax error in line",
                              "Phase error in line", "GO -&gt;", "Clear all"})
        EXPECT_TRUE(html.contains(words)) << words;
}

TEST_F(CpuWindows, RegisterEditsAndFlags)
{
    ProcessorWnd->show();
    QLineEdit* sp = Child<QLineEdit>(*ProcessorWnd, "esp");
    EXPECT_EQ(sp->text(), "$1FF");
    sp->setFocus();
    sp->selectAll();
    QTest::keyClicks(sp, "$1FD");
    EXPECT_EQ(ProcessorWnd->Cpu().SP, 0xFD);
    EXPECT_EQ(sp->text(), "$1FD") << "the edit keeps what was typed";
    EXPECT_EQ(Child<QListWidget>(*ProcessorWnd, "StackLB")->count(), 1);
    // A listing key typed in an edit goes to the listing.
    QTest::keyClick(sp, Qt::Key_Down);
    EXPECT_EQ(ProcessorWnd->View().SelectedLine, 1);
    EXPECT_EQ(ProcessorWnd->focusWidget(), Listing());

    QTest::mouseClick(Child<TFlagLabel>(*ProcessorWnd, "lf"), Qt::LeftButton, Qt::NoModifier, QPoint(7 * 11 + 3, 5));
    EXPECT_EQ(Child<TFlagLabel>(*ProcessorWnd, "lf")->Text(), "00-00101");
    EXPECT_EQ(ProcessorWnd->Cpu().P & 1, 1);
}

TEST_F(CpuWindows, TheMonitorsGShowsTheCpuWindowAndEscapeThereReturnsTheFocus)
{
    // Another window is the active one before the CPU window appears: left to itself, the
    // platform would hand the focus back to that one, not to the monitor or the assembler.
    auto activate = [](QWidget* w) {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    };
    MonitorWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MonitorWnd));
    ASSERT_TRUE(activate(MainWnd));
    MonitorWnd->Core().ClearScreen();
    MonitorWnd->Core().Print(".G 2000");
    MonitorWnd->pbKeyDown(vk::Return, 0);
    ASSERT_TRUE(ProcessorWnd->isVisible());
    EXPECT_EQ(ProcessorWnd->Cpu().PC, 0x2000);
    EXPECT_FALSE(ProcessorWnd->View().Running) << "shown, not started";
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == ProcessorWnd; }));
    // Escape hides the CPU window; the monitor has the focus again.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ProcessorWnd->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == MonitorWnd; }));
    // With the assembler shown too, the assembler takes it.
    AssemblerWnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(AssemblerWnd));
    ASSERT_TRUE(activate(MainWnd));
    ProcessorWnd->ShowAt(0x2000);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == ProcessorWnd; }));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == AssemblerWnd; }));
}

TEST_F(CpuWindows, AMonitorWriteRelistsTheShownListingAndStack)
{
    std::fill_n(m.C64Mem.begin() + 0x1000, 0x40, uint8_t(0xEA)); // NOP
    m.C64Mem[0x1FE] = 0x12;
    m.C64Mem[0x1FF] = 0x00;
    ProcessorWnd->Cpu().SP = 0xFD;
    ProcessorWnd->ShowAt(0x1000);
    ASSERT_TRUE(ProcessorWnd->isVisible());
    Key(Qt::Key_Down);
    ASSERT_EQ(ProcessorWnd->View().CpuLineAddr[1], 0x1001);
    ASSERT_EQ(Child<QListWidget>(*ProcessorWnd, "StackLB")->count(), 1);
    ASSERT_EQ(Child<QListWidget>(*ProcessorWnd, "StackLB")->item(0)->text(), "$1FE $0012");
    const QImage before = Listing()->Backing().copy();

    auto monitor = [](const char* command) {
        MonitorWnd->Core().ClearScreen();
        MonitorWnd->Core().Print(command);
        MonitorWnd->pbKeyDown(vk::Return, 0);
    };
    monitor(".F 1000 1040 A2"); // LDX #$A2: two bytes a line
    EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[0], 0x1000) << "the listing keeps its first line";
    EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[1], 0x1002);
    EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[24], 0x1030);
    EXPECT_EQ(ProcessorWnd->View().SelectedLine, 1);
    EXPECT_NE(Listing()->Backing(), before) << "the new listing is drawn";

    monitor(".F 01F0 0200 34");
    ASSERT_EQ(Child<QListWidget>(*ProcessorWnd, "StackLB")->count(), 1);
    EXPECT_EQ(Child<QListWidget>(*ProcessorWnd, "StackLB")->item(0)->text(), "$1FE $3434")
        << "the stack list reads memory again";
}

// Every view shows what a step wrote: the main view at once, after the window is closed too.
TEST_F(CpuWindows, StepsShowTheirWritesInTheMainView)
{
    std::fill_n(m.C64Mem.begin() + 0x0400, 3, uint8_t(0x20));
    std::fill_n(m.C64Mem.begin() + ColorRamAddr, 3, uint8_t(1));
    ui::RefreshMachineViews();
    Compile("*=$C000\n LDA #$01\n STA $0400\n STA $0401\n BRK\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click(); // Go!
    ASSERT_TRUE(ProcessorWnd->isVisible());
    ASSERT_TRUE(MainViewShowsCells(m, 0, 0, 3));

    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    ASSERT_EQ(m.C64Mem[0x0400], 0x01);
    ASSERT_EQ(m.C64Mem[0x0401], 0x01);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 2));
    EXPECT_EQ(ProcessorWnd->View().SelectedLine, 3) << "the listing follows the steps as before";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 2));

    // A step after a BRK halted the processor: the listing and the views follow it.
    ProcessorWnd->ShowAt(0xC005); // STA $0401
    m.C64Mem[0x0401] = 0x20;
    ui::RefreshMachineViews();
    Key(Qt::Key_F7);
    Key(Qt::Key_F7); // BRK
    ASSERT_TRUE(ProcessorWnd->Cpu().Halted);
    const uint16_t next = ProcessorWnd->Cpu().PC;
    const uint8_t store[] = {0x8D, 0x02, 0x04}; // STA $0402
    std::copy(std::begin(store), std::end(store), m.C64Mem.begin() + next);
    const QImage listing = Listing()->Backing().copy();
    Key(Qt::Key_F7);
    ASSERT_EQ(m.C64Mem[0x0402], 0x01);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 3));
    EXPECT_NE(Listing()->Backing(), listing);
}

// After a run stopped at a BRK, every further step, by key or by the "EXE" button, leaves the
// window showing the processor as the step left it.
TEST_F(CpuWindows, StepsAfterARunHaltedShowTheStateTheyLeave)
{
    Compile("*=$CE00\n LDA #$01\n BRK\n LDX #$05\n SEC\n LDY #$80\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunTimer()->isActive(); }));
    ASSERT_TRUE(ProcessorWnd->Cpu().Halted);
    EXPECT_EQ(ProcessorWnd->windowTitle(), "Pixlor - Processor");
    EXPECT_EQ(Child<QLineEdit>(*ProcessorWnd, "epc")->text(), "$CE03");

    const uint32_t yellow = ColorRefToPixel(m.PaletteColor[7]) & 0xFFFFFF;
    struct Step {
        const char* how;
        uint16_t pc;
        const char* edit; // a register's edit and its text
        const char* text;
        const char* flags;
    };
    const Step steps[] = {
        {"F7", 0xCE05, "ex", "$05", "00-00100"},
        {"EXE", 0xCE06, "ex", "$05", "00-00101"},
        {"F7", 0xCE08, "ey", "$80", "10-00101"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        SCOPED_TRACE(step.pc);
        if (std::string(step.how) == "EXE")
            Child<QToolButton>(*ProcessorWnd, "SpeedButton3")->click();
        else
            Key(Qt::Key_F7);
        ASSERT_EQ(ProcessorWnd->Cpu().PC, step.pc);
        EXPECT_EQ(Child<QLineEdit>(*ProcessorWnd, "epc")->text(), QString("$%1").arg(step.pc, 4, 16).toUpper());
        EXPECT_EQ(Child<QLineEdit>(*ProcessorWnd, step.edit)->text(), step.text);
        EXPECT_EQ(Child<TFlagLabel>(*ProcessorWnd, "lf")->Text(), step.flags);
        const int row = ProcessorWnd->View().SelectedLine;
        EXPECT_EQ(ProcessorWnd->View().CpuLineAddr[size_t(row)], step.pc);
        const QImage shot = Listing()->Backing();
        for (int r = 0; r < CpuRows; ++r)
            EXPECT_EQ((shot.pixel(4, r * 16 + 4) & 0xFFFFFF) == yellow, r == row) << "row " << r << ": the PC row";
    }
}

// A run that stops at a breakpoint leaves the main view, the second view and the memory bitmap
// view showing memory as it now is.
TEST_F(CpuWindows, ARunStoppedAtABreakpointShowsItsWritesInEveryView)
{
    ASSERT_NO_FATAL_FAILURE(ShowTwoCellsInEveryView(m));

    // Fewer steps than the views would follow during the run: only the stop shows them.
    Compile("*=$C000\n LDA #$02\n STA $0400\n STA $0401\n LDX #$C0\nLOOP INX\n BNE LOOP\n NOP\n BRK\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_F5); // on NOP
    ASSERT_EQ(ProcessorWnd->Cpu().Breakpoints, (std::vector<uint16_t>{0xC00D}));
    Key(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([] { return !RunTimer()->isActive(); }));
    ASSERT_EQ(ProcessorWnd->Cpu().PC, 0xC00D);
    ExpectEveryViewShowsTheTwoCells(m, 0x02);
}

// Closing the window while a run goes stops the run, and every view shows what it wrote.
TEST_F(CpuWindows, ClosingTheWindowDuringARunShowsItsWritesInEveryView)
{
    ASSERT_NO_FATAL_FAILURE(ShowTwoCellsInEveryView(m));

    Compile("*=$C000\n LDA #$02\n STA $0400\n STA $0401\nLOOP JMP LOOP\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_F9);
    ASSERT_TRUE(RunTimer()->isActive());
    // One tick, run here while the timer's own events wait: the stores are done, and the views
    // do not follow yet.
    ProcessorWnd->RunTimerTimer();
    ASSERT_EQ(m.C64Mem[0x0401], 0x02);
    ASSERT_EQ(m.C64Mem[0x0400], 0x02);
    ASSERT_FALSE(MainViewShowsCells(m, 0, 0, 2));
    ASSERT_EQ(MemoryPixel(0x0400), 0x20);

    ProcessorWnd->close();
    EXPECT_FALSE(RunTimer()->isActive());
    ExpectEveryViewShowsTheTwoCells(m, 0x02);
}

// While a run goes, the other views follow its writes once in ten ticks of the 10 ms timer
// (once in 100 ms), counted in ticks.
TEST_F(CpuWindows, ARunningProgramRefreshesTheViewsAtAModestRate)
{
    m.C64Mem[ColorRamAddr] = 1;
    Compile("*=$C000\nLOOP INC $0400\n JMP LOOP\n");
    Child<QPushButton>(*AssemblerWnd, "Button5")->click();
    Key(Qt::Key_F9);
    ASSERT_TRUE(RunTimer()->isActive());
    EXPECT_EQ(RunTimer()->interval(), 10);
    // The timer's own events wait while the ticks are run here.
    const int before = MainWnd->FullRepaints;
    for (int tick = 1; tick < 10; ++tick)
        ProcessorWnd->RunTimerTimer();
    EXPECT_EQ(MainWnd->FullRepaints, before);
    ProcessorWnd->RunTimerTimer();
    EXPECT_EQ(MainWnd->FullRepaints, before + 1);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 1));
    ProcessorWnd->RunTimerTimer();
    EXPECT_EQ(MainWnd->FullRepaints, before + 1);
    // Stopped with a key: the writes since the last refresh are shown.
    Key(Qt::Key_Space);
    ASSERT_FALSE(RunTimer()->isActive());
    EXPECT_EQ(MainWnd->FullRepaints, before + 2);
    EXPECT_TRUE(MainViewShowsCells(m, 0, 0, 1));
}

} // namespace
