// The main window's file commands: projects, .prg files and memory ranges, Koala, Doodle and raw
// pictures, and the "C64 Image formats" submenu.
#include "pictures/PictureCommands.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "main/main.h"
#include "ui/Seam.h"
#include "machine/HostFile.h"
#include "pictures/ExecutableExport.h"
#include "pictures/FileIO.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureFiles.h"

using namespace pixlor;
using pixlor::ui::seam;
using TFileDia = TPictureCommands::TFileDia;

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
QString RunOpen(TMainWnd& w, TFileDia& dia)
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
QString ChooseSaveName(TMainWnd& w, TFileDia& dia, const char* ext, bool forceExt)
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
bool OpenAndRead(TMainWnd& w, TFileDia& dia, size_t limit, std::vector<uint8_t>& bytes)
{
    const QString name = RunOpen(w, dia);
    return !name.isEmpty() && ReadChosen(w, name, limit, bytes);
}

// Everything that shows memory or registers is brought up to date once after a load; the mode
// box shows the mode a loader chose (-1: none).
void AfterLoad(TMainWnd& w, int mode = -1) { w.MachineLoaded(mode); }

} // namespace

void TPictureDeleter::operator()(TPictureCommands* p) const { delete p; }

void TMainWnd::InstallPictureCommands()
{
    Pictures.reset(new TPictureCommands(*this));
    Pictures->Install();
}

void TMainWnd::project1Click() { Pictures->LoadProject(); }
void TMainWnd::saveprojectClick() { Pictures->SaveProject(); }
void TMainWnd::memory1Click() { Pictures->LoadMemory(); }
void TMainWnd::savecolorClick() { Pictures->SaveMemoryRange(ColorRamAddr, 1000); }
void TMainWnd::savevideoClick() { Pictures->SaveMemoryRange(ScreenAddr(m), 1000); }
void TMainWnd::savebmpClick() { Pictures->SaveMemoryRange(BitmapAddr(m), 8192); }
// Always the RAM under the character set, also where the VIC-II sees the character ROM.
void TMainWnd::savecharsClick() { Pictures->SaveMemoryRange(CharsetAddr(m), 2048); }
void TMainWnd::Koalaimage1Click() { Pictures->LoadKoala(); }
void TMainWnd::RawImage1Click() { Pictures->LoadRaw(); }
void TMainWnd::SaveKoalaClick() { Pictures->SaveKoala(); }
void TMainWnd::SaveDoodleClick() { Pictures->SaveDoodle(); }
void TMainWnd::Executableprg1Click() { Pictures->ExportExecutable(ProgramDir()); }
void TMainWnd::LoadImageFormatClick(QAction* item) { Pictures->LoadImageFormat(item); }
void TMainWnd::LoadImageFormatFromExtClick() { Pictures->LoadImageFormatFromExt(); }

void TPictureCommands::Install()
{
    SaveDia.Filter = ProjectFilter;
    OpenDia.Filter = ProjectFilter;

    TMainWnd& w = w_;
    w.LoadImageFormatFromExt = w.LoadImageFormats->addAction("Load from file extention");
    w.LoadImageFormatFromExt->setObjectName("LoadImageFormatFromExt");
    QObject::connect(w.LoadImageFormatFromExt, &QAction::triggered, &w, [&w] { w.LoadImageFormatFromExtClick(); });
    w.LoadImageFormats->addSeparator()->setObjectName("LoadImageMenuSeparator1");
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        QAction* a = w.LoadImageFormats->addAction(QString::fromLatin1(GetImageFormatName(i)));
        a->setObjectName(QString("ImageFormat%1").arg(i));
        a->setData(i);
        QObject::connect(a, &QAction::triggered, &w, [&w, a] { w.LoadImageFormatClick(a); });
    }

    const std::pair<QAction*, void (TMainWnd::*)()> items[] = {
        {w.project1, &TMainWnd::project1Click},       {w.memory1, &TMainWnd::memory1Click},
        {w.Koalaimage1, &TMainWnd::Koalaimage1Click}, {w.RawImage1, &TMainWnd::RawImage1Click},
        {w.saveproject, &TMainWnd::saveprojectClick}, {w.savecolor, &TMainWnd::savecolorClick},
        {w.savevideo, &TMainWnd::savevideoClick},     {w.savebmp, &TMainWnd::savebmpClick},
        {w.SaveKoala, &TMainWnd::SaveKoalaClick},     {w.SaveDoodle, &TMainWnd::SaveDoodleClick},
        {w.savechars, &TMainWnd::savecharsClick},     {w.Executableprg1, &TMainWnd::Executableprg1Click},
    };
    for (auto [action, click] : items) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &w, [&w, click = click] { (w.*click)(); });
    }
}

