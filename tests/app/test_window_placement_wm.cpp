// Every window as a user meets it on a desktop: a virtual X display with a window manager
// (openbox, started beside Xvfb by tests/support/run-with-wm.sh). Measured from the window
// manager's frames (_NET_FRAME_EXTENTS, _NET_CLIENT_LIST_STACKING) and answered with real clicks
// (xdotool): where each window first appears and how large it is, and that every modal dialog,
// file dialog and message box opens above the stay-on-top tool windows and takes a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include "app/Application.h"
#include "app/Windows.h"
#include "cpu6502/Assembler.h"
#include "cpu6502/CalcCon.h"
#include "cpu6502/GotoAddr.h"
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
#include "editors/SecondViewWin.h"
#include "editors/SpriteEdWin.h"
#include "editors/SpriteViewWin.h"
#include "link/JXMemTrans.h"
#include "ui/FocusPaintBox.h"
#include "machine/MachineState.h"
#include "main/AboutDia.h"
#include "main/ClearDia.h"
#include "main/PrefWin.h"
#include "main/main.h"
#include "pictures/ImportDia.h"
#include "support/TempDir.h"
#include "disk/DiskFixture.h"

using namespace pixlor;

namespace {

// ---- The X server as the window manager sees it ----------------------------------------------

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The numbers after the '=' or '#' of an xprop line, in order.
std::vector<unsigned long> PropNumbers(const QString& line)
{
    std::vector<unsigned long> out;
    const int at = std::max(line.indexOf('='), line.indexOf('#'));
    if (at < 0)
        return out;
    for (const QString& part : line.mid(at + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned long v = part.trimmed().toULong(&ok, 0);
        if (ok)
            out.push_back(v);
    }
    return out;
}

// The frame the window manager put round a window, in screen coordinates: its client rectangle
// (xwininfo) grown by the frame extents the manager announces. Empty while the window has no frame.
QRect WmFrame(const QWidget* w)
{
    const QString extents = RunTool("xprop", {"-id", QString::number(w->winId()), "_NET_FRAME_EXTENTS"});
    const std::vector<unsigned long> e = PropNumbers(extents);
    if (e.size() != 4)
        return {};
    // The client's place on the screen, as the X server tells it.
    const QRect client = [&] {
        const QString out = RunTool("xwininfo", {"-id", QString::number(w->winId())});
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& line : out.split('\n')) {
            const QStringList kv = line.trimmed().split(':');
            if (kv.size() != 2)
                continue;
            const int v = kv[1].trimmed().toInt();
            if (kv[0] == "Absolute upper-left X")
                x = v;
            else if (kv[0] == "Absolute upper-left Y")
                y = v;
            else if (kv[0] == "Width")
                width = v;
            else if (kv[0] == "Height")
                height = v;
        }
        return QRect(x, y, width, height);
    }();
    if (client.isEmpty())
        return {};
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

// The client windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> Stacking()
{
    return PropNumbers(RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

int StackIndex(const std::vector<unsigned long>& stack, const QWidget* w)
{
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == w->winId())
            return int(i);
    return -1;
}

// Shown, exposed and framed by the window manager (its frame extents announced).
bool Framed(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && !WmFrame(w).isEmpty();
}

bool WaitFramed(QWidget* w, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!Framed(w)) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    QTest::qWait(50); // the manager's last configure
    return true;
}

// A real click through the X server, at the middle of `b`.
void RealClick(QWidget* b)
{
    const QPoint p = b->mapToGlobal(b->rect().center());
    RunTool("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    RunTool("xdotool", {"click", "1"});
}

QRect ScreenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect MainMenu()
{
    QMenuBar* bar = MainWnd->menuBar();
    return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

// With PIXLOR_SCREENSHOT_DIR set, a picture of the whole screen for each window checked.
void Screenshot(const std::string& name)
{
    const char* dir = std::getenv("PIXLOR_SCREENSHOT_DIR");
    if (!dir)
        return;
    QString file = QString::fromStdString(name);
    file.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    RunTool("import", {"-window", "root", QString("%1/%2.png").arg(dir, file)});
}

QString Str(const QRect& r) { return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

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

    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display";
        if (RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).indexOf("window id") < 0)
            GTEST_SKIP() << "needs a window manager (run through run-with-wm.sh)";
        ui::SetUpApplication(*qApp); // the program's look, as at start-up
        ui::CreateWindows(m);
        MainWnd->show();
        ASSERT_TRUE(WaitFramed(MainWnd));
        // The view timer records the main window's place; from then on tool windows follow it.
        QTRY_VERIFY_WITH_TIMEOUT(MainWnd->MainPosCaptured, 5000);
    }
    void TearDown() override
    {
        if (!MainWnd)
            return;
        // The main window asks before it closes; the windows go without it.
        ui::DestroyWindows();
    }

    // Drags the main window by `delta` through the window manager, as a user does.
    void DragMainWindow(QPoint delta)
    {
        const QPoint from = WmFrame(MainWnd).topLeft();
        RunTool("xdotool", {"windowmove", QString::number(MainWnd->winId()), QString::number(from.x() + delta.x()),
                        QString::number(from.y() + delta.y())});
        QTRY_VERIFY_WITH_TIMEOUT(WmFrame(MainWnd).topLeft() != from && MainWnd->pos() != QPoint(), 5000);
        QTest::qWait(100);
    }
};

// ---- Placement and size --------------------------------------------------------------------------

struct ToolCase {
    Expect E;
    std::function<void()> Open; // as a user opens it
    QWidget* (*Window)();
};

TEST_F(WindowsOnDesktop, ToolWindowsFirstAppearWhereTheirFormsSayAfterTheMainWindowWasDragged)
{
    DragMainWindow(QPoint(-200, -70));
    const QRect mainFrame = WmFrame(MainWnd);
    Table.push_back({"Main window (dragged by -200,-70)", mainFrame, MainWnd->size()});

    const ToolCase cases[] = {
        {{"Sprite view", Place::Screen, Size::Client, {670, 134}}, [] { MainWnd->BtnSprites->click(); },
         []() -> QWidget* { return SpriteViewWnd; }},
        {{"Sprite editor", Place::Screen, Size::Outer, {600, 551}}, [] { MainWnd->BtnEditSprites->click(); },
         []() -> QWidget* { return SpriteEdWnd; }},
        {{"Register view", Place::Screen, Size::Outer, {166, 780}}, [] { MainWnd->BtnRegisters->click(); },
         []() -> QWidget* { return NewRegViewWnd; }},
        {{"Monitor", Place::Screen, Size::Client, {640, 400}}, [] { MainWnd->BtnMonitor->click(); },
         []() -> QWidget* { return MonitorWnd; }},
        {{"Second view", Place::Screen, Size::Outer, {422, 352}}, [] { MainWnd->BtnSecondView->click(); },
         []() -> QWidget* { return SecondViewWnd; }},
        {{"Character-set window", Place::Screen, Size::Outer, {933, 299}}, [] { MainWnd->BtnCharset->click(); },
         []() -> QWidget* { return CharSetWnd; }},
        {{"Character editor", Place::Screen, Size::Client, {484, 417}}, [] { MainWnd->Chareditor1->trigger(); },
         []() -> QWidget* { return CharEdWnd; }},
        {{"Calculator", Place::Main, Size::Outer, {352, 387}}, [] { MainWnd->Calcconverter1->trigger(); },
         []() -> QWidget* { return CalcConverter; }},
        {{"Memory bitmap view", Place::Main, Size::None, {}}, [] { MainWnd->Memotybitmap1->trigger(); },
         []() -> QWidget* { return BitmapMemView; }},
        {{"CPU window", Place::Screen, Size::Client, {844, 512}}, [] { MainWnd->Processor1->trigger(); },
         []() -> QWidget* { return ProcessorWnd; }},
        {{"Assembler", Place::Screen, Size::Client, {550, 541}}, [] { MainWnd->Assembler1->trigger(); },
         []() -> QWidget* { return AssemblerWnd; }},
        {{"Memory transfer", Place::Main, Size::Client, {506, 338}}, [] { MainWnd->Memorytransfer1->trigger(); },
         []() -> QWidget* { return JXMemoryTransfer; }},
        // From the character editor's menu, with the character set in RAM at $3000.
        {{"Font import", Place::Screen, Size::Client, {279, 199}},
         [this] {
             m.Reg(D018) = 0x1C;
             CharEdWnd->ImportcharsetfromWindows1->trigger();
         },
         []() -> QWidget* { return ImportCharsetDlg; }},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.E.Name);
        ASSERT_TRUE(c.Window()->isHidden());
        c.Open();
        ASSERT_TRUE(WaitFramed(c.Window()));
        CheckPlaced(c.Window(), c.E, mainFrame);
        c.Window()->hide();
    }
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
        for (QAbstractButton* b : {MainWnd->BtnSprites, MainWnd->BtnEditSprites, MainWnd->BtnRegisters,
                                   MainWnd->BtnSecondView, MainWnd->BtnCharset, MainWnd->BtnMonitor})
            b->click();
        MainWnd->Chareditor1->trigger();
        MainWnd->Processor1->trigger();
        for (QWidget* w : {(QWidget*)SpriteViewWnd, (QWidget*)SpriteEdWnd, (QWidget*)NewRegViewWnd,
                           (QWidget*)SecondViewWnd, (QWidget*)CharSetWnd, (QWidget*)MonitorWnd, (QWidget*)CharEdWnd,
                           (QWidget*)ProcessorWnd}) {
            ASSERT_TRUE(WaitFramed(w));
            tools.push_back(w);
        }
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
            for (QWidget* t : tools)
                if (t->isVisible())
                    EXPECT_GT(at, StackIndex(stack, t)) << "under " << t->windowTitle().toStdString();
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
            RunTool("xdotool", {"windowactivate", QString::number(CharEdWnd->winId())});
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

    Command([] { MainWnd->Clear1->trigger(); });
    ExpectModal("Clear", IsWindow(&clear), &MainWindowWidget, {"No"}, &clearE);
    Command([] { MainWnd->Preferences1->trigger(); });
    ExpectModal("Preferences", IsWindow(&prefs), &MainWindowWidget, answer, &prefsE);
    Command([] { MainWnd->About1->trigger(); });
    ExpectModal("About", IsWindow(&about), &MainWindowWidget, answer, &aboutE);
    Command([] {
        MainWnd->activateWindow();
        MainWnd->pb->setFocus();
        QTest::keyClick(MainWnd->pb, Qt::Key_F9);
    });
    ExpectModal("Colour editor (F9)", IsWindow(&colours), &MainWindowWidget, answer, &colourE);
    // File > Load > Memory: the open dialog.
    Command([] { MainWnd->memory1->trigger(); });
    ExpectModal("Open dialog (File > Load > Memory)", Is<QFileDialog>(), &MainWindowWidget, answer);
    // File > Load > Import PC image: the open dialog, a picture chosen, then the import dialog.
    Command([] { MainWnd->ImportPCimage1->trigger(); });
    ExpectModal("Open dialog (Import PC image)", Is<QFileDialog>(), &MainWindowWidget, {"Open"}, nullptr,
                [this, picture] { TypeFileName(current, picture); });
    ExpectModal("Picture import", IsWindow(&importPic), &MainWindowWidget, answer, &importE);
    // File > Save > Bitmap data: the save dialog.
    Command([] { MainWnd->savebmp->trigger(); });
    ExpectModal("Save dialog (File > Save > Bitmap data)", Is<QFileDialog>(), &MainWindowWidget, answer);
    Command([] { MainWnd->Goaddress1->trigger(); });
    ExpectModal("Go-to address", IsWindow(&gotoAddr), &MainWindowWidget, answer, &gotoE);
    // The character editor's own commands: its boxes and dialogs belong to it.
    ActivateCharEditor();
    Command([] { CharEdWnd->ImportcharsetfromWindows1->trigger(); });
    ExpectModal("Message box (import charset into ROM)", Is<QMessageBox>(), &CharEditorWidget, {"OK"});
    ActivateCharEditor();
    Command([] { CharEdWnd->Savecharset1->trigger(); });
    ExpectModal("Save dialog (charset Save As)", Is<QFileDialog>(), &CharEditorWidget, {"Save"}, nullptr,
                [this, charset] { TypeFileName(current, charset); });
    ExpectModal("Message box \"Success!\"", Is<QMessageBox>(), &CharEditorWidget, {"OK"});
    // File > Mount disk: an image mounted with a click, then its directory view.
    Command([] { MainWnd->Mountdisk1->trigger(); });
    script.Add([] { return MountDiskDlg->isVisible() && Framed(MountDiskDlg); });
    script.Add([this, disk, &mountE] {
        SCOPED_TRACE("Mount");
        const std::vector<unsigned long> stack = Stacking();
        for (QWidget* t : tools)
            EXPECT_GT(StackIndex(stack, MountDiskDlg), StackIndex(stack, t)) << "under " << t->windowTitle().toStdString();
        CheckPlaced(MountDiskDlg, mountE, WmFrame(MainWnd));
        MountDiskDlg->Pages[0].MountOption_D64->setChecked(true);
        MountDiskDlg->Pages[0].Disk_filename->setText(disk);
        RealClick(MountDiskDlg->Pages[0].Mount);
        return true;
    });
    Until([] { return MountDiskDlg->Pages[0].EditDirectory->isEnabled(); });
    script.Add([] {
        RealClick(MountDiskDlg->Pages[0].EditDirectory);
        return true;
    });
    ExpectModal("Directory view (Edit directory)", IsWindow(&directory), &MountWidget, {"Cancel"}, &dirE);
    script.Add([] {
        RealClick(MountDiskDlg->CloseBtn);
        return true;
    });
    Until([] { return !MountDiskDlg->isVisible(); });

    EXPECT_TRUE(script.Run(50000)) << "stuck at " << script.Stuck();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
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
