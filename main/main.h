// TMainWnd: the main window, in main/main.cpp with its start, shut-down and printing; its form
// and menu tree are in main/MainForm.cpp, and view, drawing, palettes and settings, and the text
// tool are added by their own units. The items and buttons that only show another window are
// connected by the window table (app/Windows.cpp).
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "machine/MachineState.h"
#include "machine/Undobuffer.h"
#include "main/DrawingTools.h"
#include "main/MainItems.h"
#include "main/Settings.h"
#include "main/TextTool.h"
#include "main/WindowLayout.h"
#include "ui/LiveUpdateLink.h"
#include "ui/MachineView.h"
#include "ui/MainViewPort.h"
#include "ui/SecondViewLink.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QScrollBar;
class QTimer;
class QToolButton;
class QWidget;
class TClearDlg;
class TFocusPaintBox;
class TPaintBox;
class TPreferences;

namespace pixlor::ui {
class TToolWindow;
}
class TMainWnd : public QMainWindow, public pixlor::ui::TMachineView, public pixlor::MainViewPort {
    Q_OBJECT
public:
    TMainWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, QWidget* parent = nullptr);
    ~TMainWnd() override;

    // The view port the other windows use (ui/MainViewPort.h) and the window's own part of the
    // refresh (ui/MachineView.h).
    // The editors' mode synchronisation (SyncGfxModeFromRegisters) after they changed $D011 or
    // $D016: the registers already hold `mode`, so the box only shows it and the rest of a mode
    // change follows without rewriting the registers from the box.
    void GfxModeSynced(int mode) override;
    // The refresh-all of the main window itself: full repaint, charbank items from $D018, colour
    // picker and Save-menu captions. ui::RefreshMachineViews() runs it first; whoever changed
    // memory or registers calls that, not this.
    void RefreshView() override;
    // After a file was loaded into memory in graphics mode `mode`, which the loader set: the mode
    // box shows it (-1: left as it is), the live-update link gets the registers, then every view
    // is refreshed once.
    void MachineLoaded(int mode = -1) override;
    void CentreViewOn(int x, int y) override;
    int SelectedGfxMode() const override;
    int ViewWidth() const override;
    int ViewHeight() const override;
    void TypeChar(uint8_t code) override;

    // Set by the window table.
    // Where the edits, mode changes, loads and clears of this window go while live updates are
    // on: the Transfer menu's commands; without one nothing is sent.
    pixlor::LiveUpdateLink* LiveUpdates = nullptr;
    // The second view, told the area this view shows and the cells it redraws while it is
    // shown; null until the windows are put together.
    pixlor::SecondViewLink* SecondView = nullptr;
    // The dialogs of Edit > Clear and Edit > Preferences; without its dialog the command does
    // nothing.
    TClearDlg* ClearDialog = nullptr;
    TPreferences* PreferencesDialog = nullptr;
    // F9's colour editor: runs it on the four colour panels' indexes (negative = row not in use);
    // true on Ok with the chosen colours (-1 for a row not in use). Without one F9 does nothing.
    std::function<bool(const std::array<int, 4>& indexes, std::array<int, 4>& chosen)> EditColors;
    // Makes the windows that are not made yet, before a layout is saved or loaded: the program
    // makes the other windows after the main window's first frame, and a layout loaded at start
    // comes before it. Without one the layout holds the windows attached so far.
    std::function<void()> MakeRemainingWindows;
    // Saves `length` bytes from `start` as a .prg file (the picture commands' range save);
    // without it the Save items of a range do nothing.
    std::function<void(uint32_t start, uint32_t length)> SaveMemoryRange;
    // The network link's peer, handed the address each time the settings are read.
    std::function<void(const std::string& address)> UseNetworkAddress;

    // What the window table and the menu commands of app/ use of the window.
    // Takes over the window of a layout slot: it moves with this window and the layout file
    // keeps it.
    void AttachWindow(pixlor::LayoutWindow slot, QWidget* window);
    QString ProgramDir() const;
    // The user's options, held once (defaults set when the window is first shown, then read
    // from the file); until then the text options are empty and every flag is off.
    pixlor::SettingsOptions Options{.ComPort = {}, .ComPortSpeed = {}, .ShowActiveChar = false, .ExomizerPath = {}};
    // The serial worker thread reads the port and speed through this; the preferences dialog
    // changes them under the same lock.
    void SerialPortOptions(std::string& port, std::string& speed) const;
    // The cruncher of the executable export: its path and whether it runs.
    void CruncherOptions(std::string& path, bool& run) const;
    // The real C64's address on the network link.
    std::string C64NetworkAddress() const;
    // The one palette chooser: runs the Palette menu's item `index` (0-10) as its click does,
    // and answers the index of the checked item (-1: none). The import dialog uses both.
    void ChoosePalette(int index);
    int CheckedPalette() const;
    // The File, Transfer and CPU menus' items run commands that the window table makes beside
    // this window and connects to the items (app/MainCommands.h). The handlers below are those
    // that other code calls by name, and those of the Save items that name a memory range.
    void memory1Click(); // File > Load > Memory (.prg)...: also the character editor's "Load charset..."
    // File > Save > Colormem, Videomem, Bitmap data and Character set data: each saves its range
    // of the registers' current layout through SaveMemoryRange.
    void savecolorClick();
    void savevideoClick();
    void savebmpClick();
    void savecharsClick();
    // The form's parts by their names (main/MainItems.h), which the window table and the menus
    // of app/ connect and enable; the form builds every one of them.
    QAction& Item(pixlor::MenuItemName name) const;
    QMenu& Submenu(pixlor::SubmenuName name) const;
    QToolButton& Button(pixlor::WindowButtonName name) const;

    // Read and driven by the tests (the window table's tests among them) and the benchmarks;
    // the program itself uses them only inside the window.
    void ResetMachine();
    void SelectGfxMode(int mode);
    // The tool button with this tag goes down, every other one up (0: all up).
    void PutToolDown(int tool);
    void GfxModeChange();
    void UpdateSaveCaptions();
    int FullRepaints = 0; // full repaints of the main view so far
    void SetZoom(int zoom);
    void NewClick();
    void PrintClick();
    bool FormCloseQuery();

    // The windows that the window buttons and View items show, that move along with this one
    // and that the layout file keeps, by layout slot; slot LayoutMainWindow is this window.
    // The window table (app/Windows.cpp) hands each of them over as it is made (AttachWindow).
    std::array<QWidget*, pixlor::LayoutWindowCount> LayoutWindows{};

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    pixlor::MachineState& m;
    // The one undo stack: the main view's snapshots go on it and Edit > Undo takes them back.
    pixlor::UndoBuffer& Undo;
    // An edit of the main view ended (a stroke, a typed key): the live-update link hears of it.
    void EditEnded();

    // Machine and view.
    void ApplyPalette(const std::array<uint8_t, 48>& table);
    // The charbank items and the Save-menu captions from the registers; their menus also run
    // these when they are about to show, so they hold while the window is hidden too.
    void UpdateMemoryItems();
    void UpdateCharbankItems();
    // The mode box shows mode 0-4 without firing its change event; other numbers leave it.
    void ShowGfxMode(int mode);
    // What follows the registers taking a mode: interactive update, refresh, focus to the view.
    void GfxModeApplied();

    // Commands.
    void Close1Click();
    void PixlorHelp2Click();
    void Clear1Click(); // Edit > Clear through the dialog "Clear memory"
    void FormCreate();
    void FormShow();

    // The printer used by PrintClick (made on first use, landscape when one is installed).
    QPrinter& Printer();
    std::unique_ptr<QPrinter> printer_;
    bool shown_ = false; // the first showing has run FormShow

    // Each subsystem connects and enables the main-window commands it builds, in a file of its
    // own; FormCreate calls these in order.
    void InstallViewCommands();     // main/MainView.cpp: view, zoom, scrolling, grid, status bar
    void InstallDrawCommands();     // main/MainDraw.cpp: drawing tools, undo
    void InstallTextCommands();     // main/MainText.cpp: text tool and keys
    void InstallSettingsCommands(); // main/MainSettings.cpp: palette menu, settings, preferences, layouts

    // The window's units, one block each: first what the rest of the program, the tests and the
    // benchmarks call or read of it, then its own part. Its widgets, menu items and timers are
    // private: app/ finds the items and window buttons it connects by their names (Item, Button,
    // Submenu above), the tests and the benchmarks find every part by its object name. A member
    // holds only a part that the window's own code uses after building it.

    // The form (main/MainForm.cpp).
