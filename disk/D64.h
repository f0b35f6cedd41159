// A D64 disk image: the sector-by-sector copy of a 35-track 1541 floppy disk in a host file.
// Mounts an image, reads its directory and block availability map (BAM), loads program files
// into a memory buffer and writes new ones with the 1541's allocation rules. Failures are
// reported by the result and a numbered error code with a fixed English text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pixlor {

// Image geometry (index = track; entry 0 unused). The tables run to track 40.
extern const uint32_t D64TrackOffset[41];
extern const uint8_t D64SectorsPerTrack[41];
extern const uint32_t D64SectorOffset[21];

constexpr int32_t D64_SIZETYPE_BLOCK = 0;
constexpr int32_t D64_SIZETYPE_BYTES = 1;

constexpr uint32_t D64ImageSize = 174848;           // 35 tracks
constexpr uint32_t D64ImageSizeErrors = 175531;     // 35 tracks + 683 error bytes
constexpr uint32_t D64ImageSize40 = 196608;         // 40 tracks
constexpr uint32_t D64ImageSize40Errors = 197376;   // 40 tracks + error bytes
constexpr int32_t D64MaxDirEntries = 144;            // 18 directory sectors of 8 entries
constexpr int32_t D64MaxDirSectors = 18;
constexpr int32_t D64SectorCount = 683;              // sectors of a 35-track disk
constexpr int32_t D64BamSize = 212;

// The numbered error codes a drive answers (GetError) and, beside them, their fixed texts
// (ErrorText). The numbers reach the user ("Error (id: 6): ...") and keep their values.
enum D64Error : int32_t {
    D64ErrNone = 0,
    D64ErrOpenFailed = 2, // 1 is not used
    D64ErrUnknownFormat, // 3
    D64Err35TracksNoErrorBytes, // 4
    D64Err35TracksErrorBytes, // 5
    D64Err40TracksNoErrorBytes, // 6
    D64Err40TracksErrorBytes, // 7
    D64ErrNotMounted, // 8
    D64ErrNoMemory, // 9
    D64ErrReadFailed, // 10
    D64ErrNotOpen, // 11
    D64ErrSizeType, // 12
    D64ErrBamInvalid, // 13
    D64ErrDiskFull, // 14
    D64ErrNoFreeTrack, // 15
    D64ErrNoFreeSector, // 16
    D64ErrSectorAllocated, // 17
    D64ErrSectorFreed, // 18
    D64ErrWriteFailed, // 19
    D64ErrDirectoryFull, // 20
    D64ErrFileNotFound, // 21
    D64ErrFileExists, // 22
    D64ErrNoReadPermission, // 23
    D64ErrNotRegularFile, // 24
    D64ErrReadOnly, // 25
    D64ErrBufferOverrun, // 26
    D64ErrNotLoadable, // 27
    D64ErrNameStartsWithZero, // 28
    D64ErrImageChanged, // 29
};
static_assert(D64ErrImageChanged == 29, "the codes keep their numbers");

struct D64ErrorRow {
    D64Error code;
    const char* text;
};

// Any other code reads "Undefined error".
inline constexpr D64ErrorRow D64ErrorTexts[] = {
    {D64ErrNone, "No error occured"},
    {D64ErrOpenFailed, "Unable to open file"},
    {D64ErrUnknownFormat, "Unknown D64-disk format"},
    {D64Err35TracksNoErrorBytes, "35 Track disk with no error bytes is not supported"},
    {D64Err35TracksErrorBytes, "35 Track disk with error bytes is not supported"},
    {D64Err40TracksNoErrorBytes, "40 Track disk with no error bytes is not supported"},
    {D64Err40TracksErrorBytes, "40 Track disk with error bytes is not supported"},
    {D64ErrNotMounted, "Disk is not mounted"},
    {D64ErrNoMemory, "Failed to allocate new memory"},
    {D64ErrReadFailed, "Could not read D64-file (premature end of file or readsize to small)"},
    {D64ErrNotOpen, "D64-file not open (mount_fp = NULL)"},
    {D64ErrSizeType, "Unknown size-type (D64_SIZETYPE_BLOCK and D64_SIZETYPE_BYTES allowed)"},
    {D64ErrBamInvalid, "BAM not valid"},
    {D64ErrDiskFull, "Insufficient space available on disk"},
    {D64ErrNoFreeTrack, "No more free tracks found. Maybe disk or BAM is damaged"},
    {D64ErrNoFreeSector, "No more free sectors found on track. Maybe disk or BAM is damaged"},
    {D64ErrSectorAllocated, "Sector allready allocated in BAM"},
    {D64ErrSectorFreed, "Sector allready freed in BAM"},
    {D64ErrWriteFailed, "Could not write to file"},
    {D64ErrDirectoryFull, "No free sectors in directory. Not possible to write new direcotry."},
    {D64ErrFileNotFound, "File not found"},
    {D64ErrFileExists, "File already exists"},
    {D64ErrNoReadPermission, "No read permission"},
    {D64ErrNotRegularFile, "File is no ordinary file"},
    {D64ErrReadOnly, "Disk is mounted as read only"},
    {D64ErrBufferOverrun, "Buffer overrun protection"},
    {D64ErrNotLoadable, "Filetype is not loadable"},
    {D64ErrNameStartsWithZero, "Filename may not begin with a 0 byte"},
    {D64ErrImageChanged, "D64-file was replaced or changed size since it was mounted"},
};

