// Every window as a user meets it on a desktop: a virtual X display with a window manager
// (openbox, started beside Xvfb by tests/support/run-with-wm.sh). Measured from the window
// manager's frames (_NET_FRAME_EXTENTS, _NET_CLIENT_LIST_STACKING) and answered with real clicks
// (xdotool): where each window first appears and how large it is, and that every modal dialog,
// file dialog and message box opens above the stay-on-top tool windows and takes a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "app/Application.h"
#include "app/Windows.h"
#include "cpu6502/Assembler.h"
#include "cpu6502/CalcCon.h"
#include "cpu6502/GotoAddr.h"
#include "cpu6502/MonitorCore.h"
#include "cpu6502/MonitorWin.h"
#include "cpu6502/ProcessorWin.h"
#include "disk/EditDirectory.h"
#include "disk/MountDiskWin.h"
#include "editors/BitmapMemViewWnd.h"
#include "editors/CharEdWin.h"
#include "editors/CharSetWin.h"
#include "editors/ColorEditor.h"
#include "editors/ImportCharset.h"
#include "editors/NewRegViewWin.h"
#include "editors/RegView.h"
#include "editors/SecondViewWin.h"
#include "editors/SpriteEdWin.h"
#include "editors/SpriteViewWin.h"
#include "link/JXMemTrans.h"
#include "ui/FocusPaintBox.h"
#include "machine/MachineState.h"
#include "main/AboutDia.h"
#include "main/ClearDia.h"
#include "main/IniFile.h"
#include "main/PrefWin.h"
#include "main/WindowLayout.h"
#include "main/main.h"
#include "pictures/ImportDia.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "support/WindowCommands.h"
#include "support/XServer.h"
#include "disk/DiskFixture.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

// ---- The program's screen ----------------------------------------------------------------------

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect MainMenu()
{
    QMenuBar* bar = MainWnd->menuBar();
    return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

// ---- What each window's form says ---------------------------------------------------------------

enum class Place { Screen, Main, Parent };
// The size a form gives: of the client area, or of the whole window with its frame.
enum class Size { None, Client, Outer };

// A client area is kept within this many pixels of its form's size; an outer size is compared
// with the frame the window manager draws, whose borders and title bar differ from those the
// forms were drawn with, so it gets the frame's difference as well.
constexpr int ClientTolerance = 6;
constexpr int OuterTolerance = 40;
// The centre of a window's frame lies within this many pixels of where its form centres it.
constexpr int PlaceTolerance = 4;

struct Expect {
    const char* Name;
    Place Where;
    Size Kind;
    QSize Form;
};

struct Measured {
    std::string Name;
    QRect Frame;
    QSize Client;
};
std::vector<Measured> Table; // printed at the end, for the report

// Where the frame of size `outer` belongs: centred on the screen or the main window; where that
// would cover the main menu, just below it.
QRect ExpectedFrame(Place where, QSize outer, const QRect& mainFrame)
{
    QRect r(QPoint(0, 0), outer);
    r.moveCenter(where == Place::Main ? mainFrame.center() : ScreenArea().center());
    if (r.intersects(MainMenu()))
        r.moveTop(MainMenu().bottom() + 1);
    return r;
}

// Checks one shown window against its form; `mainFrame` is the main window's frame.
void CheckPlaced(QWidget* w, const Expect& e, const QRect& mainFrame)
{
    SCOPED_TRACE(e.Name);
    const QRect frame = WmFrame(w);
    ASSERT_FALSE(frame.isEmpty());
    Table.push_back({e.Name, frame, w->size()});
    Screenshot(e.Name);
    EXPECT_TRUE(ScreenArea().contains(frame)) << "off the screen: " << Str(frame).toStdString();
    EXPECT_GE(frame.top(), ScreenArea().top()) << "title bar above the screen";
    EXPECT_FALSE(frame.intersects(MainMenu())) << "over the main menu " << Str(MainMenu()).toStdString() << ": "
                                              << Str(frame).toStdString();
    if (e.Where != Place::Parent) {
        const QRect want = ExpectedFrame(e.Where, frame.size(), mainFrame);
        EXPECT_LE(std::abs(frame.center().x() - want.center().x()), PlaceTolerance)
            << Str(frame).toStdString() << " instead of " << Str(want).toStdString();
        EXPECT_LE(std::abs(frame.center().y() - want.center().y()), PlaceTolerance)
            << Str(frame).toStdString() << " instead of " << Str(want).toStdString();
    }
    if (e.Kind == Size::Client) {
        EXPECT_LE(std::abs(w->width() - e.Form.width()), ClientTolerance) << "client width " << w->width();
        EXPECT_LE(std::abs(w->height() - e.Form.height()), ClientTolerance) << "client height " << w->height();
    } else if (e.Kind == Size::Outer) {
        EXPECT_LE(std::abs(frame.width() - e.Form.width()), OuterTolerance) << "outer width " << frame.width();
        EXPECT_LE(std::abs(frame.height() - e.Form.height()), OuterTolerance) << "outer height " << frame.height();
    }
}

// ---- The fixture: the program's windows on the desktop ---------------------------------------

class WindowsOnDesktop : public testing::Test {
protected:
    MachineState m;
    test::TempDir dir;

    // With `asAtStart`, the windows are made as the program makes them: the main window first,
    // the others after its first frame.
    void SetUp() override { SetUpWindows(false); }
    void SetUpWindows(bool asAtStart)
    {
        ASSERT_TRUE(OnDesktop());
        app::SetUpApplication(*qApp); // the program's look, as at start-up
        if (asAtStart)
            app::CreateWindowsAfterFirstFrame(m);
        else
            app::CreateWindows(m);
        MainWnd->show();
        ASSERT_TRUE(WaitFramed(MainWnd));
        ASSERT_TRUE(QTest::qWaitFor([&] { return MonitorWnd != nullptr; }, 5000));
        // The view timer records the main window's place; from then on tool windows follow it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return MainWnd->MainPosCaptured; }, 5000));
    }
    void TearDown() override
    {
        if (!MainWnd)
            return;
        // The main window asks before it closes; the windows go without it.
        app::DestroyWindows();
    }

    // Drags the main window by `delta` through the window manager, as a user does.
    void DragMainWindow(QPoint delta)
    {
        const QPoint from = WmFrame(MainWnd).topLeft();
        XToolOutput("xdotool", {"windowmove", QString::number(MainWnd->winId()), QString::number(from.x() + delta.x()),
                        QString::number(from.y() + delta.y())});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return WmFrame(MainWnd).topLeft() != from && MainWnd->pos() != QPoint(); }, 5000));
        QTest::qWait(100);
    }
};

