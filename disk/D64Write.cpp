// Writing program files into a D64 image the way the 1541 allocates space: sectors chosen
// track by track outward from the directory track with interleave 10, the directory rewritten
// with interleave 3, the BAM written back last.
//
// A save first settles everything in memory (file sectors, directory entry, directory chain);
// only then does it write the file's sectors, the directory and the BAM, into a copy of the
// image that replaces the image file in one step. A save that fails leaves the BAM and the
// directory as they were in memory, and the image file as it was.
#include "disk/D64.h"

#include "pictures/FileIO.h"

#include <algorithm>
#include <cstring>

namespace pixlor {

namespace {

constexpr int32_t FileInterleave = 10;
constexpr int32_t DirInterleave = 3;

} // namespace

bool D64::WriteBytes(long position, const uint8_t* data, size_t count)
{
    if (staging_) {
        if (position < 0 || uint64_t(position) + count > staged_.size())
            return false;
        std::memcpy(staged_.data() + position, data, count);
        return true;
    }
    if (memory_) {
        if (!memory_->Writable || position < 0 || uint64_t(position) + count > memory_->Size)
            return false;
        std::memcpy(memory_->Bytes + position, data, count);
        return true;
    }
    return std::fseek(mount_fp, position, SEEK_SET) == 0 && std::fwrite(data, 1, count, mount_fp) == count;
}

bool D64::WriteSector(int32_t track, int32_t sector, const uint8_t* data)
{
    long position = 0;
    if (!HasImage() || !SectorPosition(track, sector, position) || !WriteBytes(position, data, 256)) {
        lastError_ = D64ErrWriteFailed;
        return false;
    }
    return true;
}

bool D64::Flush()
{
    if (staging_ || memory_)
        return true;
    if (!mount_fp || std::fflush(mount_fp) != 0) {
        lastError_ = D64ErrWriteFailed;
        return false;
    }
    return true;
}

bool D64::WriteBAM()
{
    long position = 0;
    SectorPosition(18, 0, position);
    if (!HasImage() || !WriteBytes(position, bam_->data(), D64BamSize)) {
        lastError_ = D64ErrWriteFailed;
        return false;
    }
    return Flush();
}

int32_t D64::CountFreeBits(const uint8_t* bitmap, int32_t track) const
{
    int32_t count = 0;
    for (int32_t s = 0; s < D64SectorsPerTrack[track]; ++s)
        count += (bitmap[s / 8] >> (s % 8)) & 1;
    return count;
}

bool D64::SectorIsFree(int32_t track, int32_t sector) const
{
    return ((*bam_)[size_t(4 * track + 1 + sector / 8)] >> (sector % 8)) & 1;
}

bool D64::AllocateSector(int32_t track, int32_t sector)
{
    if (track < 1 || track > HighestTrack() || sector < 0 || sector >= D64SectorsPerTrack[track] ||
        !SectorIsFree(track, sector)) {
        lastError_ = D64ErrSectorAllocated;
        return false;
    }
    (*bam_)[size_t(4 * track + 1 + sector / 8)] &= uint8_t(~(1u << (sector % 8)));
    --(*bam_)[size_t(4 * track)];
    return true;
}

bool D64::FreeSector(int32_t track, int32_t sector)
{
    if (track < 1 || track > HighestTrack() || sector < 0 || sector >= D64SectorsPerTrack[track] ||
        SectorIsFree(track, sector)) {
        lastError_ = D64ErrSectorFreed;
        return false;
    }
    (*bam_)[size_t(4 * track + 1 + sector / 8)] |= uint8_t(1u << (sector % 8));
    ++(*bam_)[size_t(4 * track)];
    return true;
}

bool D64::ValidateBAM()
{
    for (int32_t track = 1; track <= 35; ++track) {
        const int32_t stored = (*bam_)[size_t(4 * track)];
        const int32_t counted = CountFreeBits(bam_->data() + 4 * track + 1, track);
        if (stored != counted) {
            Notify("info", std::to_string(track - 1) + ": " + std::to_string(stored) + " - " + std::to_string(counted));
            lastError_ = D64ErrBamInvalid;
            return false;
        }
    }
    return true;
}

bool D64::FindFreeTrack(int32_t currentTrack, int32_t& track, int32_t highestTrack, bool firstSearch)
{
    // The first search alternates 19, 17, 20, 16, ...; later ones move away from track 18.
    int32_t t = firstSearch ? 19 : currentTrack;
    int32_t turns = 0;
    for (;;) {
        if (t > highestTrack || t < 1) {
            if (turns == 2)
                break;
            t = t > highestTrack ? 17 : 19;
            ++turns;
        }
        if (t != 18 && (*bam_)[size_t(4 * t)] != 0) {
            track = t;
            return true;
        }
        if (firstSearch)
            t = t > 18 ? 36 - t : 37 - t;
        else
            t = t > 18 ? t + 1 : t - 1;
    }
    if ((*bam_)[4 * 18] != 0) {
        track = 18;
        return true;
    }
    lastError_ = D64ErrNoFreeTrack;
    return false;
}

bool D64::FindFreeSector(int32_t track, int32_t currentSector, int32_t& sector, int32_t interleave,
                         bool firstSearch) const
{
    if (track < 1 || track > HighestTrack() || (*bam_)[size_t(4 * track)] == 0)
        return false;
    const int32_t n = D64SectorsPerTrack[track];
    int32_t start = 0;
    if (!firstSearch) {
        start = currentSector + interleave;
        if (start >= n) {
            start -= n;
            if (start > 0)
                --start;
        }
        start %= n; // a current sector taken from a longer track
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t s = (start + i) % n;
        if (track == 18 && s == 0)
            continue; // the BAM's own sector, whatever the bitmap says
        if (SectorIsFree(track, s)) {
            sector = s;
            return true;
        }
    }
    return false;
}

bool D64::PlanDirectory(std::vector<Sector>& chain)
{
    for (const Sector& s : dirChain_)
        if (!(s.Track == 18 && s.Index == 0))
            FreeSector(s.Track, s.Index);

    chain.assign(1, Sector{18, 1});
    AllocateSector(18, 1);
    const int32_t sectors = dir_->Count == 0 ? 1 : (dir_->Count + 7) / 8;
    while (int32_t(chain.size()) < sectors) {
        int32_t next = 0;
        if (!FindFreeSector(18, chain.back().Index, next, DirInterleave, false)) {
            lastError_ = D64ErrDirectoryFull;
            return false;
        }
        AllocateSector(18, next);
        chain.push_back({18, uint8_t(next)});
    }
    return true;
}

bool D64::WriteDirEntry(const std::vector<Sector>& chain)
{
    for (size_t k = 0; k < chain.size(); ++k) {
        SectorData data{};
        for (int32_t slot = 0; slot < 8; ++slot) {
            const int32_t index = int32_t(k) * 8 + slot;
            if (index >= dir_->Count)
                break;
            uint8_t* entry = data.data() + slot * 32;
            std::memcpy(entry, Entry(index), 32);
            entry[0] = 0;
            entry[1] = 0;
        }
        if (k + 1 < chain.size()) {
            data[0] = chain[k + 1].Track;
            data[1] = chain[k + 1].Index;
        } else {
            data[0] = 0;
            data[1] = 0xFF;
        }
        if (!WriteSector(chain[k].Track, chain[k].Index, data.data()))
            return false;
    }
    return Flush();
}

bool D64::FreeChain(int32_t index)
{
    const uint8_t* entry = Entry(index);
    if (entry[2] == 0)
        return true; // a scratched entry: its sectors were freed when it was scratched
    int32_t track = entry[3], sector = entry[4];
    for (int32_t n = 0; track != 0; ++n) {
        // No chain of a 35-track disk is longer than the disk: a longer one loops.
        if (n == D64SectorCount) {
            lastError_ = D64ErrReadFailed;
            return false;
        }
        SectorData data{};
        if (!ReadSector(track, sector, data.data()))
            return false;
        // A chain that runs into the BAM or the directory leaves those sectors allocated.
        const Sector here{uint8_t(track), uint8_t(sector)};
        if (!(track == 18 && sector == 0) && std::find(dirChain_.begin(), dirChain_.end(), here) == dirChain_.end())
            FreeSector(track, sector);
        track = data[0];
        sector = data[1];
    }
    return true;
}

bool D64::CommitStaged()
{
    if (memory_) {
        std::memcpy(memory_->Bytes, staged_.data(), staged_.size());
        return true;
    }
    if (WriteFileAtomic(imagePath_, staged_) != WriteResult::Ok)
        return false;
    ReopenImage(true); // failing, the next save finds the image gone (D64ErrImageChanged)
    return true;
}

bool D64::CheckSave(std::string_view& name, uint32_t memorySize, uint32_t address, uint32_t length, int32_t& existing)
{
    if (!CheckMounted(true))
        return false;
    lastError_ = D64ErrNone;
    if (uint64_t(address) + length > memorySize) {
        lastError_ = D64ErrBufferOverrun;
        return false;
    }
    // "@:" before the name replaces a file of that name, as a 1541 does; the prefix is never
    // part of the name stored.
    const bool replace = name.substr(0, 2) == "@:";
    if (replace)
        name.remove_prefix(2);
    if (!name.empty() && name.front() == '\0') {
        lastError_ = D64ErrNameStartsWithZero;
        return false;
    }
    if (!RereadForSave())
        return false;
    existing = FindEntry(StoredName(name));
    if (existing >= 0 && !replace) {
        lastError_ = D64ErrFileExists;
        return false;
    }
    if (existing < 0 && dir_->Count >= D64MaxDirEntries) {
        lastError_ = D64ErrDirectoryFull;
        return false;
    }
    return CheckBamForSave();
}

bool D64::CheckBamForSave()
{
    if (!ValidateBAM())
        return false;
    // A BAM that offers its own sector or a directory sector as free would let the save
    // overwrite them.
    if (SectorIsFree(18, 0)) {
        lastError_ = D64ErrBamInvalid;
        return false;
    }
    for (const Sector& s : dirChain_) {
        if (SectorIsFree(s.Track, s.Index)) {
            lastError_ = D64ErrBamInvalid;
            return false;
        }
    }
    return true;
}

bool D64::AllocateFileSectors(uint64_t blocks, std::vector<Sector>& file)
{
    const int32_t highestTrack = HighestTrack();
    int32_t track = 0, sector = 0;
    bool firstSearch = true;
    for (uint64_t b = 0; b < blocks; ++b) {
        int32_t next = 0;
        if (!FindFreeSector(track, sector, next, FileInterleave, firstSearch)) {
            int32_t nextTrack = 0;
            if (!FindFreeTrack(track, nextTrack, highestTrack, firstSearch))
                return false;
            track = nextTrack;
            if (!FindFreeSector(track, sector, next, FileInterleave, firstSearch)) {
                lastError_ = D64ErrNoFreeSector;
                return false;
            }
            firstSearch = false;
        }
        sector = next;
        AllocateSector(track, sector);
        file.push_back({uint8_t(track), uint8_t(sector)});
    }
    return true;
}

void D64::EnterFile(std::string_view name, const std::vector<Sector>& file, uint64_t blocks, int32_t existing)
{
    std::array<uint8_t, 32> entry{};
    entry[1] = 0xFF;
    entry[2] = 0x82;
    entry[3] = file.front().Track;
    entry[4] = file.front().Index;
    for (size_t i = 0; i < 16; ++i)
        entry[5 + i] = i < name.size() ? uint8_t(name[i]) : 0xA0;
    entry[30] = uint8_t(blocks & 0xFF);
    entry[31] = uint8_t(blocks >> 8);
    if (existing >= 0) {
        // The entry keeps its place in the directory.
        entry[0] = dir_->Entries[size_t(existing)][0];
        entry[1] = dir_->Entries[size_t(existing)][1];
        dir_->Entries[size_t(existing)] = entry;
    } else {
        if (dir_->Count > 0) {
            dir_->Entries[size_t(dir_->Count - 1)][0] = 0;
            dir_->Entries[size_t(dir_->Count - 1)][1] = 0;
        }
        dir_->Entries[size_t(dir_->Count++)] = entry;
    }
}

bool D64::StageImage()
{
    staged_.assign(memory_ ? memory_->Size : size_t(D64ImageSize), 0);
    if (!ReadBytes(0, staged_.data(), staged_.size()))
        return false;
    staging_ = true;
    return true;
}

bool D64::WriteFileSectors(const std::vector<Sector>& file, const uint8_t* data, uint32_t address, uint32_t length)
{
    uint32_t left = length;
    for (size_t i = 0; i < file.size(); ++i) {
        SectorData block{};
        uint32_t at = 2;
        if (i == 0) {
            block[2] = uint8_t(address & 0xFF);
            block[3] = uint8_t(address >> 8);
            at = 4;
        }
        const uint32_t count = std::min<uint32_t>(left, 256 - at);
        if (count > 0)
            std::memcpy(block.data() + at, data, count);
        data += count;
        left -= count;
        if (i + 1 < file.size()) {
            block[0] = file[i + 1].Track;
            block[1] = file[i + 1].Index;
        } else {
            block[0] = 0;
            block[1] = uint8_t(at + count - 1);
        }
        if (!WriteSector(file[i].Track, file[i].Index, block.data()))
            return false;
    }
    return true;
}

int32_t D64::SaveFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                      uint32_t length)
{
    int32_t existing = -1;
    if (!CheckSave(name, memorySize, address, length, existing))
        return 0;

    const std::array<uint8_t, D64BamSize> oldBam = *bam_;
    const Directory oldDir = *dir_;
    const std::vector<Sector> oldChain = dirChain_;
    auto fail = [&](int32_t error) {
        *bam_ = oldBam;
        *dir_ = oldDir;
        dirChain_ = oldChain;
        staging_ = false;
        staged_.clear();
        lastError_ = error;
        return 0;
    };

    // The file replaced gives its blocks back before the new one takes any.
    if (existing >= 0 && !FreeChain(existing))
        return fail(lastError_);
    const uint64_t blocks = (uint64_t(length) + 2 + 253) / 254;
    if (blocks > uint64_t(BlocksFree()))
        return fail(D64ErrDiskFull);

    lastLoadAddress_ = uint16_t(address);
    std::vector<Sector> file;
    if (!AllocateFileSectors(blocks, file))
        return fail(lastError_);
    EnterFile(name, file, blocks, existing);
    std::vector<Sector> chain;
    if (!PlanDirectory(chain))
        return fail(lastError_);

    // Everything is settled. The sectors are written into a copy of the whole image, which
    // then takes the image's place in one step: a save that fails from here on leaves the
    // image as it was.
    if (!StageImage())
        return fail(D64ErrReadFailed);
    const bool written =
        WriteFileSectors(file, memory + address, address, length) && WriteDirEntry(chain) && WriteBAM();
    staging_ = false;
    if (!written || !CommitStaged())
        return fail(D64ErrWriteFailed);
    staged_.clear();
    staged_.shrink_to_fit();
    dirChain_ = chain;
    lastError_ = D64ErrNone;
    return int32_t(length);
}

} // namespace pixlor
