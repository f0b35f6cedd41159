// The main window's palette menu and colour picker, the settings file, the preferences dialog
// and the window layouts.
#include "main/main.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMenuBar>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "ui/Seam.h"
#include "ui/ToolWindow.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "main/PrefWin.h"
#include "main/Settings.h"
#include "main/WindowLayout.h"

using namespace pixlor;

namespace {

void ShowError(QWidget* parent, const QString& what, const QString& path, const std::string& reason)
{
    ui::ShowMessage(parent, "Error",
                    QString("Could not write the %1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path),
                                                                     QString::fromStdString(reason)),
                    ui::MsgIcon::Error);
}

} // namespace

void TMainWnd::ChoosePalette(int index)
{
    // The Palette menu's handlers in item order.
    static void (TMainWnd::*const PaletteHandlers[PresetPaletteCount])() = {
        &TMainWnd::Palette_PixlorClick, &TMainWnd::Palette_MedianClick,  &TMainWnd::Palette_AverageClick,
        &TMainWnd::Palette_TarnClick,   &TMainWnd::Palette_c64sClick,    &TMainWnd::Palette_ccs64Click,
        &TMainWnd::Palette_frodoClick,  &TMainWnd::Palette_godotClick,   &TMainWnd::Palette_pc64Click,
        &TMainWnd::Palette_defaultviceClick, &TMainWnd::Palette_CustomClick};
    if (index >= 0 && index < PresetPaletteCount)
        (this->*PaletteHandlers[index])();
}

int TMainWnd::CheckedPalette() const
{
    for (int i = 0; i < PresetPaletteCount; ++i)
        if (PaletteItems[i] && PaletteItems[i]->isChecked())
            return i;
    return -1;
}

void TMainWnd::InstallSettingsCommands()
{
    for (int i = 0; i < PresetPaletteCount; ++i) {
        PaletteItems[i]->setEnabled(true);
        connect(PaletteItems[i], &QAction::triggered, this, [this, i] { ChoosePalette(i); });
    }
    const std::pair<QAction*, void (TMainWnd::*)()> items[] = {
        {Preferences1, &TMainWnd::Preferences1Click},
        {SaveLayout1, &TMainWnd::SaveLayout1Click},
        {LoadLayout1, &TMainWnd::LoadLayout1Click},
    };
    for (auto [action, click] : items) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, click = click] { (this->*click)(); });
    }
    palcb->OnPaint = [this](TPaintBox* s) { palcbPaint(s); };
    palcb->OnMouseDown = [this](TPaintBox* s, Qt::MouseButton button, int x, int y) {
        palcbMouseDown(s, button, x, y);
    };
}

// Palettes. Each item checks itself (the group unchecks the others), installs its table and
// repaints the main view and the picker.
void TMainWnd::InstallPresetPalette(int index)
{
    PaletteItems[index]->setChecked(true);
    ApplyPalette(PresetPalette(index));
    ui::RefreshMachineViews();
}

void TMainWnd::Palette_PixlorClick() { InstallPresetPalette(0); }
void TMainWnd::Palette_MedianClick() { InstallPresetPalette(1); }
void TMainWnd::Palette_AverageClick() { InstallPresetPalette(2); }
void TMainWnd::Palette_TarnClick() { InstallPresetPalette(3); }
void TMainWnd::Palette_c64sClick() { InstallPresetPalette(4); }
void TMainWnd::Palette_ccs64Click() { InstallPresetPalette(5); }
void TMainWnd::Palette_frodoClick() { InstallPresetPalette(6); }
void TMainWnd::Palette_godotClick() { InstallPresetPalette(7); }
void TMainWnd::Palette_pc64Click() { InstallPresetPalette(8); }
void TMainWnd::Palette_defaultviceClick() { InstallPresetPalette(9); }
void TMainWnd::Palette_CustomClick() { InstallPresetPalette(10); }

void TMainWnd::palcbPaint(TPaintBox* sender) { DrawPalette(sender->canvas(), m, m.CurrentColor); }

void TMainWnd::palcbMouseDown(TPaintBox*, Qt::MouseButton button, int x, int y)
{
    PaletteMouseDown(x, y, button, m.CurrentColor);
}

