// The main window's form: the tool bars with their buttons, the view with its scroll bars, the
// status bar and the menu tree, as the form gives them names and captions.
#include "main/main.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMargins>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "machine/Palette.h"
#include "main/MainItems.h"
#include "main/SvgIcon.h"
#include "pictures/ImageFormats.h"
#include "ui/FocusPaintBox.h"
#include "ui/ListPopup.h"
#include "ui/PaintBox.h"

using namespace pixlor;

namespace {

// A tool button as the form names it, showing its icon of data/icons at `size` pixels (none:
// nullptr); its text remains for when the icon is missing.
QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint, const char* icon, int size,
                        const QString& caption = {})
{
    // Qt's object tree ties the button to parent, so it is deleted with parent and nothing here
    // deletes it.
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // An empty caption falls back to the hint, so the tool buttons, which pass "", show their hint
    // as text, while Registers passes "Reg" and the brushes pass their digit.
    b->setText(caption.isEmpty() ? hint : caption);
    b->setAutoRaise(true);
    // With no icon name the size is never used, which is why the hidden tool buttons can pass
    // nullptr and 0 and show only text.
    if (icon) {
        b->setIcon(pixlor::ui::SvgIcon(icon));
        b->setIconSize(QSize(size, size));
    }
    return b;
}

// A tool button of the form: the member it goes to (nullptr: none, the window finds it by its
// name), its name, hint, icon (nullptr: none), the caption when it is not the hint (empty: the
// hint) and its tool tag (0: none).
struct ButtonRow {
    // A pointer to a TMainWnd member; BuildForm stores the new button through it only when it is
    // not nullptr, and the window buttons, all nullptr, are found later by Name through Button.
    QToolButton* TMainWnd::*Button;
    const char* Name;
    const char* Hint;
    const char* Icon;
    const char* Caption;
    int Tag;
};

// One of the form's panels, named as the form names it, with a layout of type Layout on it.
template <class Layout>
Layout* MakePanel(QWidget* client, QWidget*& panel, const char* name, const QMargins& margins)
{
    // The panel is handed back through the reference, so the caller gets both the panel and its
    // layout; constructing the layout with panel as parent installs it on that panel.
    panel = new QWidget(client);
    panel->setObjectName(name);
    auto* layout = new Layout(panel);
    layout->setContentsMargins(margins);
    return layout;
}

} // namespace

