/*
 * Shows a D64LoadScreen's 40-column character screen in a scrollable paint box and wires the
 * buttons to it. Opening an image goes through Screen.Open, a click becomes a screen row for
 * Screen.SelectRow whose answer fills the FILE DATA label, and Load selected calls
 * Screen.LoadSelected on the machine state. The scroll bar sets offset_, which painting and
 * clicking both add, so drawn rows and clicked rows stay in step.
 */
#include "disk/D64Load.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/MachineView.h"
#include "ui/Seam.h"

using namespace pixlor;

namespace {

// Side of one character cell in pixels: 8-pixel glyphs times Scale, so 8 with Scale 1.
constexpr int Cell = 8 * TLoadD64::Scale;

void Show(QWidget* parent, const std::vector<DiskMessage>& messages)
{
    // Each message becomes a dialog of its own, in order; only the caption "Error" gets the error
    // icon.
    for (const DiskMessage& msg : messages)
        ui::ShowMessage(parent, QString::fromStdString(msg.Caption), QString::fromStdString(msg.Text),
                        msg.Caption == "Error" ? ui::MsgIcon::Error : ui::MsgIcon::Information);
}

} // namespace

TLoadD64::TLoadD64(MachineState& m, QWidget* parent) : ui::TToolWindow(m, ui::WindowId::LoadD64, parent)
{
    setObjectName("LoadD64");
    auto* outer = new QVBoxLayout(this);
    auto* dirGroup = new QGroupBox("D64 Directory", this);
    auto* dirLayout = new QHBoxLayout(dirGroup);
    pb = new TFocusPaintBox(dirGroup);
    pb->setObjectName("pb");
    pb->setMinimumWidth(D64LoadScreen::Columns * Cell);
    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int y) { pbMouseDown(y); };
    dirLayout->addWidget(pb, 1);
    pb_VScroll = new QScrollBar(Qt::Vertical, dirGroup);
    pb_VScroll->setObjectName("pb_VScroll");
    pb_VScroll->setSingleStep(Cell);
    dirLayout->addWidget(pb_VScroll);
    outer->addWidget(dirGroup, 1);

    auto* bottom = new QHBoxLayout();
    auto* dataGroup = new QGroupBox(this);
    auto* dataLayout = new QVBoxLayout(dataGroup);
    FileData = new QLabel("FILE DATA:", dataGroup);
    FileData->setObjectName("FileData");
    dataLayout->addWidget(FileData);
    bottom->addWidget(dataGroup, 1);
    auto* buttonGroup = new QGroupBox(this);
    auto* buttons = new QHBoxLayout(buttonGroup);
    Btn_OpenDialog = new QPushButton("Open D64", buttonGroup);
    Btn_OpenDialog->setObjectName("Btn_OpenDialog");
    Btn_OpenDialog->setDefault(true);
    LoadSelected = new QPushButton("Load selected", buttonGroup);
    LoadSelected->setObjectName("LoadSelected");
    Button1 = new QPushButton("Close", buttonGroup);
    Button1->setObjectName("Button1");
    buttons->addWidget(Btn_OpenDialog);
    buttons->addWidget(LoadSelected);
    buttons->addWidget(Button1);
    bottom->addWidget(buttonGroup);
    outer->addLayout(bottom);

    connect(Btn_OpenDialog, &QPushButton::clicked, this, [this] { Btn_OpenDialogClick(); });
    connect(LoadSelected, &QPushButton::clicked, this, [this] { LoadSelectedClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { hide(); });
    connect(pb_VScroll, &QScrollBar::valueChanged, this, [this](int v) { pb_VScrollScroll(v); });
    resize(640, 415);
    pb_VScroll->setPageStep(pb->height());
    // The range spans all 150 rows (1200 pixels); pb_VScrollScroll clamps the offset so the view
    // stops with the last row at the bottom.
    pb_VScroll->setRange(0, D64LoadScreen::Rows * Cell);
}

void TLoadD64::pbPaint()
{
    CharGen glyphs(m);
    const Canvas c = pb->canvas();
    for (int row = 0; row < D64LoadScreen::Rows; ++row) {
        const int y = row * Cell - offset_;
        // Rows wholly outside the canvas are skipped; with offset_ 20, row 2 starts at y = -4 and
        // is still drawn, partly hidden.
        if (y + Cell <= 0 || y >= c.Height)
            continue;
        for (int column = 0; column < D64LoadScreen::Columns; ++column)
            glyphs.DrawRomGlyph(c, 1, 6, Screen.CodeAt(column, row), column * Cell, y, Scale);
    }
}

void TLoadD64::pb_VScrollScroll(int position)
{
    // A box taller than the whole screen gives 0, so it never scrolls.
    const int limit = std::max(0, D64LoadScreen::Rows * Cell - pb->height());
    offset_ = std::clamp(position, 0, limit);
    pb->Invalidate();
}

void TLoadD64::Btn_OpenDialogClick()
{
    const QString name = ui::seam().OpenFileName(this, QString(), QString(), "D64 image (*.d64);;All Files (*)");
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(name)) {
        ui::ShowMessage(this, "Error", "Couldn't open file!", ui::MsgIcon::Error);
        return;
    }
    Show(this, Screen.Open(QFile::encodeName(name).toStdString()));
    // Open clears the selection, so the label goes back to its bare heading.
    FileData->setText("FILE DATA:");
    pb->Invalidate();
}

void TLoadD64::pbMouseDown(int y)
{
    // Pixel row plus scroll offset over the cell size gives the screen row: y 20 at offset 0 is
    // row 2, entry 1. An empty answer leaves the label as it was.
    const std::string data = Screen.SelectRow((y + offset_) / Cell);
    if (!data.empty())
        FileData->setText(QString::fromStdString(data));
    pb->Invalidate();
}

void TLoadD64::LoadSelectedClick()
{
    const std::vector<DiskMessage> messages = Screen.LoadSelected(m);
    // Only a successful load, captioned Info, changes memory, so only then are the machine views
    // redrawn.
    if (!messages.empty() && messages[0].Caption == "Info")
        ui::RefreshMachineViews();
    Show(this, messages);
}
