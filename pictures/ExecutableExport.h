// The executable export: the picture viewer "bmpview.prg" (a C64 program kept beside the
// program), patched with the current colours and the graphics mode, followed by the bitmap,
// the screen and the colour RAM, so that the C64 shows the picture when the file is run.
//
// The viewer starts at $0815 from its BASIC line and expects, in the copy it is loaded from:
//   file offset 23, 28, 33, 38   $D020, $D021, $D022, $D023
//   file offset 69               0 for hires; the viewer's own value means multicolour
// and the picture data right behind its last byte: 8,192 bytes of bitmap, 1,024 of screen,
// 1,024 of colour RAM. The viewer of data/viewer/bmpview.asm keeps to that layout.
//
// After the export the file can be packed in place by an outside cruncher (exomizer), which
// the user installs and names in the preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/MachineState.h"

namespace pixlor {

// The viewer's file name, beside the program.
inline constexpr char ViewerFileName[] = "bmpview.prg";
// Longer viewer files are cut off here.
constexpr size_t ViewerMaxSize = 3999;
// File offsets of the patched bytes.
constexpr size_t ViewerBorderOffset = 23;
constexpr size_t ViewerBackgroundOffset = 28;
constexpr size_t ViewerColor1Offset = 33;
constexpr size_t ViewerColor2Offset = 38;
constexpr size_t ViewerModeOffset = 69;
// Bitmap, screen and colour RAM behind the viewer.
constexpr size_t ExecutablePictureSize = 8192 + 1024 + 1024;
// The start address the viewer's BASIC line jumps to.
constexpr uint16_t ViewerStart = 0x0815;

// True for the modes the export can write (the two bitmap modes); text modes are refused.
constexpr bool ExecutableModeSupported(int mode) { return mode >= GfxHiresBitmap; }

// The output file: the viewer (at most ViewerMaxSize of its bytes), patched for `mode` (hires
// or multicolour bitmap) with the colours of VicReg, then the bitmap, screen and colour RAM at
// the current addresses. A patch offset beyond the viewer's end is not written.
std::vector<uint8_t> MakeExecutable(const MachineState& m, const std::vector<uint8_t>& viewer, int mode);

// The cruncher's arguments for packing `output` in place with the viewer's start address:
// -s $0815 -o output output. Each is one argument, never passed through a shell.
std::vector<std::string> CruncherArguments(const std::string& output);

} // namespace pixlor
