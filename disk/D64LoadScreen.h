// The logic of the window "Load D64": an image of its own, its directory printed on a character
// screen of 40 x 150 cells, a selected entry and loading it at its own load address.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disk/D64.h"
#include "disk/DirectoryList.h"

namespace pixlor {

struct MachineState;

class D64LoadScreen {
public:
    static constexpr int Columns = 40;
    static constexpr int Rows = 150;

    // The screen starts with the warning banner, the cursor back at the top left.
    D64LoadScreen();

    // Spaces everywhere, cursor at (0, 0).
    void ClearScreen();
    // A line feed moves to the start of the next row; "A"-"Z" become screen codes 1-26, other
    // bytes are stored as they are. The cursor never leaves the last row.
    void PutChar(uint8_t c);
    // Characters up to a byte 0 or $A0, or the end of the text.
    void Print(std::string_view text);
    void SetColumn(int column);
    uint8_t CodeAt(int column, int row) const { return screen_[size_t(row * Columns + column)]; }
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }

    // Mounts the image and lists its directory below a line with the disk name.
    std::vector<DiskMessage> Open(const std::string& path);
    // The entry under screen row `row` (row 0 is the name line) becomes the selected one; the
    // answer is the text of the "FILE DATA" label, empty when the row names no entry.
    std::string SelectRow(int row);
    int32_t Selected() const { return selected_; }
    // Loads the selected entry into C64Mem at its own load address.
    std::vector<DiskMessage> LoadSelected(MachineState& m);

    D64 Disk;

private:
    void ListDirectory();

    std::array<uint8_t, size_t(Columns * Rows)> screen_{};
    int column_ = 0;
    int row_ = 0;
    int16_t selected_ = -1;
};

} // namespace pixlor
