/*
 * Builds D64 disk images byte by byte for the disk tests. Blank lays out a BAM with every sector
 * of tracks 1 to 35 marked free, then allocates the BAM and first directory sectors on track 18.
 * Sector maps a track and sector to their offset, Allocate clears a free bit and lowers the
 * track's count, SetEntry fills a directory slot, and WriteChain spreads bytes over linked sectors
 * and allocates each one. Free helpers read chains back, build PRG bytes and padded names, make
 * seeded random data, run commands, and turn text into the codes a TextView holds.
 */
#include "DiskFixture.h"

#include "disk/D64.h"
#include "machine/Undobuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace pixlor::test {

// Track t keeps its free count at byte 4t and its free bits in the following bytes, bit s%8 of
// byte s/8, and a set bit means free. Bytes 0 and 1 point at track 18 sector 1, where
// FirstSectorOf reads the directory.
Image Image::Blank(const std::string& name, const std::string& id)
{
    Image img;
    img.Bytes.assign(D64ImageSize, 0);
    uint8_t* bam = img.Bam();
    bam[0] = 18;
    bam[1] = 1;
    bam[2] = 0x41;
    for (int t = 1; t <= 35; ++t) {
        const int n = D64SectorsPerTrack[t];
        bam[4 * t] = uint8_t(n);
        for (int s = 0; s < n; ++s)
            bam[4 * t + 1 + s / 8] |= uint8_t(1 << (s % 8));
    }
    // The field from 144 is filled before up to 16 name bytes are copied over it, and a short id
    // is padded with blanks.
    std::fill(bam + 144, bam + 171, 0xA0);
    std::memcpy(bam + 144, name.data(), std::min<size_t>(name.size(), 16));
    bam[162] = uint8_t(id.size() > 0 ? id[0] : ' ');
    bam[163] = uint8_t(id.size() > 1 ? id[1] : ' ');
    bam[165] = '2';
    bam[166] = 'A';
    img.Allocate(18, 0);
    img.Allocate(18, 1);
    // With byte 0 still zero, the directory sector links to no further sector, so ChainOf ends
    // there.
    img.Sector(18, 1)[1] = 0xFF;
    return img;
}

uint8_t* Image::Sector(int track, int sector)
{
    if (track < 1 || track > 35 || sector < 0 || sector >= D64SectorsPerTrack[track])
        throw std::out_of_range("no such sector");
    return Bytes.data() + D64TrackOffset[track] + D64SectorOffset[sector];
}

bool Image::IsFree(int track, int sector)
{
    return (Bam()[4 * track + 1 + sector / 8] >> (sector % 8)) & 1;
}

void Image::Allocate(int track, int sector)
{
    // Skipping a sector that is already taken keeps the free count from being lowered twice.
    if (!IsFree(track, sector))
        return;
    Bam()[4 * track + 1 + sector / 8] &= uint8_t(~(1 << (sector % 8)));
    --Bam()[4 * track];
}

void Image::AllocateTrack(int track)
{
    for (int s = 0; s < D64SectorsPerTrack[track]; ++s)
        Allocate(track, s);
}

// Slots are 32 bytes: type at 2, first track and sector at 3 and 4, the padded name from 5, and
// the block count low byte first at 30 and 31.
void Image::SetEntry(int dirTrack, int dirSector, int slot, uint8_t type, TrackSector first, const std::string& name,
                     uint16_t blocks)
{
    uint8_t* e = Sector(dirTrack, dirSector) + slot * 32;
    e[2] = type;
    e[3] = uint8_t(first.first);
    e[4] = uint8_t(first.second);
    const std::vector<uint8_t> padded = PaddedName(name);
    std::copy(padded.begin(), padded.end(), e + 5);
    e[30] = uint8_t(blocks & 0xFF);
    e[31] = uint8_t(blocks >> 8);
}

// Each sector takes up to 254 data bytes after its two link bytes, and the last sector stores 0
// and count + 1. For example, 300 bytes fill 254 in the first sector and 46 in the second, which
// gets 0 and 47.
void Image::WriteChain(const std::vector<TrackSector>& chain, const std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        uint8_t* s = Sector(chain[i].first, chain[i].second);
        // Once the bytes run out, at is clamped so further sectors get a count of 0.
        const size_t count = std::min<size_t>(254, bytes.size() - std::min(at, bytes.size()));
        std::memcpy(s + 2, bytes.data() + at, count);
        at += count;
        if (i + 1 < chain.size()) {
            s[0] = uint8_t(chain[i + 1].first);
            s[1] = uint8_t(chain[i + 1].second);
        } else {
            s[0] = 0;
            s[1] = uint8_t(count + 1);
        }
        Allocate(chain[i].first, chain[i].second);
    }
}

void Image::Save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

std::vector<TrackSector> ChainOf(const std::vector<uint8_t>& image, TrackSector first)
{
    std::vector<TrackSector> chain;
    TrackSector at = first;
    // Stops at track 0 or after one more entry than the disk has sectors, so a looping chain
    // cannot run forever.
    while (at.first != 0 && chain.size() <= size_t(D64SectorCount)) {
        chain.push_back(at);
        const uint8_t* s = image.data() + D64TrackOffset[at.first] + D64SectorOffset[at.second];
        at = {s[0], s[1]};
    }
    return chain;
}

TrackSector FirstSectorOf(const std::vector<uint8_t>& image, int entry)
{
    const uint8_t* dir = image.data() + D64TrackOffset[18] + D64SectorOffset[1];
    return {dir[entry * 32 + 3], dir[entry * 32 + 4]};
}

std::vector<uint8_t> Prg(uint16_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes{uint8_t(address & 0xFF), uint8_t(address >> 8)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> PaddedName(const std::string& name)
{
    std::vector<uint8_t> padded(16, 0xA0);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 16), padded.begin());
    return padded;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    // Gives -1 when the shell could not run or the command did not exit normally, and its exit
    // code otherwise.
    return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

int RunUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Only a root process drops its ids; the child exits with 250 if that fails. The parent
        // sees the body's result only as an exit code from 0 to 255.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(250);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string Codes(const std::string& text)
{
    std::string s;
    for (char c : text)
        s += c >= 'A' && c <= 'Z' ? char(c - 'A' + 1) : c;
    return s;
}

std::string Row(const TextView& v, uint32_t row, uint32_t columns)
{
    std::string s;
    for (uint32_t c = 0; c < columns; ++c)
        s += char(v.CodeAt(c, row));
    return s;
}

std::string Row(const TextView& v, uint32_t row)
{
    return Row(v, row, v.Columns());
}

} // namespace pixlor::test