private:
    void BuildForm();
    void BuildMenus();
    // The form's components and the menu items the window's units use, named as the form gives
    // them (the tests find these and the rest by their names).
    QComboBox* GfxMode = nullptr;
    QComboBox* ZoomCombo = nullptr;
    QLabel* InsertText = nullptr; // "Insert" while the text tool inserts
    TFocusPaintBox* pb = nullptr; // the view
    TPaintBox* palcb = nullptr; // the colours to draw with
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QTimer* Timer1 = nullptr; // 100 ms: the cursor box's pulse and the main window's moves
    QTimer* PixelWarningTimer = nullptr;

    QToolButton* TextTool = nullptr;
    QToolButton* brush1 = nullptr;
    QToolButton* brush2 = nullptr;
    QToolButton* brush3 = nullptr;
    QToolButton* Brush4 = nullptr;

    QAction* memory1 = nullptr; // File > Load > Memory (.prg)...
    QAction* savevideo = nullptr; // File > Save > Videomem
    QAction* savebmp = nullptr; // File > Save > Bitmap data
    QAction* savechars = nullptr; // File > Save > Character set data
    QAction* UndoMenu = nullptr;
    QAction* Clear1 = nullptr; // Edit > Clear: the clear dialog
    QAction* Preferences1 = nullptr;
    QAction* VicBankItems[4] = {}; // Bank > Select VIC Bank: banks 1-4 (items N100003FFF1-4)
    QAction* Charbank1 = nullptr;
    QAction* Charbank2 = nullptr;
    QAction* Viewgrid1 = nullptr;
    QAction* SaveLayout1 = nullptr;
    QAction* LoadLayout1 = nullptr;
    QAction* PaletteItems[11] = {}; // Palette > the presets (items Palette_Pixlor to Palette_Custom)
    QAction* Transfercurrent1 = nullptr;
    QWidget* Panel2 = nullptr; // left bar: drawing tools, brushes and the colours

    // Main view (main/MainView.cpp).
