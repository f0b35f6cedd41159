// The main window's file commands: projects, .prg files and memory ranges, Koala, Doodle and raw
// pictures, the "C64 Image formats" submenu and the PC picture import.
#include "pictures/PictureCommands.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <string>
#include <utility>

#include "ui/MainViewPort.h"
#include "ui/Seam.h"
#include "machine/HostFile.h"
#include "machine/MachineState.h"
#include "machine/NumberConvert.h"
#include "pictures/ExecutableExport.h"
#include "pictures/FileIO.h"
#include "pictures/ImageFormats.h"
#include "pictures/ImportDia.h"
#include "pictures/PictureFiles.h"

using namespace pixlor;
using pixlor::ui::seam;
using TFileDia = TPictureCommands::TFileDia;

namespace {

constexpr char ProjectFilter[] = "Pixlor-Projects|*.PXP|All Files|*.*";
// "Images|*.bmp;*.jpg;*.jpeg|All files|*.*"
constexpr char OpenDia3Filter[] = "Images (*.bmp *.jpg *.jpeg);;All files (*.*)";
constexpr char NoPictureData[] = "No picture data in file!";

// No loader reads further than this into a file (a .prg fills at most all 64 KiB).
constexpr size_t PictureReadLimit = 2 + 65536;

std::string LocalName(const QString& name) { return QFile::encodeName(name).toStdString(); }

void ShowError(QWidget& w, const QString& text) { ui::ShowMessage(&w, "Error", text, ui::MsgIcon::Error); }

QString QtFilter(const QString& filter) { return QString::fromStdString(DialogFilter(filter.toStdString())); }

// Runs an open dialog; empty when cancelled.
QString RunOpen(QWidget& w, TFileDia& dia)
{
    const QString name = seam().OpenFileName(&w, QString(), dia.FileName, QtFilter(dia.Filter));
    if (!name.isEmpty())
        dia.FileName = name;
    return name;
}

// Runs a save dialog and gives the name to write: with ext as its extension (one that reads ext
// in another case stays as typed), or, when forceExt is false, with ext appended only when it
// has none. The dialog offers that name next time. The dialog itself asks nothing before a file
// is replaced, since its question would be about the name typed: the user is asked here, once,
// about the file that will be written. Empty when cancelled or not to be replaced.
QString ChooseSaveName(QWidget& w, TFileDia& dia, const char* ext, bool forceExt)
{
    const QString chosen =
        seam().SaveFileName(&w, QString(), dia.FileName, QtFilter(dia.Filter), ui::ReplaceQuestion::DontAsk);
    if (chosen.isEmpty())
        return {};
    const std::string local = LocalName(chosen);
    const std::string final = forceExt ? ForceExtension(local, ext) : (HasExtension(local) ? local : local + ext);
    const QString name = QFile::decodeName(QByteArray::fromStdString(final));
    dia.FileName = name;
    if (QFileInfo(name).isFile() && !ui::AskReplace(&w, name))
        return {};
    return name;
}

bool SaveBytes(QWidget& w, const QString& name, const std::vector<uint8_t>& bytes)
{
    switch (WriteFileAtomic(LocalName(name), bytes)) {
    case WriteResult::Ok: return true;
    case WriteResult::OpenFailed: ShowError(w, "Couldn't open file for writing!"); break;
    case WriteResult::WriteFailed: ShowError(w, "Couldn't write file!"); break;
    }
    return false;
}

bool ReadChosen(QWidget& w, const QString& name, size_t limit, std::vector<uint8_t>& bytes)
{
    if (ReadFileHead(LocalName(name), limit, bytes))
        return true;
    ShowError(w, "Couldn't open file!");
    return false;
}

// Runs the open dialog and reads the chosen file; false when cancelled or unreadable (told).
bool OpenAndRead(QWidget& w, TFileDia& dia, size_t limit, std::vector<uint8_t>& bytes)
{
    const QString name = RunOpen(w, dia);
    return !name.isEmpty() && ReadChosen(w, name, limit, bytes);
}



} // namespace