// ---- Placement and size --------------------------------------------------------------------------

struct ToolCase {
    Expect E;
    std::function<void()> Open; // as a user opens it
    QWidget* (*Window)();
};

// The tool windows as a user opens them: from their buttons, View items and menus.
std::vector<ToolCase> ToolCases(MachineState& m)
{
    return {
        {{"Sprite view", Place::Screen, Size::Client, {670, 134}},
         [] { Child<QToolButton>(*MainWnd, "BtnSprites")->click(); },
         []() -> QWidget* { return SpriteViewWnd; }},
        {{"Sprite editor", Place::Screen, Size::Outer, {600, 551}},
         [] { Child<QToolButton>(*MainWnd, "BtnEditSprites")->click(); },
         []() -> QWidget* { return SpriteEdWnd; }},
        {{"Register view", Place::Screen, Size::Outer, {166, 780}},
         [] { Child<QToolButton>(*MainWnd, "BtnRegisters")->click(); },
         []() -> QWidget* { return NewRegViewWnd; }},
        {{"Monitor", Place::Screen, Size::Client, {640, 400}},
         [] { Child<QToolButton>(*MainWnd, "BtnMonitor")->click(); },
         []() -> QWidget* { return MonitorWnd; }},
        {{"Second view", Place::Screen, Size::Outer, {422, 352}},
         [] { Child<QToolButton>(*MainWnd, "BtnSecondView")->click(); },
         []() -> QWidget* { return SecondViewWnd; }},
        {{"Character-set window", Place::Screen, Size::Outer, {933, 299}},
         [] { Child<QToolButton>(*MainWnd, "BtnCharset")->click(); },
         []() -> QWidget* { return CharSetWnd; }},
        {{"Character editor", Place::Screen, Size::Client, {484, 417}},
         [] { Child<QAction>(*MainWnd, "Chareditor1")->trigger(); },
         []() -> QWidget* { return CharEdWnd; }},
        {{"Calculator", Place::Main, Size::Outer, {352, 387}},
         [] { Child<QAction>(*MainWnd, "Calcconverter1")->trigger(); },
         []() -> QWidget* { return CalcConverter; }},
        {{"Memory bitmap view", Place::Main, Size::None, {}},
         [] { Child<QAction>(*MainWnd, "Memotybitmap1")->trigger(); },
         []() -> QWidget* { return BitmapMemView; }},
        {{"CPU window", Place::Screen, Size::Client, {844, 512}},
         [] { Child<QAction>(*MainWnd, "Processor1")->trigger(); },
         []() -> QWidget* { return ProcessorWnd; }},
        {{"Assembler", Place::Screen, Size::Client, {550, 541}},
         [] { Child<QAction>(*MainWnd, "Assembler1")->trigger(); },
         []() -> QWidget* { return AssemblerWnd; }},
        {{"Memory transfer", Place::Main, Size::Client, {506, 338}},
         [] { Child<QAction>(*MainWnd, "Memorytransfer1")->trigger(); },
         []() -> QWidget* { return JXMemoryTransfer; }},
        // From the character editor's menu, with the character set in RAM at $3000.
        {{"Font import", Place::Screen, Size::Client, {279, 199}},
         [&m] {
             m.Reg(D018) = 0x1C;
             Child<QAction>(*CharEdWnd, "ImportcharsetfromWindows1")->trigger();
         },
         []() -> QWidget* { return ImportCharsetDlg; }},
    };
}

// Opens each window of `cases`, hidden till then, checks it where its form puts it (the main
// window's frame is `mainFrame`) and hides it again.
void ExpectEachOpensInItsFirstPlace(const std::vector<ToolCase>& cases, const QRect& mainFrame)
{
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.E.Name);
        ASSERT_TRUE(c.Window()->isHidden());
        c.Open();
        ASSERT_TRUE(WaitFramed(c.Window()));
        CheckPlaced(c.Window(), c.E, mainFrame);
        c.Window()->hide();
    }
}

TEST_F(WindowsOnDesktop, ToolWindowsFirstAppearWhereTheirFormsSayAfterTheMainWindowWasDragged)
{
    DragMainWindow(QPoint(-200, -70));
    const QRect mainFrame = WmFrame(MainWnd);
    Table.push_back({"Main window (dragged by -200,-70)", mainFrame, MainWnd->size()});

    ExpectEachOpensInItsFirstPlace(ToolCases(m), mainFrame);
}

// ---- Modal dialogs above the tool windows ------------------------------------------------------

// A script run by a timer, so that it goes on inside the modal loops it opens: each step is
// tried every 30 ms until it answers true.
class Script {
public:
    using Step = std::function<bool()>;
    void Add(Step s, const QString& what = {}) { steps_.push_back({std::move(s), what}); }
    // Runs the steps; false when one of them did not finish within its time.
    bool Run(int ms)
    {
        QTimer timer;
        timer.setInterval(30);
        QElapsedTimer stepTime;
        stepTime.start();
        bool busy = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (busy || next_ >= steps_.size())
                return;
            busy = true;
            if (steps_[next_].Run()) {
                ++next_;
                stepTime.restart();
            } else if (stepTime.elapsed() > 10000) {
                failedAt_ = int(next_);
                next_ = steps_.size();
                // Closes whatever modal dialog is left so that the test can end.
                while (QWidget* modal = QApplication::activeModalWidget()) {
                    if (auto* d = qobject_cast<QDialog*>(modal))
                        d->reject();
                    else
                        modal->close();
                    QApplication::processEvents();
                }
            }
            busy = false;
        });
        timer.start();
        QElapsedTimer all;
        all.start();
        while (next_ < steps_.size() && all.elapsed() < ms)
            QTest::qWait(30);
        return failedAt_ < 0 && next_ >= steps_.size();
    }
    // The step that did not finish.
    std::string Stuck() const
    {
        return failedAt_ < 0 ? std::string() : QString("step %1 %2").arg(failedAt_).arg(steps_[size_t(failedAt_)].What).toStdString();
    }