public:
    void pbPaint(TFocusPaintBox* sender); // full repaint; any sender draws onto pb
    void RepaintDirtyCells();
    void RepaintCell(int column, int row);
    void UpdateViewGeometry();
    void ZoomComboChange();
    void Timer1Timer();
    void UpdateStatusBar(int x, int y); // screen pixel 0-319, 0-199
    // The same once the input already queued is handled, so that a burst of mouse moves sets
    // the texts once; any other status call and every reading shows it first.
    void QueueStatusBar(int x, int y);
    void ShowNoFreeColours();
    void SetStatusText(int panel, const QString& text); // text panels 0-2, 7 and 10
    QString StatusText(int panel) const;
    int ColorPanelTag(int panel) const; // colour index 0-15 of colour panel 0-3, -1 when the slot is absent
    // View timer state: whether the main window's position is recorded, and the cursor pulse.
    bool MainPosCaptured = false;
    uint8_t PulseLevel = 0;

private:
    // Status bar: the eleven panels in order in the row "StatusPanels"; 3-6 are the colour
    // panels, 8 the warning, 9 the progress bar, the text panels are StatusPanel0-2, 7 and 10.
    QWidget* StatusPanels[11] = {};
    // ColorPanel0-3: "Background - F5", "Color 1 - F6", "Color 2 - F7", "Color 3 - F8".
    QLabel* ColorPanels[4] = {};
    QLabel* WarningPanel = nullptr;
    QProgressBar* ProgressBar = nullptr;
    class ViewEventFilter; // resizes of the view and moves of the window
    void Panel3Resize();
    void pbMouseWheelDown(TFocusPaintBox* sender, Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled);
    void pbMouseWheelUp(TFocusPaintBox* sender, Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled);
    void ScrollBarXScroll(int position);
    void ScrollBarYScroll(int position);
    void N100003FFF1Click(int tag); // Bank > Select VIC Bank: the item of bank tag + 1 (tags 0-3)
    void Viewgrid1Click();
    void WMWindowPosChanging(int left, int top); // the main window moved to (left, top)
    void FlushStatusBar();
    void ShowAreaInSecondView(); // the second view's frame around what this view shows
    void ViewPanned(int dx, int dy); // ScrollX/ScrollY moved by (dx, dy): move the picture along
    void PixelWarningTimerTimer();
    void SetColorPanelTag(int panel, int index);
    QTimer* StatusTimer = nullptr; // shows a queued status: zero interval, single shot
    bool StatusQueued = false;
    int QueuedStatusX = 0, QueuedStatusY = 0;
    // View timer state: the main window's last recorded position and the pulse's direction.
    int LastMainLeft = -1;
    int LastMainTop = -1;
    bool PulseRising = true;

    // Drawing tools and undo (main/MainDraw.cpp).