TPictureCommands::TPictureCommands(QWidget& window, MachineState& m, MainViewPort& view, CruncherSource cruncher)
    : window_(window), m_(m), view_(view), cruncher_(std::move(cruncher))
{
    SaveDia.Filter = ProjectFilter;
    OpenDia.Filter = ProjectFilter;
}

// Projects.

void TPictureCommands::SaveProject()
{
    const QString name = ChooseSaveName(window_, SaveDia, ".PXP", false);
    if (!name.isEmpty())
        SaveBytes(window_, name, WriteProject(m_));
}

void TPictureCommands::LoadProject()
{
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(window_, OpenDia, ProjectFileSize, bytes))
        return;
    switch (ReadProject(m_, bytes.data(), bytes.size())) {
    // The mode box shows the mode of the restored registers, which stay as the file has them.
    case ProjectResult::Ok: view_.MachineLoaded(GfxModeFromRegisters(m_)); break;
    case ProjectResult::BadMagic: ShowError(window_, "Unknown file format (Not a Pixlor project)!"); break;
    case ProjectResult::BadVersion: ShowError(window_, "Unknown project version!"); break;
    case ProjectResult::Damaged: ShowError(window_, "Damaged project file!"); break;
    }
}

// .prg files and memory ranges.

void TPictureCommands::LoadMemory()
{
    OpenDia2.Filter = "PRG-Files (*.prg)|*.prg|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(window_, OpenDia2, PictureReadLimit, bytes))
        return;
    const PrgLoad r = LoadPrg(m_, bytes.data(), bytes.size());
    if (!r.Ok) {
        ShowError(window_, "Not a .prg file (no load address)!");
        return;
    }
    ui::ShowMessage(&window_, "Success!",
                    QString::fromStdString("$" + HexAtLeast(r.Count, 4, HexCase::Lower) + " bytes read from $" +
                                           HexAtLeast(r.Start, 4, HexCase::Lower) + " to $" +
                                           HexAtLeast(r.Start + r.Count, 4, HexCase::Lower)));
    view_.MachineLoaded(-1);
}

void TPictureCommands::SaveMemoryRange(uint32_t start, uint32_t length)
{
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(window_, SaveDia2, ".PRG", true);
    if (name.isEmpty())
        return;
    const std::vector<uint8_t> bytes = MakePrg(m_, start, length);
    if (!SaveBytes(window_, name, bytes))
        return;
    const uint32_t n = uint32_t(bytes.size() - 2);
    ui::ShowMessage(&window_, "Success!",
                    QString::fromStdString("$" + HexAtLeast(n, 4, HexCase::Lower) + " bytes saved from $" +
                                           HexAtLeast(start, 4, HexCase::Lower) + " to $" +
                                           HexAtLeast(start + n, 4, HexCase::Lower)));
}

// Koala, Doodle and raw pictures.

void TPictureCommands::LoadKoala()
{
    OpenDia2.Filter = "Koala image (*.koa)|*.koa|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(window_, OpenDia2, PictureReadLimit, bytes))
        return;
    if (bytes.size() <= 2) {
        ShowError(window_, NoPictureData);
        return;
    }
    view_.MachineLoaded(LoadC64Picture(m_, bytes.data() + 2, 0, bytes.size() - 2).Mode);
    ui::ShowMessage(&window_, "Koala image", "Image loaded");
}

void TPictureCommands::LoadRaw()
{
    OpenDia2.Filter = "RAW image (*.raw)|*.raw|All Files (*.*)|*.*";
    std::vector<uint8_t> bytes;
    if (!OpenAndRead(window_, OpenDia2, 64000, bytes))
        return;
    const PictureLoad loaded = LoadRawPicture(m_, bytes.data(), bytes.size());
    if (!loaded) {
        ShowError(window_, NoPictureData);
        return;
    }
    view_.MachineLoaded(loaded.Mode);
    ui::ShowMessage(&window_, "RAW image", "Image loaded");
}

// Neither save looks at the graphics mode: they write what lies at the current addresses.
void TPictureCommands::SaveKoala()
{
    SaveDia2.Filter = "Koala image (*.koa)|*.koa|All Files|*.*";
    const QString name = ChooseSaveName(window_, SaveDia2, ".koa", true);
    if (!name.isEmpty())
        SaveBytes(window_, name, MakeKoalaFile(m_));
}