// Projects.

void TPictureCommands::SaveProject()
{
    const QString name = ChooseSaveName(w_, SaveDia, ".PXP", false);
    if (!name.isEmpty())
        SaveBytes(w_, name, WriteProject(w_.m));
}

void TPictureCommands::LoadProject()
{
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(w_, OpenDia, ProjectFileSize, bytes))
        return;
    switch (ReadProject(w_.m, bytes.data(), bytes.size())) {
    case ProjectResult::Ok: AfterLoad(w_); break;
    case ProjectResult::BadMagic: ShowError(w_, "Unknown file format (Not a Pixlor project)!"); break;
    case ProjectResult::BadVersion: ShowError(w_, "Unknown project version!"); break;
    case ProjectResult::Damaged: ShowError(w_, "Damaged project file!"); break;
    }
}

// .prg files and memory ranges.

void TPictureCommands::LoadMemory()
{
    OpenDia2.Filter = "PRG-Files (*.prg)|*.prg|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(w_, OpenDia2, PictureReadLimit, bytes))
        return;
    const PrgLoad r = LoadPrg(w_.m, bytes.data(), bytes.size());
    if (!r.Ok) {
        ShowError(w_, "Not a .prg file (no load address)!");
        return;
    }
    ui::ShowMessage(&w_, "Success!",
                    "$" + Hex4(r.Count) + " bytes read from $" + Hex4(r.Start) + " to $" + Hex4(r.Start + r.Count));
    AfterLoad(w_);
}

void TPictureCommands::SaveMemoryRange(uint32_t start, uint32_t length)
{
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(w_, SaveDia2, ".PRG", true);
    if (name.isEmpty())
        return;
    const std::vector<uint8_t> bytes = MakePrg(w_.m, start, length);
    if (!SaveBytes(w_, name, bytes))
        return;
    const uint32_t n = uint32_t(bytes.size() - 2);
    ui::ShowMessage(&w_, "Success!", "$" + Hex4(n) + " bytes saved from $" + Hex4(start) + " to $" + Hex4(start + n));
}

// Koala, Doodle and raw pictures.

void TPictureCommands::LoadKoala()
{
    OpenDia2.Filter = "Koala image (*.koa)|*.koa|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(w_, OpenDia2, PictureReadLimit, bytes))
        return;
    if (bytes.size() <= 2) {
        ShowError(w_, NoPictureData);
        return;
    }
    AfterLoad(w_, LoadC64Picture(w_.m, bytes.data() + 2, 0, bytes.size() - 2).Mode);
    ui::ShowMessage(&w_, "Koala image", "Image loaded");
}

void TPictureCommands::LoadRaw()
{
    OpenDia2.Filter = "RAW image (*.raw)|*.raw|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(w_, OpenDia2, 64000, bytes))
        return;
    const PictureLoad loaded = LoadRawPicture(w_.m, bytes.data(), bytes.size());
    if (!loaded && loaded.Mode < 0) {
        ShowError(w_, NoPictureData);
        return;
    }
    AfterLoad(w_, loaded.Mode);
    if (!loaded) {
        ShowError(w_, NoPictureData);
        return;
    }
    ui::ShowMessage(&w_, "RAW image", "Image loaded");
}

