/*
 * Turns a drive's disk name and directory into C64-style text views and carries out the mount and
 * load commands of the dialogs, returning outcomes (status, messages, byte counts) that the window
 * shows. PrintDirectoryRows puts entry i on line i of the view, and that is what lets
 * SelectDirectoryRow and MoveDirectorySelection highlight an entry by inverting its line, while
 * the drive itself keeps which entry is current. LoadCurrentFile reads that current entry straight
 * into the machine's C64Mem; LoadCurrentFileAs reads it into a scratch buffer and hands it to the
 * picture loader.
 */
#include "disk/DirectoryList.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "machine/MachineState.h"
#include "machine/Undobuffer.h"

namespace pixlor {

namespace {

constexpr size_t NameLength = 16;
constexpr size_t IdLength = 5;
constexpr uint32_t ListColumns = 40;
constexpr uint32_t NameColumn = 5;
constexpr uint32_t TypeColumn = 24;

// A name the drive could not give reads as blanks: nothing is read through a null pointer.
std::string_view Bytes(const char* text, size_t count)
{
    // Sixteen blanks, so count may be at most 16: the callers pass 16 for a name and 5 for an ID.
    static const char blanks[] = "                ";
    // The view spans exactly count bytes and does not stop at a NUL, so a non-null text must hold
    // at least that many.
    return std::string_view(text ? text : blanks, count);
}

void Print(TextView& view, std::string_view text) { view.PrintString(text, TextView::Ascii); }

bool IsFolder(MountDiskContainer& drive) { return drive.GetMountType() == MountDiskContainer::MountFolder; }

bool IsEntry(MountDiskContainer& drive, int32_t index) { return index >= 0 && index < drive.GetFileCount(); }

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// Eight pixels per glyph row times the view's scale, e.g. scale 2 gives 16.
int32_t TextLineHeight(const TextView& view) { return int32_t(8 * view.Scale()); }

// Each column is taken as wide as a line is high: 24 columns at scale 1 give 192 pixels.
int32_t TextLineWidth(const TextView& view) { return int32_t(view.Columns()) * TextLineHeight(view); }

const char* FileTypeName(int32_t type)
{
    static const char* const names[] = {"DEL", "SEQ", "PRG", "USR", "REL"};
    return type >= 0 && type < 5 ? names[type] : "???";
}

void PrintDiskNameLine(TextView& view, MountDiskContainer& drive)
{
    view.Clear();
    view.PutChar('"', TextView::Ascii);
    if (!drive.IsMounted()) {
        // Nothing mounted: the quotes enclose 16 blanks and no ID follows.
        view.PrintChars(Bytes(nullptr, NameLength), TextView::Ascii, NameLength);
        Print(view, "\"");
        return;
    }
    if (IsFolder(drive)) {
        const char* name = drive.GetDiskName();
        // Folder names are ASCII C strings cut at 16 characters; a null name prints empty.
        view.PrintStringMax(name ? name : "", TextView::Ascii, NameLength);
        Print(view, "\" ");
        return;
    }
    // An image name is printed as exactly 16 PETSCII bytes, then the 5-byte ID after the closing
    // quote and a blank.
    view.PrintChars(Bytes(drive.GetDiskName(), NameLength), TextView::Petscii, NameLength);
    Print(view, "\" ");
    view.PrintChars(Bytes(drive.GetDiskId(), IdLength), TextView::Petscii, IdLength);
}

void PrintDirectoryRows(TextView& view, MountDiskContainer& drive)
{
    // A negative count from a failing drive is taken as 0, so the view gets no rows instead of a
    // huge unsigned height.
    const int32_t count = std::max<int32_t>(drive.GetFileCount(), 0);
    view.Resize(ListColumns, uint32_t(count));
    view.Clear();
    const bool folder = IsFolder(drive);
    for (int32_t i = 0; i < count; ++i) {
        view.SetColumn(0);
        // Sizes in blocks; for a folder entry this is the file's byte length divided by 254,
        // rounded up.
        Print(view, std::to_string(drive.GetFileBlocks(i, false)));
        view.SetColumn(NameColumn);
        Print(view, "\"");
        const char* name = drive.GetFileName(i);
        if (folder)
            view.PrintStringMax(name ? name : "", TextView::Ascii, NameLength);
        else
            view.PrintStringMax(Bytes(name, NameLength), TextView::Petscii, NameLength);
        Print(view, "\" ");
        view.SetColumn(TypeColumn);
        // Folder entries report type 2, so they show as PRG.
        Print(view, FileTypeName(drive.GetFileType(i)));
        // The cursor stays on the last row after its line feed.
        if (i + 1 < count)
            view.PutChar(10, TextView::Ascii);
    }
}

bool SelectDirectoryRow(TextView& view, MountDiskContainer& drive, int32_t row)
{
    // A rejected row leaves both the highlight and the drive's current entry untouched.
    if (!IsEntry(drive, row))
        return false;
    const int32_t current = drive.GetCurrent();
    // Inverting the old line a second time restores it; selecting the row that is already current
    // inverts it twice, so it stays highlighted.
    if (IsEntry(drive, current))
        view.InvertLine(uint32_t(current));
    drive.SetCurrent(row);
    view.InvertLine(uint32_t(row));
    return true;
}

bool MoveDirectorySelection(TextView& view, MountDiskContainer& drive, int32_t delta)
{
    const int32_t count = drive.GetFileCount();
    if (count <= 0)
        return false;
    const int32_t current = drive.GetCurrent();
    // With no valid current entry the first row is chosen; otherwise the move is clamped, e.g. 10
    // entries, current 8, delta +5 gives row 9.
    const int32_t row = IsEntry(drive, current) ? std::clamp(current + delta, 0, count - 1) : 0;
    // No change, as at the list's edge, answers false without touching the view.
    return row != current && SelectDirectoryRow(view, drive, row);
}

MountOutcome MountDrive(MountDiskContainer& drive, int32_t type, const std::string& path)
{
    MountOutcome out;
    // Unmounting first means Mount sees an empty drive, so a failed mount still takes the
    // requested kind and reports that kind's error.
    if (drive.IsMounted())
        drive.Unmount();
    if (!drive.Mount(type, path)) {
        // The same text becomes the status line and the error message.
        out.Status = Format("Error (id: %i): %s", int(drive.GetError()), drive.GetErrorText());
        out.Messages.push_back({"Error", out.Status});
        return out;
    }
    out.Mounted = true;
    out.Status = Format("Disc mounted (%s)", drive.IsReadOnly() ? "read only" : "read+write");
    return out;
}

LoadOutcome LoadCurrentFile(MachineState& m, MountDiskContainer& drive)
{
    LoadOutcome out;
    // Offset 0 and length 0 with the file's own address: the whole file lands where its load
    // address says, bounded by the size of C64Mem.
    out.Bytes = drive.ReadFileByIndex(drive.GetCurrent(), m.C64Mem.data(), uint32_t(m.C64Mem.size()), 0, 0, true);
    if (out.Bytes > 0) {
        const unsigned address = drive.GetLoadAddress();
        // Lowercase hex of at least 4 digits: 0x1f40 bytes loaded at $2000 read "$1f40 bytes
        // written from $2000 to $3f40".
        out.Messages.push_back({"Info", Format("$%.4x bytes written from $%.4x to $%.4x", unsigned(out.Bytes),
                                               address, address + unsigned(out.Bytes))});
    } else {
        // A zero or negative result is reported as 0 bytes.
        out.Bytes = 0;
        out.Messages.push_back({"Error", Format("File not loaded (%s)", drive.GetErrorText())});
    }
    return out;
}

LoadOutcome LoadCurrentFileAs(MachineState& m, MountDiskContainer& drive, int format)
{
    LoadOutcome out;
    const int32_t current = drive.GetCurrent();
    // The size in bytes; for a folder entry this also counts the 2 load-address bytes.
    const int32_t size = std::max<int32_t>(drive.GetFileBlocks(current, true), 0);
    if (size == 0)
        out.Messages.push_back({"Error", Format("Unable to get filesize (%s)", drive.GetErrorText())});
    std::vector<uint8_t> buffer(size_t(size) + 1); // never empty, so data() is a real buffer
    // Without the file's address the data goes to offset 0, so the buffer starts with the first
    // data byte.
    const int32_t read = drive.ReadFileByIndex(current, buffer.data(), uint32_t(size), 0, 0, false);
    if (read <= 0) {
        out.Messages.push_back({"Error", Format("File not loaded (%s)", drive.GetErrorText())});
        return out;
    }
    out.Bytes = read;
    // Only the mode the picture loader chose is kept from its result.
    out.Mode = LoadC64Picture(m, buffer.data(), format, size_t(read)).Mode;
    return out;
}

} // namespace pixlor
