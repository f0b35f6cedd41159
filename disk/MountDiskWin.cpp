/*
 * Builds the "Mount disk" dialog, one tab page per drive, and handles each page's controls. Every
 * signal is connected to a handler that takes the page index, works on Drive(page) and updates
 * that page's widgets. Mounting goes through MountDrive and loading through LoadCurrentFile or
 * LoadCurrentFileAs; the messages they return are shown after the page has been updated. A list is
 * scrolled by its text view's ScrollY, kept in step with a scroll bar whose range is the list's
 * pixel height less the holder's height, and each page's Updating flag stops the bar's own changes
 * from feeding back.
 */
#include "disk/MountDiskWin.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "disk/DirectoryList.h"
#include "disk/EditDirectory.h"
#include "ui/FocusPaintBox.h"
#include "machine/KeyCodes.h"
#include "ui/KeyTranslate.h"
#include "ui/TextViewBox.h"
#include "ui/MainViewPort.h"
#include "pictures/LoadFileAsWin.h"
#include "ui/MachineView.h"
#include "ui/Seam.h"

using namespace pixlor;

namespace {

// Pixel height of one list row: rows become scroll offsets through it, and one wheel notch scrolls
// one row.
constexpr int RowHeight = 8;

// Converts the path to the local 8-bit file name encoding, which is the form the drive is given.
std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Shows the messages one box at a time, in order; a caption of exactly "Error" gets the error icon
// and any other the information icon.
void Show(QWidget* parent, const std::vector<DiskMessage>& messages)
{
    for (const DiskMessage& msg : messages)
        ui::ShowMessage(parent, QString::fromStdString(msg.Caption), QString::fromStdString(msg.Text),
                        msg.Caption == "Error" ? ui::MsgIcon::Error : ui::MsgIcon::Information);
}

} // namespace

// Builds a page for each of the DiskDrives::Count drives and starts on the first, which is device
// FirstDevice.
TMountDiskDlg::TMountDiskDlg(MachineState& m, MainViewPort& mainView, TEditDirectoryWin& directory,
                             TLoadFileAsForm& loadAs, QWidget* parent)
    : ui::TModalDialog(m, ui::WindowId::MountDiskDlg, parent), mainView_(mainView), directory_(directory),
      loadAs_(loadAs)
{
    setObjectName("MountDiskDlg");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    outer->addWidget(PageControl, 1);
    // Page i belongs to device FirstDevice + i, the same mapping Drive(page) uses.
    for (int page = 0; page < DiskDrives::Count; ++page)
        BuildPage(page);
    PageControl->setCurrentIndex(0);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    CloseBtn = new QPushButton("Close", this);
    CloseBtn->setObjectName("CloseBtn");
    CloseBtn->setDefault(true);
    bottom->addWidget(CloseBtn);
    outer->addLayout(bottom);
    // Closing only hides the dialog; the drives stay mounted.
    connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
    resize(448, 421);
}

TMountDiskDlg::~TMountDiskDlg() = default;

// The same handler goes to every drive, over the same device range that Drive(page) covers.
void TMountDiskDlg::SetNoticeHandler(const D64::NoticeHandler& notice)
{
    for (int device = DiskDrives::FirstDevice; device < DiskDrives::FirstDevice + DiskDrives::Count; ++device)
        Drives.Drive(device)->OnNotice = notice;
}

const TextViewBox& TMountDiskDlg::DirListView(int page) const { return *Pages[size_t(page)].DirListView; }

const TextViewBox& TMountDiskDlg::DiskNameView(int page) const { return *Pages[size_t(page)].DiskNameView; }