public:
    pixlor::DrawingTools Tools; // the main view's editing state and mouse tools
    void UpdateUndoMenu();
    void UndoMenuClick();
    // Transfer > "Transfer current": the current picture to the real C64 over the serial link.
    void Transfercurrent1Click();

private:
    class MainWindowViewHost; // what the drawing tools and the text tool ask of the window
    void pbMouseDown(TFocusPaintBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void pbMouseMove(TFocusPaintBox* sender, Qt::KeyboardModifiers shift, int X, int Y);
    void pbMouseUp(TFocusPaintBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void TextToolClick(QToolButton* button);
    void SaveDrawUndo();

    // Palettes, the colour picker, settings, preferences and window layouts (main/MainSettings.cpp).
public:
    void Palette_frodoClick();
    void Palette_CustomClick();
    void Preferences1Click();
    void SaveLayout1Click();
    void LoadLayout1Click();
    QString SettingsFileName() const;
    QString LayoutFileName() const;
    QString ConfigFolder; // the folder of the settings and the layout file when set (SettingsFolder)

private:
    // Checks the Palette menu's item `index`, installs its table and refreshes every view.
    void InstallPresetPalette(int index);
    void Palette_PixlorClick();
    void Palette_MedianClick();
    void Palette_AverageClick();
    void Palette_TarnClick();
    void Palette_c64sClick();
    void Palette_ccs64Click();
    void Palette_godotClick();
    void Palette_pc64Click();
    void Palette_defaultviceClick();
    void palcbPaint(TPaintBox* sender);
    void palcbMouseDown(TPaintBox* sender, Qt::MouseButton button, int x, int y);
    // A click on the colour picker: the left button sets pen, any other button the background
    // colour $D021; then every view of the machine is refreshed.
    void PaletteMouseDown(int x, int y, Qt::MouseButton button, uint32_t& pen);
    void SetDefaultOptions();
    void ReadSettings();
    bool WriteSettings(); // false (after an "Error" message) when the file could not be written
    // Folder of the settings file and of Settings/WindowLayout.ini: ConfigFolder when set, else
    // the program's folder when it is writable, else the user's configuration folder.
    QString SettingsFolder() const;
    // Options takes `o` under the lock the serial worker reads the port and speed under.
    void SetOptions(const pixlor::SettingsOptions& o);
    mutable std::mutex SerialOptionsLock;

    // Text tool and keys (main/MainText.cpp).
public:
    void TextToolKey(int key, pixlor::ShiftState shift);

private:
    // The logic keeps the cursor-moved flag and the tool saved for panning; its hooks reach the
    // rest of the window.
    pixlor::TextTool TextLogic{m, Tools};
    void pbKeyDown(int key, pixlor::ShiftState shift);
    void pbKeyUp(int key, pixlor::ShiftState shift);
    void TextToolMouseDown(int column, int row, Qt::MouseButton button);
    void PutCharText(uint8_t code);
    void PutCharBitmap(uint8_t code);
    void DeleteChar();
    void DeleteCharText();
    void InsertCharText();
    void CopyCell();
    void PasteCell();
    void Charbank1Click();
    void Charbank2Click();
};

// The zoom a printout uses: the page's short side over 320 (landscape: its height), never below 1.
int PrintZoom(int pageWidth, int pageHeight, bool landscape);