private:
    struct Entry {
        Step Run;
        QString What;
    };
    std::vector<Entry> steps_;
    size_t next_ = 0;
    int failedAt_ = -1;
};

// The button of a dialog that answers it without doing anything.
QAbstractButton* AnswerButton(QWidget* dialog, const QStringList& texts)
{
    for (const QString& text : texts)
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->text().remove('&') == text)
                return b;
    return nullptr;
}

// Types a file name into a file dialog's name field.
void TypeFileName(QWidget* dialog, const QString& name)
{
    auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

class ModalDialogs : public WindowsOnDesktop {
protected:
    Script script;
    std::vector<QWidget*> tools;
    QPointer<QWidget> current; // the modal dialog the script works on

    void SetUp() override
    {
        WindowsOnDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every stay-on-top tool window shown, spread over the main window.
        for (const char* button :
             {"BtnSprites", "BtnEditSprites", "BtnRegisters", "BtnSecondView", "BtnCharset", "BtnMonitor"})
            Child<QToolButton>(*MainWnd, button)->click();
        Child<QAction>(*MainWnd, "Chareditor1")->trigger();
        Child<QAction>(*MainWnd, "Processor1")->trigger();
        for (QWidget* w : {(QWidget*)SpriteViewWnd, (QWidget*)SpriteEdWnd, (QWidget*)NewRegViewWnd,
                           (QWidget*)SecondViewWnd, (QWidget*)CharSetWnd, (QWidget*)MonitorWnd, (QWidget*)CharEdWnd,
                           (QWidget*)ProcessorWnd}) {
            ASSERT_TRUE(WaitFramed(w));
            tools.push_back(w);
        }
        // Each took the keyboard as it opened; the user goes back to the main window.
        XToolOutput("xdotool", {"windowactivate", "--sync", QString::number(MainWnd->winId())});
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == MainWnd; }, 5000));
    }

    // Steps: wait for a new modal dialog of kind `is`; check it lies above every tool window
    // and `also`, parented to `opener`, on the screen and (with `e`) where its form says; then
    // answer it with a real click on the first of `buttons` it has, and wait until it is gone.
    void ExpectModal(const char* name, std::function<bool(QWidget*)> is, QWidget* const* opener,
                     const QStringList& buttons, const Expect* e = nullptr, std::function<void()> meanwhile = {})
    {
        auto seen = std::make_shared<QPointer<QWidget>>();
        script.Add([=, this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !is(modal) || !Framed(modal))
                return false;
            *seen = modal;
            current = modal;
            return true;
        });
        script.Add([=, this] {
            SCOPED_TRACE(name);
            QWidget* d = *seen;
            const std::vector<unsigned long> stack = Stacking();
            const int at = StackIndex(stack, d);
            EXPECT_GE(at, 0) << "not among the window manager's clients";
            for (QWidget* t : tools) {
                if (t->isVisible()) {
                    EXPECT_GT(at, StackIndex(stack, t)) << "under " << t->windowTitle().toStdString();
                }
            }
            if (opener && *opener) {
                QWindow* transient = d->windowHandle()->transientParent();
                EXPECT_EQ(transient, (*opener)->window()->windowHandle())
                    << "transient for " << (transient ? transient->title().toStdString() : "nothing");
            }
            if (e)
                CheckPlaced(d, *e, WmFrame(MainWnd));
            else {
                const QRect frame = WmFrame(d);
                Table.push_back({name, frame, d->size()});
                Screenshot(name);
                EXPECT_TRUE(ScreenArea().contains(frame)) << Str(frame).toStdString();
                EXPECT_FALSE(frame.intersects(MainMenu())) << "over the main menu: " << Str(frame).toStdString();
            }
            if (meanwhile)
                meanwhile();
            return true;
        });
        script.Add([=] {
            // A file dialog enables its button once it has taken the file name.
            QAbstractButton* b = *seen ? AnswerButton(*seen, buttons) : nullptr;
            if (!b)
                return false;
            RealClick(b);
            return true;
        }, QString("%1: a button %2").arg(name, buttons.join('/')));
        script.Add([=] { return !*seen || !(*seen)->isVisible(); });
    }
    // A step that gives a command (asynchronously: the command runs its dialog's modal loop).
    void Command(std::function<void()> f)
    {
        script.Add([f] {
            QTimer::singleShot(0, f);
            return true;
        });
    }
    void Until(std::function<bool()> f) { script.Add(std::move(f)); }
    // Steps: the user brings the character editor to the front through the window manager; it
    // becomes the active window.
    void ActivateCharEditor()
    {
        script.Add([] {
            XToolOutput("xdotool", {"windowactivate", QString::number(CharEdWnd->winId())});
            return true;
        });
        script.Add([] { return QApplication::activeWindow() == CharEdWnd; }, "the character editor active");
    }
};

template <class T>
std::function<bool(QWidget*)> Is()
{
    return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}
std::function<bool(QWidget*)> IsWindow(QWidget* const* global)
{
    return [global](QWidget* w) { return w == *global; };
}

