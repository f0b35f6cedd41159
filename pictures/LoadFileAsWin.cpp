/*
 * Lets the user pick the table format a file is loaded as, showing each format's description
 * beside the list. The chosen id lives in a file-scope variable that GetLoadFileAsFormat returns,
 * so it can be read after the form has closed. Picking row i sets the description and id of row i,
 * and typing into the editable list sets the values for an index outside the table. Load and
 * Cancel end the dialog as accepted or rejected.
 */
#include "pictures/LoadFileAsWin.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pictures/ImageFormats.h"

using namespace pixlor;

namespace {
// Shared by every form; each construction sets it to row 0's id through FormCreate.
int chosenFormat = -1;
}

int GetLoadFileAsFormat() { return chosenFormat; }

TLoadFileAsForm::TLoadFileAsForm(MachineState& m, QWidget* parent)
    : pixlor::ui::TModalDialog(m, pixlor::ui::WindowId::LoadFileAsForm, parent)
{
    setObjectName("LoadFileAsForm");
    setFixedSize(393, 144);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    // The longest description has four lines: the combo box sits beside its label, in tight
    // margins, so that they fit the form's height.
    GroupBox1 = new QGroupBox("Load options", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* group = new QVBoxLayout(GroupBox1);
    group->setContentsMargins(6, 2, 6, 4);
    group->setSpacing(2);
    auto* interpretRow = new QHBoxLayout();
    interpretRow->addWidget(new QLabel("Interpret as:", GroupBox1));
    group->addLayout(interpretRow);
    InterpretSelection = new QComboBox(GroupBox1);
    InterpretSelection->setObjectName("InterpretSelection");
    // NoInsert keeps typed text from becoming a new row, and no completer means typing never jumps
    // to a row.
    InterpretSelection->setEditable(true);
    InterpretSelection->setInsertPolicy(QComboBox::NoInsert);
    InterpretSelection->setCompleter(nullptr);
    interpretRow->addWidget(InterpretSelection, 1);
    auto* separator = new QFrame(GroupBox1);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    group->addWidget(separator);
    group->addWidget(new QLabel("Information:", GroupBox1));
    Information = new QLabel(GroupBox1);
    Information->setObjectName("Information");
    Information->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    group->addWidget(Information, 1);
    outer->addWidget(GroupBox1, 1);

    auto* buttons = new QVBoxLayout();
    Button1 = new QPushButton("Load", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Filled before currentIndexChanged is connected, so adding the items and selecting row 0 run
    // no handler; FormCreate sets row 0's text and id itself.
    FormCreate();
    connect(InterpretSelection, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { InterpretSelectionChange(); });
    // Text typed instead of a picked row selects no row.
    connect(InterpretSelection->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
        // An index outside the table gives an empty description and id 0.
        Information->setText(GetImageFormatDescription(-1));
        chosenFormat = int(GetImageFormatId(-1));
    });
    InterpretSelection->setFocus();
}

void TLoadFileAsForm::FormCreate()
{
    for (int i = 0; i < GetImageFormatCount(); ++i)
        InterpretSelection->addItem(QString::fromLatin1(GetImageFormatName(i)));
    InterpretSelection->setCurrentIndex(0);
    Information->setText(QString::fromLatin1(GetImageFormatDescription(0)));
    chosenFormat = int(GetImageFormatId(0));
}

void TLoadFileAsForm::InterpretSelectionChange()
{
    // The index is -1 when no row is current, which again gives an empty text and id 0.
    const int i = InterpretSelection->currentIndex();
    Information->setText(QString::fromLatin1(GetImageFormatDescription(i)));
    chosenFormat = int(GetImageFormatId(i));
}

// Only closes the form; the caller reads the choice through GetLoadFileAsFormat.
void TLoadFileAsForm::Button1Click() { done(QDialog::Accepted); }
void TLoadFileAsForm::Button2Click() { done(QDialog::Rejected); }