void TMountDiskDlg::BuildPage(int page)
{
    // For page 1, n is the device number plus one, such as "9", so the controls are named Mount9,
    // Status9 and so on.
    TDrivePage& p = Pages[size_t(page)];
    const QString n = QString::number(DiskDrives::FirstDevice + page);
    p.TabSheet = new QWidget(PageControl);
    p.TabSheet->setObjectName(QString("TabSheet%1").arg(page + 1));
    PageControl->addTab(p.TabSheet, "Device " + n);
    auto* layout = new QVBoxLayout(p.TabSheet);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* pathRow = new QHBoxLayout();
    p.Disk_filename = new QLineEdit(p.TabSheet);
    p.Disk_filename->setObjectName("Disk" + n + "_filename");
    p.BrowseBtn = new QPushButton("Browse", p.TabSheet);
    p.BrowseBtn->setObjectName("BrowseBtn_" + n);
    p.Mount = new QPushButton("Mount", p.TabSheet);
    p.Mount->setObjectName("Mount" + n);
    p.Unmount = new QPushButton("Unmount", p.TabSheet);
    p.Unmount->setObjectName("Unmount" + n);
    // Unmount stays disabled until a mount succeeds; MountClick enables it and UnmountClick
    // disables it again.
    p.Unmount->setEnabled(false);
    pathRow->addWidget(p.Disk_filename, 1);
    pathRow->addWidget(p.BrowseBtn);
    layout->addLayout(pathRow);

    auto* middle = new QHBoxLayout();
    auto* type = new QGroupBox("Mount type", p.TabSheet);
    auto* typeLayout = new QVBoxLayout(type);
    p.MountOption_D64 = new QRadioButton("D64 File", type);
    p.MountOption_D64->setObjectName("MountOption" + n + "_D64");
    p.MountOption_D64->setChecked(true);
    p.MountOption_Dir = new QRadioButton("Directory", type);
    p.MountOption_Dir->setObjectName("MountOption" + n + "_Dir");
    typeLayout->addWidget(p.MountOption_D64);
    typeLayout->addWidget(p.MountOption_Dir);
    middle->addWidget(type);

    auto* info = new QGroupBox("File and disk information", p.TabSheet);
    info->setObjectName("GroupBox_" + n);
    auto* infoLayout = new QGridLayout(info);
    // Each label over its value, so the group is no wider than the disc name panel.
    infoLayout->addWidget(new QLabel("Current status:", info), 0, 0);
    p.Status = new QLabel("Not mounted", info);
    p.Status->setObjectName("Status" + n);
    p.Status->setWordWrap(true);
    infoLayout->addWidget(p.Status, 1, 0);
    infoLayout->addWidget(new QLabel("Disc name:", info), 2, 0);
    p.DiscName = new QLabel(info);
    p.DiscName->setObjectName("DiscName" + n);
    p.DiscNamePanel = new QWidget(info);
    p.DiscNamePanel->setObjectName("DiscNamePanel" + n);
    infoLayout->addWidget(p.DiscNamePanel, 3, 0);
    middle->addWidget(info, 1);

    auto* mountButtons = new QVBoxLayout();
    mountButtons->addWidget(p.Mount);
    mountButtons->addWidget(p.Unmount);
    mountButtons->addStretch(1);
    middle->addLayout(mountButtons);
    layout->addLayout(middle);

    p.Dev_GroupBox = new QGroupBox("File list", p.TabSheet);
    p.Dev_GroupBox->setObjectName("Dev" + n + "_GroupBox");
    auto* listLayout = new QHBoxLayout(p.Dev_GroupBox);
    p.ListHolder = new QWidget(p.Dev_GroupBox);
    p.ListHolder->setObjectName("ListHolder" + n);
    p.ListHolder->setMinimumWidth(320);
    listLayout->addWidget(p.ListHolder, 1);
    p.ScrollBar = new QScrollBar(Qt::Vertical, p.Dev_GroupBox);
    p.ScrollBar->setObjectName("ScrollBar" + n);
    // These steps stand until the list first needs a bar; UpdateListScrollBar then sets the page
    // step to the holder's height.
    p.ScrollBar->setSingleStep(8);
    p.ScrollBar->setPageStep(24);
    // The bar shows only when the list is taller than its holder.
    p.ScrollBar->hide();
    listLayout->addWidget(p.ScrollBar);
    layout->addWidget(p.Dev_GroupBox, 1);

    auto* loadRow = new QHBoxLayout();
    p.LoadFile = new QPushButton("Load file", p.TabSheet);
    p.LoadFile->setObjectName("LoadFile" + n);
    p.LoadFileTo = new QPushButton("Load file to...", p.TabSheet);
    p.LoadFileTo->setObjectName("LoadFileTo" + n);
    p.LoadFileAs = new QPushButton("Load file as...", p.TabSheet);
    p.LoadFileAs->setObjectName("LoadFileAs" + n);
    p.EditDirectory = new QPushButton("Edit directory", p.TabSheet);
    p.EditDirectory->setObjectName("EditDirectory" + n);
    for (QPushButton* b : {p.LoadFile, p.LoadFileTo, p.LoadFileAs, p.EditDirectory}) {
        b->setEnabled(false);
        // Without auto-default, a focused button does not take over Return from Close.
        b->setAutoDefault(false);
        loadRow->addWidget(b);
    }
    for (QPushButton* b : {p.BrowseBtn, p.Mount, p.Unmount})
        b->setAutoDefault(false);
    layout->addLayout(loadRow);

    // The list stays hidden until a mount succeeds, so an empty drive shows no stale rows.
    p.DirListView = std::make_unique<TextViewBox>(m, 40, 1, 1);
    p.DirListView->SetParent(p.ListHolder);
    p.DirListView->PaintBox()->setObjectName("DirListView" + n);
    p.DirListView->PaintBox()->hide();
    p.DirListView->OnMouseDown = [this, page](TextViewBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int, int,
                                              int row) { ListSelect(page, row); };
    // Setting handled keeps the wheel event from also reaching the parent widgets.
    p.DirListView->OnWheelDown = [this, page](TextViewBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        ListScroll(page, RowHeight);
        handled = true;
    };
    p.DirListView->OnWheelUp = [this, page](TextViewBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        ListScroll(page, -RowHeight);
        handled = true;
    };
    // The list keeps Up and Down; every other key goes on to the dialog (Esc, Return).
    p.DirListView->PaintBox()->OnKeyDown = [this, page](TFocusPaintBox*, QKeyEvent* e) {
        const std::optional<ui::KeyStroke> stroke = ui::TranslateKeyPress(*e);
        // Up gives -1 and Down gives 1; a key that cannot be translated, or any other key, gives
        // 0.
        const int delta = !stroke ? 0 : stroke->Key == vk::Up ? -1 : stroke->Key == vk::Down ? 1 : 0;
        if (delta == 0) {
            // An ignored event passes on to the parent, so the dialog still gets Esc and Return.
            e->ignore();
            return;
        }
        TDrivePage& d = Pages[size_t(page)];
        // The view is scrolled and repainted only when the selection actually moved, for example
        // not past either end of the list.
        if (MoveDirectorySelection(*d.DirListView, Drive(page), delta)) {
            KeepCurrentRowInView(page);
            d.DirListView->Paint();
        }
    };

    p.DiskNameView = std::make_unique<TextViewBox>(m, 24, 1, 1);
    p.DiskNameView->SetParent(p.DiscNamePanel);
    p.DiskNameView->PaintBox()->setObjectName("DiskNameView" + n);
    p.DiskNameView->SetColors(16, 17);
    // The panel is fixed to one text line of the view, which sets the size of the info group
    // around it.
    p.DiscNamePanel->setFixedSize(TextLineWidth(*p.DiskNameView), TextLineHeight(*p.DiskNameView));

    // Each lambda captures its page, so one set of handlers serves all four pages.
    connect(p.BrowseBtn, &QPushButton::clicked, this, [this, page] { BrowseBtn_Click(page); });
    connect(p.Mount, &QPushButton::clicked, this, [this, page] { MountClick(page); });
    connect(p.Unmount, &QPushButton::clicked, this, [this, page] { UnmountClick(page); });
    connect(p.MountOption_D64, &QRadioButton::clicked, this, [this, page] { MountOption_D64Click(page); });
    connect(p.MountOption_Dir, &QRadioButton::clicked, this, [this, page] { MountOption_DirClick(page); });
    connect(p.LoadFile, &QPushButton::clicked, this, [this, page] { LoadFileClick(page); });
    connect(p.LoadFileAs, &QPushButton::clicked, this, [this, page] { LoadFileAsClick(page); });
    connect(p.EditDirectory, &QPushButton::clicked, this, [this, page] { EditDirectoryClick(page); });
    connect(p.ScrollBar, &QScrollBar::valueChanged, this, [this, page](int value) { ScrollBarScroll(page, value); });
}

