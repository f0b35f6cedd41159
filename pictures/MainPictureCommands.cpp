// The main window's file commands: projects, .prg files and memory ranges, Koala, Doodle and raw
// pictures, and the "C64 Image formats" submenu.
#include "main/main.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "ui/Seam.h"
#include "machine/HostFile.h"
#include "pictures/ExecutableExport.h"
#include "pictures/FileIO.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureFiles.h"

using namespace pixlor;
using pixlor::ui::seam;

namespace {

constexpr char ProjectFilter[] = "Pixlor-Projects|*.PXP|All Files|*.*";
constexpr char NoPictureData[] = "No picture data in file!";

// No loader reads further than this into a file (a .prg fills at most all 64 KiB).
constexpr size_t PictureReadLimit = 2 + 65536;

std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString Hex4(uint32_t v) { return QString("%1").arg(v, 4, 16, QChar('0')); }

void ShowError(TMainWnd& w, const QString& text) { ui::ShowMessage(&w, "Error", text, ui::MsgIcon::Error); }

QString QtFilter(const QString& filter) { return QString::fromStdString(DialogFilter(filter.toStdString())); }

// Runs an open dialog; empty when cancelled.
QString RunOpen(TMainWnd& w, TMainWnd::TFileDia& dia)
{
    const QString name = seam().OpenFileName(&w, QString(), dia.FileName, QtFilter(dia.Filter));
    if (!name.isEmpty())
        dia.FileName = name;
    return name;
}

// Runs a save dialog and gives the name to write: with its extension replaced by ext, or, when
// forceExt is false, with ext appended only when it has none. The dialog offers that name next
// time. When the name changed and names an existing file, the user is asked again, since the
// dialog's own question was about the other name. Empty when cancelled.
QString ChooseSaveName(TMainWnd& w, TMainWnd::TFileDia& dia, const char* ext, bool forceExt)
{
    const QString chosen = seam().SaveFileName(&w, QString(), dia.FileName, QtFilter(dia.Filter));
    if (chosen.isEmpty())
        return {};
    const std::string local = LocalName(chosen);
    const std::string final = forceExt ? ReplaceExtension(local, ext) : (HasExtension(local) ? local : local + ext);
    const QString name = QFile::decodeName(QByteArray::fromStdString(final));
    dia.FileName = name;
    if (name != chosen && QFileInfo::exists(name) &&
        !ui::AskYesNo(&w, "Question",
                      QDir::toNativeSeparators(name) + " already exists.\nDo you want to replace it?"))
        return {};
    return name;
}

bool SaveBytes(TMainWnd& w, const QString& name, const std::vector<uint8_t>& bytes)
{
    switch (WriteFileAtomic(LocalName(name), bytes)) {
    case WriteResult::Ok: return true;
    case WriteResult::OpenFailed: ShowError(w, "Couldn't open file for writing!"); break;
    case WriteResult::WriteFailed: ShowError(w, "Couldn't write file!"); break;
    }
    return false;
}

bool ReadChosen(TMainWnd& w, const QString& name, size_t limit, std::vector<uint8_t>& bytes)
{
    if (ReadFileHead(LocalName(name), limit, bytes))
        return true;
    ShowError(w, "Couldn't open file!");
    return false;
}

// Runs the open dialog and reads the chosen file; false when cancelled or unreadable (told).
bool OpenAndRead(TMainWnd& w, TMainWnd::TFileDia& dia, size_t limit, std::vector<uint8_t>& bytes)
{
    const QString name = RunOpen(w, dia);
    return !name.isEmpty() && ReadChosen(w, name, limit, bytes);
}

// Everything that shows memory or registers is brought up to date once after a load; the mode
// box shows the mode a loader chose (-1: none).
void AfterLoad(TMainWnd& w, int mode = -1) { w.MachineLoaded(mode); }

// Loads a picture file (2-byte load address, then the picture data) as format id.
void LoadPictureFile(TMainWnd& w, const QString& name, int id)
{
    std::vector<uint8_t> bytes;
    if (!ReadChosen(w, name, PictureReadLimit, bytes))
        return;
    const size_t skip = std::min<size_t>(2, bytes.size());
    const PictureLoad loaded = LoadC64Picture(w.m, bytes.data() + skip, id, bytes.size() - skip);
    AfterLoad(w, loaded.Mode);
    if (!loaded)
        ShowError(w, NoPictureData);
}

} // namespace

