// Mounting, the directory and BAM, loading and the queries of a D64 image.
#include "disk/D64.h"

#include "machine/HostFile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

// Byte offset of each track's first sector in the image. Index 0 is unused and track 1 starts at
// 0. Tracks 1 to 17 each take 21 × 256 = 5376 bytes, so track 18 starts at 17 × 5376 = 91392.
// Track 35 starts at 170496 and ends at 170496 + 17 × 256 = 174848, which is D64ImageSize.
const uint32_t D64TrackOffset[41] = {
    0,      0,      5376,   10752,  16128,  21504,  26880,  32256,  37632,  43008,  48384,
    53760,  59136,  64512,  69888,  75264,  80640,  86016,  91392,  96256,  101120, 105984,
    110848, 115712, 120576, 125440, 130048, 134656, 139264, 143872, 148480, 153088, 157440,
    161792, 166144, 170496, 174848, 179200, 183552, 187904, 192256,
};

// How many sectors each track holds, indexed by track. SectorPosition uses it to reject sector
// numbers past a track's end.
const uint8_t D64SectorsPerTrack[41] = {
    0,  21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 19, 19, 19,
    19, 19, 19, 19, 18, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
};

// Offset of a sector inside its track: sector × 256.
const uint32_t D64SectorOffset[21] = {
    0,    256,  512,  768,  1024, 1280, 1536, 1792, 2048, 2304, 2560,
    2816, 3072, 3328, 3584, 3840, 4096, 4352, 4608, 4864, 5120,
};

namespace {

// SectorPosition rejects tracks above this, even though the tables run to track 40.
constexpr int32_t ImageTracks = 35; // every image the mount accepts

// A save puts a new image file in the old one's place. Drives that mounted the same file share
// one record of the file that holds their image now, so that the others go on with the image
// their neighbour saved into, while a file that someone else put there stays a stranger
// (D64ErrImageChanged on a save). The record keeps that file open, so its number is never given to
// another file while a drive may look for it.
struct FileId {
    // Device and inode of an open file. Both are 0 when fstat fails.
    uint64_t Device = 0, Inode = 0;
    // The defaulted ordering lets a FileId serve as the key of the shared-image map.
    auto operator<=>(const FileId&) const = default;
};

FileId IdOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    // Two open streams name the same file exactly when both numbers match.
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

} // namespace