void TMainWnd::PaletteMouseDown(int x, int y, Qt::MouseButton button, uint32_t& pen)
{
    if (!PaletteClick(m, x, y, button == Qt::LeftButton, pen))
        return;
    ui::RefreshMachineViews();
}

// Settings.
QString TMainWnd::SettingsFolder() const
{
    if (!ConfigFolder.isEmpty())
        return ConfigFolder;
    const QString dir = ProgramDir();
    if (QFileInfo(dir).isWritable())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString TMainWnd::SettingsFileName() const
{
    return SettingsFolder() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini";
}

QString TMainWnd::LayoutFileName() const { return SettingsFolder() + "/Settings/WindowLayout.ini"; }

namespace {

SettingsOptions OptionsOf(const TMainWnd& w) { return w.Options; }

} // namespace

void TMainWnd::SetOptions(const SettingsOptions& o)
{
    // The serial worker reads the port and speed under this lock.
    const std::lock_guard lock(SerialOptionsLock);
    Options = o;
}

void TMainWnd::SerialPortOptions(std::string& port, std::string& speed) const
{
    const std::lock_guard lock(SerialOptionsLock);
    port = Options.ComPort;
    speed = Options.ComPortSpeed;
}

void TMainWnd::CruncherOptions(std::string& path, bool& run) const
{
    path = Options.ExomizerPath;
    run = Options.RunExomizer;
}

std::string TMainWnd::C64NetworkAddress() const { return Options.C64NetworkAddress; }

void TMainWnd::SetDefaultOptions() { SetOptions(SettingsOptions{}); }

void TMainWnd::ReadSettings()
{
    IniFile ini;
    ini.Load(SettingsFileName().toStdString()); // an unreadable file reads as empty: the defaults stay
    SettingsOptions o = OptionsOf(*this);
    std::string notice;
    pixlor::ReadSettings(ini, o, PresetPaletteCustom, &notice);
    SetOptions(o);
    if (UseNetworkAddress)
        UseNetworkAddress(Options.C64NetworkAddress);
    Viewgrid1->setChecked(Options.ShowGrid);
    if (!notice.empty())
        ui::ShowMessage(this, "Warning", QString::fromStdString(notice), ui::MsgIcon::Warning);
}

bool TMainWnd::WriteSettings()
{
    const QString path = SettingsFileName();
    IniFile ini;
    std::string error;
    // Keys and sections we do not know stay in the file, so an existing file that cannot be
    // read is not replaced.
    QDir().mkpath(QFileInfo(path).absolutePath()); // the configuration folder may not exist yet
    if (!ini.Load(path.toStdString(), &error)) {
        ShowError(this, "settings file", path, error);
        return false;
    }
    pixlor::WriteSettings(ini, OptionsOf(*this), PresetPaletteCustom);
    if (!ini.Save(path.toStdString(), &error)) {
        ShowError(this, "settings file", path, error);
        return false;
    }
    return true;
}

void TMainWnd::Preferences1Click()
{
    if (!PreferencesDialog)
        return;
    TPreferences& d = *PreferencesDialog;
    d.ComPortSelect->setCurrentText(QString::fromStdString(Options.ComPort));
    d.ComPortSelect->lineEdit()->setCursorPosition(0); // a long device path shows its start
    d.ComPortSpeedSelect->setCurrentText(QString::fromStdString(Options.ComPortSpeed));
    d.ShowGrid->setChecked(Options.ShowGrid);
    d.GridColor->setCurrentIndex(Options.GridColor);
    d.LoadLayoutAtStart->setChecked(Options.LoadLayoutAtStart);
    d.ShowActiveChar->setChecked(Options.ShowActiveChar);
    d.DontReplaceColors->setChecked(Options.DontReplaceColors);
    d.RunExomizer->setChecked(Options.RunExomizer);
    d.ExomizerPath->setText(QString::fromStdString(Options.ExomizerPath));
    for (int n = 0; n < 16; ++n) {
        const uint8_t* rgb = &PresetPaletteCustom[size_t(n * 3)];
        d.CustomPaletteColor[size_t(n)]->SetColor(MakeColorRef(rgb[0], rgb[1], rgb[2]));
    }
    d.setResult(QDialog::Rejected);
    if (ui::seam().ShowModal(d) != QDialog::Accepted)
        return;

    SettingsOptions o;
    o.C64NetworkAddress = Options.C64NetworkAddress; // the file's, not the dialog's
    o.ComPort = d.ComPortSelect->currentText().toStdString();
    o.ComPortSpeed = d.ComPortSpeedSelect->currentText().toStdString();
    o.ShowGrid = d.ShowGrid->isChecked();
    o.GridColor = std::clamp(d.GridColor->currentIndex(), 0, 15);
    o.LoadLayoutAtStart = d.LoadLayoutAtStart->isChecked();
    o.ShowActiveChar = d.ShowActiveChar->isChecked();
    o.DontReplaceColors = d.DontReplaceColors->isChecked();
    o.ExomizerPath = d.ExomizerPath->text().toStdString();
    o.RunExomizer = d.RunExomizer->isChecked();
    SetOptions(o);
    for (int n = 0; n < 16; ++n) {
        const uint32_t c = d.CustomPaletteColor[size_t(n)]->Color();
        PresetPaletteCustom[size_t(n * 3)] = ColorRefR(c);
        PresetPaletteCustom[size_t(n * 3 + 1)] = ColorRefG(c);
        PresetPaletteCustom[size_t(n * 3 + 2)] = ColorRefB(c);
    }
    WriteSettings();
    Viewgrid1->setChecked(Options.ShowGrid);
    pb->Invalidate();
}

// Window layouts.
namespace {

std::array<QWidget*, LayoutWindowCount> LayoutWindowsOf(TMainWnd* main)
{
    if (main->MakeRemainingWindows)
        main->MakeRemainingWindows();
    std::array<QWidget*, LayoutWindowCount> windows = main->LayoutWindows;
    windows[LayoutMainWindow] = main;
    return windows;
}

// The frame the window manager has put round `w`; none before it is framed. Asked of the
// window itself: the widget's own record of it is brought up to date only when the window
// next moves or changes size.
QMargins OwnFrame(const QWidget* w)
{
    if (const QWindow* window = w->windowHandle())
        return window->frameMargins();
    return {};
}

bool Framed(const QWidget* w) { return !OwnFrame(w).isNull(); }

// The frame `w` is placed and measured by, shown or hidden: its own while it is shown and
// framed; once hidden, the one it had when it was hidden (ui::KeptFrame); for a window never
// framed, the main window's, as the window manager frames the program's windows alike. Saving
// and loading take the same one, so a hidden window keeps its place.
QMargins FrameOf(const QWidget* w, const QWidget* main)
{
    if (w->isVisible()) {
        if (const QMargins own = OwnFrame(w); !own.isNull())
            return own;
    } else if (const QMargins kept = ui::KeptFrame(w); !kept.isNull()) {
        return kept;
    }
    return w != main && main->isVisible() ? OwnFrame(main) : QMargins();
}

// Screen position and outer size; a window still waiting for its first showing gives the place
// that showing would give it.
WindowPlacement PlacementOf(const QWidget* w, const QWidget* main)
{
    if (const std::optional<QRect> first = ui::PendingFirstPlace(w))
        return {first->x(), first->y(), first->width(), first->height(), w->isVisible()};
    const QRect frame = w->geometry().marginsAdded(FrameOf(w, main));
    return {frame.x(), frame.y(), frame.width(), frame.height(), w->isVisible()};
}

// Position and outer size of the frame. A window whose native window exists is moved by its
// client area, where the frame comes round it: the widget's position counts the frame only as
// far as it has learnt of it.
void Place(QWidget* w, const WindowPlacement& p, const QWidget* main)
{
    const QMargins frame = FrameOf(w, main);
    if (w->testAttribute(Qt::WA_WState_Created)) {
        const QPoint known = w->geometry().topLeft() - w->pos();
        w->move(QPoint(p.Left + frame.left(), p.Top + frame.top()) - known);
    } else {
        w->move(p.Left, p.Top);
    }
    w->resize(std::max(p.Width - frame.left() - frame.right(), 1),
              std::max(p.Height - frame.top() - frame.bottom(), 1));
}

// The outer sizes `w` takes, framed as Place frames it: its own limits, and those its layout
// sets as it first shows (a window not shown yet has not laid itself out). However small its own
// limits, its client area keeps a pixel each way: a window no larger than its frame is not shown.
SizeLimits LimitsOf(QWidget* w, const QWidget* main)
{
    if (QLayout* layout = w->layout())
        layout->activate();
    const QMargins frame = FrameOf(w, main);
    const auto outer = [](int size, int margins) {
        return int32_t(std::min<int64_t>(int64_t(std::max(size, 1)) + margins, INT32_MAX));
    };
    const int across = frame.left() + frame.right(), down = frame.top() + frame.bottom();
    return {outer(w->minimumWidth(), across), outer(w->minimumHeight(), down), outer(w->maximumWidth(), across),
            outer(w->maximumHeight(), down)};
}

// Loads the layout once more as soon as the main window has its frame: a layout loaded before
// (at start-up, as the main window first shows) could not know the frames' sizes.
class LoadAgainWhenFramed : public QObject {
public:
    static constexpr char Name[] = "LoadAgainWhenFramed";
    explicit LoadAgainWhenFramed(TMainWnd* main) : QObject(main), main_(main)
    {
        setObjectName(Name);
        main->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint) && Framed(main_)) {
            main_->removeEventFilter(this);
            QTimer::singleShot(0, main_, [main = main_] { main->LoadLayout1Click(); });
            deleteLater();
        }
        return false;
    }

private:
    TMainWnd* main_;
};