void TMountDiskDlg::MountClick(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    MountDiskContainer& drive = Drive(page);
    // If neither option is checked, the type is MountNone and MountDrive decides what that means.
    const int32_t type = p.MountOption_D64->isChecked()   ? MountDiskContainer::MountImage
                         : p.MountOption_Dir->isChecked() ? MountDiskContainer::MountFolder
                                                          : MountDiskContainer::MountNone;
    // An empty path returns before anything is unmounted, so an existing mount stays.
    if (p.Disk_filename->text().isEmpty())
        return;
    // Unmounting through the page handler also resets the page's controls before the new mount.
    if (drive.IsMounted())
        UnmountClick(page);
    const MountOutcome out = MountDrive(drive, type, LocalName(p.Disk_filename->text()));
    Show(this, out.Messages);
    p.Status->setText(QString::fromStdString(out.Status));
    if (out.Mounted) {
        p.Unmount->setEnabled(true);
        // ShowDriveContents keeps the old scroll offset, so a new disk has to be reset to the top
        // before it runs.
        p.DirListView->ScrollY = 0; // a new list starts at its top
        ShowDriveContents(page);
        p.DirListView->PaintBox()->show();
        for (QPushButton* b : {p.LoadFile, p.LoadFileTo, p.LoadFileAs})
            b->setEnabled(true);
        p.DirListView->Paint();
    }
    // Only a writable image that is mounted has a directory to edit.
    p.EditDirectory->setEnabled(out.Mounted && type == MountDiskContainer::MountImage && !drive.IsReadOnly());
}