// Each code has one row.
constexpr bool D64ErrorCodesUnique()
{
    for (const D64ErrorRow& a : D64ErrorTexts)
        for (const D64ErrorRow& b : D64ErrorTexts)
            if (&a != &b && a.code == b.code)
                return false;
    return true;
}
static_assert(D64ErrorCodesUnique());

class D64 {
public:
    struct SharedImage;
    // The diagnostic box of the BAM check (caption, text); the window that owns the image
    // installs one. Empty: the notice is dropped.
    using NoticeHandler = std::function<void(const std::string& caption, const std::string& text)>;
    NoticeHandler OnNotice;

    D64();
    ~D64();
    D64(const D64&) = delete;
    D64& operator=(const D64&) = delete;

    bool Mount(const std::string& path);
    // Mounts an image held in memory (the bytes stay the caller's and must outlive the mount);
    // the size decides the image type as for a file, and saves write into the bytes when
    // writable is set. Used where images never touch the disk, such as the fuzz tests.
    bool MountMemory(uint8_t* bytes, size_t size, bool writable);
    bool Unmount();

    // Loads entry `index` to buffer + address (or the file's own load address when
    // useFileAddress is set); maxLength 0 means no limit. Answers the bytes loaded, 0 on failure.
    int32_t LoadFile(int32_t index, uint8_t* buffer, uint32_t bufferSize, uint32_t address, uint32_t maxLength,
                     bool useFileAddress);
    int32_t LoadFileByName(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                           uint32_t maxLength, bool useFileAddress);
    // Writes `length` bytes from memory + address as a PRG file loading at `address`.
    // Answers the data bytes written, 0 on failure. A name beginning with "@:" replaces the
    // file of the name after the prefix (its blocks count as free, its sectors are freed and
    // its entry takes the new file); the prefix is never stored. The image file is replaced
    // whole (a new file put in its place), so a save that fails leaves it as it was.
    // The directory and the BAM are read afresh from the image first, so that saves of other
    // drives on the same image since the mount are kept; an image file that something other
    // than such a save replaced, removed or resized since is not written (D64ErrImageChanged).
    // The name is checked as it will be stored: cut to 16 characters, read back up to its first $A0
    // (D64ErrFileExists when an entry has it and there is no "@:"); a first byte of 0 would
    // mark the entry as unused and is refused (D64ErrNameStartsWithZero).
    int32_t SaveFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                     uint32_t length);

    int32_t GetDirEntries();
    const char* GetFileName(int32_t index); // 16 bytes, not NUL-terminated; null on failure
    int32_t GetFileType(int32_t index);
    int32_t GetFileSize(int32_t index, int32_t unit);
    const char* GetDiskName(); // 16 bytes, not NUL-terminated
    const char* GetDiskID();   // 5 bytes, not NUL-terminated
    int32_t BlocksFree();

    bool IsMounted() const;
    bool IsReadOnly() const { return readOnly_; }
    uint16_t GetLoadAddress() const { return lastLoadAddress_; }
    int32_t GetError() const { return lastError_; }
    const char* GetErrorText() const;
    int32_t GetSelected() const { return selected_; }
    void SetSelected(int32_t index);
    static uint32_t GetImageSize(const std::string& path);

    static const char* ErrorText(int32_t code);

