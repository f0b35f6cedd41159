/*
 * Renders the chosen font family, size and character groups into the machine's character set
 * through FontImport, and renders again on every change of a combo box or check box. Showing the
 * dialog starts the import with import_.Begin, refills the font list and renders once. OK only
 * hides the dialog, while Cancel calls import_.Restore and refreshes the views. Either button puts
 * the character-set window back to the visibility it had when the dialog was shown. Render does
 * nothing while filling_ is set or the dialog is hidden, so building the form and filling the list
 * never reach the import.
 */
#include "editors/ImportCharset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "editors/QtGlyphRasterizer.h"
#include "ui/MachineView.h"
#include "ui/NamedPart.h"

using namespace pixlor;

TImportCharsetDlg::TImportCharsetDlg(MachineState& m, QWidget* parent)
    : ui::TModalDialog(m, ui::WindowId::ImportCharsetDlg, parent), import_(m),
      rasterizer_(std::make_unique<QtGlyphRasterizer>())
{
    // Non-modal and kept on top, so the machine views stay reachable and show each render while
    // the dialog is open.
    setModal(false);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(4);
    fontcombo = ui::NamedPart<QComboBox>("fontcombo", this);
    sizecombo = ui::NamedPart<QComboBox>("sizecombo", this);
    sizecombo->setEditable(true);
    // Sizes 3 to 12 are offered, but the box is editable, so any typed text reaches Render as a
    // string.
    for (int i = 3; i <= 12; ++i)
        sizecombo->addItem(QString::number(i));
    sizecombo->setEditText("5");
    big = ui::NamedPart<QCheckBox>("big", "Import BIG chars", this);
    small = ui::NamedPart<QCheckBox>("small", "Import small chars", this);
    numbers = ui::NamedPart<QCheckBox>("numbers", "Import numbers", this);
    symbols = ui::NamedPart<QCheckBox>("symbols", "Import symbols", this);
    for (QCheckBox* b : {big, small, numbers, symbols}) {
        b->setChecked(true);
        // The lambda ignores the new checked state; Render reads all four boxes again.
        connect(b, &QCheckBox::clicked, this, [this] { Render(); });
    }
    Button1 = ui::NamedPart<QPushButton>("Button1", "OK", this);
    Button1->setDefault(true);
    Button2 = ui::NamedPart<QPushButton>("Button2", "Cancel", this);
    grid->addWidget(new QLabel("Select font", this), 0, 0);
    grid->addWidget(fontcombo, 1, 0, 1, 2);
    grid->addWidget(new QLabel("Select size", this), 2, 0);
    grid->addWidget(sizecombo, 3, 0);
    grid->addWidget(big, 4, 0);
    grid->addWidget(small, 4, 1);
    grid->addWidget(numbers, 5, 0);
    grid->addWidget(symbols, 5, 1);
    grid->addWidget(Button1, 6, 0);
    grid->addWidget(Button2, 6, 1);
    // Signals fired before the dialog is shown return early in Render, because isVisible is false.
    connect(fontcombo, &QComboBox::currentIndexChanged, this, [this] { Render(); });
    connect(sizecombo, &QComboBox::currentTextChanged, this, [this] { Render(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    resize(279, 199);
}

TImportCharsetDlg::~TImportCharsetDlg() = default;

void TImportCharsetDlg::SetRasterizer(std::unique_ptr<GlyphRasterizer> r) { rasterizer_ = std::move(r); }

void TImportCharsetDlg::showEvent(QShowEvent* e)
{
    ui::TModalDialog::showEvent(e);
    // Begin runs before any render of this showing, so Restore on Cancel goes back to the set as
    // it was here.
    import_.Begin();
    // clear and addItems fire currentIndexChanged; filling_ makes those renders return, so only
    // the explicit Render after the refill runs.
    filling_ = true;
    fontcombo->clear();
    fontcombo->addItems(QtGlyphRasterizer::ScalableFamilies());
    fontcombo->setCurrentIndex(fontcombo->count() > 0 ? 0 : -1);
    filling_ = false;
    Render();
    // Read before the window is shown, so RestoreSetWindow can hide it again if it was hidden.
    setWindowWasVisible_ = CharacterSetWindow && CharacterSetWindow->isVisible();
    if (CharacterSetWindow)
        CharacterSetWindow->show();
}

void TImportCharsetDlg::Render()
{
    if (filling_ || !isVisible())
        return;
    const FontImportRanges ranges{big->isChecked(), small->isChecked(), numbers->isChecked(), symbols->isChecked()};
    import_.Render(*rasterizer_, fontcombo->currentText().toStdString(), sizecombo->currentText().toStdString(),
                   ranges);
    ui::RefreshMachineViews();
}

void TImportCharsetDlg::RestoreSetWindow()
{
    if (CharacterSetWindow)
        CharacterSetWindow->setVisible(setWindowWasVisible_);
}

void TImportCharsetDlg::Button1Click()
{
    RestoreSetWindow();
    hide();
}

void TImportCharsetDlg::Button2Click()
{
    RestoreSetWindow();
    // Restore comes after the window is put back, and the views are refreshed so the discarded
    // glyphs disappear from them.
    import_.Restore();
    ui::RefreshMachineViews();
    hide();
}

void TImportCharsetDlg::keyPressEvent(QKeyEvent* e)
{
    // Escape works as Cancel and undoes the import, while reject (closing by the frame) only hides
    // and keeps the glyphs.
    if (e->key() == Qt::Key_Escape) {
        Button2Click();
        return;
    }
    ui::TModalDialog::keyPressEvent(e);
}

void TImportCharsetDlg::reject() { hide(); }