void TPictureCommands::SaveDoodle()
{
    SaveDia2.Filter = "Doodle (*.dd)|*.dd|All Files|*.*";
    const QString name = ChooseSaveName(window_, SaveDia2, ".dd", true);
    if (!name.isEmpty())
        SaveBytes(window_, name, MakeDoodleFile(m_));
}

// The executable export.

void TPictureCommands::ExportExecutable()
{
    std::vector<uint8_t> viewer;
    if (!ReadFileHead(LocalName(ProgramFolder + "/" + ViewerFileName), ViewerMaxSize, viewer)) {
        ShowError(window_, "Pixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.");
        return;
    }
    // The mode chosen in the box, not one read back from the registers.
    const int mode = view_.SelectedGfxMode();
    if (!ExecutableModeSupported(mode)) {
        ui::ShowMessage(&window_, "Sorry", "Text modes can not yet be saved as executables\nPlease wait for next release...");
        return;
    }
    SaveDia2.Filter = "PRG-Files|*.PRG|All Files|*.*";
    const QString name = ChooseSaveName(window_, SaveDia2, ".prg", true);
    if (name.isEmpty() || !SaveBytes(window_, name, MakeExecutable(m_, viewer, mode)))
        return;
    std::string cruncherPath;
    bool runCruncher = false;
    if (cruncher_)
        cruncher_(cruncherPath, runCruncher);
    if (!runCruncher)
        return;

    // The cruncher packs the saved file in place; we do not wait for it.
    const QString cruncher = QString::fromStdString(cruncherPath);
    const QString unpacked = ")\nUnpacked file saved as " + name;
    const QFileInfo program(cruncher);
    if (!program.isFile()) {
        ui::ShowMessage(&window_, "Exomizer error", "Unable to fild exomizer! (Path: " + cruncher + unpacked,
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
        ui::ShowMessage(&window_, "Exomizer error", "Unable to run exomizer! (Error: " + QString::number(code) + unpacked,
                        ui::MsgIcon::Error);
    }
}

// The "C64 Image formats" submenu.

void TPictureCommands::LoadPictureFile(const QString& name, int id)
{
    std::vector<uint8_t> bytes;
    if (!ReadChosen(window_, name, PictureReadLimit, bytes))
        return;
    const size_t skip = std::min<size_t>(2, bytes.size());
    // A refused picture has changed nothing: there is nothing to show.
    const PictureLoad loaded = LoadC64Picture(m_, bytes.data() + skip, id, bytes.size() - skip);
    if (!loaded) {
        ShowError(window_, NoPictureData);
        return;
    }
    view_.MachineLoaded(loaded.Mode);
}

void TPictureCommands::LoadImageFormat(int row)
{
    const int id = int(GetImageFormatId(row));
    OpenDia2.Filter = QString("All '") + GetImageFormatName(row) + "' formats|" + GetImageFormatExtensions(row) + "|" +
                      GetImageFormatFilter(row) + "|All files (*.*)|*.*";
    const QString name = RunOpen(window_, OpenDia2);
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
    const QString name = RunOpen(window_, OpenDia2);
    if (name.isEmpty())
        return;
    const int id = FindImageFormatByExtension(LowerExtension(LocalName(name)));
    if (id < 0) {
        ShowError(window_, "Couldn't determine file format!");
        return;
    }
    LoadPictureFile(name, id);
}

// "Import PC image...".

void TPictureCommands::ImportPicture()
{
    const QString fileName = seam().OpenFileName(&window_, QString(), QString(), OpenDia3Filter);
    if (fileName.isEmpty() || !ImportDialog)
        return;
    ImportDialog->PictureFileName = fileName;
    // A picture that cannot be read never reaches the dialog, whose OK would store a blank one.
    const PictureError error = ImportDialog->ReadPicture();
    if (error != PictureError::None) {
        ui::ShowMessage(&window_, "Error", PictureErrorText(error), ui::MsgIcon::Error);
        return;
    }
    if (seam().ShowModal(*ImportDialog) == QDialog::Accepted)
        view_.MachineLoaded(GfxModeFromRegisters(m_));
}