TEST_F(ModalDialogs, OpenAboveEveryToolWindowTransientForTheirOpenerAndTakeARealClick)
{
    // The windows the script's steps look at; they live until the script has run.
    QWidget* MainWindowWidget = MainWnd;
    QWidget* CharEditorWidget = CharEdWnd;
    QWidget* MountWidget = MountDiskDlg;
    QWidget* clear = ClearDlg;
    QWidget* prefs = Preferences;
    QWidget* about = AboutDlg;
    QWidget* colours = ColorEditorWin;
    QWidget* importPic = ImportPicDlg;
    QWidget* gotoAddr = GotoAddress;
    QWidget* directory = EditDirectoryWin;

    const QString base = QString::fromStdString(dir.path());
    const QString picture = base + "/picture.bmp";
    {
        QImage img(64, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(picture, "BMP"));
    }
    dir.Write("disk.d64", test::Image::Blank("PIXLOR", "PX").Bytes);
    const QString disk = base + "/disk.d64";
    const QString charset = base + "/charset.prg";

    const Expect clearE{"Clear", Place::Screen, Size::None, {}};
    const Expect prefsE{"Preferences", Place::Main, Size::None, {}};
    const Expect aboutE{"About", Place::Screen, Size::None, {}};
    const Expect colourE{"Colour editor (F9)", Place::Main, Size::Outer, {267, 290}};
    const Expect importE{"Picture import", Place::Screen, Size::Client, {737, 386}};
    const Expect gotoE{"Go-to address", Place::Main, Size::Client, {232, 83}};
    const Expect mountE{"Mount", Place::Screen, Size::Client, {448, 421}};
    const Expect dirE{"Directory view", Place::Screen, Size::Outer, {417, 316}};

    const QStringList answer = {"Cancel", "No", "Close", "OK", "Ok"};

    Command([] { Child<QAction>(*MainWnd, "Clear1")->trigger(); });
    ExpectModal("Clear", IsWindow(&clear), &MainWindowWidget, {"No"}, &clearE);
    Command([] { Child<QAction>(*MainWnd, "Preferences1")->trigger(); });
    ExpectModal("Preferences", IsWindow(&prefs), &MainWindowWidget, answer, &prefsE);
    Command([] { Child<QAction>(*MainWnd, "About1")->trigger(); });
    ExpectModal("About", IsWindow(&about), &MainWindowWidget, answer, &aboutE);
    Command([] {
        MainWnd->activateWindow();
        Child<TFocusPaintBox>(*MainWnd, "pb")->setFocus();
        QTest::keyClick(Child<TFocusPaintBox>(*MainWnd, "pb"), Qt::Key_F9);
    });
    ExpectModal("Colour editor (F9)", IsWindow(&colours), &MainWindowWidget, answer, &colourE);
    // File > Load > Memory: the open dialog.
    Command([] { Child<QAction>(*MainWnd, "memory1")->trigger(); });
    ExpectModal("Open dialog (File > Load > Memory)", Is<QFileDialog>(), &MainWindowWidget, answer);
    // File > Load > Import PC image: the open dialog, a picture chosen, then the import dialog.
    Command([] { Child<QAction>(*MainWnd, "ImportPCimage1")->trigger(); });
    ExpectModal("Open dialog (Import PC image)", Is<QFileDialog>(), &MainWindowWidget, {"Open"}, nullptr,
                [this, picture] { TypeFileName(current, picture); });
    ExpectModal("Picture import", IsWindow(&importPic), &MainWindowWidget, answer, &importE);
    // File > Save > Bitmap data: the save dialog.
    Command([] { Child<QAction>(*MainWnd, "savebmp")->trigger(); });
    ExpectModal("Save dialog (File > Save > Bitmap data)", Is<QFileDialog>(), &MainWindowWidget, answer);
    Command([] { Child<QAction>(*MainWnd, "Goaddress1")->trigger(); });
    ExpectModal("Go-to address", IsWindow(&gotoAddr), &MainWindowWidget, answer, &gotoE);
    // The character editor's own commands: its boxes and dialogs belong to it.
    ActivateCharEditor();
    Command([] { Child<QAction>(*CharEdWnd, "ImportcharsetfromWindows1")->trigger(); });
    ExpectModal("Message box (import charset into ROM)", Is<QMessageBox>(), &CharEditorWidget, {"OK"});
    ActivateCharEditor();
    Command([] { Child<QAction>(*CharEdWnd, "Savecharset1")->trigger(); });
    ExpectModal("Save dialog (charset Save As)", Is<QFileDialog>(), &CharEditorWidget, {"Save"}, nullptr,
                [this, charset] { TypeFileName(current, charset); });
    ExpectModal("Message box \"Success!\"", Is<QMessageBox>(), &CharEditorWidget, {"OK"});
    // File > Mount disk: an image mounted with a click, then its directory view.
    Command([] { Child<QAction>(*MainWnd, "Mountdisk1")->trigger(); });
    script.Add([] { return MountDiskDlg->isVisible() && Framed(MountDiskDlg); });
    script.Add([this, disk, &mountE] {
        SCOPED_TRACE("Mount");
        const std::vector<unsigned long> stack = Stacking();
        for (QWidget* t : tools)
            EXPECT_GT(StackIndex(stack, MountDiskDlg), StackIndex(stack, t)) << "under " << t->windowTitle().toStdString();
        CheckPlaced(MountDiskDlg, mountE, WmFrame(MainWnd));
        Child<QRadioButton>(*MountDiskDlg, "MountOption8_D64")->setChecked(true);
        Child<QLineEdit>(*MountDiskDlg, "Disk8_filename")->setText(disk);
        RealClick(Child<QPushButton>(*MountDiskDlg, "Mount8"));
        return true;
    });
    Until([] { return Child<QPushButton>(*MountDiskDlg, "EditDirectory8")->isEnabled(); });
    script.Add([] {
        RealClick(Child<QPushButton>(*MountDiskDlg, "EditDirectory8"));
        return true;
    });
    ExpectModal("Directory view (Edit directory)", IsWindow(&directory), &MountWidget, {"Cancel"}, &dirE);
    script.Add([] {
        RealClick(Child<QPushButton>(*MountDiskDlg, "CloseBtn"));
        return true;
    });
    Until([] { return !MountDiskDlg->isVisible(); });

    EXPECT_TRUE(script.Run(50000)) << "stuck at " << script.Stuck();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- Windows taller than the screen ------------------------------------------------------------

// The same windows on a small screen (the test runs on 1280x720 and 1366x768): each comes up
// whole on the screen and clear of the main menu; one whose form is taller than the screen is
// as tall as fits, the others as large as their forms.
class SmallScreen : public WindowsOnDesktop {
protected:
    // The register view, shorter than its 47 lines: its scroll bar spans them all, and scrolled
    // to its end it shows the last register whole, on the screen.
    static void ExpectRegistersScrollToTheLast(const QRect& area)
    {
        RegView& v = NewRegViewWnd->View();
        QScrollBar* bar = Child<QScrollBar>(*NewRegViewWnd, "ScrollBar");
        QWidget* pb = Child<QWidget>(*NewRegViewWnd, "pb");
        const int line = 8 * v.Zoom();
        ASSERT_LT(pb->height(), RegView::Lines * line) << "the screen holds every line";
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), RegView::Lines * line - pb->height());
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        const int lastTop = line * (RegView::Lines - 1) - v.ScrollOffset();
        EXPECT_GE(lastTop, 0) << "the last register lies above the view";
        EXPECT_LE(lastTop + line, pb->height()) << "the last register lies below the view";
        EXPECT_LE(pb->mapToGlobal(QPoint(0, lastTop + line)).y(), area.bottom() + 1) << "below the screen";
        Screenshot("small register view scrolled to the end");
    }
};

