#include "main/main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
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
#include <QUrl>

#include "ui/Seam.h"
#include "ui/ToolWindow.h"
#include "ui/WindowList.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "main/ClearDia.h"

using namespace pixlor;
using pixlor::ui::seam;

namespace {

// The system's window-text and button-face colours as 0x00BBGGRR.
uint32_t SystemColor(QPalette::ColorRole role)
{
    const QColor c = QApplication::palette().color(role);
    return MakeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

} // namespace

TMainWnd::TMainWnd(MachineState& machine, pixlor::UndoBuffer& undo, QWidget* parent)
    : QMainWindow(parent), TMachineView(this), m(machine), Undo(undo), Tools(machine)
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

TMainWnd::~TMainWnd() = default;

QString TMainWnd::ProgramDir() const { return QCoreApplication::applicationDirPath(); }

void TMainWnd::AttachWindow(LayoutWindow slot, QWidget* window)
{
    if (slot > LayoutMainWindow && slot < LayoutWindowCount) {
        LayoutWindows[size_t(slot)] = window;
        ui::KeepFrameWhenHidden(window); // a hidden window is saved by the frame it had
    }
}

void TMainWnd::FormCreate()
{
    ApplyPalette(PresetPaletteDefault);
    InstallViewCommands();
    InstallDrawCommands();
    InstallTextCommands();
    InstallSettingsCommands();
}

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
