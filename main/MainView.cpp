// The main view: full and per-cell painting, zoom, scrolling, the Bank menu, the grid, the view
// timer with the pulsing cursor box, the tool windows that follow the main window, and the
// status bar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "ui/FocusPaintBox.h"
#include "main/MainViewLogic.h"
#include "main/main.h"
#include "ui/PaintBox.h"
#include "ui/TextMetrics.h"
#include "ui/ToolWindow.h"

using namespace pixlor;

namespace {

QRect ToQRect(const ViewRect& r) { return QRect(r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0); }

void SetPanelColor(QWidget* panel, const QColor& colour)
{
    if (panel->palette().color(QPalette::Window) == colour)
        return; // a panel repaints only when its colour changes
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

// Window managers of some platforms (Wayland) place every window themselves.
bool PlatformPlacesWindows() { return !QGuiApplication::platformName().startsWith("wayland"); }

} // namespace

// Resizes of the paint box lay the view out again; moves of the main window move the tool windows.
class TMainWnd::ViewEventFilter : public QObject {
public:
    ViewEventFilter(TMainWnd* w) : QObject(w), w_(w), pb_(w->pb) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == pb_ && e->type() == QEvent::Resize)
            w_->Panel3Resize();
        else if (watched == w_ && e->type() == QEvent::Move)
            w_->WMWindowPosChanging(w_->pos().x(), w_->pos().y());
        return false;
    }

private:
    TMainWnd* w_;
    QObject* pb_; // compared only: the window may be half destroyed when the last events come
};

void TMainWnd::InstallViewCommands()
{
    pb->OnPaint = [this](TFocusPaintBox* s) { pbPaint(s); };
    pb->IgnoreEraseBackground = true; // every full repaint covers the whole surface
    pb->OnMouseWheelDown = [this](TFocusPaintBox* s, Qt::KeyboardModifiers shift, QPoint pos, bool& handled) {
        pbMouseWheelDown(s, shift, pos, handled);
    };
    pb->OnMouseWheelUp = [this](TFocusPaintBox* s, Qt::KeyboardModifiers shift, QPoint pos, bool& handled) {
        pbMouseWheelUp(s, shift, pos, handled);
    };
    // Until the drawing tools take the mouse over, a move only updates the status bar.
    if (!pb->OnMouseMove)
        pb->OnMouseMove = [this](TFocusPaintBox*, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
            int px = 0, py = 0;
            CanvasToScreenPixel(m, x, y, px, py);
            ClampScreenPixel(px, py);
            QueueStatusBar(px, py);
        };

    auto* filter = new ViewEventFilter(this);
    pb->installEventFilter(filter);
    installEventFilter(filter);

    connect(ZoomCombo, qOverload<int>(&QComboBox::activated), this, [this](int) { ZoomComboChange(); });
    // Only the user's scrolling (dragging, arrows, page clicks) moves the view; positions set by
    // code do not.
    connect(ScrollBarX, &QScrollBar::actionTriggered, this,
            [this](int) { ScrollBarXScroll(ScrollBarX->sliderPosition()); });
    connect(ScrollBarY, &QScrollBar::actionTriggered, this,
            [this](int) { ScrollBarYScroll(ScrollBarY->sliderPosition()); });

    for (int i = 0; i < 4; ++i) {
        VicBankItems[i]->setEnabled(true);
        connect(VicBankItems[i], &QAction::triggered, this,
                [this, i] { N100003FFF1Click(VicBankItems[i]->data().toInt()); });
    }
    Viewgrid1->setEnabled(true);
    connect(Viewgrid1, &QAction::triggered, this, [this] { Viewgrid1Click(); });

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    connect(PixelWarningTimer, &QTimer::timeout, this, [this] { PixelWarningTimerTimer(); });
    StatusTimer = new QTimer(this);
    StatusTimer->setSingleShot(true);
    StatusTimer->setInterval(0);
    connect(StatusTimer, &QTimer::timeout, this, [this] { FlushStatusBar(); });

    // The status bar's eleven panels.
    auto* row = new QWidget(statusBar());
    row->setObjectName("StatusPanels");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // A text panel is as wide as its longest text in the panel's font, never narrower than `width`.
    auto textPanel = [row](const QString& text, int width, const QStringList& longest = {}) {
        auto* l = new QLabel(text, row);
        l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        const QFontMetrics fm = l->fontMetrics();
        const int indent = fm.horizontalAdvance('x') / 2; // a framed label indents its text by this much
        for (const QString& t : longest + QStringList{text})
            width = std::max(width, fm.horizontalAdvance(ui::WidestText(fm, t)) + 2 * (l->frameWidth() + l->margin() + indent) + 2);
        l->setFixedWidth(width);
        return l;
    };
    ProgressBar = new QProgressBar(row);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setFixedWidth(200);
    ProgressBar->setTextVisible(false);
    const char* const hints[4] = {"Background - F5", "Color 1 - F6", "Color 2 - F7", "Color 3 - F8"};
    for (int i = 0; i < 4; ++i) {
        auto* p = new QLabel(row);
        p->setObjectName(QString("ColorPanel%1").arg(i));
        p->setToolTip(hints[i]);
        p->setFixedWidth(40);
        p->setAutoFillBackground(true);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setProperty("tag", -1);
        ColorPanels[i] = p;
    }
    WarningPanel = new QLabel(row);
    WarningPanel->setObjectName("WarningPanel");
    WarningPanel->setFixedWidth(100);
    WarningPanel->setAlignment(Qt::AlignCenter);
    WarningPanel->setAutoFillBackground(true);
    SetPanelColor(WarningPanel, QApplication::palette().color(QPalette::Button));

    StatusPanels[0] = textPanel("X x Y", 70, {"Pos: ### x ###"});
    StatusPanels[1] = textPanel("MemPos", 80, {"Mem: 0x&&&&", "Overwrite", "Insert"});
    StatusPanels[2] = textPanel("CharData", 160, {"Data: %~~~~~~~~  0x&&  ###"});
    for (int i = 0; i < 4; ++i)
        StatusPanels[3 + i] = ColorPanels[i];
    StatusPanels[7] = textPanel("Edit colors - F9", 80);
    StatusPanels[8] = WarningPanel;
    StatusPanels[9] = ProgressBar;
    StatusPanels[10] = textPanel(QString(), 50);
    for (int i : {0, 1, 2, 7, 10})
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    // The progress bar and the empty last panel give way when the window is narrower than the bar.
    for (QWidget* p : {static_cast<QWidget*>(ProgressBar), StatusPanels[10]}) {
        p->setMinimumWidth(1);
        p->setSizePolicy(QSizePolicy::Expanding, p->sizePolicy().verticalPolicy());
    }
    // A panel of fixed size takes a new text without laying the status bar out again, which
    // would repaint all of it.
    int height = 0;
    for (QWidget* p : StatusPanels)
        height = std::max(height, p->sizeHint().height());
    for (QWidget* p : StatusPanels)
        if (qobject_cast<QLabel*>(p))
            p->setFixedHeight(height);
    for (QWidget* p : StatusPanels)
        layout->addWidget(p, p == ProgressBar || p == StatusPanels[10] ? 1000 : 0); // these fill up first
    layout->addStretch(1);
    statusBar()->addWidget(row, 1);
}

