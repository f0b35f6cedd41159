// Small D64 images built in memory for the disk tests, and the external tools they cross-check with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pixlor {
class TextView;
}

namespace pixlor::test {

using TrackSector = std::pair<int, int>;

// A 35-track image formatted the way a 1541 formats one: BAM on 18/0, an empty directory on 18/1.
struct Image {
    std::vector<uint8_t> Bytes;

    static Image Blank(const std::string& name = "TEST DISK", const std::string& id = "AB");
    uint8_t* Sector(int track, int sector);
    uint8_t* Bam() { return Sector(18, 0); }
    bool IsFree(int track, int sector);
    void Allocate(int track, int sector);       // keeps count and bitmap in step
    void AllocateTrack(int track);
    // Writes one directory entry into a directory sector slot.
    void SetEntry(int dirTrack, int dirSector, int slot, uint8_t type, TrackSector first, const std::string& name,
                  uint16_t blocks);
    // Writes a file's sectors along the given chain: the bytes (load address first) split into
    // 254-byte pieces, the last sector's link byte 1 = its last used position. Allocates them.
    void WriteChain(const std::vector<TrackSector>& chain, const std::vector<uint8_t>& bytes);
    void Save(const std::string& path) const;
};

// The sector chain of a file starting at first, read from raw image bytes.
std::vector<TrackSector> ChainOf(const std::vector<uint8_t>& image, TrackSector first);
// First sector of entry 0-7 of the first directory sector.
TrackSector FirstSectorOf(const std::vector<uint8_t>& image, int entry);
// A .prg file: the load address (low, high), then the data.
std::vector<uint8_t> Prg(uint16_t address, const std::vector<uint8_t>& data);
// Name bytes padded with $A0 to 16.
std::vector<uint8_t> PaddedName(const std::string& name);
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed);

// Screen codes of plain text as the directory views show it: "A"-"Z" as 1-26, everything else as is.
std::string Codes(const std::string& text);
// The screen codes of the first `columns` cells of row `row` of a text view; without `columns`,
// of the whole row.
std::string Row(const TextView& v, uint32_t row, uint32_t columns);
std::string Row(const TextView& v, uint32_t row);

// Runs a shell command line; answers its exit code.
int RunCommand(const std::string& command);

// Runs body in a child process without root rights (so that file permissions hold);
// answers the child's exit code, or -1 when it could not run.
int RunUnprivileged(const std::function<int()>& body);

} // namespace pixlor::test