// Redraws each mounted drive's page whenever the dialog appears, because the drives may have
// changed while it was hidden.
void TMountDiskDlg::showEvent(QShowEvent* e)
{
    ui::TModalDialog::showEvent(e);
    for (int page = 0; page < DiskDrives::Count; ++page)
        if (Drive(page).IsMounted())
            ShowDriveContents(page);
}

void TMountDiskDlg::ShowDriveContents(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    MountDiskContainer& drive = Drive(page);
    PrintDiskNameLine(*p.DiskNameView, drive);
    p.DiskNameView->Paint();
    // The offset is read before the rows are printed again and then put back, clamped to the new
    // length.
    const int32_t scroll = p.DirListView->ScrollY;
    PrintDirectoryRows(*p.DirListView, drive);
    const int32_t current = drive.GetCurrent();
    // A current entry of -1, or an index past the printed rows, inverts no line.
    if (current >= 0 && uint32_t(current) < p.DirListView->GetRows())
        p.DirListView->InvertLine(uint32_t(current));
    // The list stays where it was scrolled to, as far as it still reaches.
    p.DirListView->ScrollY =
        std::clamp(scroll, 0, std::max(0, int(p.DirListView->GetRows()) * RowHeight - p.ListHolder->height()));
    // The bar is updated after ScrollY is final, so its value matches the clamped offset.
    UpdateListScrollBar(page);
    p.DirListView->Paint();
}

void TMountDiskDlg::UnmountClick(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    // The path text and the chosen option are kept, so Mount can attach the same target again.
    Drive(page).Unmount();
    p.Status->setText("Not mounted");
    p.Unmount->setEnabled(false);
    p.DirListView->PaintBox()->hide();
    p.ScrollBar->hide();
    p.DiskNameView->Clear();
    p.DiskNameView->Paint();
    for (QPushButton* b : {p.LoadFile, p.LoadFileTo, p.LoadFileAs, p.EditDirectory})
        b->setEnabled(false);
}

void TMountDiskDlg::MountOption_D64Click(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    p.Disk_filename->clear();
    // Edit directory becomes visible but stays disabled until MountClick finds a writable image.
    p.EditDirectory->setEnabled(false);
    p.EditDirectory->setVisible(true);
    UnmountClick(page);
}

void TMountDiskDlg::MountOption_DirClick(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    p.Disk_filename->clear();
    // A folder has no directory to edit, so the button is hidden, not only disabled.
    p.EditDirectory->setVisible(false);
    UnmountClick(page);
}

void TMountDiskDlg::BrowseBtn_Click(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    // The kind of chooser follows the option that is checked. An empty answer means it was
    // cancelled, and nothing changes.
    if (p.MountOption_Dir->isChecked()) {
        const QString folder = ui::seam().FolderName(this, QString(), p.Disk_filename->text());
        if (folder.isEmpty())
            return;
        // The choice is checked before the unmount, so a bad pick leaves the current mount in
        // place.
        if (!QFileInfo(folder).isDir()) {
            ui::ShowMessage(this, "Error", "Directory not found!", ui::MsgIcon::Error);
            return;
        }
        UnmountClick(page);
        p.Disk_filename->setText(folder);
    } else {
        const QString file = ui::seam().OpenFileName(this, "Mount D64-file", p.Disk_filename->text(),
                                                     "D64 file (*.d64);;All files (*)");
        if (file.isEmpty())
            return;
        if (!QFileInfo::exists(file)) {
            ui::ShowMessage(this, "Error", "Couldn't open file!", ui::MsgIcon::Error);
            return;
        }
        UnmountClick(page);
        p.Disk_filename->setText(file);
    }
    MountClick(page);
}