void TMainWnd::InstallPictureCommands()
{
    SaveDia.Filter = ProjectFilter;
    OpenDia.Filter = ProjectFilter;

    LoadImageFormatFromExt = LoadImageFormats->addAction("Load from file extention");
    LoadImageFormatFromExt->setObjectName("LoadImageFormatFromExt");
    connect(LoadImageFormatFromExt, &QAction::triggered, this, [this] { LoadImageFormatFromExtClick(); });
    LoadImageFormats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = LoadImageFormats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, a] { LoadImageFormatClick(a); });
    }

    const std::pair<QAction*, void (TMainWnd::*)()> items[] = {
        {project1, &TMainWnd::project1Click},       {memory1, &TMainWnd::memory1Click},
        {Koalaimage1, &TMainWnd::Koalaimage1Click}, {RawImage1, &TMainWnd::RawImage1Click},
        {saveproject, &TMainWnd::saveprojectClick}, {savecolor, &TMainWnd::savecolorClick},
        {savevideo, &TMainWnd::savevideoClick},     {savebmp, &TMainWnd::savebmpClick},
        {SaveKoala, &TMainWnd::SaveKoalaClick},     {SaveDoodle, &TMainWnd::SaveDoodleClick},
        {savechars, &TMainWnd::savecharsClick},     {Executableprg1, &TMainWnd::Executableprg1Click},
    };
    for (auto [action, click] : items) {
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [this, click = click] { (this->*click)(); });
    }
}

// Projects.

void TMainWnd::saveprojectClick()
{
    const QString name = ChooseSaveName(*this, SaveDia, ".PXP", false);
    if (!name.isEmpty())
        SaveBytes(*this, name, WriteProject(m));
}

void TMainWnd::project1Click()
{
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(*this, OpenDia, ProjectFileSize, bytes))
        return;
    switch (ReadProject(m, bytes.data(), bytes.size())) {
    case ProjectResult::Ok: AfterLoad(*this); break;
    case ProjectResult::BadMagic: ShowError(*this, "Unknown file format (Not a Pixlor project)!"); break;
    case ProjectResult::BadVersion: ShowError(*this, "Unknown project version!"); break;
    case ProjectResult::Damaged: ShowError(*this, "Damaged project file!"); break;
    }
}

// .prg files and memory ranges.

void TMainWnd::memory1Click()
{
    OpenDia2.Filter = "PRG-Files (*.prg)|*.prg|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(*this, OpenDia2, PictureReadLimit, bytes))
        return;
    const PrgLoad r = LoadPrg(m, bytes.data(), bytes.size());
    if (!r.Ok) {
        ShowError(*this, "Not a .prg file (no load address)!");
        return;
    }
    ui::ShowMessage(this, "Success!",
                    "$" + Hex4(r.Count) + " bytes read from $" + Hex4(r.Start) + " to $" + Hex4(r.Start + r.Count));
    AfterLoad(*this);
}

void TMainWnd::SaveMemoryRange(uint32_t start, uint32_t length)
{
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(*this, SaveDia2, ".PRG", true);
    if (name.isEmpty())
        return;
    const std::vector<uint8_t> bytes = MakePrg(m, start, length);
    if (!SaveBytes(*this, name, bytes))
        return;
    const uint32_t n = uint32_t(bytes.size() - 2);
    ui::ShowMessage(this, "Success!", "$" + Hex4(n) + " bytes saved from $" + Hex4(start) + " to $" + Hex4(start + n));
}

void TMainWnd::savecolorClick() { SaveMemoryRange(ColorRamAddr, 1000); }
void TMainWnd::savevideoClick() { SaveMemoryRange(ScreenAddr(m), 1000); }
void TMainWnd::savebmpClick() { SaveMemoryRange(BitmapAddr(m), 8192); }
// Always the RAM under the character set, also where the VIC-II sees the character ROM.
void TMainWnd::savecharsClick() { SaveMemoryRange(CharsetAddr(m), 2048); }

// Koala, Doodle and raw pictures.

void TMainWnd::Koalaimage1Click()
{
    OpenDia2.Filter = "Koala image (*.koa)|*.koa|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(*this, OpenDia2, PictureReadLimit, bytes))
        return;
    if (bytes.size() <= 2) {
        ShowError(*this, NoPictureData);
        return;
    }
    AfterLoad(*this, LoadC64Picture(m, bytes.data() + 2, 0, bytes.size() - 2).Mode);
    ui::ShowMessage(this, "Koala image", "Image loaded");
}

