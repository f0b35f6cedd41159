#include "main/main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QUrl>

#include "ui/Seam.h"
#include "ui/ToolWindow.h"
#include "ui/WindowList.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/ListPopup.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "main/AboutDia.h"
#include "main/ClearDia.h"
#include "main/SvgIcon.h"

using namespace pixlor;
using pixlor::ui::seam;

namespace {

// The system's window-text and button-face colours as 0x00BBGGRR.
uint32_t SystemColor(QPalette::ColorRole role)
{
    const QColor c = QApplication::palette().color(role);
    return MakeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint, const QString& caption = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(caption.isEmpty() ? hint : caption);
    b->setAutoRaise(true);
    return b;
}

// The button shows its icon of data/icons; its text remains for when the icon is missing.
void SetIcon(QToolButton* b, const char* icon, int size)
{
    b->setIcon(pixlor::ui::SvgIcon(icon));
    b->setIconSize(QSize(size, size));
}

} // namespace

TMainWnd::TMainWnd(MachineState& machine, pixlor::UndoBuffer& undo, QWidget* parent)
    : QMainWindow(parent), TMachineView(this), m(machine), Undo(undo)
{
    setObjectName("MainWnd");
    setWindowTitle(pixlor::ui::WindowCaption(pixlor::ui::WindowId::MainWnd));
    m.Zoom = 1;
    BuildForm();
    BuildMenus();
    FormCreate();
    // 918 x 645 is the client area: the menu bar lies outside it. The form opens centred on the screen.
    resize(918, 645 + menuBar()->sizeHint().height());
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TMainWnd::~TMainWnd() { FormDestroy(); }

QString TMainWnd::ProgramDir() const { return QCoreApplication::applicationDirPath(); }

void TMainWnd::BuildForm()
{
    auto* client = new QWidget(this);
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(41);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(4, 2, 4, 2);
    BtnSecondView = MakeButton(Panel1, "BtnSecondView", "Second View");
    BtnMonitor = MakeButton(Panel1, "BtnMonitor", "Monitor");
    BtnSprites = MakeButton(Panel1, "BtnSprites", "Sprites");
    BtnEditSprites = MakeButton(Panel1, "BtnEditSprites", "Sprite Editor");
    BtnCharset = MakeButton(Panel1, "BtnCharset", "Charset");
    BtnEditCharset = MakeButton(Panel1, "BtnEditCharset", "Edit Charset");
    BtnRegisters = MakeButton(Panel1, "BtnRegisters", "Registers", "Reg");
    BtnHelp = MakeButton(Panel1, "BtnHelp", "Help");
    SetIcon(BtnSecondView, "window-secondview", 24);
    SetIcon(BtnMonitor, "window-monitor", 24);
    SetIcon(BtnSprites, "window-sprites", 24);
    SetIcon(BtnEditSprites, "window-spriteeditor", 24);
    SetIcon(BtnCharset, "window-charset", 24);
    SetIcon(BtnEditCharset, "window-chareditor", 24);
    SetIcon(BtnHelp, "window-help", 24);
    for (QToolButton* b : {BtnSecondView, BtnMonitor, BtnSprites, BtnEditSprites, BtnCharset, BtnEditCharset, BtnRegisters}) {
        b->setCheckable(true);
        b->setEnabled(false); // until its window is attached
        top->addWidget(b);
    }
    top->addWidget(BtnHelp);
    top->addSpacing(12);
    top->addWidget(new QLabel("GfxMode:", Panel1));
    GfxMode = new QComboBox(Panel1);
    GfxMode->setObjectName("GfxMode");
    for (const char* caption : GfxModeCaptions)
        GfxMode->addItem(caption);
    GfxMode->setCurrentIndex(0);
    top->addWidget(GfxMode);
    InsertText = new QLabel(Panel1);
    InsertText->setObjectName("InsertText");
    // Room for "Insert" from the start, so the bar does not grow when it appears.
    InsertText->setMinimumWidth(InsertText->fontMetrics().horizontalAdvance("Insert") + 2 * InsertText->margin() + 4);
    top->addWidget(InsertText);
    top->addStretch(1);
    top->addWidget(new QLabel("Zoom:", Panel1));
    ZoomCombo = new QComboBox(Panel1);
    ZoomCombo->setObjectName("ZoomCombo");
    for (int z = 1; z <= 24; ++z)
        ZoomCombo->addItem(QString("%1x").arg(z));
    ZoomCombo->setMaxVisibleItems(12);
    pixlor::ui::UseListPopup(ZoomCombo); // else the style shows all 24 rows
    top->addWidget(ZoomCombo);
    outer->addWidget(Panel1);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(0);
    Panel2 = new QWidget(client);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedWidth(61);
    auto* left = new QGridLayout(Panel2);
    left->setContentsMargins(2, 2, 2, 2);
    left->setSpacing(1);
    TextTool = MakeButton(Panel2, "TextTool", "Text");
    DrawDotTool = MakeButton(Panel2, "DrawDotTool", "Draw Dot");
    DrawTool = MakeButton(Panel2, "DrawTool", "Draw");
    LineTool = MakeButton(Panel2, "LineTool", "Draw Line");
    FloodFillTool = MakeButton(Panel2, "FloodFillTool", "Flood Fill");
    SetIcon(TextTool, "tool-text", 22);
    SetIcon(DrawDotTool, "tool-dot", 22);
    SetIcon(DrawTool, "tool-freehand", 22);
    SetIcon(LineTool, "tool-line", 22);
    SetIcon(FloodFillTool, "tool-fill", 22);
    const std::pair<QToolButton*, int> tools[] = {{TextTool, 1}, {DrawDotTool, 2}, {DrawTool, 3}, {LineTool, 4}, {FloodFillTool, 7}};
    int cell = 0;
    for (auto [b, tag] : tools) {
        b->setCheckable(true);
        b->setProperty("tag", tag);
        b->setFixedSize(28, 28);
        left->addWidget(b, cell / 2, cell % 2);
        ++cell;
    }
    for (int tag : {5, 6, 8}) { // hidden buttons of the same group
        QToolButton* b = MakeButton(Panel2, QString("HiddenTool%1").arg(tag), QString());
        b->setCheckable(true);
        b->setProperty("tag", tag);
        b->hide();
    }
    TextTool->setChecked(true);
    brush1 = MakeButton(Panel2, "brush1", "Brush 1", "1");
    brush2 = MakeButton(Panel2, "brush2", "Brush 2", "2");
    brush3 = MakeButton(Panel2, "brush3", "Brush 3", "3");
    Brush4 = MakeButton(Panel2, "Brush4", "Brush 4", "4");
    SetIcon(brush1, "brush1", 22);
    SetIcon(brush2, "brush2", 22);
    SetIcon(brush3, "brush3", 22);
    SetIcon(Brush4, "brush4", 22);
    auto* brushes = new QButtonGroup(this);
    cell = 6;
    for (QToolButton* b : {brush1, brush2, brush3, Brush4}) {
        b->setCheckable(true);
        b->setFixedSize(28, 28);
        brushes->addButton(b);
        left->addWidget(b, cell / 2, cell % 2);
        ++cell;
    }
    brush1->setChecked(true);
    palcb = new TPaintBox(Panel2);
    palcb->setObjectName("palcb");
    palcb->setFixedSize(43, 191);
    left->addWidget(palcb, 6, 0, 1, 2);
    left->setRowStretch(7, 1);
    middle->addWidget(Panel2);

    Panel3 = new QWidget(client);
    Panel3->setObjectName("Panel3");
    auto* view = new QGridLayout(Panel3);
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(0);
    pb = new TFocusPaintBox(Panel3);
    pb->setObjectName("pb");
    pb->OnPaint = [this](TFocusPaintBox* s) { pbPaint(s); };
    ScrollBarX = new QScrollBar(Qt::Horizontal, Panel3);
    ScrollBarX->setObjectName("ScrollBarX");
    ScrollBarY = new QScrollBar(Qt::Vertical, Panel3);
    ScrollBarY->setObjectName("ScrollBarY");
    view->addWidget(pb, 0, 0);
    view->addWidget(ScrollBarY, 0, 1);
    view->addWidget(ScrollBarX, 1, 0);
    middle->addWidget(Panel3, 1);
    outer->addLayout(middle, 1);
    setCentralWidget(client);
    setStatusBar(new QStatusBar(this));
    statusBar()->setObjectName("StatusBar");

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    PixelWarningTimer = new QTimer(this);
    PixelWarningTimer->setInterval(1000);

    connect(GfxMode, qOverload<int>(&QComboBox::activated), this, [this](int) { GfxModeChange(); });
    connect(BtnHelp, &QToolButton::clicked, this, [this] { PixlorHelp2Click(); });
    ConnectWindowButtons();

    resize(918, 645);
    pb->setFocus();
}

void TMainWnd::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // Commands of later units are disabled until those units connect them.
    auto item = [](QMenu* menu, const QString& name, const QString& caption, QKeySequence key = {},
                       bool ready = false) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setEnabled(ready);
        return a;
    };
    auto hidden = [&](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = item(menu, name, caption);
        a->setVisible(false);
        return a;
    };
    const auto CA = [](int key) { return QKeySequence(Qt::CTRL | Qt::ALT | key); };

    QMenu* file = bar->addMenu("&File");
    New1 = item(file, "New1", "&New", {}, true);
    Mountdisk1 = item(file, "Mountdisk1", "Mount disk...");
    QMenu* load = file->addMenu("&Load...");
    project1 = item(load, "project1", "&Project", CA(Qt::Key_L));
    memory1 = item(load, "memory1", "&Memory (.prg)...");
    Koalaimage1 = hidden(load, "Koalaimage1", "&Koala image...");
    RawImage1 = hidden(load, "RawImage1", "RAW Image...");
    LoadImageFormats = load->addMenu("C64 Image formats");
    LoadImageFormats->setObjectName("LoadImageFormats");
    ImportPCimage1 = item(load, "ImportPCimage1", "Import PC image...");
    QMenu* save = file->addMenu("&Save...");
    connect(save, &QMenu::aboutToShow, this, [this] { UpdateSaveCaptions(); });
    saveproject = item(save, "saveproject", "&Everything as a Pixlor-project", CA(Qt::Key_S));
    savecolor = item(save, "savecolor", "C&olormem $D800-$DBE7");
    savevideo = item(save, "savevideo", "&Videomem");
    savebmp = item(save, "savebmp", "&Bitmap data");
    SaveKoala = item(save, "SaveKoala", "Koala image");
    SaveDoodle = item(save, "SaveDoodle", "Doodle image (hires)");
    savechars = item(save, "savechars", "&Character set data");
    SaveSprites = hidden(save, "SaveSprites", "&Sprites");
    Executableprg1 = item(save, "Executableprg1", "Executable (.prg)");
    file->addSeparator();
    Print1 = item(file, "Print1", "Print...", {}, true);
    Import1 = hidden(file, "Import1", "&Import");
    Export1 = hidden(file, "Export1", "&Export");
    file->addSeparator();
    Close1 = item(file, "Close1", "&Close", {}, true);

    QMenu* edit = bar->addMenu("&Edit");
    UndoMenu = item(edit, "UndoMenu", "Undo", CA(Qt::Key_Z));
    Clear1 = item(edit, "Clear1", "&Clear", CA(Qt::Key_E));
    Cut1 = hidden(edit, "Cut1", "&Cut");
    Copy1 = hidden(edit, "Copy1", "&Copy");
    Paste1 = hidden(edit, "Paste1", "&Paste");
    edit->addSeparator();
    Preferences1 = item(edit, "Preferences1", "Preferences", CA(Qt::Key_P));

    QMenu* bank = bar->addMenu("&Bank");
    QMenu* vic = bank->addMenu("Select VIC Bank");
    const char* bankCaptions[4] = {"&1 $0000-$3FFF", "&2 $4000-$7FFF", "&3 $8000-$BFFF", "4 $C000-$FFFF"};
    for (int i = 0; i < 4; ++i) {
        VicBankItems[i] = item(vic, QString("N100003FFF%1").arg(i + 1), bankCaptions[i]);
        VicBankItems[i]->setData(i);
    }
    QMenu* charbank = bank->addMenu("Select charbank");
    connect(charbank, &QMenu::aboutToShow, this, [this] { UpdateCharbankItems(); });
    Charbank1 = item(charbank, "Charbank1", "Charbank 1");
    Charbank1->setCheckable(true);
    Charbank1->setChecked(true);
    Charbank2 = item(charbank, "Charbank2", "Charbank 2");
    Charbank2->setCheckable(true);

    QMenu* viewMenu = bar->addMenu("&View");
    Sprites1 = item(viewMenu, "Sprites1", "Spr&ites");
    Spriteeditor1 = item(viewMenu, "Spriteeditor1", "&Sprite editor");
    Registers1 = item(viewMenu, "Registers1", "&Registers");
    Monitor1 = item(viewMenu, "Monitor1", "&Monitor");
    Secondview1 = item(viewMenu, "Secondview1", "Second &view");
    Charset1 = item(viewMenu, "Charset1", "Charse&t");
    Chareditor1 = item(viewMenu, "Chareditor1", "&Char editor");
    Calcconverter1 = item(viewMenu, "Calcconverter1", "Calc c&onverter...");
    Memotybitmap1 = item(viewMenu, "Memotybitmap1", "M&emory bitmap");
    Processor1 = item(viewMenu, "Processor1", "&Processor");
    Assembler1 = item(viewMenu, "Assembler1", "&Assembler");
    viewMenu->addSeparator();
    Viewgrid1 = item(viewMenu, "Viewgrid1", "View grid", CA(Qt::Key_G));
    Viewgrid1->setCheckable(true);
    viewMenu->addSeparator();
    SaveLayout1 = item(viewMenu, "SaveLayout1", "Save Layout...");
    LoadLayout1 = item(viewMenu, "LoadLayout1", "Load Layout...");

    QMenu* paletteMenu = bar->addMenu("Palette");
    PaletteGroup = new QActionGroup(this);
    PaletteGroup->setExclusive(true);
    static const char* const paletteNames[PresetPaletteCount] = {
        "Palette_Pixlor", "Palette_Median", "Palette_Average", "Palette_Tarn",         "Palette_c64s",  "Palette_ccs64",
        "Palette_frodo",  "Palette_godot",  "Palette_pc64",    "Palette_defaultvice", "Palette_Custom"};
    const int paletteKeys[PresetPaletteCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                                                 Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0, Qt::Key_Equal};
    for (int i = 0; i < PresetPaletteCount; ++i) {
        PaletteItems[i] = item(paletteMenu, paletteNames[i], PresetPaletteCaptions[i], CA(paletteKeys[i]));
        PaletteItems[i]->setCheckable(true);
        PaletteGroup->addAction(PaletteItems[i]);
    }
    PaletteItems[0]->setChecked(true);

    QMenu* transfer = bar->addMenu("Transfer");
    Memorytransfer1 = item(transfer, "Memorytransfer1", "Memory transfer...");
    transfer->addSeparator();
    Transfercurrent1 = item(transfer, "Transfercurrent1", "Transfer current", CA(Qt::Key_T));
    Goaddress1 = item(transfer, "Goaddress1", "Go address...", CA(Qt::Key_R));
    transfer->addSeparator();
    ActivateInteractive = item(transfer, "ActivateInteractive", "Activate interactive updates");
    ActivateInteractive->setCheckable(true);
    CodenetActive = hidden(transfer, "CodenetActive", "Transfer current (Codenet)");

    QMenu* help = bar->addMenu("&Help");
    PixlorHelp2 = item(help, "PixlorHelp2", "Pixlor &Help", QKeySequence(Qt::Key_F1), true);
    About1 = item(help, "About1", "&About Pixlor");

    connect(New1, &QAction::triggered, this, [this] { NewClick(); });
    connect(Print1, &QAction::triggered, this, [this] { PrintClick(); });
    connect(Close1, &QAction::triggered, this, [this] { Close1Click(); });
    connect(PixlorHelp2, &QAction::triggered, this, [this] { PixlorHelp2Click(); });
    Clear1->setEnabled(true);
    connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(); });
    About1->setEnabled(true);
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    ConnectViewItems();
}

