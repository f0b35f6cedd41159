/*
 * Keeps a 40 x 150 byte character screen with a text cursor and fills it with the directory of the
 * D64 image it mounts. ListDirectory prints the disk name on row 0 and one entry per following
 * row, so row r names entry r - 1; SelectRow relies on that layout, and LoadSelected loads the
 * entry it remembered.
 */
#include "disk/D64LoadScreen.h"

#include <algorithm>

#include "machine/MachineState.h"

namespace pixlor {

namespace {

constexpr size_t NameLength = 16;

std::string ErrorLine(const char* what, const D64& d64)
{
    return std::string(what) + " (error: " + std::to_string(d64.GetError()) + "): " + d64.GetErrorText();
}

std::string_view Name(const char* bytes)
{
    if (!bytes)
        return {};
    std::string_view name(bytes, NameLength);
    // find gives npos for an absent byte, so a name with neither 0 nor $A0 keeps all 16 bytes.
    return name.substr(0, std::min(name.find('\0'), name.find('\xA0')));
}

} // namespace

D64LoadScreen::D64LoadScreen()
{
    ClearScreen();
    Print("WARNING!\n");
    Print("DONT USE THIS LOADER USE MONITOR...\n");
    column_ = 0;
    row_ = 0;
}

void D64LoadScreen::ClearScreen()
{
    screen_.fill(32);
    column_ = 0;
    row_ = 0;
}

void D64LoadScreen::PutChar(uint8_t c)
{
    if (c == 10) {
        column_ = 0;
        row_ = std::min(row_ + 1, Rows - 1);
        return;
    }
    // 'N' (78) is stored as 14; other bytes pass through.
    screen_[size_t(row_ * Columns + column_)] = c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 1) : c;
    if (++column_ >= Columns) {
        column_ = 0;
        // Past the last cell the cursor stays on row 149, so further text overwrites that row.
        row_ = std::min(row_ + 1, Rows - 1);
    }
}

void D64LoadScreen::Print(std::string_view text)
{
    for (char c : text) {
        if (c == 0 || uint8_t(c) == 0xA0)
            return;
        PutChar(uint8_t(c));
    }
}

void D64LoadScreen::SetColumn(int column)
{
    if (column >= 0 && column < Columns)
        column_ = column;
}

std::vector<DiskMessage> D64LoadScreen::Open(const std::string& path)
{
    std::vector<DiskMessage> messages;
    // Cleared before mounting, so a failed Open leaves no selection into the old directory.
    selected_ = -1;
    if (!Disk.Mount(path)) {
        messages.push_back({"Error", ErrorLine("Could not mount D64-file", Disk)});
        return messages;
    }
    const int32_t count = Disk.GetDirEntries();
    if (count == 0 && Disk.GetError() != D64ErrNone)
        messages.push_back({"Error", ErrorLine("Last error that occured", Disk)});
    ListDirectory();
    if (Disk.GetError() != D64ErrNone)
        messages.push_back({"Error", ErrorLine("Last error that occured", Disk)});
    return messages;
}

void D64LoadScreen::ListDirectory()
{
    ClearScreen();
    Print("NAME: \"");
    Print(Name(Disk.GetDiskName()));
    Print("\"\n");
    const int32_t count = Disk.GetDirEntries();
    for (int32_t i = 0; i < count; ++i) {
        SetColumn(0);
        Print(std::to_string(Disk.GetFileSize(i, D64_SIZETYPE_BLOCK)));
        SetColumn(5);
        Print("\"");
        Print(Name(Disk.GetFileName(i)));
        Print("\" ");
        SetColumn(24);
        Print(FileTypeName(Disk.GetFileType(i)));
        PutChar(10);
    }
}

std::string D64LoadScreen::SelectRow(int row)
{
    // Row 0 is the name line, so row 3 selects entry 2; rows past the listed entries give an empty
    // answer and keep the old selection.
    const int entry = row - 1;
    if (entry < 0 || entry >= D64MaxDirEntries || entry >= Disk.GetDirEntries())
        return {};
    selected_ = int16_t(entry);
    return std::to_string(entry) + ", " + std::string(Name(Disk.GetFileName(entry)));
}

std::vector<DiskMessage> D64LoadScreen::LoadSelected(MachineState& m)
{
    if (selected_ < 0)
        return {};
    if (Disk.GetFileType(selected_) != 2)
        return {{"Error", "File not a .PRG file"}};
    // Only a positive result counts as loaded; anything else is reported with the disk's error
    // code and text.
    if (Disk.LoadFile(selected_, m.C64Mem.data(), uint32_t(m.C64Mem.size()), 0, 0, true) > 0)
        return {{"Info", "File loaded to default addr (LOAD \"x\",8,1)"}};
    return {{"Error", ErrorLine("Error while loading file", Disk)}};
}

} // namespace pixlor