// ---- Painting ---------------------------------------------------------------------------------

void TMainWnd::ShowAreaInSecondView()
{
    if (SecondView && SecondView->Shown())
        SecondView->SetMarker(m.ScrollX, m.ScrollY, m.Zoom, pb->width(), pb->height());
}

void TMainWnd::pbPaint(TFocusPaintBox*)
{
    ShowAreaInSecondView();
    ++FullRepaints;
    // One pass: the picture covers the whole surface, so it goes straight into the surface's
    // backing image, which nothing erases first.
    PaintFullView(m, pb->canvas());
    pb->UpdateAll();
}

void TMainWnd::RefreshView()
{
    // Before its first paint event the view has no picture to bring up to date: that event
    // paints it (at start-up the surface does not have its final size yet).
    if (!pb->Backing().isNull())
        pbPaint(pb);
    // The status shows the cell under the pointer as it is now, not as it was when the pointer
    // last moved: the memory under it may just have been loaded or cleared.
    UpdateStatusBar(QueuedStatusX, QueuedStatusY);
    UpdateMemoryItems();
    palcb->update();
}

void TMainWnd::UpdateMemoryItems()
{
    UpdateCharbankItems();
    UpdateSaveCaptions();
}

void TMainWnd::UpdateCharbankItems()
{
    m.UpdatingControls = 1;
    const bool upper = m.Reg(D018) & 2;
    Charbank2->setChecked(upper);
    Charbank1->setChecked(!upper);
    m.UpdatingControls = 0;
}

void TMainWnd::RepaintDirtyCells()
{
    for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < ScreenColumns; ++column)
            if (m.DirtyCells[size_t(DirtyIndex(column, row))])
                RepaintCell(column, row);
}

void TMainWnd::RepaintCell(int column, int row)
{
    if (column < 0 || column >= ScreenColumns || row < 0 || row >= ScreenRows)
        return;
    if (SecondView && SecondView->Shown())
        SecondView->RedrawCell(column, row);
    pb->UpdateRect(ToQRect(PaintCellChanges(m, pb->canvas(), column, row)));
}