namespace {
// The window button (if any) and the View item of each layout slot, with their show handlers:
// a window shown from the main window's buttons or View menu adds its row here.
struct WindowCommands {
    LayoutWindow Slot;
    QToolButton* TMainWnd::*Button;
    QAction* TMainWnd::*Item;
    void (TMainWnd::*ButtonClick)(); // toggles the window (null without a button)
    void (TMainWnd::*ItemClick)();   // shows it and puts its button down
};
const WindowCommands WindowCommandTable[] = {
    {LayoutSecondView, &TMainWnd::BtnSecondView, &TMainWnd::Secondview1, &TMainWnd::BtnSecondViewClick,
     &TMainWnd::Secondview1Click},
    {LayoutMonitor, &TMainWnd::BtnMonitor, &TMainWnd::Monitor1, &TMainWnd::BtnMonitorClick, &TMainWnd::Monitor1Click},
    {LayoutSpriteView, &TMainWnd::BtnSprites, &TMainWnd::Sprites1, &TMainWnd::BtnSpritesClick,
     &TMainWnd::Sprites1Click},
    {LayoutSpriteEditor, &TMainWnd::BtnEditSprites, &TMainWnd::Spriteeditor1, &TMainWnd::BtnEditSpritesClick,
     &TMainWnd::Spriteeditor1Click},
    {LayoutCharSet, &TMainWnd::BtnCharset, &TMainWnd::Charset1, &TMainWnd::BtnCharsetClick, &TMainWnd::Charset1Click},
    {LayoutCharEditor, &TMainWnd::BtnEditCharset, &TMainWnd::Chareditor1, &TMainWnd::BtnEditCharsetClick,
     &TMainWnd::Chareditor1Click},
    {LayoutRegisterView, &TMainWnd::BtnRegisters, &TMainWnd::Registers1, &TMainWnd::BtnRegistersClick,
     &TMainWnd::Registers1Click},
    {LayoutCalculator, nullptr, &TMainWnd::Calcconverter1, nullptr, &TMainWnd::Calcconverter1Click},
    {LayoutBitmapMemView, nullptr, &TMainWnd::Memotybitmap1, nullptr, &TMainWnd::Memotybitmap1Click},
    {LayoutProcessor, nullptr, &TMainWnd::Processor1, nullptr, &TMainWnd::Processor1Click},
    {LayoutAssembler, nullptr, &TMainWnd::Assembler1, nullptr, &TMainWnd::Assembler1Click},
    {LayoutMemoryTransfer, nullptr, &TMainWnd::Memorytransfer1, nullptr, &TMainWnd::Memorytransfer1Click},
};
} // namespace