protected:
    struct Sector {
        uint8_t Track = 0;
        uint8_t Index = 0;
        bool operator==(const Sector&) const = default;
    };

    using SectorData = std::array<uint8_t, 256>;

    bool CheckMounted(bool needWritable);
    // LoadFile's work; a null buffer of the given size takes nothing and only counts the bytes.
    int32_t LoadChain(int32_t index, uint8_t* buffer, uint64_t bufferSize, uint32_t address, uint32_t maxLength,
                      bool useFileAddress);
    // Mounted and index names an entry (D64ErrNotMounted, D64ErrFileNotFound).
    bool CheckEntry(int32_t index);
    // Both read the image and replace the copy in memory only when the whole read succeeds.
    bool ReadDirectory();
    bool ReadBAM();
    // Before a save: the image is still the file that was mounted (D64ErrImageChanged
    // otherwise), and the directory and the BAM are read again from it.
    bool RereadForSave();

    bool WriteBAM();
    // The steps of SaveFile. Before anything changes: the image writable, the data inside the
    // memory, the name free (or replaced with "@:", which comes off the name; existing gets
    // the entry replaced, else -1), room in the directory and a BAM that can be trusted.
    bool CheckSave(std::string_view& name, uint32_t memorySize, uint32_t address, uint32_t length,
                   int32_t& existing);
    // The BAM agrees with its bitmaps and keeps its own sector and the directory's allocated.
    bool CheckBamForSave();
    // Allocates the file's blocks in the BAM the 1541's way, in file order.
    bool AllocateFileSectors(uint64_t blocks, std::vector<Sector>& file);
    // Puts the file's entry in the directory buffer: in the replaced entry's place, else last.
    void EnterFile(std::string_view name, const std::vector<Sector>& file, uint64_t blocks, int32_t existing);
    // Reads the whole image into the copy that the save's writes go to.
    bool StageImage();
    // Writes the data as the file's chain of sectors, the load address first.
    bool WriteFileSectors(const std::vector<Sector>& file, const uint8_t* data, uint32_t address, uint32_t length);
    // Frees the old directory chain in the BAM and allocates the chain the directory buffer
    // needs (first sector 18/1, then interleave 3 on track 18); keeps the old sectors' bytes.
    bool PlanDirectory(std::vector<Sector>& chain);
    // Frees the sectors of entry index's chain in the BAM (a save replacing the file).
    bool FreeChain(int32_t index);
    // Puts the staged image in the image's place: the caller's bytes, or a new file.
    bool CommitStaged();
    // Joins the record of the image file that other drives on the same file share.
    void ShareImage();
    // Opens the file at the image's path in place of the one open: after our own save
    // (takeAnyFile: the file just put there, which the shared record takes), or when the record
    // says another drive's save replaced the file (only that file is taken). False when the
    // old file stays open.
    bool ReopenImage(bool takeAnyFile);
    // When a save of another drive replaced the image file since, goes on with the new file.
    void FollowOwnSaves();
    // Writes the whole directory buffer into the planned chain, whole sectors.
    bool WriteDirEntry(const std::vector<Sector>& chain);
    bool ValidateBAM();
    int32_t CountFreeBits(const uint8_t* bitmap, int32_t track) const;
    bool AllocateSector(int32_t track, int32_t sector);
    bool FreeSector(int32_t track, int32_t sector);
    bool FindFreeTrack(int32_t currentTrack, int32_t& track, int32_t highestTrack, bool firstSearch);
    bool FindFreeSector(int32_t track, int32_t currentSector, int32_t& sector, int32_t interleave,
                        bool firstSearch) const;

    // Byte position of a sector of the image; false when it lies outside the disk.
    static bool SectorPosition(int32_t track, int32_t sector, long& position);
    // The bytes at a position of the image, from the stream or straight from an image in memory.
    bool ReadBytes(long position, uint8_t* data, size_t count);
    bool WriteBytes(long position, const uint8_t* data, size_t count);
    bool ReadSector(int32_t track, int32_t sector, uint8_t* data);
    bool WriteSector(int32_t track, int32_t sector, const uint8_t* data);
    bool Flush();
    bool SectorIsFree(int32_t track, int32_t sector) const;
    int32_t FindEntry(std::string_view name) const;
    // The name a save stores, as the name look-up reads it back.
    static std::string_view StoredName(std::string_view name);
    const uint8_t* Entry(int32_t index) const { return dir_->Entries[size_t(index)].data(); }
    int32_t HighestTrack() const { return imageType_ >= 3 ? 40 : 35; }
    // Takes over the open image (a stream, or none for an image in memory) of the given size.
    bool MountOpened(std::FILE* stream, uint64_t size);
    bool HasImage() const { return mount_fp || memory_; }
    void Close();
    void Notify(const std::string& caption, const std::string& text) const;

    struct Directory {
        std::array<std::array<uint8_t, 32>, D64MaxDirEntries> Entries{};
        int32_t Count = 0;
    };

    int32_t selected_ = -1;
    std::string imagePath_;
    std::FILE* mount_fp = nullptr;
    int32_t lastError_ = 0;
    int32_t imageType_ = 0;
    bool readOnly_ = true;
    uint16_t lastLoadAddress_ = 0;
    std::unique_ptr<Directory> dir_;
    std::unique_ptr<std::array<uint8_t, D64BamSize>> bam_;
    char diskName_[16] = {};
    char fileName_[16] = {};
    char diskId_[5] = {};
    // The sectors of the directory chain as last read or written.
    std::vector<Sector> dirChain_;
    // The mounted file (device and inode), to tell it from a file put in its place later.
    uint64_t fileDevice_ = 0;
    uint64_t fileInode_ = 0;
    // An image mounted from memory: the caller's bytes, read and written in place.
    struct MemoryImage {
        uint8_t* Bytes = nullptr;
        size_t Size = 0;
        bool Writable = false;
    };
    std::unique_ptr<MemoryImage> memory_;
    // While a save writes: the whole image as it will be, which reads and writes go to.
    std::vector<uint8_t> staged_;
    bool staging_ = false;
    // The file holding the image now, shared with every drive that mounted the same file.
    std::shared_ptr<SharedImage> shared_;
};

} // namespace pixlor