// The screens' usable areas, the primary screen first.
std::vector<ScreenArea> AvailableScreens()
{
    std::vector<ScreenArea> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* s : screens) {
        const QRect r = s->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

} // namespace

void TMainWnd::SaveLayout1Click()
{
    const QString path = LayoutFileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto windows = LayoutWindowsOf(this);
    Layout layout;
    for (int i = 0; i < LayoutWindowCount; ++i)
        if (windows[size_t(i)])
            layout[size_t(i)] = PlacementOf(windows[size_t(i)], this);
    IniFile ini;
    std::string error;
    if (!ini.Load(path.toStdString(), &error)) {
        ShowError(this, "window layout file", path, error);
        return;
    }
    WriteLayout(ini, layout);
    if (!ini.Save(path.toStdString(), &error))
        ShowError(this, "window layout file", path, error);
}

void TMainWnd::LoadLayout1Click()
{
    const QString path = LayoutFileName();
    IniFile ini;
    if (!QFileInfo::exists(path) || !ini.Load(path.toStdString()))
        return; // nothing saved yet: every window stays as it is
    const auto windows = LayoutWindowsOf(this);
    Layout layout;
    for (int i = 0; i < LayoutWindowCount; ++i)
        if (windows[size_t(i)])
            layout[size_t(i)] = PlacementOf(windows[size_t(i)], this);
    const Layout current = layout;
    LayoutLimits limits;
    for (int i = 0; i < LayoutWindowCount; ++i)
        if (windows[size_t(i)])
            limits[size_t(i)] = LimitsOf(windows[size_t(i)], this);
    ReadLayout(ini, layout);
    // The menu bar's place in the main window's frame.
    const QPoint bar = menuBar()->mapToGlobal(QPoint(0, 0)) - geometry().topLeft() +
                       QPoint(OwnFrame(this).left(), OwnFrame(this).top());
    layout = FitLayout(layout, current, limits, AvailableScreens(), {bar.x(), bar.y(), menuBar()->width(), menuBar()->height()});
    for (int i = 0; i < LayoutWindowCount; ++i) {
        QWidget* w = windows[size_t(i)];
        if (!w)
            continue;
        const WindowPlacement& p = layout[size_t(i)];
        if (LayoutWindowSections[size_t(i)].Visible)
            w->setVisible(p.Visible);
        // A window the layout leaves where it is stays untouched: one still waiting for its first
        // showing then takes its place as it shows.
        const WindowPlacement& was = current[size_t(i)];
        if (p.Left != was.Left || p.Top != was.Top || p.Width != was.Width || p.Height != was.Height)
            Place(w, p, this);
    }
    if (!Framed(this) && isVisible() && !findChild<QObject*>(LoadAgainWhenFramed::Name, Qt::FindDirectChildrenOnly))
        new LoadAgainWhenFramed(this);
}
