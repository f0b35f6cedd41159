/*
 * Builds the colour editor's four rows and its Ok and Cancel buttons, and runs the dialog through
 * Edit. Edit stores the opener's tags, fills every row with FormShow, shows the dialog modally
 * through the seam and, on Ok, reads each row back with ChosenColor. Changing a list's index
 * repaints that row's sample from the machine palette. A row with a negative tag is disabled,
 * keeps a grey sample and reads back as ColorRowUnused. showEvent also calls FormShow, so showing
 * the dialog directly reflects its current Tags as well.
 */
#include "editors/ColorEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/ColorPick.h"
#include "ui/FormFrame.h"
#include "ui/Seam.h"
#include "ui/NamedPart.h"

using namespace pixlor;

namespace {

const char* const RowCaptions[4] = {"Background color", "Color 1", "Color 2", "Color 3"};

} // namespace

TColorEditorWin::TColorEditorWin(MachineState& m, QWidget* parent) : ui::TModalDialog(m, ui::WindowId::ColorEditorWin, parent)
{
    setObjectName("ColorEditorWin");
    // Four rows and the buttons in the form's 290 pixels: tight margins.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(2);
    for (int row = 0; row < 4; ++row) {
        // Rows 0-3 give the names GroupBox0-GroupBox3, and likewise for the samples and lists.
        auto* group = ui::NamedPart<QGroupBox>(QString("GroupBox%1").arg(row), RowCaptions[row], this);
        auto* line = new QHBoxLayout(group);
        line->setContentsMargins(6, 2, 6, 4);
        auto* sample = ui::NamedPart<QFrame>(QString("ColorSample%1").arg(row), group);
        sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sample->setFixedSize(32, 22);
        // Without auto-fill the frame would not paint its palette's Window colour, and the sample
        // would show nothing.
        sample->setAutoFillBackground(true);
        auto* list = ui::NamedPart<QComboBox>(QString("ColorSelect%1").arg(row), group);
        // The items follow ColorNames, so a list's index is the colour number 0-15.
        for (const char* name : ColorNames)
            list->addItem(name);
        line->addWidget(sample);
        line->addWidget(list, 1);
        column->addWidget(group);
        GroupBox[size_t(row)] = group;
        ColorSample[size_t(row)] = sample;
        ColorSelect[size_t(row)] = list;
        // This also fires when FormShow moves the index to a different colour.
        connect(list, &QComboBox::currentIndexChanged, this, [this, row] { ColorSelectChange(row); });
    }
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    Button1 = ui::NamedPart<QPushButton>("Button1", "Ok", this);
    Button1->setDefault(true);
    Button2 = ui::NamedPart<QPushButton>("Button2", "Cancel", this);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui::ResizeToOuterSize(this, 267, 290);
}

void TColorEditorWin::showEvent(QShowEvent* e)
{
    ui::TModalDialog::showEvent(e);
    FormShow();
}

void TColorEditorWin::FormShow()
{
    for (int row = 0; row < 4; ++row) {
        QComboBox* list = ColorSelect[size_t(row)];
        const int colour = ColorRowFromTag(Tags[size_t(row)]);
        // The row is enabled before its index is set, because ColorSelectChange ignores disabled
        // lists and would leave the sample as it was.
        list->setEnabled(colour != ColorRowUnused);
        if (colour == ColorRowUnused) {
            SetSample(row, QColor(0x80, 0x80, 0x80));
            continue;
        }
        list->setCurrentIndex(colour);
        // currentIndexChanged fires only on a change of index; without this call a row whose index
        // stayed the same would keep its old sample colour.
        ColorSelectChange(row); // also when the index was already there
    }
}

void TColorEditorWin::ColorSelectChange(int row)
{
    const int i = ColorSelect[size_t(row)]->currentIndex();
    // An empty selection (-1) and a disabled row both leave the sample untouched, so an unused row
    // stays grey.
    if (i < 0 || i > 15 || !ColorSelect[size_t(row)]->isEnabled())
        return;
    // PaletteRGB holds three bytes per colour, so colour 5 reads bytes 15, 16 and 17.
    SetSample(row, QColor(m.PaletteRGB[size_t(3 * i)], m.PaletteRGB[size_t(3 * i + 1)], m.PaletteRGB[size_t(3 * i + 2)]));
}

void TColorEditorWin::SetSample(int row, const QColor& colour)
{
    QPalette p = ColorSample[size_t(row)]->palette();
    p.setColor(QPalette::Window, colour);
    ColorSample[size_t(row)]->setPalette(p);
}

int TColorEditorWin::ChosenColor(int row) const
{
    if (row < 0 || row > 3 || ColorRowFromTag(Tags[size_t(row)]) == ColorRowUnused)
        return ColorRowUnused;
    // The clamp turns an empty selection (-1) into colour 0.
    return std::clamp(ColorSelect[size_t(row)]->currentIndex(), 0, 15);
}

bool TColorEditorWin::Edit(const std::array<int, 4>& tags, std::array<int, 4>& chosen)
{
    Tags = tags;
    FormShow();
    setResult(QDialog::Rejected); // only an Ok of this showing counts
    if (ui::seam().ShowModal(*this) != QDialog::Accepted)
        return false;
    // On Cancel `chosen` is left as the caller passed it.
    for (int row = 0; row < 4; ++row)
        chosen[size_t(row)] = ChosenColor(row);
    return true;
}
