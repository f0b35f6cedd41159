/*
 * Builds the Clear memory dialog once and reuses it for each clear. AskAndClear fills the label
 * with the areas the current mode will erase and shows the dialog modally through the seam. Only
 * on Yes does it hand the chosen option and parsed value to ClearMemory and refresh the machine
 * views. The Yes handler checks the value text before accepting, so AskAndClear reads Option and
 * Value only after that check has passed.
 */
#include "main/ClearDia.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/MachineView.h"
#include "ui/Seam.h"

using namespace pixlor;

TClearDlg::TClearDlg(MachineState& m, UndoBuffer& undo, QWidget* parent)
    : ui::TModalDialog(m, ui::WindowId::ClearDlg, parent), undo_(undo)
{
    setObjectName("ClearDlg");
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    // At least its form size; it grows when the font needs more room for five lines.
    Label1->setMinimumSize(305, 69);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(Label1);

    GroupBox1 = new QGroupBox("Clear settings", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* options = new QVBoxLayout(GroupBox1);
    rbBack = new QRadioButton("Clear to background color and spaces", GroupBox1);
    rbZero = new QRadioButton("Clear with zero", GroupBox1);
    rbff = new QRadioButton("Clear with $FF", GroupBox1);
    rbval = new QRadioButton("Clear with value", GroupBox1);
    rbBack->setObjectName("rbBack");
    rbZero->setObjectName("rbZero");
    rbff->setObjectName("rbff");
    rbval->setObjectName("rbval");
    rbBack->setChecked(true);
    Edit1 = new QLineEdit("$20", GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(32);
    Edit1->setFixedWidth(80);
    QSizePolicy keep = Edit1->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the dialog keeps its size when the edit comes and goes
    Edit1->setSizePolicy(keep);
    // Hidden at start because rbBack is the checked option. rbBackClick shows it only while rbval
    // is checked.
    Edit1->setVisible(false);
    options->addWidget(rbBack);
    options->addWidget(rbZero);
    options->addWidget(rbff);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(rbval);
    valueRow->addWidget(Edit1);
    valueRow->addStretch(1);
    options->addLayout(valueRow);
    outer->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton("Yes", this);
    Button2 = new QPushButton("No", this);
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    Button1->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    // toggled fires both for the button being unchecked and for the one being checked, so
    // rbBackClick runs twice per change. It only copies rbval's state, so the second run changes
    // nothing.
    for (QRadioButton* rb : {rbBack, rbZero, rbff, rbval})
        connect(rb, &QRadioButton::toggled, this, [this] { rbBackClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Escape closes with No (QDialog's own reject).
}

void TClearDlg::rbBackClick() { Edit1->setVisible(rbval->isChecked()); }

void TClearDlg::Button1Click()
{
    // Only the value option needs checking, since the other three fill fixed bytes. On a refused
    // text the dialog stays open with the text selected, so typing replaces it.
    if (rbval->isChecked() && !ParseClearValue(Edit1->text().toStdString())) {
        ui::ShowMessage(this, "Error", QString::fromStdString(ClearValueError(Edit1->text().toStdString())),
                        ui::MsgIcon::Error);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

void TClearDlg::Button2Click() { reject(); }

ClearOption TClearDlg::Option() const
{
    if (rbZero->isChecked())
        return ClearOption::Zero;
    if (rbff->isChecked())
        return ClearOption::FF;
    if (rbval->isChecked())
        return ClearOption::Value;
    // Any state not caught above counts as Background, the option checked at start.
    return ClearOption::Background;
}

// Falls back to 0 when the text is refused. AskAndClear reads it only after Button1Click has let
// the text through, and ClearFillOf uses it only for ClearOption::Value.
uint8_t TClearDlg::Value() const { return ParseClearValue(Edit1->text().toStdString()).value_or(0); }

void TClearDlg::showEvent(QShowEvent* e)
{
    ui::TModalDialog::showEvent(e);
    // Each showing puts the focus on Yes, so Enter confirms whatever option the previous run left
    // selected.
    Button1->setFocus();
}

bool TClearDlg::AskAndClear()
{
    // The area list is rebuilt on every showing, because the mode and the bank may have changed
    // since the last one.
    Label1->setText(QString::fromStdString(ClearAreasText(ClearAreasOf(m))));
    setResult(QDialog::Rejected); // only a Yes of this showing counts
    if (ui::seam().ShowModal(*this) != QDialog::Accepted)
        return false;
    ClearMemory(m, undo_, Option(), Value());
    ui::RefreshMachineViews();
    return true;
}