// Neither save looks at the graphics mode: they write what lies at the current addresses.
void TPictureCommands::SaveKoala()
{
    SaveDia2.Filter = "Koala image (*.koa)|*.koa|All Files|*.*";
    const QString name = ChooseSaveName(w_, SaveDia2, ".koa", true);
    if (!name.isEmpty())
        SaveBytes(w_, name, MakeKoalaFile(w_.m));
}

void TPictureCommands::SaveDoodle()
{
    SaveDia2.Filter = "Doodle (*.dd)|*.dd|All Files|*.*";
    const QString name = ChooseSaveName(w_, SaveDia2, ".dd", true);
    if (!name.isEmpty())
        SaveBytes(w_, name, MakeDoodleFile(w_.m));
}

// The executable export.

void TPictureCommands::ExportExecutable(const QString& programDir)
{
    std::vector<uint8_t> viewer;
    if (!ReadFileHead(LocalName(programDir + "/" + ViewerFileName), ViewerMaxSize, viewer)) {
        ShowError(w_, "Pixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.");
        return;
    }
    // The mode chosen in the box, not one read back from the registers.
    const int mode = w_.GfxMode->currentIndex();
    if (!ExecutableModeSupported(mode)) {
        ui::ShowMessage(&w_, "Sorry", "Text modes can not yet be saved as executables\nPlease wait for next release...");
        return;
    }
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(w_, SaveDia2, ".prg", true);
    if (name.isEmpty() || !SaveBytes(w_, name, MakeExecutable(w_.m, viewer, mode)) || !w_.Options.RunExomizer)
        return;

    // The cruncher packs the saved file in place; we do not wait for it.
    const QString cruncher = QString::fromStdString(w_.Options.ExomizerPath);
    const QString unpacked = ")\nUnpacked file saved as " + name;
    const QFileInfo program(cruncher);
    if (!program.isFile()) {
        ui::ShowMessage(&w_, "Exomizer error", "Unable to fild exomizer! (Path: " + cruncher + unpacked,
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
        ui::ShowMessage(&w_, "Exomizer error", "Unable to run exomizer! (Error: " + QString::number(code) + unpacked,
                        ui::MsgIcon::Error);
    }
}

// The "C64 Image formats" submenu.

void TPictureCommands::LoadPictureFile(const QString& name, int id)
{
    std::vector<uint8_t> bytes;
    if (!ReadChosen(w_, name, PictureReadLimit, bytes))
        return;
    const size_t skip = std::min<size_t>(2, bytes.size());
    const PictureLoad loaded = LoadC64Picture(w_.m, bytes.data() + skip, id, bytes.size() - skip);
    AfterLoad(w_, loaded.Mode);
    if (!loaded)
        ShowError(w_, NoPictureData);
}

void TPictureCommands::LoadImageFormat(QAction* item)
{
    const int row = item->data().toInt();
    const int id = int(GetImageFormatId(row));
    OpenDia2.Filter = QString("All '") + GetImageFormatName(row) + "' formats|" + GetImageFormatExtensions(row) + "|" +
                      GetImageFormatFilter(row) + "|All files (*.*)|*.*";
    const QString name = RunOpen(w_, OpenDia2);
    if (!name.isEmpty())
        LoadPictureFile(name, id);
}

void TPictureCommands::LoadImageFormatFromExt()
{
    QString extensions, filters;
    for (int i = 0; i < GetImageFormatCount(); ++i) {
        extensions += QString(i ? ";" : "") + GetImageFormatExtensions(i);
        filters += QString(i ? "|" : "") + GetImageFormatFilter(i);
    }
    OpenDia2.Filter = "All image formats|" + extensions + "|" + filters;
    const QString name = RunOpen(w_, OpenDia2);
    if (name.isEmpty())
        return;
    const int id = FindImageFormatByExtension(LowerExtension(LocalName(name)));
    if (id < 0) {
        ShowError(w_, "Couldn't determine file format!");
        return;
    }
    LoadPictureFile(name, id);
}
