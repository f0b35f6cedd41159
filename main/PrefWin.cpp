/*
 * Builds the preferences dialog and two helper widgets: a port edit that selects its text with the
 * cursor at the start, and a clickable colour swatch. The constructor lays out the serial, editor,
 * custom-palette and external-program group boxes plus Ok and Cancel, and gives each control an
 * object name. Panel clicks and the Browse button reach the two handlers through signal
 * connections, and those handlers change only a panel's colour or the path field.
 */
#include "main/PrefWin.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "ui/Seam.h"
#include "machine/Palette.h"

namespace {
// The port field's edit: taking the focus from the keyboard or at the dialog's opening selects
// the whole name as an edit does, but with the cursor at its start, so that a device path longer
// than the field shows where it begins.
class PortEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base handler runs first and selects the whole text for keyboard or window-activation
    // focus. When everything is selected, the selection is redone from the end back to the start,
    // which leaves the cursor at 0; for "/dev/ttyUSB0" (12 characters) that is setSelection(12,
    // -12). A mouse click selects nothing, so the check leaves the clicked position alone, and an
    // empty field is skipped.
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        const int n = int(text().size());
        if (n > 0 && selectedText() == text())
            setSelection(n, -n);
    }
};

// Display names of the sixteen palette entries in index order. They label both the GridColor
// choices and the custom palette rows, so index n names the same colour in both places.
const char* const ColourNames[16] = {"Black",  "White",    "Red",       "Cyan",        "Purple",     "Green",
                                     "Blue",   "Yellow",   "Orange",    "Brown",       "Light red",  "Dark grey",
                                     "Medium grey", "Light green", "Light blue", "Light grey"};
}

// A fixed 41×17 sunken swatch that shows colour 0 until SetColor is called.
TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setFixedSize(41, 17);
    setCursor(Qt::PointingHandCursor);
    SetColor(0);
}

void TColorPanel::SetColor(uint32_t color)
{
    // Only the low 24 bits are kept, so Color() returns the masked value: 0xFF123456 is stored as
    // 0x123456.
    color_ = color & 0xFFFFFFu;
    // The swatch is filled from the palette's Window role, which is painted because auto-fill is
    // on.
    QPalette p = palette();
    p.setColor(QPalette::Window,
               QColor(pixlor::ColorRefR(color_), pixlor::ColorRefG(color_), pixlor::ColorRefB(color_)));
    setPalette(p);
}

void TColorPanel::mousePressEvent(QMouseEvent* e)
{
    // Any mouse button fires clicked, on press rather than on release.
    QFrame::mousePressEvent(e);
    emit clicked();
}