// Window buttons toggle their window; the View items always show it and put the button down.
void TMainWnd::ConnectWindowButtons()
{
    for (const WindowCommands& c : WindowCommandTable)
        if (c.Button)
            connect(this->*c.Button, &QToolButton::clicked, this, [this, click = c.ButtonClick] { (this->*click)(); });
}

void TMainWnd::ConnectViewItems()
{
    // Enabled when their window is attached (AttachWindow).
    for (const WindowCommands& c : WindowCommandTable)
        connect(this->*c.Item, &QAction::triggered, this, [this, click = c.ItemClick] { (this->*click)(); });
}

void TMainWnd::AttachWindow(LayoutWindow slot, QWidget* window)
{
    if (slot <= LayoutMainWindow || slot >= LayoutWindowCount)
        return;
    LayoutWindows[size_t(slot)] = window;
    for (const WindowCommands& c : WindowCommandTable)
        if (c.Slot == slot && c.Button)
            if (auto* tool = qobject_cast<pixlor::ui::TToolWindow*>(window)) {
                QToolButton* button = this->*c.Button;
                connect(tool, &pixlor::ui::TToolWindow::hidden, button, [button] { button->setChecked(false); });
            }
    EnableWindowCommands(slot, window != nullptr);
}

void TMainWnd::EnableWindowCommands(LayoutWindow slot, bool enabled)
{
    for (const WindowCommands& c : WindowCommandTable)
        if (c.Slot == slot) {
            if (c.Button)
                (this->*c.Button)->setEnabled(enabled);
            (this->*c.Item)->setEnabled(enabled);
        }
}