// ---- Zoom and scrolling -----------------------------------------------------------------------

void TMainWnd::CentreViewOn(int x, int y)
{
    m.ViewCentreX = x;
    m.ViewCentreY = y;
    UpdateViewGeometry();
    pbPaint(pb);
}

int TMainWnd::SelectedGfxMode() const { return GfxMode->currentIndex(); }
int TMainWnd::ViewWidth() const { return pb->width(); }
int TMainWnd::ViewHeight() const { return pb->height(); }

void TMainWnd::UpdateViewGeometry()
{
    m.UpdatingControls = 1;
    const ViewLayout l = LayoutView(m, pb->width(), pb->height());
    ScrollBarX->setRange(0, std::max(0, ViewPictureWidth - l.PageX));
    ScrollBarX->setPageStep(l.PageX);
    ScrollBarX->setValue(l.PositionX);
    ScrollBarY->setRange(0, std::max(0, ViewPictureHeight - l.PageY));
    ScrollBarY->setPageStep(l.PageY);
    ScrollBarY->setValue(l.PositionY);
    // Showing or hiding a scroll bar resizes the paint box, which lays the view out again from
    // its new size; so the visibility comes last and nothing after it uses this layout.
    ScrollBarX->setVisible(l.ScrollBarXVisible);
    ScrollBarY->setVisible(l.ScrollBarYVisible);
    m.UpdatingControls = 0;
}

void TMainWnd::Panel3Resize() { UpdateViewGeometry(); }

void TMainWnd::SetZoom(int zoom)
{
    m.Zoom = std::clamp(zoom, ViewMinZoom, ViewMaxZoom);
    UpdateViewGeometry();
    m.UpdatingControls = 1;
    ZoomCombo->setCurrentIndex(m.Zoom - 1);
    m.UpdatingControls = 0;
    CentreOnCursorCell(m);
}

void TMainWnd::ZoomComboChange()
{
    if (m.UpdatingControls)
        return;
    SetZoom(ZoomCombo->currentIndex() + 1);
    pbPaint(pb);
    pb->setFocus();
}

void TMainWnd::pbMouseWheelDown(TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled)
{
    if (m.Zoom > ViewMinZoom)
        SetZoom(m.Zoom - 1);
    pbPaint(pb);
    handled = true;
}

void TMainWnd::pbMouseWheelUp(TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& handled)
{
    if (m.Zoom < ViewMaxZoom)
        SetZoom(m.Zoom + 1);
    pbPaint(pb);
    handled = true;
}

namespace {
// A scroll bar moved by the user: the offset follows the position, limited to maximum - page.
// Answers how far the offset moved.
int ScrollTo(int32_t& offset, const QScrollBar* bar, int position, int maximum)
{
    const int32_t old = offset;
    offset = -LimitScrollPosition(position, maximum, bar->pageStep());
    return offset - old;
}
} // namespace

void TMainWnd::ScrollBarXScroll(int position)
{
    if (m.UpdatingControls)
        return;
    ViewPanned(ScrollTo(m.ScrollX, ScrollBarX, position, ViewPictureWidth), 0);
    pb->setFocus();
}

void TMainWnd::ScrollBarYScroll(int position)
{
    if (m.UpdatingControls)
        return;
    ViewPanned(0, ScrollTo(m.ScrollY, ScrollBarY, position, ViewPictureHeight));
    pb->setFocus();
}

void TMainWnd::ViewPanned(int dx, int dy)
{
    if (pb->RepaintPending())
        return; // the full repaint on its way draws the new offsets
    // The picture already on the surface moves along and only the strips that came into view
    // are drawn; a move of the whole view, or a picture that is not up to date, is one full pass.
    if (PanView(m, pb->canvas(), dx, dy)) {
        pb->ScrollShown(dx * m.Zoom, dy * m.Zoom);
        ShowAreaInSecondView(); // its frame follows the pan
    } else
        pbPaint(pb);
}

// ---- Menu commands ----------------------------------------------------------------------------

void TMainWnd::N100003FFF1Click(int tag)
{
    if (tag < 0 || tag > 3)
        return;
    m.VicBank = uint16_t(tag);
    ui::RefreshMachineViews();
}

void TMainWnd::Viewgrid1Click()
{
    Options.ShowGrid = !Options.ShowGrid;
    Viewgrid1->setChecked(Options.ShowGrid);
    pbPaint(pb);
}

// ---- View timer -------------------------------------------------------------------------------

