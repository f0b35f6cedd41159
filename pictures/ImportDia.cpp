/*
 * Builds and runs the import dialog. The form is built once in the constructor, but the two
 * working bitmaps exist only between showing and hiding. FormShow creates them, stretches the
 * decoded picture into the source bitmap at 160 or 320 by 200, and starts a 200 ms timer that runs
 * the first preview. Each control change reruns Preview, which reduces the source into the result
 * with a new ColorReducer and repaints. OK reduces once more and stores the result into machine
 * memory before accepting, and hiding hands the palette choice back and frees the bitmaps and the
 * picture.
 */
#include "pictures/ImportDia.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/FocusPaintBox.h"
#include "machine/Palette.h"
#include "pictures/Colorreducer.h"
#include "pictures/PcPictureReader.h"

using namespace pixlor;

namespace {

// The palette list's items, in the order of the preset tables.
const char* const PaletteItemTexts[PresetPaletteCount] = {
    "Default (Pixlor)", "Median", "Average", "Tarn",           "c64s",  "ccs64",
    "frodo",            "gotot",  "pc64",    "default (vice)", "Custom",
};

// Reduce passes currentIndex() - 1 as the background, so "Most common" (0) becomes -1, "Black" (1)
// becomes 0 and "Light gray" (16) becomes 15.
const char* const BackgroundItemTexts[17] = {
    "Most common", "Black",      "White", "Red",   "Cyan",        "Purple",     "Green",
    "Blue",        "Yellow",     "Orange", "Brown", "Light red",  "Dark gray",  "Gray",
    "Light green", "Light blue", "Light gray",
};

// The picture is always decoded at least this large, so either resolution can be taken from it.
constexpr int DecodeWidth = 320;
constexpr int DecodeHeight = 200;

// Shows the busy cursor for as long as it lives.
struct BusyCursor {
    // The destructor restores the cursor on every way out of the scope, including early returns
    // and exceptions.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// A one-pixel sunken frame, so the 322 x 202 panels leave a 320 x 200 inside at (1, 1) for the
// paint boxes.
QFrame* LoweredPanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

QGroupBox* Group(QWidget* parent, const QString& name, const QString& caption, const QRect& where)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(where);
    return g;
}

// Buttons sit at x 10 and are sized to their captions; callers space them 27 pixels apart from y
// 22.
QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption, int y)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->move(10, y);
    r->adjustSize();
    return r;
}

} // namespace

TImportPicDlg::TImportPicDlg(MachineState& m, QWidget* parent) : pixlor::ui::TModalDialog(m, pixlor::ui::WindowId::ImportPicDlg, parent)
{
    setObjectName("ImportPicDlg");
    BuildForm();
}

TImportPicDlg::~TImportPicDlg() = default;

