// The directory of a drive as C64 text, shared by the mount dialog and the directory view, and
// the dialog's commands on a drive (mount, select, load) as plain logic: they answer what the
// window shows, the window shows it.
//
// A row: the size in blocks at column 0, at column 5 the name between double quotes (an image's
// name in PETSCII up to its $A0 padding, a folder file's name as ASCII, at most 16 characters
// either way), at column 24 the file type ("DEL", "SEQ", "PRG", "USR", "REL", "???").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/MountDiskContainer.h"
#include "pictures/ImageFormats.h"

namespace pixlor {

class TextView;
struct MachineState;

// The pixels of one line of a text view: 8 x scale high, and as wide as its columns. A panel
// that holds a one-line view is given this size, so every glyph shows whole.
int32_t TextLineHeight(const TextView& view);
int32_t TextLineWidth(const TextView& view);

// "DEL" .. "REL" for the types 0-4, "???" for any other.
const char* FileTypeName(int32_t type);

// The disk name line (24 columns): the name between double quotes, a blank and the 5 ID
// characters; a folder's name line has the folder's disk name and no ID. Cleared first; a drive
// with nothing mounted leaves the quotes around blanks.
void PrintDiskNameLine(TextView& view, MountDiskContainer& drive);
// Resizes the list to 40 columns x the drive's file count and prints one row per entry.
void PrintDirectoryRows(TextView& view, MountDiskContainer& drive);
// The current entry becomes `row`: the old row is inverted back, the new one inverted. A row
// that names no entry changes nothing; false then.
bool SelectDirectoryRow(TextView& view, MountDiskContainer& drive, int32_t row);
// Moves the current entry by delta rows, staying inside the list (none: the first entry).
bool MoveDirectorySelection(TextView& view, MountDiskContainer& drive, int32_t delta);

struct DiskMessage {
    std::string Caption;
    std::string Text;
};

struct MountOutcome {
    bool Mounted = false;
    std::string Status;               // the drive's status line
    std::vector<DiskMessage> Messages; // to be shown in order
};
// Mounts `path` as type (MountImage or MountFolder), unmounting the drive first.
MountOutcome MountDrive(MountDiskContainer& drive, int32_t type, const std::string& path);

struct LoadOutcome {
    int32_t Bytes = 0;                 // bytes written into memory
    int Mode = -1;                     // the graphics mode a picture loader chose, -1 for none
    std::vector<DiskMessage> Messages;
};
// Reads the current entry into C64Mem at its own load address.
LoadOutcome LoadCurrentFile(MachineState& m, MountDiskContainer& drive);
// Reads the current entry without its load address and loads it as C64 picture format id.
LoadOutcome LoadCurrentFileAs(MachineState& m, MountDiskContainer& drive, int format);

} // namespace pixlor
