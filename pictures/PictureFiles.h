// The machine's own file layouts: project files ("PIXLOR PROJECT"), .prg files (2-byte load
// address, then the bytes) and the Koala and Doodle pictures the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/MachineState.h"

namespace pixlor {

// Project file: magic, two version fields, C64Mem, MonitorScreen, the 47 VIC-II registers,
// CurrentColor (4 bytes) and VicBank (2 bytes), little-endian, 66,611 bytes in all.
constexpr size_t ProjectFileSize = 66611;
constexpr int32_t ProjectVersion = 1;

enum class ProjectResult {
    Ok,
    BadMagic,   // not a project file
    BadVersion, // written by a newer version
    Damaged,    // too short, or holding values the machine does not allow
};

std::vector<uint8_t> WriteProject(const MachineState& m);
// Checks the whole file before it changes anything: on any result but Ok the machine is untouched.
ProjectResult ReadProject(MachineState& m, const uint8_t* data, size_t size);

// .prg files.
struct PrgLoad {
    bool Ok = false;    // false: fewer than 2 bytes, no load address
    uint32_t Start = 0; // load address
    uint32_t Count = 0; // bytes written, never past $FFFF
};
PrgLoad LoadPrg(MachineState& m, const uint8_t* data, size_t size);
// The load address, then length bytes of C64Mem from start (never past $FFFF).
std::vector<uint8_t> MakePrg(const MachineState& m, uint32_t start, uint32_t length);

// Koala file: load address $6000, bitmap, screen, colour RAM, $D021 (10,003 bytes).
std::vector<uint8_t> MakeKoalaFile(const MachineState& m);
// Doodle file: load address $1C00, 1,024 bytes from the screen address, bitmap (9,026 bytes).
std::vector<uint8_t> MakeDoodleFile(const MachineState& m);

} // namespace pixlor