namespace {
// A window shown from its button or View item becomes the active window, so that typing goes to
// it and not into the main view.
void ShowExactly(QWidget* window, bool visible)
{
    if (!window)
        return;
    if (visible)
        pixlor::ui::ShowActive(window);
    else
        window->hide();
}
void ShowFromMenu(QToolButton* button, QWidget* window)
{
    button->setChecked(true);
    pixlor::ui::ShowActive(window);
}
void ShowOnly(QWidget* window) { pixlor::ui::ShowActive(window); }
} // namespace

void TMainWnd::BtnSecondViewClick() { ShowExactly(LayoutWindows[LayoutSecondView], BtnSecondView->isChecked()); }
void TMainWnd::BtnMonitorClick() { ShowExactly(LayoutWindows[LayoutMonitor], BtnMonitor->isChecked()); }
void TMainWnd::BtnSpritesClick() { ShowExactly(LayoutWindows[LayoutSpriteView], BtnSprites->isChecked()); }
void TMainWnd::BtnEditSpritesClick() { ShowExactly(LayoutWindows[LayoutSpriteEditor], BtnEditSprites->isChecked()); }
void TMainWnd::BtnCharsetClick() { ShowExactly(LayoutWindows[LayoutCharSet], BtnCharset->isChecked()); }
void TMainWnd::BtnEditCharsetClick() { ShowExactly(LayoutWindows[LayoutCharEditor], BtnEditCharset->isChecked()); }
void TMainWnd::BtnRegistersClick() { ShowExactly(LayoutWindows[LayoutRegisterView], BtnRegisters->isChecked()); }
void TMainWnd::Secondview1Click() { ShowFromMenu(BtnSecondView, LayoutWindows[LayoutSecondView]); }
void TMainWnd::Monitor1Click() { ShowFromMenu(BtnMonitor, LayoutWindows[LayoutMonitor]); }
void TMainWnd::Sprites1Click() { ShowFromMenu(BtnSprites, LayoutWindows[LayoutSpriteView]); }
void TMainWnd::Spriteeditor1Click() { ShowFromMenu(BtnEditSprites, LayoutWindows[LayoutSpriteEditor]); }
void TMainWnd::Charset1Click() { ShowFromMenu(BtnCharset, LayoutWindows[LayoutCharSet]); }
void TMainWnd::Chareditor1Click() { ShowFromMenu(BtnEditCharset, LayoutWindows[LayoutCharEditor]); }
void TMainWnd::Registers1Click() { ShowFromMenu(BtnRegisters, LayoutWindows[LayoutRegisterView]); }
void TMainWnd::Calcconverter1Click() { ShowOnly(LayoutWindows[LayoutCalculator]); }
void TMainWnd::Memotybitmap1Click() { ShowOnly(LayoutWindows[LayoutBitmapMemView]); }
void TMainWnd::Processor1Click() { ShowOnly(LayoutWindows[LayoutProcessor]); }
void TMainWnd::Assembler1Click() { ShowOnly(LayoutWindows[LayoutAssembler]); }
void TMainWnd::Memorytransfer1Click() { ShowOnly(LayoutWindows[LayoutMemoryTransfer]); }