void TImportPicDlg::BuildForm()
{
    // Every child is placed at absolute coordinates, so the form cannot be resized.
    setFixedSize(737, 386);

    // The two pictures, each in a lowered panel whose inside is 320 x 200.
    auto pictureBox = [this](QGroupBox*& group, QFrame*& panel, TFocusPaintBox*& box, const QString& groupName,
                             const QString& caption, const QString& panelName, const QString& boxName, int x) {
        group = Group(this, groupName, caption, QRect(x, 4, 338, 232));
        panel = LoweredPanel(group, panelName);
        panel->setGeometry(8, 22, 322, 202);
        box = new TFocusPaintBox(panel);
        box->setObjectName(boxName);
        box->setFocusPolicy(Qt::NoFocus);
        box->setGeometry(1, 1, 320, 200);
    };
    pictureBox(GroupBox1, Panel1, pb2, "GroupBox1", "Original picture", "Panel1", "pb2", 8);
    pictureBox(GroupBox2, Panel2, pb, "GroupBox2", "Processed 64-image", "Panel2", "pb", 354);
    pb2->OnPaint = [this](TFocusPaintBox* s) { pb2Paint(s); };
    pb->OnPaint = [this](TFocusPaintBox* s) { pbPaint(s); };

    // Resize options: part of the form, never shown and without effect.
    GroupBox3 = Group(this, "GroupBox3", "Resize", QRect(600, 244, 129, 64));
    CheckBox1 = new QCheckBox("Keep aspect ratio", GroupBox3);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->move(10, 18);
    CheckBox2 = new QCheckBox("Zoom to fit", GroupBox3);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->move(10, 38);
    GroupBox3->hide();

    GroupBox4 = Group(this, "GroupBox4", "Dither method", QRect(8, 244, 140, 134));
    None = Radio(GroupBox4, "None", "None", 22);
    Floyd = Radio(GroupBox4, "Floyd", "Floyd-Steinberg", 49);
    Jarvis = Radio(GroupBox4, "Jarvis", "Jarvis", 76);
    Stucki = Radio(GroupBox4, "Stucki", "Stucki", 103);
    Stucki->setChecked(true);

    Colors = Group(this, "Colors", "Colors", QRect(156, 244, 130, 108));
    Mono = Radio(Colors, "Mono", "Monochrome", 22);
    Gray = Radio(Colors, "Gray", "Grayscale", 49);
    Color = Radio(Colors, "Color", "Full color", 76);
    Color->setChecked(true);

    Resolution = Group(this, "Resolution", "Resolution", QRect(294, 244, 110, 81));
    Hires = Radio(Resolution, "Hires", "Hires", 22);
    Lowres = Radio(Resolution, "Lowres", "Lowres", 49);
    // Lowres is checked first, so the first preview is 160 pixels wide.
    Lowres->setChecked(true);

    GroupBox5 = Group(this, "GroupBox5", "Palette", QRect(412, 244, 180, 56));
    PaletteSelect = new QComboBox(GroupBox5);
    PaletteSelect->setObjectName("PaletteSelect");
    for (const char* text : PaletteItemTexts)
        PaletteSelect->addItem(text);
    PaletteSelect->setGeometry(10, 22, 160, 24);

    GroupBox6 = Group(this, "GroupBox6", "Background color", QRect(412, 304, 180, 74));
    bgcolcb = new QComboBox(GroupBox6);
    bgcolcb->setObjectName("bgcolcb");
    for (const char* text : BackgroundItemTexts)
        bgcolcb->addItem(text);
    bgcolcb->setCurrentIndex(0);
    bgcolcb->setGeometry(10, 22, 120, 24);
    ColorSample = LoweredPanel(GroupBox6, "ColorSample");
    // Without auto-fill, the Window colour that Preview puts into the panel's palette would never
    // be painted.
    ColorSample->setAutoFillBackground(true);
    ColorSample->setGeometry(138, 22, 32, 24);

    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    // Not auto-default, so Enter always reaches OK, the default button.
    Button1->setAutoDefault(false);
    Button1->setGeometry(600, 320, 129, 25);
    Button2 = new QPushButton("OK", this);
    Button2->setObjectName("Button2");
    Button2->setDefault(true);
    Button2->setGeometry(600, 353, 129, 25);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Timer1Timer stops the timer on its first timeout, so it fires once per showing.
    Timer1->setInterval(200);

    // toggled fires both for the button turning off and for the one turning on; acting only on
    // "on" gives one preview per change within a group.
    for (QRadioButton* r : {None, Floyd, Jarvis, Stucki, Mono, Gray, Color})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                NoneClick();
        });
    for (QRadioButton* r : {Hires, Lowres})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                HiresClick();
        });
    // activated fires only on the user's pick, so the setCurrentIndex call in FormShow starts no
    // preview.
    connect(PaletteSelect, qOverload<int>(&QComboBox::activated), this, [this](int) { PaletteSelectChange(); });
    connect(bgcolcb, qOverload<int>(&QComboBox::activated), this, [this](int) { NoneClick(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

PictureError TImportPicDlg::ReadPicture()
{
    return pixlor::ui::ReadPcPicture(PictureFileName, DecodeWidth, DecodeHeight, picture_);
}

void TImportPicDlg::showEvent(QShowEvent* e)
{
    pixlor::ui::TModalDialog::showEvent(e);
    // Spontaneous events come from the window system, for example minimising, so only the
    // program's own show and hide create or free the bitmaps.
    if (!e->spontaneous())
        FormShow();
}

void TImportPicDlg::hideEvent(QHideEvent* e)
{
    pixlor::ui::TModalDialog::hideEvent(e);
    if (!e->spontaneous())
        FormHide();
}

void TImportPicDlg::FormShow()
{
    // An empty chooser, or -1, leaves the list's current row as it is.
    if (CheckedPalette && CheckedPalette() >= 0)
        PaletteSelect->setCurrentIndex(CheckedPalette());
    ImportSourceBitmap = std::make_unique<FrameImage>();
    ImportResultBitmap = std::make_unique<FrameImage>();
    // Without a picture OK would write a blank picture over the user's work.
    Button2->setEnabled(HasPicture());
    // Only the source is drawn now; the reduction waits for the timer.
    LoadPicture();
    Timer1->start();
}

void TImportPicDlg::FormHide()
{
    Timer1->stop();
    // Install the palette used through the Palette menu's chooser, so the menu's check follows.
    if (ChoosePalette)
        ChoosePalette(PaletteSelect->currentIndex());
    // After the reset, LoadPicture and Preview return early, and both paint boxes paint black.
    ImportSourceBitmap.reset();
    ImportResultBitmap.reset();
    picture_.Clear();
}

void TImportPicDlg::LoadPicture()
{
    if (!ImportSourceBitmap || !ImportResultBitmap)
        return;
    // The multicolour (Lowres) picture is 160 pixels wide and the hires one 320, both 200 high.
    const int width = Lowres->isChecked() ? 160 : 320;
    ImportSourceBitmap->Resize(width, 200);
    ImportResultBitmap->Resize(width, 200);
    // Without a picture nothing is drawn into the resized source.
    if (HasPicture())
        StretchDraw(picture_.canvas(), ImportSourceBitmap->canvas());
    // Only the original is repainted here; Preview repaints the result.
    pb2->Invalidate();
}

int TImportPicDlg::DitherMethod() const
{
    if (None->isChecked())
        return DitherNone;
    if (Floyd->isChecked())
        return DitherFloyd;
    if (Jarvis->isChecked())
        return DitherJarvis;
    // Stucki is the fallback whenever none of the first three buttons is checked.
    return DitherStucki;
}

int TImportPicDlg::ColorDepth() const
{
    if (Mono->isChecked())
        return DepthMono;
    if (Gray->isChecked())
        return DepthGray;
    return DepthColor;
}

void TImportPicDlg::Reduce(ColorReducer& reducer)
{
    reducer.SetPalette(PresetPalette(PaletteSelect->currentIndex()));
    Canvas source = ImportSourceBitmap->canvas();
    Canvas result = ImportResultBitmap->canvas();
    const int dither = DitherMethod();
    const int background = bgcolcb->currentIndex() - 1;
    switch (ColorDepth()) {
    case DepthMono: reducer.ReduceMono(&source, &result, dither, background); break;
    case DepthGray: reducer.ReduceGray(&source, &result, dither, background); break;
    default: reducer.ReduceColor(&source, &result, dither, background); break;
    }
}

void TImportPicDlg::Preview()
{
    if (!ImportSourceBitmap || !ImportResultBitmap)
        return;
    BusyCursor busy;
    // A new reducer for every preview, so no state carries over from an earlier reduction.
    auto reducer = std::make_unique<ColorReducer>();
    // Restretches first, so the source matches the current resolution before it is reduced.
    LoadPicture();
    Reduce(*reducer);
    // The sample shows the reducer's background colour after this reduction, which is its own pick
    // when "Most common" is chosen.
    const TColor bg = reducer->GetBackgroundColor();
    QPalette p = ColorSample->palette();
    p.setColor(QPalette::Window, QColor(ColorRefR(bg), ColorRefG(bg), ColorRefB(bg)));
    ColorSample->setPalette(p);
    ColorSample->update();
    pb->Invalidate();
}

void TImportPicDlg::NoneClick() { Preview(); }

void TImportPicDlg::HiresClick()
{
    LoadPicture();
    Preview();
}

void TImportPicDlg::PaletteSelectChange()
{
    LoadPicture();
    Preview();
}

void TImportPicDlg::Timer1Timer()
{
    // Stopping first keeps the timer from running Preview again every 200 ms.
    Timer1->stop();
    Preview();
}

namespace {
// Draws a bitmap stretched over the whole paint box (black while there is none).
void PaintStretched(const std::unique_ptr<FrameImage>& bitmap, TFocusPaintBox* box)
{
    const Canvas c = box->canvas();
    if (bitmap && bitmap->width() > 0)
        StretchDraw(bitmap->canvas(), c);
    else
        c.FillRect(0, 0, c.Width, c.Height, 0xFF000000u);
}
} // namespace

void TImportPicDlg::pb2Paint(TFocusPaintBox* sender) { PaintStretched(ImportSourceBitmap, sender); }

void TImportPicDlg::pbPaint(TFocusPaintBox* sender) { PaintStretched(ImportResultBitmap, sender); }

void TImportPicDlg::Button2Click()
{
    // OK is disabled without a picture, and this guard also covers a call made directly.
    if (!ImportSourceBitmap || !ImportResultBitmap || !HasPicture())
        return;
    {
        BusyCursor busy;
        auto reducer = std::make_unique<ColorReducer>();
        Reduce(*reducer);
        // Lowres stores a multicolour picture and Hires a hires one, both from the result bitmap
        // and the same reducer.
        if (Lowres->isChecked())
            StoreMulticolor(*reducer, ColorDepth());
        else
            StoreHires(*reducer, ColorDepth());
    }
    accept();
}

void TImportPicDlg::StoreMulticolor(const ColorReducer& reducer, int depth)
{
    StoreMulticolorPicture(m, reducer, ImportResultBitmap->canvas(), depth);
}

void TImportPicDlg::StoreHires(const ColorReducer& reducer, int depth)
{
    StoreHiresPicture(m, reducer, ImportResultBitmap->canvas(), depth);
}