TEST_F(SmallScreen, EveryToolWindowFitsOnTheScreenClearOfTheMainMenu)
{
    DragMainWindow(QPoint(-40, -20));
    Table.push_back({"Main window (dragged by -40,-20)", WmFrame(MainWnd), MainWnd->size()});
    const QRect area = ScreenArea();
    for (const ToolCase& c : ToolCases(m)) {
        SCOPED_TRACE(c.E.Name);
        QWidget* w = c.Window();
        ASSERT_TRUE(w->isHidden());
        c.Open();
        ASSERT_TRUE(WaitFramed(w));
        const QRect frame = WmFrame(w);
        Table.push_back({std::string(c.E.Name) + " (" + Str(area).toStdString() + ")", frame, w->size()});
        Screenshot(std::string("small ") + c.E.Name);
        EXPECT_TRUE(area.contains(frame)) << "off the screen: " << Str(frame).toStdString();
        EXPECT_FALSE(frame.intersects(MainMenu()))
            << "over the main menu " << Str(MainMenu()).toStdString() << ": " << Str(frame).toStdString();
        const QSize frameSize = frame.size() - w->size();
        const int formHeight = c.E.Kind == Size::Outer ? c.E.Form.height() : c.E.Form.height() + frameSize.height();
        if (c.E.Kind != Size::None && formHeight > area.height()) {
            // As tall as the screen, or as the room below the menu.
            EXPECT_GE(frame.height(), area.bottom() - MainMenu().bottom() - OuterTolerance)
                << "outer height " << frame.height();
        } else if (c.E.Kind == Size::Client) {
            EXPECT_LE(std::abs(w->height() - c.E.Form.height()), ClientTolerance) << "client height " << w->height();
        } else if (c.E.Kind == Size::Outer) {
            EXPECT_LE(std::abs(frame.height() - c.E.Form.height()), OuterTolerance) << "outer height " << frame.height();
        }
        if (w == NewRegViewWnd)
            ExpectRegistersScrollToTheLast(area);
        w->hide();
    }
}

// ---- Layout files --------------------------------------------------------------------------------

// Writes `text` as the file `path`, making its folder.
void WriteFile(const QString& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text.data(), qint64(text.size())), qint64(text.size()));
}

// ---- A saved layout on a small screen --------------------------------------------------------------

// The program started with "Load saved layout at startup" and a layout saved on a large screen:
// the main window over 1000 pixels tall at the top, the register view far right, the
// character-set window low down.
class LayoutOnSmallScreen : public WindowsOnDesktop {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OnDesktop());
        app::SetUpApplication(*qApp);
        app::CreateWindowsAfterFirstFrame(m);
        MainWnd->ConfigFolder = QString::fromStdString(dir.path());
        WriteFile(MainWnd->SettingsFileName(), "[Editor]\nLoadLayoutAtStart=1\n");
        // Saved on a 1920x1080 desktop: six tool windows beside and below the main window. The
        // character-set window was saved shorter than it can be (it takes its own height), the
        // calculator larger than its fixed size.
        WriteFile(MainWnd->LayoutFileName(), "[MainWindow]\nLeft=0\nTop=0\nWidth=1200\nHeight=1000\n"
                                             "[SpriteViewWindow]\nLeft=1240\nTop=40\nWidth=672\nHeight=160\nVisible=1\n"
                                             "[RegisterViewWindow]\nLeft=1700\nTop=20\nWidth=166\nHeight=780\n"
                                             "[RegisterWindow]\nVisible=1\n"
                                             "[MonitorWindow]\nLeft=1240\nTop=300\nWidth=642\nHeight=430\nVisible=1\n"
                                             "[SecondViewWindow]\nLeft=1400\nTop=650\nWidth=422\nHeight=352\nVisible=1\n"
                                             "[CharSetWindow]\nLeft=360\nTop=950\nWidth=920\nHeight=110\nVisible=1\n"
                                             "[CalcConverter]\nLeft=1500\nTop=560\nWidth=500\nHeight=500\nVisible=1\n");
        MainWnd->show();
        ASSERT_TRUE(WaitFramed(MainWnd));
        ASSERT_TRUE(QTest::qWaitFor([] { return CalcConverter != nullptr; }, 5000));
        for (QWidget* w : Windows())
            ASSERT_TRUE(WaitFramed(w)) << w->windowTitle().toStdString();
    }
    // The main window and the tool windows of the layout.
    static std::vector<QWidget*> Windows()
    {
        return {MainWnd, SpriteViewWnd, NewRegViewWnd, MonitorWnd, SecondViewWnd, CharSetWnd, CalcConverter};
    }
    // Every frame on the screen's work area, the tool windows' clear of the main menu; once the
    // window manager has framed them all as the layout asked.
    bool AllFit() const
    {
        const QRect area = ScreenArea();
        for (QWidget* w : Windows()) {
            const QRect frame = WmFrame(w);
            if (!area.contains(frame) || (w != MainWnd && frame.intersects(MainMenu())))
                return false;
        }
        return true;
    }
    std::string Frames() const
    {
        std::string out;
        for (QWidget* w : Windows())
            out += w->windowTitle().toStdString() + " " + Str(WmFrame(w)).toStdString() + "; ";
        return out + "menu " + Str(MainMenu()).toStdString() + ", area " + Str(ScreenArea()).toStdString();
    }
};