void TMainWnd::FormCreate()
{
    ApplyPalette(PresetPaletteDefault);
    InstallViewCommands();
    InstallDrawCommands();
    InstallTextCommands();
    InstallSettingsCommands();
}

void TMainWnd::FormDestroy() {}

void TMainWnd::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainWnd::FormShow()
{
    ResetMachine();
    Tools.ClearEditingState();
    UpdateSaveCaptions();
    UpdateUndoMenu();
    SetDefaultOptions();
    m.CurrentTool = 1;
    TextLogic.SavedTool = 1; // the tool Space gives back after panning
    pb->setFocus();
    m.CurrentColor = 14;
    UpdateStatusBar(0, 0);
    ReadSettings();
    if (Options.LoadLayoutAtStart)
        LoadLayout1Click();
    pb->Invalidate();
}

bool TMainWnd::FormCloseQuery()
{
    MainPosCaptured = false; // the next view timer tick records the position afresh
    return ui::AskYesNo(this, "Exit Pixlor?", "Are you sure you want to close the program?");
}

void TMainWnd::closeEvent(QCloseEvent* e)
{
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

void TMainWnd::Close1Click() { close(); }

void TMainWnd::ApplyPalette(const std::array<uint8_t, 48>& table)
{
    pixlor::ApplyPalette(m, table, SystemColor(QPalette::WindowText), SystemColor(QPalette::Button));
}

void TMainWnd::ResetMachine()
{
    pixlor::ResetMachine(m, ProgramDir().toStdString(), [this] {
        ApplyPalette(PresetPaletteDefault);
        SetZoom(2);
    });
    ui::RefreshMachineViews();
}

void TMainWnd::NewClick()
{
    if (!ui::AskYesNo(this, "Question", "Abandon all work and reset memory?\nAre you sure?"))
        return;
    ResetMachine();
    // The controls show the reset values: no tool, the mode of the registers, colour 0.
    PutToolDown(m.CurrentTool);
    {
        const QSignalBlocker block(GfxMode);
        GfxMode->setCurrentIndex(GfxModeFromRegisters(m));
    }
    UpdateSaveCaptions();
    pb->Invalidate();
    palcb->update();
}

void TMainWnd::PutToolDown(int tool)
{
    for (QToolButton* b : Panel2->findChildren<QToolButton*>())
        if (b->property("tag").isValid())
            b->setChecked(b->property("tag").toInt() == tool);
}

void TMainWnd::ShowGfxMode(int mode)
{
    if (mode >= 0 && mode < GfxModeCount) {
        const int index = GfxMode->findText(GfxModeCaptions[mode]);
        if (index >= 0) {
            const QSignalBlocker block(GfxMode);
            GfxMode->setCurrentIndex(index);
        }
    }
}

void TMainWnd::SelectGfxMode(int mode)
{
    ShowGfxMode(mode);
    GfxModeChange();
    palcb->update();
}

void TMainWnd::GfxModeSynced(int mode)
{
    ShowGfxMode(mode);
    GfxModeApplied();
    palcb->update();
}

void TMainWnd::GfxModeChange()
{
    ApplyGfxMode(m, GfxMode->currentIndex());
    GfxModeApplied();
}

void TMainWnd::GfxModeApplied()
{
    if (LiveUpdates)
        LiveUpdates->LiveUpdate(LiveUpdateLink::Change::Registers);
    ui::RefreshMachineViews();
    pb->setFocus();
}

void TMainWnd::MachineLoaded(int mode)
{
    if (mode >= 0 && mode < GfxModeCount) {
        {
            const QSignalBlocker block(GfxMode);
            GfxMode->setCurrentIndex(mode);
        }
        // Sent only now that the picture is in memory.
        if (LiveUpdates)
            LiveUpdates->LiveUpdate(LiveUpdateLink::Change::Registers);
        pb->setFocus();
    }
    ui::RefreshMachineViews();
}

void TMainWnd::EditEnded()
{
    if (LiveUpdates)
        LiveUpdates->EditEnded();
}

void TMainWnd::Clear1Click()
{
    if (!ClearDialog || !ClearDialog->AskAndClear())
        return;
    // With live updates on, the cleared picture goes to the real C64 at once.
    if (LiveUpdates)
        LiveUpdates->LiveUpdate(LiveUpdateLink::Change::Picture);
}

void TMainWnd::About1Click()
{
    if (AboutDialog)
        seam().ShowModal(*AboutDialog);
}

// The items run what the window table connected to them.
void TMainWnd::memory1Click() { memory1->trigger(); }
void TMainWnd::Transfercurrent1Click() { Transfercurrent1->trigger(); }

void TMainWnd::savecolorClick()
{
    if (SaveMemoryRange)
        SaveMemoryRange(ColorRamAddr, 1000);
}
void TMainWnd::savevideoClick()
{
    if (SaveMemoryRange)
        SaveMemoryRange(ScreenAddr(m), 1000);
}
void TMainWnd::savebmpClick()
{
    if (SaveMemoryRange)
        SaveMemoryRange(BitmapAddr(m), 8192);
}
// Always the RAM under the character set, also where the VIC-II sees the character ROM.
void TMainWnd::savecharsClick()
{
    if (SaveMemoryRange)
        SaveMemoryRange(CharsetAddr(m), 2048);
}

void TMainWnd::UpdateSaveCaptions()
{
    auto range = [](uint32_t from, uint32_t length) {
        return QString("$%1-$%2").arg(from, 4, 16, QChar('0')).arg(from + length - 1, 4, 16, QChar('0'));
    };
    savevideo->setText("&videomem " + range(ScreenAddr(m), 1000));
    savebmp->setText("&bitmap data " + range(BitmapAddr(m), 8192));
    savechars->setText("&character set data " + range(CharsetAddr(m), 2048));
}

QPrinter& TMainWnd::Printer()
{
    // Made on first use: asking the platform for its printers loads the print system, which
    // start-up need not wait for. With a printer installed, the printer prints landscape.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!QPrinterInfo::availablePrinters().isEmpty())
            printer_->setPageOrientation(QPageLayout::Landscape);
    }
    return *printer_;
}