TPreferences::TPreferences(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, pixlor::ui::WindowId::Preferences, parent)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    auto* left = new QVBoxLayout();

    auto* serial = new QGroupBox("Serial communication", this);
    auto* sg = new QGridLayout(serial);
    ComPortSelect = new QComboBox(serial);
    ComPortSelect->setObjectName("ComPortSelect");
    ComPortSelect->setEditable(true);
    // The combo takes ownership of the custom line edit in place of its own.
    ComPortSelect->setLineEdit(new PortEdit(ComPortSelect));
    // With NoInsert, a typed name such as /dev/ttyS0 stays as the current text but is never added
    // to the list.
    ComPortSelect->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 8; ++i)
        ComPortSelect->addItem(QString("COM%1").arg(i));
    ComPortSelect->setCurrentIndex(0);
    ComPortSpeedSelect = new QComboBox(serial);
    ComPortSpeedSelect->setObjectName("ComPortSpeedSelect");
    ComPortSpeedSelect->setEditable(true);
    ComPortSpeedSelect->setInsertPolicy(QComboBox::NoInsert);
    for (const char* speed : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        ComPortSpeedSelect->addItem(speed);
    // This selects the matching list entry, index 6.
    ComPortSpeedSelect->setCurrentText("57600");
    // Wide enough for a Linux device name (/dev/ttyUSB0) whole; a longer path scrolls.
    {
        QStyleOptionComboBox option;
        option.initFrom(ComPortSelect);
        option.editable = true;
        const QFontMetrics fm = ComPortSelect->fontMetrics();
        // The text width is the sample path plus one digit's advance as slack. sizeFromContents
        // then adds the style's frame, arrow button and margins for an editable combo.
        const QSize text(fm.horizontalAdvance(QStringLiteral("/dev/ttyUSB0")) + fm.horizontalAdvance(QLatin1Char('0')),
                         fm.height());
        ComPortSelect->setMinimumWidth(
            ComPortSelect->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, ComPortSelect).width());
    }
    sg->addWidget(new QLabel("Com port:", serial), 0, 0);
    sg->addWidget(ComPortSelect, 0, 1);
    sg->addWidget(new QLabel("Speed:", serial), 1, 0);
    sg->addWidget(ComPortSpeedSelect, 1, 1);
    sg->addWidget(new QLabel("Hardcoded stuff:  8n1", serial), 2, 0, 1, 2);
    left->addWidget(serial);

    auto* editor = new QGroupBox("Editor settings", this);
    auto* eg = new QGridLayout(editor);
    ShowGrid = new QCheckBox("Show grid", editor);
    ShowGrid->setObjectName("ShowGrid");
    GridColor = new QComboBox(editor);
    GridColor->setObjectName("GridColor");
    for (const char* name : ColourNames)
        GridColor->addItem(name);
    LoadLayoutAtStart = new QCheckBox("Load saved layout at startup", editor);
    LoadLayoutAtStart->setObjectName("LoadLayoutAtStart");
    ShowActiveChar = new QCheckBox("Show active char", editor);
    ShowActiveChar->setObjectName("ShowActiveChar");
    DontReplaceColors = new QCheckBox("Dont replace colors (MCM)", editor);
    DontReplaceColors->setObjectName("DontReplaceColors");
    eg->addWidget(ShowGrid, 0, 0, 1, 2);
    eg->addWidget(new QLabel("Grid color:", editor), 1, 0);
    eg->addWidget(GridColor, 1, 1);
    eg->addWidget(LoadLayoutAtStart, 2, 0, 1, 2);
    eg->addWidget(ShowActiveChar, 3, 0, 1, 2);
    eg->addWidget(DontReplaceColors, 4, 0, 1, 2);
    left->addWidget(editor);
    // The stretch keeps both group boxes at the top when the palette column is taller.
    left->addStretch(1);
    columns->addLayout(left);

    auto* palette = new QGroupBox("Custom palette", this);
    auto* pg = new QGridLayout(palette);
    for (int n = 0; n < 16; ++n) {
        auto* panel = new TColorPanel(palette);
        panel->setObjectName(QString("CustomPaletteColor%1").arg(n));
        CustomPaletteColor[size_t(n)] = panel;
        // Entries 0-7 go in columns 0-1 and entries 8-15 in columns 2-3. For example, n = 10 puts
        // its label at (2, 2) and its panel at (2, 3).
        const int column = n < 8 ? 0 : 2, row = n % 8;
        pg->addWidget(new QLabel(QString(ColourNames[n]) + ":", palette), row, column);
        pg->addWidget(panel, row, column + 1);
        // n is captured by value, so each panel calls back with its own index.
        connect(panel, &TColorPanel::clicked, this, [this, n] { CustomPaletteColorClick(n); });
    }
    columns->addWidget(palette);
    outer->addLayout(columns);

    auto* external = new QGroupBox("External programs", this);
    auto* xg = new QGridLayout(external);
    ExomizerPath = new QLineEdit(external);
    ExomizerPath->setObjectName("ExomizerPath");
    ExomizerBrowse = new QPushButton("Browse", external);
    ExomizerBrowse->setObjectName("ExomizerBrowse");
    // Browse and Cancel do not become the default button on focus, so Enter in the path field
    // still triggers Ok.
    ExomizerBrowse->setAutoDefault(false);
    RunExomizer = new QCheckBox("Run exomizer", external);
    RunExomizer->setObjectName("RunExomizer");
    xg->addWidget(new QLabel("Exomizer:", external), 0, 0);
    xg->addWidget(ExomizerPath, 0, 1);
    xg->addWidget(ExomizerBrowse, 0, 2);
    xg->addWidget(RunExomizer, 1, 1);
    outer->addWidget(external);
    connect(ExomizerBrowse, &QPushButton::clicked, this, [this] { ExomizerBrowseClick(); });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    OkButton = new QPushButton("Ok", this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TPreferences::CustomPaletteColorClick(int n)
{
    // Indexes outside 0-15 are ignored before the array is touched.
    if (n < 0 || n > 15)
        return;
    TColorPanel* panel = CustomPaletteColor[size_t(n)];
    const uint32_t c = panel->Color();
    QColor colour(pixlor::ColorRefR(c), pixlor::ColorRefG(c), pixlor::ColorRefB(c));
    // ChooseColor leaves its result in colour. Only a true return changes the panel, so cancelling
    // keeps the old colour.
    if (pixlor::ui::seam().ChooseColor(this, colour))
        panel->SetColor(pixlor::MakeColorRef(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue())));
}

void TPreferences::ExomizerBrowseClick()
{
    // Only files of the cruncher's own name are listed.
    const QString name =
        pixlor::ui::seam().OpenFileName(this, QString(), QString(), "exomizer (exomizer exomizer.exe)");
    // An empty name means nothing was picked, and the field keeps its text. Otherwise the path is
    // made absolute, so a relative result still names the same file later.
    if (!name.isEmpty())
        ExomizerPath->setText(QFileInfo(name).absoluteFilePath());
}