void TMainWnd::RawImage1Click()
{
    OpenDia2.Filter = "RAW image (*.raw)|*.raw|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(*this, OpenDia2, 64000, bytes))
        return;
    const PictureLoad loaded = LoadRawPicture(m, bytes.data(), bytes.size());
    if (!loaded && loaded.Mode < 0) {
        ShowError(*this, NoPictureData);
        return;
    }
    AfterLoad(*this, loaded.Mode);
    if (!loaded) {
        ShowError(*this, NoPictureData);
        return;
    }
    ui::ShowMessage(this, "RAW image", "Image loaded");
}

// Neither save looks at the graphics mode: they write what lies at the current addresses.
void TMainWnd::SaveKoalaClick()
{
    SaveDia2.Filter = "Koala image (*.koa)|*.koa|All Files|*.*";
    const QString name = ChooseSaveName(*this, SaveDia2, ".koa", true);
    if (!name.isEmpty())
        SaveBytes(*this, name, MakeKoalaFile(m));
}

void TMainWnd::SaveDoodleClick()
{
    SaveDia2.Filter = "Doodle (*.dd)|*.dd|All Files|*.*";
    const QString name = ChooseSaveName(*this, SaveDia2, ".dd", true);
    if (!name.isEmpty())
        SaveBytes(*this, name, MakeDoodleFile(m));
}

// The executable export.

void TMainWnd::Executableprg1Click() { ExportExecutable(ProgramDir()); }

void TMainWnd::ExportExecutable(const QString& programDir)
{
    std::vector<uint8_t> viewer;
    if (!ReadFileHead(LocalName(programDir + "/" + ViewerFileName), ViewerMaxSize, viewer)) {
        ShowError(*this, "Pixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.");
        return;
    }
    // The mode chosen in the box, not one read back from the registers.
    const int mode = GfxMode->currentIndex();
    if (!ExecutableModeSupported(mode)) {
        ui::ShowMessage(this, "Sorry", "Text modes can not yet be saved as executables\nPlease wait for next release...");
        return;
    }
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(*this, SaveDia2, ".prg", true);
    if (name.isEmpty() || !SaveBytes(*this, name, MakeExecutable(m, viewer, mode)) || !RunExomizer)
        return;

    // The cruncher packs the saved file in place; we do not wait for it.
    const QString cruncher = QString::fromStdString(ExomizerPath);
    const QString unpacked = ")\nUnpacked file saved as " + name;
    const QFileInfo program(cruncher);
    if (!program.isFile()) {
        ui::ShowMessage(this, "Exomizer error", "Unable to fild exomizer! (Path: " + cruncher + unpacked,
                        ui::MsgIcon::Error);
        return;
    }
    QStringList arguments;
    // An absolute name, so that it can never read as an option.
    for (const std::string& a : CruncherArguments(LocalName(QFileInfo(name).absoluteFilePath())))
        arguments << QFile::decodeName(QByteArray::fromStdString(a));
    // The file checked above, never one of the same name found on the search path.
    if (!seam().LaunchProgram(program.absoluteFilePath(), arguments, QString(), false, nullptr)) {
        // The code the user is shown: 5 when the file may not be run, else 0 (not started).
        const int code = program.isExecutable() ? 0 : 5;
        ui::ShowMessage(this, "Exomizer error", "Unable to run exomizer! (Error: " + QString::number(code) + unpacked,
                        ui::MsgIcon::Error);
    }
}

// The "C64 Image formats" submenu.

void TMainWnd::LoadImageFormatClick(QAction* item)
{
    const int row = item->data().toInt();
    const int id = int(GetImageFormatId(row));
    OpenDia2.Filter = QString("All '") + GetImageFormatName(row) + "' formats|" + GetImageFormatExtensions(row) + "|" +
                      GetImageFormatFilter(row) + "|All files (*.*)|*.*";
    const QString name = RunOpen(*this, OpenDia2);
    if (!name.isEmpty())
        LoadPictureFile(*this, name, id);
}

void TMainWnd::LoadImageFormatFromExtClick()
{
    QString extensions, filters;
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        extensions += QString(i ? ";" : "") + GetImageFormatExtensions(i);
        filters += QString(i ? "|" : "") + GetImageFormatFilter(i);
    }
    OpenDia2.Filter = "All image formats|" + extensions + "|" + filters;
    const QString name = RunOpen(*this, OpenDia2);
    if (name.isEmpty())
        return;
    const int id = FindImageFormatByExtension(LowerExtension(LocalName(name)));
    if (id < 0) {
        ShowError(*this, "Couldn't determine file format!");
        return;
    }
    LoadPictureFile(*this, name, id);
}