int PrintZoom(int pageWidth, int pageHeight, bool landscape)
{
    return std::max(1, (landscape ? pageHeight : pageWidth) / 320);
}

void TMainWnd::PrintClick()
{
    QPrinter& printer = Printer();
    if (!seam().RunPrintDialog(this, printer))
        return;
    CharGen gen(m);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int scale = PrintZoom(page.width(), page.height(),
                                printer.pageLayout().orientation() == QPageLayout::Landscape);
    // The border fills the page; the picture is rendered only as far as it reaches.
    const int imageW = std::clamp((m.ScrollX + 384) * scale, 0, page.width());
    const int imageH = std::clamp((m.ScrollY + 264) * scale, 0, page.height());
    painter.fillRect(QRect(0, 0, page.width(), page.height()),
                     QColor::fromRgb(ColorRefToPixel(m.PaletteColor[m.Reg(D020) & 15])));
    FrameImage frame(std::max(imageW, 1), std::max(imageH, 1));
    Canvas c = frame.canvas();
    gen.DrawBorder(c, m.ScrollX, m.ScrollY, scale, page.width(), page.height());
    gen.DrawScreen(c, m.ScrollX, m.ScrollY, scale, page.width(), page.height());
    if (imageW > 0 && imageH > 0) {
        const QImage img(reinterpret_cast<const uchar*>(c.Pixels), c.Width, c.Height, c.Stride * 4,
                         QImage::Format_RGB32);
        painter.drawImage(0, 0, img);
    }
    painter.end();
}

void TMainWnd::PixlorHelp2Click()
{
    const QString path = ProgramDir() + "/Help/pixlor_help.html";
    if (seam().OpenUrl(QUrl::fromLocalFile(path).toString()))
        return;
    // No browser could be started: at least tell where the help file is.
    ui::ShowMessage(this, "Information",
                    QFileInfo::exists(path) ? "No web browser could be started to show the help.\nThe help file is " + path
                                            : "The help file " + path + " is missing.");
}