TEST_F(LayoutOnSmallScreen, ALayoutSavedOnALargeScreenIsFittedAndOneThatFitsIsKeptExactly)
{
    ASSERT_LT(ScreenArea().height(), 1000) << "a small screen";
    // The layout is applied again once the main window has its frame; the windows settle there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return AllFit(); }, 10000)) << Frames();
    for (QWidget* w : Windows())
        ASSERT_TRUE(WaitFramed(w));
    EXPECT_TRUE(AllFit()) << Frames();
    Screenshot("layout from a large screen");
    for (QWidget* w : Windows())
        Table.push_back({w->windowTitle().toStdString() + " (layout of a large screen)", WmFrame(w), w->size()});
    EXPECT_EQ(WmFrame(MainWnd).topLeft(), ScreenArea().topLeft()) << "its title bar on the screen";
    EXPECT_EQ(WmFrame(MainWnd).height(), ScreenArea().height()) << "as tall as the screen";
    EXPECT_GT(WmFrame(CharSetWnd).height(), 110) << "the character-set window at its own height";

    // The window buttons say which windows the layout showed: each is down exactly while its
    // window is shown, so one click on the sprite view's button hides it.
    for (const test::WindowCommand& c : test::WindowCommands())
        if (c.Button)
            EXPECT_EQ(Child<QToolButton>(*MainWnd, c.Button)->isChecked(),
                      app::AllWindows()[size_t(c.Window)]->isVisible())
                << c.Button;
    auto* sprites = Child<QToolButton>(*MainWnd, "BtnSprites");
    ASSERT_TRUE(SpriteViewWnd->isVisible());
    sprites->click();
    EXPECT_FALSE(SpriteViewWnd->isVisible()) << "one click hides the window";
    EXPECT_FALSE(sprites->isChecked());

    // A layout that fits this screen is applied exactly, through View > Load Layout...
    const QRect main(20, 10, 900, 600), registers(1000, 60, 166, 500), charset(40, 400, 933, 299);
    const auto section = [](const char* name, const QRect& r) {
        return QString("[%1]\nLeft=%2\nTop=%3\nWidth=%4\nHeight=%5\n")
            .arg(name)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    const QString text = section("MainWindow", main) + section("RegisterViewWindow", registers) +
                         section("CharSetWindow", charset);
    WriteFile(MainWnd->LayoutFileName(), text.toUtf8().constData());
    Child<QAction>(*MainWnd, "LoadLayout1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return WmFrame(MainWnd) == main && WmFrame(NewRegViewWnd) == registers && WmFrame(CharSetWnd) == charset;
        },
        10000))
        << Frames();
}

// ---- Layouts saved and loaded on the desktop -----------------------------------------------------

QWidget* WindowOf(ui::WindowId id) { return app::AllWindows()[size_t(id)]; }

class LayoutOnDesktop : public WindowsOnDesktop {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindows(false));
        MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    }
    static void Trigger(const char* item) { Child<QAction>(*MainWnd, item)->trigger(); }
    // The frame the layout file holds for `id`.
    static QRect Stored(ui::WindowId id)
    {
        IniFile ini;
        EXPECT_TRUE(ini.Load(MainWnd->LayoutFileName().toStdString()));
        const char* section = LayoutWindowSections[size_t(LayoutSlotOf(id))].Placement;
        return QRect(ini.ReadInteger(section, "Left", -1), ini.ReadInteger(section, "Top", -1),
                     ini.ReadInteger(section, "Width", -1), ini.ReadInteger(section, "Height", -1));
    }
};

TEST_F(LayoutOnDesktop, AHiddenWindowIsStoredByItsFrameAndKeepsItThroughSaveAndLoad)
{
    // Every window of the layout shown from its View item where its first show puts it, its
    // frame noted, then hidden.
    const std::vector<test::WindowCommand> cases = test::WindowCommands();
    std::vector<QRect> frames;
    for (const test::WindowCommand& c : cases) {
        Trigger(c.Item);
        QWidget* w = WindowOf(c.Window);
        ASSERT_TRUE(WaitFramed(w)) << c.Item;
        frames.push_back(WmFrame(w));
        // The window hides once the program, too, knows the frame round it (the margins its
        // native window reports), as it does long before a user can hide it again.
        const auto known = [&] { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return known() == frames.back(); }, 5000))
            << c.Item << ": the program's frame " << Str(known()).toStdString() << ", the window manager's "
            << Str(frames.back()).toStdString();
    }
    for (const test::WindowCommand& c : cases)
        WindowOf(c.Window)->hide();
    for (const test::WindowCommand& c : cases)
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Framed(WindowOf(c.Window)); }, 5000)) << c.Item;

    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(testing::Message() << "Save and Load, round " << round);
        Trigger("SaveLayout1");
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(Stored(cases[i].Window), frames[i]) << cases[i].Item << ": "
                                                          << Str(Stored(cases[i].Window)).toStdString()
                                                          << " stored for " << Str(frames[i]).toStdString();
        Trigger("LoadLayout1");
        for (const test::WindowCommand& c : cases)
            EXPECT_TRUE(WindowOf(c.Window)->isHidden()) << c.Item;
    }
    // Shown again, each comes up in the frame it had.
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::WindowCommand& c = cases[i];
        Trigger(c.Item);
        ASSERT_TRUE(WaitFramed(WindowOf(c.Window))) << c.Item;
        EXPECT_EQ(WmFrame(WindowOf(c.Window)), frames[i])
            << c.Item << ": " << Str(WmFrame(WindowOf(c.Window))).toStdString() << " instead of "
            << Str(frames[i]).toStdString();
    }
}

TEST_F(LayoutOnDesktop, AWindowNeverShownAppearsWhereItsFirstShowPutsItAfterALayoutIsSavedAndLoaded)
{
    Trigger("SaveLayout1");
    Trigger("LoadLayout1");
    Trigger("SaveLayout1");
    Trigger("LoadLayout1");
    ExpectEachOpensInItsFirstPlace(ToolCases(m), WmFrame(MainWnd));
}