// The record that the drives on one file share. It owns a duplicated descriptor of that file.
struct D64::SharedImage {
    FileId Id;
    int Fd = -1;
    // Closing the duplicate here is what finally lets the file's number be given out again, once
    // the last drive drops the record.
    ~SharedImage()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

namespace {

// Guards the map and every FileId held in a shared record. Each reader and writer of those takes
// it.
std::mutex sharedLock;
// Only weak pointers are kept, so a record lives exactly as long as some drive holds it. Expired
// entries are purged lazily in ShareImage.
std::map<FileId, std::weak_ptr<D64::SharedImage>>& SharedImages()
{
    // A function-local static, so the map is built on first use.
    static std::map<FileId, std::weak_ptr<D64::SharedImage>> images;
    return images;
}

} // namespace

void D64::Notify(const std::string& caption, const std::string& text) const
{
    if (OnNotice)
        OnNotice(caption, text);
}

D64::D64() = default;

D64::~D64()
{
    Close();
}

// Called after a file mount succeeds. It joins the live record for this file's device and inode,
// or creates one. A new record keeps its own close-on-exec duplicate of the descriptor, so the
// file stays open after mount_fp closes.
void D64::ShareImage()
{
    const int fd = ::fileno(mount_fp);
    const FileId id = IdOf(fd);
    const std::lock_guard lock(sharedLock);
    auto& images = SharedImages();
    std::erase_if(images, [](const auto& e) { return e.second.expired(); });
    if (const auto it = images.find(id); it != images.end())
        shared_ = it->second.lock();
    if (!shared_) {
        shared_ = std::make_shared<SharedImage>();
        shared_->Id = id;
        shared_->Fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        images[id] = shared_;
    }
}

// Opens the path again and, under the lock, decides whether to switch to it. With takeAnyFile
// false, only the file the record already names, at exactly D64ImageSize, is taken. With
// takeAnyFile true, the record is re-keyed to the new file and its duplicate descriptor replaced,
// so other drives will follow.
bool D64::ReopenImage(bool takeAnyFile)
{
    HostFile file;
    if (OpenHostFile(imagePath_, true, file) != HostOpen::Ok)
        return false;
    const FileId now = IdOf(::fileno(file.Stream));
    const std::lock_guard lock(sharedLock);
    // A different file, or one that another program resized, is refused. The old stream stays in
    // use.
    if (!takeAnyFile && (now != shared_->Id || file.Size != D64ImageSize)) {
        std::fclose(file.Stream); // not the file a save of ours left there
        return false;
    }
    if (takeAnyFile && now != shared_->Id) {
        auto& images = SharedImages();
        // The old key is removed before the new one is inserted, so no map entry points at a file
        // the record no longer holds.
        images.erase(shared_->Id);
        shared_->Id = now;
        if (shared_->Fd >= 0)
            ::close(shared_->Fd);
        shared_->Fd = ::fcntl(::fileno(file.Stream), F_DUPFD_CLOEXEC, 0);
        images[now] = shared_;
    }
    std::fclose(mount_fp);
    mount_fp = file.Stream;
    // Unbuffered, as in MountOpened, so reads see writes made by other drives.
    std::setvbuf(mount_fp, nullptr, _IONBF, 0);
    fileDevice_ = now.Device;
    fileInode_ = now.Inode;
    // A reopen can make the image read-only but never writable again.
    readOnly_ = readOnly_ || !file.Writable;
    return true;
}

// Runs before each checked query. It compares the record's file with the one this drive has open.
// A difference means another drive's save put a new file at the path.
void D64::FollowOwnSaves()
{
    if (!mount_fp || !shared_)
        return;
    {
        // The lock is released before ReopenImage, which takes the same non-recursive mutex
        // itself.
        const std::lock_guard lock(sharedLock);
        if (shared_->Id == FileId{fileDevice_, fileInode_})
            return;
    }
    ReopenImage(false);
}

// Drops the stream, the memory image and the shared record, but keeps the directory, BAM and path.
// IsMounted is false afterwards because HasImage is.
void D64::Close()
{
    if (mount_fp) {
        std::fclose(mount_fp);
        mount_fp = nullptr;
    }
    memory_.reset();
    shared_.reset();
}

// Resets every piece of mount state except lastError_, so callers can unmount after a failure and
// still report why.
bool D64::Unmount()
{
    Close();
    dir_.reset();
    bam_.reset();
    dirChain_.clear();
    imagePath_.clear();
    fileDevice_ = 0;
    fileInode_ = 0;
    imageType_ = 0;
    readOnly_ = true;
    lastLoadAddress_ = 0;
    selected_ = -1;
    return true;
}

// lastError_ is cleared after Unmount, so a previous error does not leak into this mount.
bool D64::Mount(const std::string& path)
{
    Unmount();
    lastError_ = D64ErrNone;

    // An image that cannot be opened for writing is read-only.
    HostFile file;
    const HostOpen opened = OpenHostFile(path, true, file);
    if (opened != HostOpen::Ok) {
        lastError_ = opened == HostOpen::NotRegular ? D64ErrNotRegularFile : D64ErrOpenFailed;
        return false;
    }
    struct stat st {};
    // If fstat fails, device and inode stay 0. RereadForSave will then see a mismatch and refuse
    // to save.
    if (::fstat(::fileno(file.Stream), &st) == 0) {
        fileDevice_ = uint64_t(st.st_dev);
        fileInode_ = uint64_t(st.st_ino);
    }
    readOnly_ = !file.Writable;
    imagePath_ = path;
    if (!MountOpened(file.Stream, file.Size))
        return false;
    // Only file mounts join a shared record. A memory image never has one.
    ShareImage();
    return true;
}

// A null pointer is reported as D64ErrOpenFailed, like a file that would not open.
bool D64::MountMemory(uint8_t* bytes, size_t size, bool writable)
{
    Unmount();
    lastError_ = D64ErrNone;
    if (!bytes) {
        lastError_ = D64ErrOpenFailed;
        return false;
    }
    try {
        memory_ = std::make_unique<MemoryImage>();
    } catch (const std::bad_alloc&) {
        lastError_ = D64ErrNoMemory;
        return false;
    }
    memory_->Bytes = bytes;
    memory_->Size = size;
    memory_->Writable = writable;
    readOnly_ = !writable;
    return MountOpened(nullptr, size);
}

// The stream belongs to the object from here on, even on failure, because Unmount closes it.
bool D64::MountOpened(std::FILE* stream, uint64_t size)
{
    mount_fp = stream;
    // Without a buffer of its own every read sees what other drives on the image wrote.
    if (mount_fp)
        std::setvbuf(mount_fp, nullptr, _IONBF, 0);

    switch (size) {
    // A plain 35-track image is type 1 and stays writable if its file is.
    case D64ImageSize:
        imageType_ = 1;
        break;
    case D64ImageSizeErrors:
        // With error bytes appended, the image is type 2 and always read-only.
        imageType_ = 2;
        readOnly_ = true;
        break;
    default:
        lastError_ = size == D64ImageSize40         ? D64Err40TracksNoErrorBytes
                     : size == D64ImageSize40Errors ? D64Err40TracksErrorBytes
                                                    : D64ErrUnknownFormat;
        // Unmount does not touch lastError_, so the format error set just above survives.
        Unmount();
        return false;
    }

    if (!ReadDirectory() || !ReadBAM()) {
        Unmount(); // keeps the error of the failed read
        return false;
    }
    return true;
}

// Only file images are checked. A memory image cannot be replaced behind the drive's back.
bool D64::RereadForSave()
{
    if (!memory_) {
        // Saving into a file that is no longer the image at the path would lose the file.
        struct stat now {}, mounted {};
        // The path must still name the mounted device and inode, and the mounted file must still
        // be exactly D64ImageSize bytes.
        if (::stat(imagePath_.c_str(), &now) != 0 || ::fstat(::fileno(mount_fp), &mounted) != 0 ||
            uint64_t(now.st_dev) != fileDevice_ || uint64_t(now.st_ino) != fileInode_ ||
            uint64_t(mounted.st_size) != D64ImageSize) {
            lastError_ = D64ErrImageChanged;
            return false;
        }
    }
    // The current copies are moved aside rather than lost. If ReadBAM fails after ReadDirectory
    // has already installed a new directory, the old directory, BAM and chain are all put back
    // together.
    std::unique_ptr<Directory> dir = std::move(dir_);
    std::unique_ptr<std::array<uint8_t, D64BamSize>> bam = std::move(bam_);
    std::vector<Sector> chain = dirChain_;
    if (ReadDirectory() && ReadBAM())
        return true;
    // An image that cannot be read now keeps the copy read before.
    dir_ = std::move(dir);
    bam_ = std::move(bam);
    dirChain_ = std::move(chain);
    return false;
}

// On success, other drives' saves are followed before the caller reads. On failure the stream is
// closed, so HasImage is false until the next mount.
bool D64::CheckMounted(bool needWritable)
{
    if (HasImage() && dir_ && bam_) {
        FollowOwnSaves();
        if (needWritable && readOnly_) {
            lastError_ = D64ErrReadOnly;
            return false;
        }
        return true;
    }
    Close();
    lastError_ = D64ErrNotMounted;
    return false;
}

bool D64::IsMounted() const
{
    return HasImage() && dir_ && bam_;
}

// Example: track 18, sector 1 gives 91392 + 256 = 91648. Sector 21 of track 1, or any sector of
// track 36, is refused.
bool D64::SectorPosition(int32_t track, int32_t sector, long& position)
{
    if (track < 1 || track > ImageTracks || sector < 0 || sector >= D64SectorsPerTrack[track])
        return false;
    position = long(D64TrackOffset[track] + D64SectorOffset[sector]);
    return true;
}

// A save's staged copy takes priority, then a memory image, then the stream. The memory bounds are
// checked in 64 bits, so position + count cannot wrap.
bool D64::ReadBytes(long position, uint8_t* data, size_t count)
{
    if (staging_) {
        if (position < 0 || uint64_t(position) + count > staged_.size())
            return false;
        std::memcpy(data, staged_.data() + position, count);
        return true;
    }
    if (memory_) {
        if (position < 0 || uint64_t(position) + count > memory_->Size)
            return false;
        std::memcpy(data, memory_->Bytes + position, count);
        return true;
    }
    return std::fseek(mount_fp, position, SEEK_SET) == 0 && std::fread(data, 1, count, mount_fp) == count;
}

bool D64::ReadSector(int32_t track, int32_t sector, uint8_t* data)
{
    if (!HasImage()) {
        lastError_ = D64ErrNotOpen;
        return false;
    }
    long position = 0;
    if (!SectorPosition(track, sector, position) || !ReadBytes(position, data, 256)) {
        lastError_ = D64ErrReadFailed;
        return false;
    }
    return true;
}

// Follows the directory chain from 18/1 through each sector's link bytes 0 and 1. A link track of
// 0 ends the chain. The new directory is built on the side and installed only when the whole chain
// has been read.
bool D64::ReadDirectory()
{
    if (!HasImage()) {
        lastError_ = D64ErrNotOpen;
        return false;
    }
    std::unique_ptr<Directory> dir;
    std::vector<Sector> chain;
    try {
        dir = std::make_unique<Directory>();
        chain.reserve(D64MaxDirSectors);
    } catch (const std::bad_alloc&) {
        lastError_ = D64ErrNoMemory;
        return false;
    }

    int32_t track = 18, sector = 1;
    for (;;) {
        // Eighteen sectors hold the most entries there can be: a longer chain loops.
        if (int32_t(chain.size()) == D64MaxDirSectors) {
            lastError_ = D64ErrBamInvalid;
            return false;
        }
        uint8_t data[256];
        if (!ReadSector(track, sector, data))
            return false;
        chain.push_back({uint8_t(track), uint8_t(sector)});
        // Every sector's entries are taken, but only in the last sector does the first unused
        // entry end the scan. Unused entries in earlier sectors are simply skipped.
        const bool last = data[0] == 0;
        for (int slot = 0; slot < 8; ++slot) {
            if (dir->Count >= D64MaxDirEntries) {
                lastError_ = D64ErrBamInvalid;
                return false;
            }
            const uint8_t* entry = data + slot * 32;
            // An entry counts as used when the first byte of its name, at offset 5, is nonzero.
            if (entry[5] != 0)
                std::memcpy(dir->Entries[size_t(dir->Count++)].data(), entry, 32);
            else if (last)
                break;
        }
        if (last)
            break;
        track = data[0];
        sector = data[1];
    }
    dir_ = std::move(dir);
    dirChain_ = std::move(chain);
    return true;
}

bool D64::ReadBAM()
{
    if (!HasImage()) {
        lastError_ = D64ErrNotOpen;
        return false;
    }
    std::unique_ptr<std::array<uint8_t, D64BamSize>> bam;
    try {
        bam = std::make_unique<std::array<uint8_t, D64BamSize>>();
    } catch (const std::bad_alloc&) {
        lastError_ = D64ErrNoMemory;
        return false;
    }
    long position = 0;
    // Sector 18/0 always lies on the disk, so the result is not checked. ReadBAM copies only the
    // first D64BamSize bytes.
    SectorPosition(18, 0, position);
    if (!ReadBytes(position, bam->data(), D64BamSize)) {
        lastError_ = D64ErrReadFailed;
        return false;
    }
    bam_ = std::move(bam);
    return true;
}

// Names are stored as 16 bytes padded with $A0. The stored name is read up to the first $A0 and
// must match the whole given name, byte for byte and case included. The first matching entry wins.
int32_t D64::FindEntry(std::string_view name) const
{
    for (int32_t i = 0; i < dir_->Count; ++i) {
        const uint8_t* n = Entry(i) + 5;
        size_t len = 0;
        while (len < 16 && n[len] != 0xA0)
            ++len;
        if (len == name.size() && std::memcmp(n, name.data(), len) == 0)
            return i;
    }
    return -1;
}

// Example: "HELLO" followed by $A0 and "X" gives "HELLO". A name longer than 16 bytes is cut to
// its first 16.
std::string_view D64::StoredName(std::string_view name)
{
    name = name.substr(0, 16);
    return name.substr(0, name.find('\xA0'));
}

int32_t D64::LoadFile(int32_t index, uint8_t* buffer, uint32_t bufferSize, uint32_t address, uint32_t maxLength,
                      bool useFileAddress)
{
    return LoadChain(index, buffer, bufferSize, address, maxLength, useFileAddress);
}

int32_t D64::LoadChain(int32_t index, uint8_t* buffer, uint64_t bufferSize, uint32_t address, uint32_t maxLength,
                       bool useFileAddress)
{
    if (!CheckMounted(false))
        return 0;
    lastError_ = D64ErrNone;
    if (index < 0 || index >= dir_->Count) {
        lastError_ = D64ErrFileNotFound;
        return 0;
    }
    if (uint64_t(address) + maxLength > bufferSize) {
        lastError_ = D64ErrBufferOverrun;
        return 0;
    }
    const uint8_t* entry = Entry(index);
    // Only entries whose low three type bits equal 2 are loaded.
    if ((entry[2] & 7) != 2) {
        lastError_ = D64ErrNotLoadable;
        return 0;
    }

    lastLoadAddress_ = uint16_t(address);
    int32_t track = entry[3], sector = entry[4];
    // The first sector's first two data bytes are the load address. They are skipped, or read as
    // the address when useFileAddress is set.
    int32_t skip = 2; // the load address in the first sector
    uint64_t loaded = 0;
    uint32_t remaining = maxLength;
    for (int32_t sectors = 0;; ++sectors) {
        // No chain of a 35-track disk is longer than the disk: a longer one loops.
        if (sectors == D64SectorCount) {
            lastError_ = D64ErrReadFailed;
            return 0;
        }
        uint8_t data[256];
        if (!ReadSector(track, sector, data))
            return 0;
        const bool last = data[0] == 0;
        // A sector that continues the chain holds 254 data bytes. In the last sector, byte 1 is
        // the last used position. Example: a single-sector file with byte 1 equal to 65 holds
        // bytes 2 to 65, which is 64 bytes; minus the 2-byte load address that leaves 62.
        int32_t count = last ? int32_t(data[1]) - 1 - skip : 254 - skip;
        if (maxLength != 0 && count > int32_t(remaining))
            count = int32_t(remaining);
        if (skip == 2 && useFileAddress) {
            address = uint32_t(data[2] | data[3] << 8);
            lastLoadAddress_ = uint16_t(address);
        }
        // A last sector whose byte 1 lies below the skipped bytes gives a negative count.
        if (count < 0) { // a damaged link
            lastError_ = D64ErrReadFailed;
            return 0;
        }
        // Checked for every sector, because useFileAddress can move the address after the up-front
        // check. This keeps every copy inside bufferSize.
        if (uint64_t(address) + loaded + uint64_t(count) > bufferSize) {
            lastError_ = D64ErrBufferOverrun;
            return 0;
        }
        // A null buffer only counts bytes, which GetFileSize relies on.
        if (count > 0 && buffer)
            std::memcpy(buffer + address + loaded, data + 2 + skip, size_t(count));
        loaded += uint64_t(count);
        if (maxLength != 0) {
            remaining -= uint32_t(count);
            if (remaining == 0)
                break;
        }
        if (last)
            break;
        track = data[0];
        sector = data[1];
        skip = 0;
    }
    return int32_t(loaded);
}

// The name must match exactly as FindEntry compares it. No wildcards are handled.
int32_t D64::LoadFileByName(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                            uint32_t maxLength, bool useFileAddress)
{
    if (!CheckMounted(false))
        return 0;
    lastError_ = D64ErrNone;
    const int32_t index = FindEntry(name);
    if (index < 0) {
        lastError_ = D64ErrFileNotFound;
        return 0;
    }
    return LoadFile(index, buffer, bufferSize, address, maxLength, useFileAddress);
}

int32_t D64::GetDirEntries()
{
    if (!CheckMounted(false))
        return 0;
    lastError_ = D64ErrNone;
    return dir_->Count;
}

bool D64::CheckEntry(int32_t index)
{
    if (!CheckMounted(false))
        return false;
    lastError_ = D64ErrNone;
    if (index < 0 || index >= dir_->Count) {
        lastError_ = D64ErrFileNotFound;
        return false;
    }
    return true;
}

const char* D64::GetFileName(int32_t index)
{
    if (!CheckEntry(index))
        return nullptr;
    // Copies into a member buffer, so the pointer is only good until the next GetFileName call.
    std::memcpy(fileName_, Entry(index) + 5, 16);
    return fileName_;
}

int32_t D64::GetFileType(int32_t index)
{
    if (!CheckEntry(index))
        return 0;
    return Entry(index)[2] & 7;
}

int32_t D64::GetFileSize(int32_t index, int32_t unit)
{
    if (!CheckEntry(index))
        return 0;
    if (unit == D64_SIZETYPE_BLOCK)
        return Entry(index)[30] | Entry(index)[31] << 8;
    if (unit != D64_SIZETYPE_BYTES) {
        lastError_ = D64ErrSizeType;
        return 0;
    }
    // The load into room for the longest chain a disk can hold, whatever block count the entry
    // claims; only the bytes are counted, since nobody reads them.
    return LoadChain(index, nullptr, uint64_t(D64SectorCount) * 254, 0, 0, false);
}

const char* D64::GetDiskName()
{
    if (!CheckMounted(false))
        return nullptr;
    lastError_ = D64ErrNone;
    // The disk name is 16 bytes at offset 144 of the BAM sector. Like the other names, it is
    // copied into a buffer reused by each call.
    std::memcpy(diskName_, bam_->data() + 144, 16);
    return diskName_;
}

const char* D64::GetDiskID()
{
    if (!CheckMounted(false))
        return nullptr;
    lastError_ = D64ErrNone;
    std::memcpy(diskId_, bam_->data() + 162, 5);
    return diskId_;
}

int32_t D64::BlocksFree()
{
    if (!CheckMounted(false))
        return 0;
    lastError_ = D64ErrNone;
    int32_t free = 0;
    // The first byte of each track's four-byte BAM entry, at 4 × track, is read as that track's
    // free count. Track 1 is at byte 4 and track 35 at byte 140. The directory track 18 is
    // included in the sum.
    for (int32_t track = 1; track <= 35; ++track)
        free += (*bam_)[size_t(4 * track)];
    return free;
}

// Works even without a mount, where every index maps to -1. Any index outside the directory also
// gives -1.
void D64::SetSelected(int32_t index)
{
    const int32_t count = dir_ ? dir_->Count : 0;
    selected_ = index < 0 || index >= count ? -1 : index;
}

uint32_t D64::GetImageSize(const std::string& path)
{
    struct stat st {};
    // Missing paths and anything that is not a regular file give 0. Sizes above 4 GiB are clamped
    // to UINT32_MAX.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return uint32_t(std::min<uint64_t>(uint64_t(st.st_size), UINT32_MAX));
}

// A linear search of the text table. D64ErrorCodesUnique guarantees there is at most one row per
// code.
const char* D64::ErrorText(int32_t code)
{
    for (const D64ErrorRow& row : D64ErrorTexts)
        if (row.code == code)
            return row.text;
    return "Undefined error";
}

const char* D64::GetErrorText() const
{
    return ErrorText(lastError_);
}

} // namespace pixlor
