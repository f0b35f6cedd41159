/*
 * Builds the memory bitmap window, a panel with two mode buttons and a width box over a paint box
 * and a status bar, and draws memory into it. Each paint asks MemViewRows how many rows fit the
 * paint box's width, refills a cached indexed image with FillMemView, gives it the mode's colour
 * table and hands it to ShowMemView. A click becomes status text through MemViewPositionText, and
 * FitStatusPanel then makes the wrapped panel high enough, again after every resize. Picking a
 * width resizes the whole window, so the new width reaches the picture through the paint box's
 * layout.
 */
#include "editors/BitmapMemViewWnd.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/BitmapMemView.h"
#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"
#include "ui/KeyTranslate.h"
#include "ui/NamedPart.h"

using namespace pixlor;

namespace {

// The row widths that the width box offers, in its order.
constexpr int RowWidths[] = {160, 320, 640, 1280};
// Index into RowWidths of the width shown at start, 640; the constructor selects this item and
// sizes the window to the same width.
constexpr int StartWidthItem = 2;

} // namespace

TBitmapMemView::TBitmapMemView(MachineState& m, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::BitmapMemView, parent, true), ui::TMachineView(this)
{
    setObjectName("BitmapMemView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = ui::NamedPart<QWidget>("Panel1", this);
    // The start height given to resize at the end of the constructor adds this 61, so the two must
    // change together.
    Panel1->setFixedHeight(61);
    // Two lines, so that the panel fits the narrowest width: the mode buttons, then the widths.
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setSpacing(3);
    SpeedButton_8b = ui::NamedPart<QToolButton>("SpeedButton_8b", Panel1);
    SpeedButton_8b->setText("8b");
    SpeedButton_1b = ui::NamedPart<QToolButton>("SpeedButton_1b", Panel1);
    SpeedButton_1b->setText("1b");
    // A QButtonGroup is exclusive by default, so checking one mode button unchecks the other.
    auto* group = new QButtonGroup(this);
    int at = 0;
    for (QToolButton* b : {SpeedButton_8b, SpeedButton_1b}) {
        b->setCheckable(true);
        b->setFixedSize(32, 26);
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b);
        grid->addWidget(b, 0, at++);
    }
    SpeedButton_8b->setChecked(true);
    WidthSelector = ui::NamedPart<QComboBox>("WidthSelector", Panel1);
    for (int w : RowWidths)
        WidthSelector->addItem(QString("Width - %1").arg(w));
    // Selected before the signal is connected further down, so building the window does not run
    // WidthSelectorChange.
    WidthSelector->setCurrentIndex(StartWidthItem);
    grid->addWidget(WidthSelector, 1, 0, 1, 3, Qt::AlignLeft);
    // The box spans three columns and the third one stretches, which keeps the buttons and the box
    // packed at the left.
    grid->setColumnStretch(2, 1);
    column->addWidget(Panel1);

    pb = ui::NamedPart<TFocusPaintBox>("pb", this);
    // Lets the window shrink until the paint box has no width; pbPaint then finds no rows and
    // draws nothing.
    pb->setMinimumSize(0, 0);
    column->addWidget(pb, 1);
    StatusBar = ui::NamedPart<QStatusBar>("StatusBar", this);
    StatusPanel = ui::NamedPart<QLabel>("StatusPanel", StatusBar);
    // A long position text wraps rather than widening the window past its row width: at the
    // narrowest width it takes several lines.
    StatusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusPanel->setWordWrap(true);
    StatusBar->addWidget(StatusPanel, 1);
    column->addWidget(StatusBar);

    connect(SpeedButton_8b, &QToolButton::clicked, this, [this] { SpeedButton_8bClick(); });
    connect(SpeedButton_1b, &QToolButton::clicked, this, [this] { SpeedButton_1bClick(); });
    connect(WidthSelector, &QComboBox::currentIndexChanged, this, [this] { WidthSelectorChange(); });
    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        pbMouseDown(x, y);
    };
    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState) {
        if (key == vk::Escape)
            hide();
    });

    // The view starts 640 pixels wide: 102 rows of bytes.
    resize(RowWidths[StartWidthItem], 61 + 410 + StatusBar->sizeHint().height());
}

void TBitmapMemView::RefreshView() { pb->Invalidate(); }

void TBitmapMemView::pbPaint()
{
    // A collapsed view has no rows to show.
    const int width = pb->width();
    const int rows = MemViewRows(MemViewMode, width);
    if (rows <= 0)
        return;
    // The image is made again only when the size changes; otherwise every pixel is overwritten
    // below. At width 640 byte mode gives 65,536 / 640 = 102 rows and bit mode 524,288 / 640 =
    // 819.
    if (bitmap_.width() != width || bitmap_.height() != rows)
        bitmap_ = QImage(width, rows, QImage::Format_Indexed8);
    // QImage pads each scan line to a multiple of 4 bytes, so the stride is bytesPerLine, not the
    // width: at width 161 a line takes 164 bytes.
    FillMemView(m.C64Mem, MemViewMode, width, bitmap_.bits(), bitmap_.bytesPerLine());
    const auto& colours = MemViewColors(MemViewMode);
    // Set on every paint, because a mode change keeps the image size and so keeps the old table.
    bitmap_.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    ShowMemView(bitmap_.constBits(), bitmap_.bytesPerLine(), width, rows, MemViewMode, pb->canvas());
}

void TBitmapMemView::pbMouseDown(int x, int y)
{
    const int width = pb->width();
    // MemViewPositionText gives empty text for such a width; returning here leaves the last text
    // in place.
    if (width <= 0)
        return;
    StatusPanel->setText(QString::fromStdString(MemViewPositionText(MemViewMode, width, x, y)));
    FitStatusPanel();
}

void TBitmapMemView::resizeEvent(QResizeEvent* e)
{
    ui::TToolWindow::resizeEvent(e);
    FitStatusPanel();
}

void TBitmapMemView::FitStatusPanel()
{
    // With word wrap on, heightForWidth gives the height the text needs at the panel's present
    // width; an empty text asks for nothing, and the max still keeps one line of font height.
    const int lines = StatusPanel->text().isEmpty() ? 0 : StatusPanel->heightForWidth(StatusPanel->width());
    StatusPanel->setMinimumHeight(std::max(lines, StatusPanel->fontMetrics().height()));
}

void TBitmapMemView::SpeedButton_8bClick()
{
    MemViewMode = MemViewBytes;
    pb->Invalidate();
}

void TBitmapMemView::SpeedButton_1bClick()
{
    MemViewMode = MemViewBits;
    pb->Invalidate();
}

void TBitmapMemView::WidthSelectorChange()
{
    const int item = WidthSelector->currentIndex();
    // currentIndex is -1 while the box has no selection, which must not index RowWidths.
    if (item < 0 || item >= int(std::size(RowWidths)))
        return;
    // The picture has no border, so the row width is the window's width.
    resize(RowWidths[item], height());
}