void TMainWnd::Timer1Timer()
{
    if (!MainPosCaptured) {
        LastMainLeft = pos().x();
        LastMainTop = pos().y();
        MainPosCaptured = true;
    }
    StepPulse(PulseLevel, PulseRising);
    if (pb->RepaintPending())
        return; // the whole picture is painted anew at the next paint event
    // Only what the box and the grid actually change goes to the screen: the box's sides, and
    // the grid lines where a repaint had covered them.
    const Canvas c = pb->canvas();
    ChangedRects changed;
    if (CursorBoxShown(m.CurrentTool, Options.ShowActiveChar))
        DrawCursorBox(c, m, CursorBoxPixel(m.CurrentTool, PulseLevel), &changed);
    if (Options.ShowGrid) {
        const uint8_t* rgb = m.PaletteRGB.data() + std::clamp(Options.GridColor, 0, 15) * 3;
        const uint32_t pen = 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        DrawGrid(c, m, pen, &changed);
    }
    for (const ViewRect& r : changed)
        pb->UpdateRectNow(ToQRect(r));
}

void TMainWnd::WMWindowPosChanging(int left, int top)
{
    if (!PlatformPlacesWindows())
        return;
    int dx = 0, dy = 0;
    if (!MainWindowMoved(MainPosCaptured, LastMainLeft, LastMainTop, left, top, dx, dy))
        return;
    // The tool windows of the layout file follow, hidden or not.
    for (int i = LayoutMainWindow + 1; i < LayoutWindowCount; ++i)
        if (QWidget* w = LayoutWindows[size_t(i)])
            ui::MoveWithMainWindow(w, QPoint(dx, dy));
}

// ---- Status bar -------------------------------------------------------------------------------

namespace {
// A panel repaints only when its text changes.
void SetPanelText(QWidget* panel, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(panel); l && l->text() != text)
        l->setText(text);
}
} // namespace

void TMainWnd::SetStatusText(int panel, const QString& text)
{
    if (panel < 0 || panel >= 11)
        return;
    FlushStatusBar(); // a queued status must not overwrite this text later
    SetPanelText(StatusPanels[panel], text);
}

QString TMainWnd::StatusText(int panel) const
{
    if (panel < 0 || panel >= 11)
        return {};
    const_cast<TMainWnd*>(this)->FlushStatusBar(); // what the panel shows next, not a stale text
    if (auto* l = qobject_cast<QLabel*>(StatusPanels[panel]))
        return l->text();
    return {};
}

int TMainWnd::ColorPanelTag(int panel) const
{
    if (panel < 0 || panel >= 4 || !ColorPanels[panel])
        return -1;
    const_cast<TMainWnd*>(this)->FlushStatusBar(); // the keys F5-F8 read the cell under the mouse
    return ColorPanels[panel]->property("tag").toInt();
}

void TMainWnd::SetColorPanelTag(int panel, int index)
{
    FlushStatusBar();
    if (panel >= 0 && panel < 4 && ColorPanels[panel])
        ColorPanels[panel]->setProperty("tag", index);
}

void TMainWnd::QueueStatusBar(int x, int y)
{
    StatusQueued = true;
    QueuedStatusX = x;
    QueuedStatusY = y;
    if (StatusTimer && !StatusTimer->isActive())
        StatusTimer->start();
}

void TMainWnd::FlushStatusBar()
{
    if (StatusQueued)
        UpdateStatusBar(QueuedStatusX, QueuedStatusY);
}

void TMainWnd::UpdateStatusBar(int x, int y)
{
    StatusQueued = false; // this one supersedes a queued one
    QueuedStatusX = x;    // and is the place a refresh shows again
    QueuedStatusY = y;
    if (StatusTimer)
        StatusTimer->stop();
    const StatusInfo st = StatusAt(m, x, y);
    SetPanelText(StatusPanels[0], QString::fromStdString(st.Position));
    SetPanelText(StatusPanels[1], QString::fromStdString(st.Address));
    SetPanelText(StatusPanels[2], QString::fromStdString(st.Data));
    for (int i = 0; i < 4; ++i) {
        SetColorPanelTag(i, st.ColorIndex[i]);
        SetPanelColor(ColorPanels[i], QColor::fromRgb(ColorPanelRGB(m, st.ColorIndex[i])));
    }
}

void TMainWnd::ShowNoFreeColours()
{
    WarningPanel->setText("No free colors!");
    SetPanelColor(WarningPanel, QColor(255, 0, 0));
    if (!PixelWarningTimer->isActive()) // a running warning is not prolonged
        PixelWarningTimer->start();
}

void TMainWnd::PixelWarningTimerTimer()
{
    WarningPanel->setText(QString());
    SetPanelColor(WarningPanel, QApplication::palette().color(QPalette::Button));
    PixelWarningTimer->stop();
}
