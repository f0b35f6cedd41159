/*
 * Builds the read-only "Edit directory" dialog and, each time it is shown, fills a one-line disk
 * name view and a directory list view from the drive last given to SetDisk. The constructor lays
 * out the group boxes and the Cancel button, then creates the two text views inside their holder
 * widgets. ShowDirectory fills them through the DirectoryList printers, or blanks the name and
 * hides the list when no drive is set.
 */
#include "disk/EditDirectory.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "disk/DirectoryList.h"
#include "ui/FocusPaintBox.h"
#include "ui/TextViewBox.h"

using namespace pixlor;

TEditDirectoryWin::TEditDirectoryWin(MachineState& m, QWidget* parent) : ui::TModalDialog(m, ui::WindowId::EditDirectoryWin, parent)
{
    setObjectName("EditDirectoryWin");
    auto* outer = new QVBoxLayout(this);
    GroupBox = new QGroupBox("Disk information", this);
    GroupBox->setObjectName("GroupBox");
    auto* info = new QHBoxLayout(GroupBox);
    info->addWidget(new QLabel("Disc name:", GroupBox));
    DiscNamePanel = new QWidget(GroupBox);
    DiscNamePanel->setObjectName("DiscNamePanel");
    info->addWidget(DiscNamePanel);
    info->addStretch(1);
    outer->addWidget(GroupBox);

    Dir_GroupBox = new QGroupBox("Directory", this);
    Dir_GroupBox->setObjectName("Dir_GroupBox");
    auto* list = new QHBoxLayout(Dir_GroupBox);
    ListHolder = new QWidget(Dir_GroupBox);
    ListHolder->setObjectName("ListHolder");
    list->addWidget(ListHolder, 1);
    ScrollBar = new QScrollBar(Qt::Vertical, Dir_GroupBox);
    ScrollBar->setObjectName("ScrollBar");
    ScrollBar->hide();
    list->addWidget(ScrollBar);
    outer->addWidget(Dir_GroupBox, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    Button1 = new QPushButton("Cancel", this);
    Button1->setObjectName("Button1");
    bottom->addWidget(Button1);
    outer->addLayout(bottom);
    // Cancel closes the dialog as rejected.
    connect(Button1, &QPushButton::clicked, this, [this] { reject(); });

    // Starts as 40 columns by one row; PrintDirectoryRows resizes it to the drive's entry count.
    DirListView = std::make_unique<TextViewBox>(m, 40, 1, 1);
    DirListView->SetParent(ListHolder);
    DirListView->PaintBox()->setObjectName("DirListView");
    // Hidden until a drive's list has been printed into it.
    DirListView->PaintBox()->hide();
    DiskNameView = std::make_unique<TextViewBox>(m, 24, 1, 1);
    DiskNameView->SetParent(DiscNamePanel);
    DiskNameView->PaintBox()->setObjectName("DiskNameView");
    DiskNameView->SetColors(16, 17);
    // Fixed to one line of the name view, 24 columns wide at its scale.
    DiscNamePanel->setFixedSize(TextLineWidth(*DiskNameView), TextLineHeight(*DiskNameView));
    resize(417, 316);
}

TEditDirectoryWin::~TEditDirectoryWin() = default;

void TEditDirectoryWin::showEvent(QShowEvent* e)
{
    // The base class handles the event first; the views are then rebuilt so they show the drive as
    // it is now.
    ui::TModalDialog::showEvent(e);
    ShowDirectory();
}

void TEditDirectoryWin::ShowDirectory()
{
    // No drive: the name line is cleared and repainted, and the list is hidden.
    if (!disk_) {
        DiskNameView->Clear();
        DiskNameView->Paint();
        DirListView->PaintBox()->hide();
        return;
    }
    PrintDiskNameLine(*DiskNameView, *disk_);
    DiskNameView->Paint();
    // Rows that do not fit stay below the group's edge; the view does not scroll.
    PrintDirectoryRows(*DirListView, *disk_);
    DirListView->PaintBox()->show();
    DirListView->Paint();
}