// A layout file that gives the sprite view and the CPU window a height below their title bars.
constexpr char TinyLayout[] = "[SpriteViewWindow]\nLeft=300\nTop=300\nWidth=400\nHeight=10\nVisible=1\n"
                              "[ProcessorWnd]\nLeft=500\nTop=500\nWidth=400\nHeight=10\nVisible=1\n";

class TinyLayoutOnDesktop : public WindowsOnDesktop {
protected:
    void SetUp() override {}
    // The program started as it starts, the layout loaded at start when `atStart`.
    void Start(bool atStart)
    {
        app::SetUpApplication(*qApp);
        app::CreateWindowsAfterFirstFrame(m);
        MainWnd->ConfigFolder = QString::fromStdString(dir.path());
        ASSERT_NO_FATAL_FAILURE(WriteFile(MainWnd->SettingsFileName(),
                                          std::string("[Editor]\nLoadLayoutAtStart=") + (atStart ? "1" : "0") + "\n"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(MainWnd->LayoutFileName(), TinyLayout));
        MainWnd->show();
        ASSERT_TRUE(WaitFramed(MainWnd));
        ASSERT_TRUE(QTest::qWaitFor([] { return CalcConverter != nullptr; }, 5000));
        // At start the layout is loaded again once the main window has its frame.
        ASSERT_TRUE(QTest::qWaitFor([] { return !MainWnd->findChild<QObject*>("LoadAgainWhenFramed"); }, 10000));
        if (!atStart)
            Child<QAction>(*MainWnd, "LoadLayout1")->trigger();
    }
};

TEST_F(TinyLayoutOnDesktop, AStoredHeightBelowTheTitleBarLeavesTheWindowShownWithItsButtonDown)
{
    ASSERT_TRUE(OnDesktop());
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "loaded at start" : "from View > Load Layout");
        ASSERT_NO_FATAL_FAILURE(Start(atStart));
        for (QWidget* w : {(QWidget*)SpriteViewWnd, (QWidget*)ProcessorWnd}) {
            SCOPED_TRACE(w->windowTitle().toStdString());
            ASSERT_TRUE(WaitFramed(w));
            const QRect frame = WmFrame(w);
            Screenshot(std::string("tiny layout ") + (atStart ? "at start " : "loaded ") + w->windowTitle().toStdString());
            EXPECT_GE(w->height(), 1) << "no inner area";
            EXPECT_EQ(frame.width(), 400) << Str(frame).toStdString();
            EXPECT_TRUE(ScreenArea().contains(frame)) << Str(frame).toStdString();
        }
        // The sprite view's button is down while it is shown; one click hides it, the next shows it.
        auto* button = Child<QToolButton>(*MainWnd, "BtnSprites");
        EXPECT_TRUE(button->isChecked());
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([] { return !Framed(SpriteViewWnd); }, 5000));
        EXPECT_FALSE(button->isChecked());
        button->click();
        ASSERT_TRUE(WaitFramed(SpriteViewWnd));
        EXPECT_TRUE(button->isChecked());
        app::DestroyWindows();
    }
}

// ---- The keyboard goes to the window the user opened ------------------------------------------

// Records which windows the key presses reached.
class KeySpy : public QObject {
public:
    KeySpy() { qApp->installEventFilter(this); }
    ~KeySpy() override { qApp->removeEventFilter(this); }
    bool Reached(const QWidget* window) const
    {
        return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
    }
    void Clear() { windows_.clear(); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            if (auto* w = qobject_cast<QWidget*>(o))
                windows_.push_back(w->window());
        return false;
    }

private:
    std::vector<const QWidget*> windows_;
};

class FocusOnDesktop : public WindowsOnDesktop {
protected:
    KeySpy keys;

    void SetUp() override { SetUpWindows(true); }

    // The user works in the main window's view.
    void WorkInMainWindow()
    {
        XToolOutput("xdotool", {"windowactivate", "--sync", QString::number(MainWnd->winId())});
        ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(MainWnd); }, 5000));
    }
    // A key typed now reaches `w` and not the main window, and writes nothing into the screen.
    void ExpectKeyGoesTo(QWidget* w)
    {
        const std::vector<uint8_t> screen(m.C64Mem.begin() + 0x400, m.C64Mem.begin() + 0x400 + 1000);
        keys.Clear();
        RealKey("q");
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys.Reached(w); }, 5000));
        EXPECT_FALSE(keys.Reached(MainWnd)) << "the key reached the main window";
        EXPECT_TRUE(std::equal(screen.begin(), screen.end(), m.C64Mem.begin() + 0x400)) << "screen memory changed";
    }
};

struct FocusCase {
    const char* Name;
    const char* Item;   // the main window's item that shows it
    const char* Button; // its window button; none for a window without one
    QWidget* (*Window)();
    QWidget* (*Focus)(); // the control that takes the keyboard; any of the window's when none
};

const FocusCase FocusCases[] = {
    {"Sprite view", "Sprites1", "BtnSprites", [] { return (QWidget*)SpriteViewWnd; }, nullptr},
    {"Sprite editor", "Spriteeditor1", "BtnEditSprites", [] { return (QWidget*)SpriteEdWnd; },
     [] { return Child<QWidget>(*SpriteEdWnd, "pb"); }},
    {"Register view", "Registers1", "BtnRegisters", [] { return (QWidget*)NewRegViewWnd; },
     [] { return Child<QWidget>(*NewRegViewWnd, "pb"); }},
    {"Monitor", "Monitor1", "BtnMonitor", [] { return (QWidget*)MonitorWnd; },
     [] { return (QWidget*)Child<TFocusPaintBox>(*MonitorWnd, "pb"); }},
    {"Second view", "Secondview1", "BtnSecondView", [] { return (QWidget*)SecondViewWnd; },
     [] { return Child<QWidget>(*SecondViewWnd, "pb"); }},
    {"Character-set window", "Charset1", "BtnCharset", [] { return (QWidget*)CharSetWnd; },
     [] { return Child<QWidget>(*CharSetWnd, "pb"); }},
    {"Character editor", "Chareditor1", "BtnEditCharset", [] { return (QWidget*)CharEdWnd; },
     [] { return Child<QWidget>(*CharEdWnd, "pb"); }},
    {"Calculator", "Calcconverter1", nullptr, [] { return (QWidget*)CalcConverter; },
     [] { return (QWidget*)Child<QLineEdit>(*CalcConverter, "BinNum"); }},
    {"Memory bitmap view", "Memotybitmap1", nullptr, [] { return (QWidget*)BitmapMemView; }, nullptr},
    {"CPU window", "Processor1", nullptr, [] { return (QWidget*)ProcessorWnd; },
     [] { return (QWidget*)Child<TFocusPaintBox>(*ProcessorWnd, "pb"); }},
    {"Assembler", "Assembler1", nullptr, [] { return (QWidget*)AssemblerWnd; },
     [] { return (QWidget*)Child<QPlainTextEdit>(*AssemblerWnd, "Memo1"); }},
    {"Memory transfer", "Memorytransfer1", nullptr, [] { return (QWidget*)JXMemoryTransfer; }, nullptr},
};

