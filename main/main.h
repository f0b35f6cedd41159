// TMainWnd: the main window. Its form, menu tree, tool buttons and the commands that only show
// other windows live here; view, drawing, palettes and settings are added by their own units.
#pragma once

#include <QMainWindow>
#include <memory>

#include "machine/MachineState.h"
#include "machine/Undobuffer.h"
#include "link/CodenetCom.h"
#include "link/SerialCom.h"
#include "main/DrawingTools.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollBar;
class QTimer;
class QToolButton;
class QWidget;
class TFocusPaintBox;

namespace pixlor::ui {
class TToolWindow;
}

class TMainWnd : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWnd(pixlor::MachineState& m, QWidget* parent = nullptr);
    ~TMainWnd() override;

    pixlor::MachineState& m;

    // Machine and view.
    void ResetMachine();
    void SelectGfxMode(int mode);
    void GfxModeChange();
    void UpdateSaveCaptions();
    void ApplyPalette(const std::array<uint8_t, 48>& table);
    void RefreshAll();
    void SetZoom(int zoom);
    QString ProgramDir() const;

    // Commands.
    void NewClick();
    void Close1Click();
    void PrintClick();
    void PixlorHelp2Click();
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();

    // The printer used by PrintClick (made on first use, landscape when one is installed).
    QPrinter& Printer();

    // Form components (names as the form gives them).
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QComboBox* GfxMode = nullptr;
    QComboBox* ZoomCombo = nullptr;
    QLabel* InsertText = nullptr;
    TFocusPaintBox* pb = nullptr;
    QWidget* palcb = nullptr;
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TransferTimer = nullptr;
    QTimer* PixelWarningTimer = nullptr;

    QToolButton* TextTool = nullptr;
    QToolButton* DrawDotTool = nullptr;
    QToolButton* DrawTool = nullptr;
    QToolButton* LineTool = nullptr;
    QToolButton* FloodFillTool = nullptr;
    QToolButton* brush1 = nullptr;
    QToolButton* brush2 = nullptr;
    QToolButton* brush3 = nullptr;
    QToolButton* Brush4 = nullptr;

    QToolButton* BtnSecondView = nullptr;
    QToolButton* BtnMonitor = nullptr;
    QToolButton* BtnSprites = nullptr;
    QToolButton* BtnEditSprites = nullptr;
    QToolButton* BtnCharset = nullptr;
    QToolButton* BtnEditCharset = nullptr;
    QToolButton* BtnRegisters = nullptr;
    QToolButton* BtnHelp = nullptr;

    // Menu items by name.
    QAction* New1 = nullptr;
    QAction* Mountdisk1 = nullptr;
    QAction* project1 = nullptr;
    QAction* memory1 = nullptr;
    QAction* Koalaimage1 = nullptr;
    QAction* RawImage1 = nullptr;
    QMenu* LoadImageFormats = nullptr;
    QAction* LoadImageFormatFromExt = nullptr;
    QAction* ImportPCimage1 = nullptr;
    QAction* saveproject = nullptr;
    QAction* savecolor = nullptr;
    QAction* savevideo = nullptr;
    QAction* savebmp = nullptr;
    QAction* SaveKoala = nullptr;
    QAction* SaveDoodle = nullptr;
    QAction* savechars = nullptr;
    QAction* SaveSprites = nullptr;
    QAction* Executableprg1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* Export1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* UndoMenu = nullptr;
    QAction* Clear1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* VicBankItems[4] = {};
    QAction* Charbank1 = nullptr;
    QAction* Charbank2 = nullptr;
    QAction* Sprites1 = nullptr;
    QAction* Spriteeditor1 = nullptr;
    QAction* Registers1 = nullptr;
    QAction* Monitor1 = nullptr;
    QAction* Secondview1 = nullptr;
    QAction* Charset1 = nullptr;
    QAction* Chareditor1 = nullptr;
    QAction* Calcconverter1 = nullptr;
    QAction* Memotybitmap1 = nullptr;
    QAction* Processor1 = nullptr;
    QAction* Assembler1 = nullptr;
    QAction* Viewgrid1 = nullptr;
    QAction* SaveLayout1 = nullptr;
    QAction* LoadLayout1 = nullptr;
    QAction* PaletteItems[11] = {};
    QActionGroup* PaletteGroup = nullptr;
    QAction* Memorytransfer1 = nullptr;
    QAction* Transfercurrent1 = nullptr;
    QAction* Goaddress1 = nullptr;
    QAction* ActivateInteractive = nullptr;
    QAction* CodenetActive = nullptr;
    QAction* PixlorHelp2 = nullptr;
    QAction* About1 = nullptr;

    // Called once every window exists: tool windows release their button when they hide.
    void AttachToolWindows();

    // Window buttons and View items (each button toggles its window; the item always shows it).
    void BtnSecondViewClick();
    void BtnMonitorClick();
    void BtnSpritesClick();
    void BtnEditSpritesClick();
    void BtnCharsetClick();
    void BtnEditCharsetClick();
    void BtnRegistersClick();
    void Secondview1Click();
    void Monitor1Click();
    void Sprites1Click();
    void Spriteeditor1Click();
    void Charset1Click();
    void Chareditor1Click();
    void Registers1Click();
    void Calcconverter1Click();
    void Memotybitmap1Click();
    void Processor1Click();
    void Assembler1Click();
    void Memorytransfer1Click();

    // Each subsystem connects and enables the main-window commands it builds, in a file of its
    // own; FormCreate calls these in order and FormDestroy calls the Destroy hooks.
    void InstallViewCommands();     // main/MainView.cpp: view, zoom, scrolling, grid, status bar
    void InstallDrawCommands();     // main/MainDraw.cpp: drawing tools, undo

    // Drawing tools and undo (main/MainDraw.cpp).
    pixlor::DrawingTools Tools{m}; // the main view's editing state and mouse tools
    void pbMouseDown(TFocusPaintBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void pbMouseMove(TFocusPaintBox* sender, Qt::KeyboardModifiers shift, int X, int Y);
    void pbMouseUp(TFocusPaintBox* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void TextToolClick(QToolButton* button);
    void SaveDrawUndo();
    void UpdateUndoMenu();
    void UndoMenuClick();
    void InstallTextCommands();     // main/MainText.cpp: text tool and keys
    void InstallSettingsCommands(); // main/MainSettings.cpp: palette menu, settings, preferences, layouts
    void InstallPictureCommands();  // pictures/MainPictureCommands.cpp: picture formats, projects, .prg files
    void InstallImportCommands();   // pictures/MainImportCommands.cpp: PC picture import
    void InstallLinkCommands();     // link/MainLinkCommands.cpp: transfer threads and commands
    void DestroyLinks();            // link/MainLinkCommands.cpp: ends the transfer threads

    // The two transfer threads with their job and status lists (link/MainLinkCommands.cpp).
    std::unique_ptr<pixlor::SerialThread> SerialLink;
    std::unique_ptr<pixlor::TransferJobList> SerialJobs;
    std::unique_ptr<pixlor::TransferStatusList> SerialStatus;
    std::unique_ptr<pixlor::CodenetThread> CodenetLink;
    std::unique_ptr<pixlor::TransferJobList> CodenetJobs;
    std::unique_ptr<pixlor::TransferStatusList> CodenetStatus;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildForm();
    void BuildMenus();
    void ConnectWindowButtons();
    void ConnectViewItems();
    void pbPaint(TFocusPaintBox* sender);

    bool shown_ = false;
    std::unique_ptr<QPrinter> printer_;
};

extern TMainWnd* MainWnd;

// The zoom a printout uses: the page's short side over 320 (landscape: its height), never below 1.
int PrintZoom(int pageWidth, int pageHeight, bool landscape);

// The one undo stack of the program (main/MainDraw.cpp); it outlives every window.
extern pixlor::UndoBuffer TheUndoBuffer;