void TMainWnd::BuildForm()
{
    // Every widget of the form ends up under client, which becomes the central widget below;
    // Button relies on that when it searches centralWidget().
    auto* client = new QWidget(this);
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Only Panel2 is a member of the window; Panel1 and Panel3 are needed just while the form is
    // built.
    QWidget* Panel1 = nullptr; // top bar: window buttons, mode and zoom boxes
    auto* top = MakePanel<QHBoxLayout>(client, Panel1, "Panel1", {4, 2, 4, 2});
    Panel1->setFixedHeight(41);
    // The window buttons, checkable and disabled until the window table connects them, then Help.
    static constexpr ButtonRow windowButtons[] = {
        {nullptr, buttons::BtnSecondView.Name, "Second View", "window-secondview", "", 0},
        {nullptr, buttons::BtnMonitor.Name, "Monitor", "window-monitor", "", 0},
        {nullptr, buttons::BtnSprites.Name, "Sprites", "window-sprites", "", 0},
        {nullptr, buttons::BtnEditSprites.Name, "Sprite Editor", "window-spriteeditor", "", 0},
        {nullptr, buttons::BtnCharset.Name, "Charset", "window-charset", "", 0},
        {nullptr, buttons::BtnEditCharset.Name, "Edit Charset", "window-chareditor", "", 0},
        {nullptr, buttons::BtnRegisters.Name, "Registers", nullptr, "Reg", 0},
    };
    // Each window button gets a 24-pixel icon and starts checkable and disabled; the Registers row
    // has no icon, so its "Reg" caption is what shows.
    for (const ButtonRow& r : windowButtons) {
        QToolButton* b = MakeButton(Panel1, r.Name, r.Hint, r.Icon, 24, r.Caption);
        b->setCheckable(true);
        b->setEnabled(false);
        top->addWidget(b);
    }
    QToolButton* BtnHelp = MakeButton(Panel1, "BtnHelp", "Help", "window-help", 24);
    top->addWidget(BtnHelp);
    top->addSpacing(12);
    top->addWidget(new QLabel("GfxMode:", Panel1));
    GfxMode = new QComboBox(Panel1);
    GfxMode->setObjectName("GfxMode");
    // The combo's item indexes follow the order of GfxModeCaptions, and index 0 is chosen to begin
    // with.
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
    // Item z - 1 reads "zx", so index 0 is 1x and index 23 is 24x.
    for (int z = 1; z <= 24; ++z)
        ZoomCombo->addItem(QString("%1x").arg(z));
    ZoomCombo->setMaxVisibleItems(12);
    // Twelve visible rows only bound the list once UseListPopup applies to the combo, as its own
    // comment says.
    pixlor::ui::UseListPopup(ZoomCombo); // else the style shows all 24 rows
    top->addWidget(ZoomCombo);
    outer->addWidget(Panel1);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(0);
    // Panel2 is kept in a member because InstallDrawCommands collects every QToolButton under it
    // that has a "tag" property into the tool group.
    auto* left = MakePanel<QGridLayout>(client, Panel2, "Panel2", {2, 2, 2, 2});
    Panel2->setFixedWidth(61);
    left->setSpacing(1);
    // The drawing tools by their tags, two to a row.
    static constexpr ButtonRow tools[] = {
        {&TMainWnd::TextTool, "TextTool", "Text", "tool-text", "", 1},
        {nullptr, "DrawDotTool", "Draw Dot", "tool-dot", "", 2},
        {nullptr, "DrawTool", "Draw", "tool-freehand", "", 3},
        {nullptr, "LineTool", "Draw Line", "tool-line", "", 4},
        {nullptr, "FloodFillTool", "Flood Fill", "tool-fill", "", 7},
    };
    // cell maps to grid row cell / 2 and column cell % 2; the five tools fill (0,0) to (2,0) and
    // leave (2,1) empty.
    int cell = 0;
    for (const ButtonRow& r : tools) {
        QToolButton* b = MakeButton(Panel2, r.Name, r.Hint, r.Icon, 22, r.Caption);
        if (r.Button)
            this->*r.Button = b;
        b->setCheckable(true);
        b->setProperty("tag", r.Tag);
        b->setFixedSize(28, 28);
        left->addWidget(b, cell / 2, cell % 2);
        ++cell;
    }
    // These buttons are laid out nowhere, but as children of Panel2 with a "tag" they still join
    // the tool group in InstallDrawCommands, so tags 5, 6 and 8 release the other tools too.
    for (int tag : {5, 6, 8}) { // hidden buttons of the same group
        QToolButton* b = MakeButton(Panel2, QString("HiddenTool%1").arg(tag), QString(), nullptr, 0);
        b->setCheckable(true);
        b->setProperty("tag", tag);
        b->hide();
    }
    // The text tool, tag 1, is the tool that starts down.
    TextTool->setChecked(true);
    // The brushes 1-4, one group, below the tools.
    static constexpr ButtonRow brushButtons[] = {
        {&TMainWnd::brush1, "brush1", "Brush 1", "brush1", "1", 0},
        {&TMainWnd::brush2, "brush2", "Brush 2", "brush2", "2", 0},
        {&TMainWnd::brush3, "brush3", "Brush 3", "brush3", "3", 0},
        {&TMainWnd::Brush4, "Brush4", "Brush 4", "brush4", "4", 0},
    };
    // A QButtonGroup is exclusive by default, so one brush is always down; InstallDrawCommands
    // reads the checked one into Tools.Brush, which is 0 for brush1.
    auto* brushes = new QButtonGroup(this);
    // Starting at cell 6 places the brushes in rows 3 and 4, two to a row, below the tool rows 0
    // to 2.
    cell = 6;
    for (const ButtonRow& r : brushButtons) {
        // One assignment fills both the member named in the row and the local b.
        QToolButton* b = this->*r.Button = MakeButton(Panel2, r.Name, r.Hint, r.Icon, 22, r.Caption);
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
    // The palette box spans both columns of row 6, leaving row 5 empty as a gap under the brushes.
    left->addWidget(palcb, 6, 0, 1, 2);
    // Row 7 holds nothing and takes all spare height, so the buttons and the palette stay packed
    // at the top.
    left->setRowStretch(7, 1);
    middle->addWidget(Panel2);

    QWidget* Panel3 = nullptr; // holds the view and its scroll bars
    auto* view = MakePanel<QGridLayout>(client, Panel3, "Panel3", {0, 0, 0, 0});
    view->setSpacing(0);
    pb = new TFocusPaintBox(Panel3);
    pb->setObjectName("pb");
    pb->OnPaint = [this](TFocusPaintBox* s) { pbPaint(s); };
    ScrollBarX = new QScrollBar(Qt::Horizontal, Panel3);
    ScrollBarX->setObjectName("ScrollBarX");
    ScrollBarY = new QScrollBar(Qt::Vertical, Panel3);
    ScrollBarY->setObjectName("ScrollBarY");
    // The view sits at (0,0) with the vertical bar to its right and the horizontal bar below; cell
    // (1,1) is left empty as the corner.
    view->addWidget(pb, 0, 0);
    view->addWidget(ScrollBarY, 0, 1);
    view->addWidget(ScrollBarX, 1, 0);
    // Stretch 1 gives the view all the width left over beside the 61-pixel Panel2.
    middle->addWidget(Panel3, 1);
    outer->addLayout(middle, 1);
    setCentralWidget(client);
    setStatusBar(new QStatusBar(this));
    statusBar()->setObjectName("StatusBar");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Neither timer is started here; they only get their intervals, 100 ms and 1000 ms.
    Timer1->setInterval(100);
    PixelWarningTimer = new QTimer(this);
    PixelWarningTimer->setObjectName("PixelWarningTimer");
    PixelWarningTimer->setInterval(1000);

    // activated fires only when the user picks an item, not on setCurrentIndex, so the
    // setCurrentIndex(0) above does not call GfxModeChange.
    connect(GfxMode, qOverload<int>(&QComboBox::activated), this, [this](int) { GfxModeChange(); });
    connect(BtnHelp, &QToolButton::clicked, this, [this] { PixlorHelp2Click(); });

    resize(918, 645);
    pb->setFocus();
}

void TMainWnd::BuildMenus()
{
    // menuBar() creates the window's bar on first use; Item and Submenu later search under this
    // same bar.
    QMenuBar* bar = menuBar();
    // Commands of later units are disabled until those units connect them; the items that show
    // a window are the window table's (app/Windows.cpp).
    auto item = [](QMenu* menu, MenuItemName name, const QString& caption, QKeySequence key = {}, bool ready = false) {
        // The object name comes from the MenuItemName, which is how Item finds the action again;
        // actions start disabled unless ready is true.
        QAction* a = menu->addAction(caption);
        a->setObjectName(name.Name);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setEnabled(ready);
        return a;
    };
    // Hidden items are still created and named, so Item can find them even though they never show.
    auto hidden = [&](QMenu* menu, MenuItemName name, const QString& caption) {
        item(menu, name, caption)->setVisible(false);
    };
    // Every shortcut built this way is Ctrl+Alt plus the key, for example Ctrl+Alt+L for loading a
    // project.
    const auto CA = [](int key) { return QKeySequence(Qt::CTRL | Qt::ALT | key); };

    QMenu* file = bar->addMenu("&File");
    QAction* New1 = item(file, items::New1, "&New", {}, true);
    item(file, items::Mountdisk1, "Mount disk...");
    QMenu* load = file->addMenu("&Load...");
    item(load, items::project1, "&Project", CA(Qt::Key_L));
    memory1 = item(load, items::memory1, "&Memory (.prg)...");
    hidden(load, items::Koalaimage1, "&Koala image...");
    hidden(load, items::RawImage1, "RAW Image...");
    QMenu* formats = load->addMenu("C64 Image formats");
    formats->setObjectName(items::LoadImageFormats.Name);
    item(formats, items::LoadImageFormatFromExt, "Load from file extention");
    formats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    // One item a format of the table, by its row (the item's data).
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = formats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        a->setEnabled(false);
    }
    item(load, items::ImportPCimage1, "Import PC image...");
    QMenu* save = file->addMenu("&Save...");
    // The captions are refreshed each time the Save menu is about to open, not once here.
    connect(save, &QMenu::aboutToShow, this, [this] { UpdateSaveCaptions(); });
    item(save, items::saveproject, "&Everything as a Pixlor-project", CA(Qt::Key_S));
    item(save, items::savecolor, "C&olormem $D800-$DBE7");
    savevideo = item(save, items::savevideo, "&Videomem");
    savebmp = item(save, items::savebmp, "&Bitmap data");
    item(save, items::SaveKoala, "Koala image");
    item(save, items::SaveDoodle, "Doodle image (hires)");
    savechars = item(save, items::savechars, "&Character set data");
    hidden(save, items::SaveSprites, "&Sprites");
    item(save, items::Executableprg1, "Executable (.prg)");
    file->addSeparator();
    QAction* Print1 = item(file, items::Print1, "Print...", {}, true);
    hidden(file, items::Import1, "&Import");
    hidden(file, items::Export1, "&Export");
    file->addSeparator();
    QAction* Close1 = item(file, items::Close1, "&Close", {}, true);

    QMenu* edit = bar->addMenu("&Edit");
    UndoMenu = item(edit, items::UndoMenu, "Undo", CA(Qt::Key_Z));
    Clear1 = item(edit, items::Clear1, "&Clear", CA(Qt::Key_E));
    hidden(edit, items::Cut1, "&Cut");
    hidden(edit, items::Copy1, "&Copy");
    hidden(edit, items::Paste1, "&Paste");
    edit->addSeparator();
    Preferences1 = item(edit, items::Preferences1, "Preferences", CA(Qt::Key_P));

    QMenu* bank = bar->addMenu("&Bank");
    QMenu* vic = bank->addMenu("Select VIC Bank");
    const char* bankCaptions[4] = {"&1 $0000-$3FFF", "&2 $4000-$7FFF", "&3 $8000-$BFFF", "4 $C000-$FFFF"};
    // Each bank action carries its index 0 to 3 as data, and VicBankItems keeps the actions in
    // that order.
    for (int i = 0; i < 4; ++i) {
        VicBankItems[i] = item(vic, items::VicBank[i], bankCaptions[i]);
        VicBankItems[i]->setData(i);
    }
    QMenu* charbank = bank->addMenu("Select charbank");
    connect(charbank, &QMenu::aboutToShow, this, [this] { UpdateCharbankItems(); });
    Charbank1 = item(charbank, items::Charbank1, "Charbank 1");
    Charbank1->setCheckable(true);
    // Charbank 1 starts checked; CheckCharbank later sets both items, so exactly one is on.
    Charbank1->setChecked(true);
    Charbank2 = item(charbank, items::Charbank2, "Charbank 2");
    Charbank2->setCheckable(true);

    QMenu* viewMenu = bar->addMenu("&View");
    item(viewMenu, items::Sprites1, "Spr&ites");
    item(viewMenu, items::Spriteeditor1, "&Sprite editor");
    item(viewMenu, items::Registers1, "&Registers");
    item(viewMenu, items::Monitor1, "&Monitor");
    item(viewMenu, items::Secondview1, "Second &view");
    item(viewMenu, items::Charset1, "Charse&t");
    item(viewMenu, items::Chareditor1, "&Char editor");
    item(viewMenu, items::Calcconverter1, "Calc c&onverter...");
    item(viewMenu, items::Memotybitmap1, "M&emory bitmap");
    item(viewMenu, items::Processor1, "&Processor");
    item(viewMenu, items::Assembler1, "&Assembler");
    viewMenu->addSeparator();
    Viewgrid1 = item(viewMenu, items::Viewgrid1, "View grid", CA(Qt::Key_G));
    Viewgrid1->setCheckable(true);
    viewMenu->addSeparator();
    SaveLayout1 = item(viewMenu, items::SaveLayout1, "Save Layout...");
    LoadLayout1 = item(viewMenu, items::LoadLayout1, "Load Layout...");

    QMenu* paletteMenu = bar->addMenu("Palette");
    auto* paletteGroup = new QActionGroup(this);
    paletteGroup->setObjectName("PaletteGroup");
    paletteGroup->setExclusive(true);
    // The check keeps items::Palette, PaletteItems' loop and paletteKeys the same length, so no
    // index below runs past a table.
    static_assert(std::size(items::Palette) == PresetPaletteCount);
    // Eleven keys in preset order: digits 1 to 9, then 0, then "=", each used with Ctrl+Alt.
    const int paletteKeys[PresetPaletteCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                                                 Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0, Qt::Key_Equal};
    for (int i = 0; i < PresetPaletteCount; ++i) {
        PaletteItems[i] = item(paletteMenu, items::Palette[i], PresetPaletteCaptions[i], CA(paletteKeys[i]));
        PaletteItems[i]->setCheckable(true);
        paletteGroup->addAction(PaletteItems[i]);
    }
    // The group is exclusive, so checking the first preset leaves the others unchecked.
    PaletteItems[0]->setChecked(true);

    QMenu* transfer = bar->addMenu("Transfer");
    item(transfer, items::Memorytransfer1, "Memory transfer...");
    transfer->addSeparator();
    Transfercurrent1 = item(transfer, items::Transfercurrent1, "Transfer current", CA(Qt::Key_T));
    item(transfer, items::Goaddress1, "Go address...", CA(Qt::Key_R));
    transfer->addSeparator();
    item(transfer, items::ActivateInteractive, "Activate interactive updates")->setCheckable(true);
    hidden(transfer, items::CodenetActive, "Transfer current (Codenet)");

    QMenu* help = bar->addMenu("&Help");
    QAction* PixlorHelp2 = item(help, items::PixlorHelp2, "Pixlor &Help", QKeySequence(Qt::Key_F1), true);
    item(help, items::About1, "&About Pixlor");

    connect(New1, &QAction::triggered, this, [this] { NewClick(); });
    connect(Print1, &QAction::triggered, this, [this] { PrintClick(); });
    connect(Close1, &QAction::triggered, this, [this] { Close1Click(); });
    connect(PixlorHelp2, &QAction::triggered, this, [this] { PixlorHelp2Click(); });
    // Clear1 is created disabled by item and enabled here, now that its handler is connected.
    Clear1->setEnabled(true);
    connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(); });
}

// The form's parts are found under the menu bar and the central widget, never in one of the
// tool windows, which are children of this window too.
QAction& TMainWnd::Item(MenuItemName name) const
{
    // findChild searches recursively, so an action in any submenu is found; the name should be
    // unique under the bar, since the first match is returned.
    auto* a = menuBar()->findChild<QAction*>(name.Name);
    Q_ASSERT(a);
    return *a;
}

QMenu& TMainWnd::Submenu(SubmenuName name) const
{
    auto* m = menuBar()->findChild<QMenu*>(name.Name);
    Q_ASSERT(m);
    return *m;
}

QToolButton& TMainWnd::Button(WindowButtonName name) const
{
    // The central widget holds Panel1, so the window buttons named in the table are found here.
    auto* b = centralWidget()->findChild<QToolButton*>(name.Name);
    Q_ASSERT(b);
    return *b;
}