TEST_F(FocusOnDesktop, AToolWindowShownFromItsViewItemOrButtonIsActiveAndTakesTheKeys)
{
    DragMainWindow(QPoint(-200, -70));
    for (const FocusCase& c : FocusCases) {
        SCOPED_TRACE(c.Name);
        QWidget* w = c.Window();
        for (const bool byButton : {false, true}) {
            if (byButton && !c.Button)
                continue;
            SCOPED_TRACE(byButton ? "from its button" : "from its menu item");
            ASSERT_NO_FATAL_FAILURE(WorkInMainWindow());
            ASSERT_TRUE(w->isHidden());
            if (byButton)
                RealClick(Child<QToolButton>(*MainWnd, c.Button));
            else
                ASSERT_NO_FATAL_FAILURE(RealMenuClick(Child<QAction>(*MainWnd, c.Item)));
            ASSERT_TRUE(WaitFramed(w));
            ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(w); }, 5000));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->window(), w);
            if (c.Focus) {
                EXPECT_EQ(focus, c.Focus()) << "focus on " << focus->metaObject()->className();
            }
            ASSERT_NO_FATAL_FAILURE(ExpectKeyGoesTo(w));
            w->hide();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Framed(w); }, 5000));
        }
    }
}

// Answers the next modal dialog that `is` accepts with a real click on its button `button`;
// `prepare` runs on the dialog first.
class Answer : public QObject {
public:
    Answer(std::function<bool(QWidget*)> is, QString button, std::function<void(QWidget*)> prepare = {})
        : is_(std::move(is)), button_(std::move(button)), prepare_(std::move(prepare))
    {
        timer_.setInterval(30);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    bool Answered() const { return answered_; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (answered_ || !modal || !is_(modal) || !Framed(modal))
            return;
        timer_.stop();
        if (prepare_)
            prepare_(modal);
        if (QAbstractButton* b = AnswerButton(modal, {button_})) {
            answered_ = true;
            RealClick(b);
        } else {
            timer_.start();
        }
    }
    std::function<bool(QWidget*)> is_;
    QString button_;
    std::function<void(QWidget*)> prepare_;
    QTimer timer_;
    bool answered_ = false;
};

TEST_F(FocusOnDesktop, AWindowGetsTheKeyboardBackAfterTheDialogItOpenedCloses)
{
    DragMainWindow(QPoint(-200, -70));
    // The monitor's save to a folder: its folder dialog answered with a real click.
    ASSERT_NO_FATAL_FAILURE(WorkInMainWindow());
    ASSERT_NO_FATAL_FAILURE(RealMenuClick(Child<QAction>(*MainWnd, "Monitor1")));
    ASSERT_TRUE(WaitFramed(MonitorWnd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(MonitorWnd); }, 5000));
    pixlor::MonitorCore& core = MonitorWnd->Core();
    core.ScreenCursorCol = 0;
    for (int c = 0; c < MonitorColumns; ++c)
        core.Cell(c, core.ScreenCursorRow) = 32;
    core.Print(".S \"FOCUS\",6,C000,C010");
    const QString folder = QString::fromStdString(dir.path());
    Answer chooseFolder(
        [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, "Choose",
        [folder](QWidget* w) { static_cast<QFileDialog*>(w)->setDirectory(folder); });
    RealKey("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + "/FOCUS.prg"); }, 20000));
    EXPECT_TRUE(chooseFolder.Answered());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(MonitorWnd); }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), Child<TFocusPaintBox>(*MonitorWnd, "pb"));
    ASSERT_NO_FATAL_FAILURE(ExpectKeyGoesTo(MonitorWnd));
    MonitorWnd->hide();

    // The character editor's message box (no import into the character ROM).
    ASSERT_NO_FATAL_FAILURE(WorkInMainWindow());
    ASSERT_NO_FATAL_FAILURE(RealMenuClick(Child<QAction>(*MainWnd, "Chareditor1")));
    ASSERT_TRUE(WaitFramed(CharEdWnd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(CharEdWnd); }, 5000));
    QWidget* focused = QApplication::focusWidget();
    Answer ok([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }, "OK");
    QTimer::singleShot(0, [] { Child<QAction>(*CharEdWnd, "ImportcharsetfromWindows1")->trigger(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.Answered() && !QApplication::activeModalWidget(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActive(CharEdWnd); }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), focused);
    ASSERT_NO_FATAL_FAILURE(ExpectKeyGoesTo(CharEdWnd));
}

// Prints every window's measured place and size, for the record.
class PrintTable : public testing::Environment {
public:
    void TearDown() override
    {
        std::printf("%-44s %-22s %s\n", "window", "frame (x,y wxh)", "client");
        for (const Measured& r : Table)
            std::printf("%-44s %-22s %dx%d\n", r.Name.c_str(), Str(r.Frame).toStdString().c_str(), r.Client.width(),
                        r.Client.height());
    }
};
[[maybe_unused]] testing::Environment* const printTable = testing::AddGlobalTestEnvironment(new PrintTable);

} // namespace