void TMountDiskDlg::ListSelect(int page, int row)
{
    TDrivePage& p = Pages[size_t(page)];
    // The row comes from the mouse event; the list is repainted only if SelectDirectoryRow reports
    // that the selection changed.
    if (SelectDirectoryRow(*p.DirListView, Drive(page), row))
        p.DirListView->Paint();
}

void TMountDiskDlg::UpdateListScrollBar(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    // While Updating is set, valueChanged from setRange or setValue is ignored by ScrollBarScroll,
    // so ScrollY is not overwritten during the update.
    p.Updating = true;
    const int total = int(p.DirListView->GetRows()) * RowHeight;
    const int height = p.ListHolder->height();
    // Example: 30 rows are 240 pixels; with a holder of 160, the range is 0 to 80 and one page is
    // 160.
    if (total > height) {
        p.ScrollBar->setRange(0, total - height);
        p.ScrollBar->setPageStep(height);
        p.ScrollBar->setValue(p.DirListView->ScrollY);
        p.ScrollBar->show();
    } else {
        p.ScrollBar->hide();
        p.DirListView->ScrollY = 0;
    }
    p.Updating = false;
}

void TMountDiskDlg::ScrollBarScroll(int page, int position)
{
    TDrivePage& p = Pages[size_t(page)];
    // Ignores the values the bar sends while UpdateListScrollBar adjusts it.
    if (p.Updating)
        return;
    const int limit = std::max(0, int(p.DirListView->GetRows()) * RowHeight - p.ListHolder->height());
    p.DirListView->ScrollY = std::clamp(position, 0, limit);
    // The list is painted again, and then its paint box is invalidated so that it is redrawn on
    // screen.
    p.DirListView->Paint();
    p.DirListView->PaintBox()->Invalidate();
}

void TMountDiskDlg::KeepCurrentRowInView(int page)
{
    TDrivePage& p = Pages[size_t(page)];
    // With no bar showing, the whole list already fits and ScrollY stays 0.
    if (!p.ScrollBar->isVisible())
        return;
    // Example: entry 12 starts at 96. With a holder of 80 and a scroll of 0, its bottom at 104
    // passes 80, so the scroll becomes 24. A current of -1 gives -8, which the bar clamps to 0.
    const int top = Drive(page).GetCurrent() * RowHeight;
    const int height = p.ListHolder->height();
    int scroll = p.DirListView->ScrollY;
    if (top < scroll)
        scroll = top;
    else if (top + RowHeight > scroll + height)
        scroll = top + RowHeight - height;
    p.ScrollBar->setValue(scroll); // runs ScrollBarScroll, limited to the range
}

void TMountDiskDlg::ListScroll(int page, int delta)
{
    TDrivePage& p = Pages[size_t(page)];
    // A list that fits has no bar, so the wheel does nothing.
    if (!p.ScrollBar->isVisible())
        return;
    p.ScrollBar->setValue(p.ScrollBar->value() + delta); // runs ScrollBarScroll, limited to the range
}

void TMountDiskDlg::LoadFileClick(int page)
{
    const LoadOutcome out = LoadCurrentFile(m, Drive(page));
    // Every view shows the new bytes before the box tells about them.
    if (out.Bytes > 0)
        ui::RefreshMachineViews();
    Show(this, out.Messages);
}

void TMountDiskDlg::LoadFileAsClick(int page)
{
    // Cancelling the format dialog loads nothing.
    if (ui::seam().ShowModal(loadAs_) != QDialog::Accepted)
        return;
    const LoadOutcome out = LoadCurrentFileAs(m, Drive(page), GetLoadFileAsFormat());
    // The main view learns the mode of the load before any message box appears.
    mainView_.MachineLoaded(out.Mode);
    Show(this, out.Messages);
}

void TMountDiskDlg::EditDirectoryClick(int page)
{
    MountDiskContainer& drive = Drive(page);
    // Only a mounted image has a directory for the editor; a folder or an empty drive returns at
    // once.
    if (!drive.IsMounted() || drive.GetMountType() != MountDiskContainer::MountImage)
        return;
    // The editor gets this drive before it is shown modally.
    directory_.SetDisk(&drive);
    ui::seam().ShowModal(directory_);
}
