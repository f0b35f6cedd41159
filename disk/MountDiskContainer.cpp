/*
 * Presents one drive that answers the same calls whether a disk image is mounted, through the D64
 * calls, or a host folder whose .prg files stand for the directory entries. mountType_ picks the
 * path each method takes, and error_ records the outcome of the last folder operation or, via
 * FromImage, of the last image call: 1000 after success, other codes otherwise, which GetErrorText
 * turns into text. A folder mount keeps a sorted listing in fileNames_; lookups by index use it,
 * lookups by name list the folder afresh. Folder files hold a 2-byte little-endian load address
 * and then the data, and writes replace a file through a temporary file and a rename.
 */
#include "disk/MountDiskContainer.h"

#include "machine/AsciiCase.h"
#include "machine/HostFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

namespace {

// Exactly 16 characters, filling the name field a folder drive reports; the ID is 5 blanks.
constexpr const char* FolderDiskName = "  --- DIR ---   ";
constexpr const char* FolderDiskId = "     ";

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The .prg files of a folder (extension in any case), sorted without regard to case.
template <typename File>
bool ListPrgFiles(const std::string& folder, std::vector<File>& files)
{
    // Cleared first so a failed open returns an empty list.
    files.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string fileName = entry->d_name;
        const size_t dot = fileName.rfind('.');
        // Only names whose text from the last dot equals ".prg" in any case, e.g. "Game.PrG" is
        // kept with Name "Game".
        if (dot == std::string::npos || !EqualIgnoringCase(std::string_view(fileName).substr(dot), ".prg"))
            continue;
        // Subfolders and other non-regular entries named *.prg are skipped.
        if (!IsRegularFile(folder + "/" + fileName))
            continue;
        files.push_back({fileName.substr(0, dot), fileName});
    }
    ::closedir(dir);
    // Case-insensitive order, with names equal apart from case put in byte order so the order is
    // fixed, e.g. "A.prg" before "a.prg".
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        if (LessIgnoringCase(a.FileName, b.FileName))
            return true;
        if (LessIgnoringCase(b.FileName, a.FileName))
            return false;
        return a.FileName < b.FileName;
    });
    return true;
}

// The file of the list whose name matches: the exact spelling first, then any case.
template <typename File>
const File* Match(const std::vector<File>& files, std::string_view fileName)
{
    // An exact match wins, so "pic.PRG" is chosen over "PIC.prg" when both exist.
    for (const File& f : files)
        if (f.FileName == fileName)
            return &f;
    for (const File& f : files)
        if (EqualIgnoringCase(f.FileName, fileName))
            return &f;
    return nullptr;
}

// A name from an image or typed by the user names one file of the folder, nothing else.
bool IsOneComponent(std::string_view name)
{
    // A slash would name a path below or beyond the folder, and a NUL would cut the path short.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string WithPrgExtension(std::string_view name)
{
    // Everything from the last dot is replaced, and a name without a dot keeps all of itself:
    // "pic.koa" and "pic" both become "pic.PRG".
    const size_t dot = name.rfind('.');
    return std::string(name.substr(0, dot)) + ".PRG";
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    // write may store fewer bytes than asked; the loop resumes after them and fails on an error or
    // a zero-byte write.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

MountDiskContainer::MountDiskContainer() = default;
MountDiskContainer::~MountDiskContainer() = default;

template <typename T>
T MountDiskContainer::FromImage(T result)
{
    // After each image call error_ mirrors the image's state: 1000 when it reports no error, else
    // its own code.
    error_ = D64::GetError() == D64ErrNone ? 1000 : D64::GetError();
    return result;
}

bool MountDiskContainer::Mount(int32_t type, const std::string& path)
{
    // Decided before mounting, since the mount below changes the state this reads.
    const bool nothingMounted = mountType_ == MountNone || (mountType_ == MountImage && !D64::IsMounted()) ||
                                (mountType_ == MountFolder && !mounted_);
    bool ok = false;
    switch (type) {
    case MountImage:
        ok = D64::Mount(path);
        error_ = ok ? 1000 : D64::GetError();
        break;
    case MountFolder:
        ok = MountDirectory(path);
        break;
    default:
        // An unknown kind leaves the drive reporting as unmounted.
        error_ = 1002;
        mountType_ = MountNone;
        return false;
    }
    // A drive with nothing mounted takes the kind that was asked for even when the mount
    // fails, so that the failure is told with that kind's own code and text.
    if (ok || nothingMounted)
        mountType_ = type;
    return ok;
}

bool MountDiskContainer::MountDirectory(const std::string& path)
{
    std::string folder = path;
    // Trailing slashes are dropped but a lone "/" is kept, e.g. "/data//" becomes "/data".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error_ = 1003;
        return false;
    }
    std::vector<FolderFile> files;
    // The listing is a snapshot: lookups by name relist the folder and find files added later, but
    // indexes see them only after a write through this drive or a new mount.
    if (!ListPrgFiles(folder, files)) {
        error_ = 1010;
        return false;
    }
    // Read-only when this process may not write to the folder, checked once at mount.
    readOnly_ = ::access(folder.c_str(), W_OK) != 0;
    mounted_ = true;
    folderPath_ = folder;
    fileNames_ = std::move(files);
    // No entry is current after a mount.
    current_ = -1;
    error_ = 1000;
    return true;
}

bool MountDiskContainer::Unmount()
{
    switch (mountType_) {
    case MountImage:
        D64::Unmount();
        break;
    case MountFolder:
        fileNames_.clear();
        folderPath_.clear();
        mounted_ = false;
        current_ = -1;
        break;
    default:
        // Nothing mounted: nothing to undo, and error_ is left as it was.
        return true;
    }
    mountType_ = MountNone;
    error_ = 1000;
    return true;
}

int32_t MountDiskContainer::ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                                     uint32_t maxLength, bool useFileAddress)
{
    // With nothing mounted, 1002 is recorded and 0 returned; the queries below follow the same
    // pattern with false, null or -1.
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::LoadFileByName(name, buffer, bufferSize, address, maxLength, useFileAddress));
    case MountFolder:
        return ReadDirFile(name, buffer, bufferSize, address, maxLength, useFileAddress);
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::ReadFileByIndex(int32_t index, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                                            uint32_t maxLength, bool useFileAddress)
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::LoadFile(index, buffer, bufferSize, address, maxLength, useFileAddress));
    case MountFolder:
        return ReadDirFileByIndex(index, buffer, bufferSize, address, maxLength, useFileAddress);
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize,
                                      uint32_t address, uint32_t length)
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::SaveFile(name, memory, memorySize, address, length));
    case MountFolder:
        return WriteDirFile(name, memory, memorySize, address, length);
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::GetError()
{
    switch (mountType_) {
    case MountImage:
        // Image errors come straight from the image; error_ is not consulted.
        return D64::GetError();
    case MountFolder:
        return error_;
    default:
        error_ = 1002;
        return error_;
    }
}

const char* MountDiskContainer::GetErrorText()
{
    if (mountType_ == MountImage)
        return D64::GetErrorText();
    // A failed image mount leaves the image's code with a folder drive.
    return error_ < 1000 ? D64::ErrorText(error_) : OwnErrorText(error_);
}

bool MountDiskContainer::IsMounted()
{
    switch (mountType_) {
    case MountImage:
        return D64::IsMounted();
    case MountFolder:
        return mounted_;
    default:
        error_ = 1002;
        return false;
    }
}

bool MountDiskContainer::IsReadOnly()
{
    switch (mountType_) {
    case MountImage:
        return D64::IsReadOnly();
    case MountFolder:
        return readOnly_;
    default:
        error_ = 1002;
        return false;
    }
}

uint16_t MountDiskContainer::GetLoadAddress()
{
    switch (mountType_) {
    case MountImage:
        return D64::GetLoadAddress();
    case MountFolder:
        // The address of the last folder read or write, also set by a read that then failed the
        // size check.
        return lastLoadAddress_;
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::GetFileCount()
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetDirEntries());
    case MountFolder:
        return GetDirFileCount();
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::GetFileBlocks(int32_t index, bool inBytes)
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetFileSize(index, inBytes ? D64_SIZETYPE_BYTES : D64_SIZETYPE_BLOCK));
    case MountFolder: {
        // Host files may be far larger than a disk: count in 64 bits and cap both answers.
        const int64_t length = GetDirFileLength(index);
        // Rounded up in 254-byte blocks: 0 bytes give 0, 254 give 1, 255 give 2; the length
        // includes the 2 address bytes.
        const int64_t answer = inBytes ? length : (length + 253) / 254;
        return int32_t(std::min<int64_t>(answer, INT32_MAX));
    }
    default:
        error_ = 1002;
        return 0;
    }
}

const char* MountDiskContainer::GetFileName(int32_t index)
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetFileName(index));
    case MountFolder:
        return GetDirFileName(index);
    default:
        error_ = 1002;
        return nullptr;
    }
}

int32_t MountDiskContainer::GetFileType(int32_t index)
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetFileType(index));
    case MountFolder:
        return 2;
    default:
        error_ = 1002;
        return 0;
    }
}

int32_t MountDiskContainer::GetCurrent()
{
    switch (mountType_) {
    case MountImage:
        return D64::GetSelected();
    case MountFolder:
        return current_;
    default:
        error_ = 1002;
        return -1;
    }
}

bool MountDiskContainer::SetCurrent(int32_t index)
{
    switch (mountType_) {
    case MountImage:
        D64::SetSelected(index);
        return true;
    case MountFolder:
        // An index outside the listing clears the selection to -1 instead of failing.
        current_ = index < 0 || index >= GetDirFileCount() ? -1 : index;
        return true;
    default:
        error_ = 1002;
        return false;
    }
}

const char* MountDiskContainer::GetDiskName()
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetDiskName());
    case MountFolder:
        return FolderDiskName;
    default:
        error_ = 1002;
        return nullptr;
    }
}

const char* MountDiskContainer::GetDiskId()
{
    switch (mountType_) {
    case MountImage:
        return FromImage(D64::GetDiskID());
    case MountFolder:
        return FolderDiskId;
    default:
        error_ = 1002;
        return nullptr;
    }
}

int32_t MountDiskContainer::ReadDirFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize,
                                        uint32_t address, uint32_t maxLength, bool useFileAddress)
{
    // Summed in 64 bits so a large address cannot wrap past the check, e.g. address $C000 with
    // maxLength $5000 exceeds a 64 KiB buffer.
    if (uint64_t(address) + maxLength > bufferSize) {
        error_ = 1009;
        return 0;
    }
    std::vector<FolderFile> files;
    const FolderFile* file = nullptr;
    // The folder is listed afresh and the name gets ".PRG", matched in any case, e.g. "pic" finds
    // "Pic.prg".
    if (IsOneComponent(name) && ListPrgFiles(folderPath_, files))
        file = Match(files, std::string(name) + ".PRG");
    if (!file) {
        error_ = 1007;
        return 0;
    }
    return ReadFolderFile(file->FileName, buffer, bufferSize, address, maxLength, useFileAddress);
}

int32_t MountDiskContainer::ReadDirFileByIndex(int32_t index, uint8_t* buffer, uint32_t bufferSize,
                                               uint32_t address, uint32_t maxLength, bool useFileAddress)
{
    // Indexes refer to the listing taken at mount or after the last write.
    if (index < 0 || index >= GetDirFileCount()) {
        error_ = 1011;
        return 0;
    }
    if (uint64_t(address) + maxLength > bufferSize) {
        error_ = 1009;
        return 0;
    }
    const std::string fileName = fileNames_[size_t(index)].FileName;
    // The file may have been removed or replaced since it was listed.
    if (!IsRegularFile(folderPath_ + "/" + fileName)) {
        error_ = 1007;
        return 0;
    }
    return ReadFolderFile(fileName, buffer, bufferSize, address, maxLength, useFileAddress);
}

int32_t MountDiskContainer::ReadFolderFile(const std::string& fileName, uint8_t* buffer, uint32_t bufferSize,
                                           uint32_t address, uint32_t maxLength, bool useFileAddress)
{
    HostFile file;
    if (OpenHostFile(folderPath_ + "/" + fileName, false, file) != HostOpen::Ok) {
        error_ = 1008;
        return 0;
    }
    uint8_t loadAddress[2];
    // A file shorter than its 2-byte load address cannot be read here.
    if (file.Size < 2 || std::fread(loadAddress, 1, 2, file.Stream) != 2) {
        std::fclose(file.Stream);
        error_ = 1008;
        return 0;
    }
    if (useFileAddress)
        address = uint32_t(loadAddress[0] | loadAddress[1] << 8);
    lastLoadAddress_ = uint16_t(address);

    // The data after the address, cut to maxLength when that is nonzero; 0 means the whole file.
    uint64_t count = file.Size - 2;
    if (maxLength != 0)
        count = std::min<uint64_t>(count, maxLength);
    // The whole read must land inside the buffer, e.g. 0x3000 data bytes at $E000 overrun 64 KiB.
    if (uint64_t(address) + count > bufferSize) {
        std::fclose(file.Stream);
        error_ = 1009;
        return 0;
    }
    // A short fread yields fewer bytes, and that smaller count is what the caller gets.
    const size_t read = count > 0 ? std::fread(buffer + address, 1, size_t(count), file.Stream) : 0;
    std::fclose(file.Stream);
    error_ = 1000;
    return int32_t(read);
}

int32_t MountDiskContainer::WriteDirFile(std::string_view name, const uint8_t* memory, uint32_t memorySize,
                                         uint32_t address, uint32_t length)
{
    // A leading "@:" asks to replace an existing file; without it an existing name fails with
    // 1005.
    const bool replace = name.substr(0, 2) == "@:";
    if (replace)
        name.remove_prefix(2);
    if (uint64_t(address) + length > memorySize) {
        error_ = 1009;
        return 0;
    }
    if (!IsOneComponent(name)) {
        error_ = 1006;
        return 0;
    }
    // e.g. "@:pic.koa" targets "pic.PRG".
    std::string target = WithPrgExtension(name);
    std::vector<FolderFile> files;
    if (!ListPrgFiles(folderPath_, files)) {
        error_ = 1006;
        return 0;
    }
    mode_t mode = 0666;
    bool keepMode = false;
    // A case-insensitive match reuses the existing spelling, so "PIC.prg" is overwritten rather
    // than joined by "pic.PRG".
    if (const FolderFile* existing = Match(files, target)) {
        if (!replace) {
            error_ = 1005;
            return 0;
        }
        target = existing->FileName;
        struct stat st {};
        if (::stat((folderPath_ + "/" + target).c_str(), &st) == 0) {
            // The existing file's permission bits are carried over to the replacement.
            mode = st.st_mode & 07777;
            keepMode = true;
        }
    }

    // The new contents go to a temporary file that then takes the file's place in one step,
    // so that a failed write never leaves half a file behind.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    // The pid and a per-process counter keep names apart; O_EXCL never opens an existing file, up
    // to 100 names are tried on EEXIST, and any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folderPath_ + "/.pixlor-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error_ = 1006;
        return 0;
    }
    lastLoadAddress_ = uint16_t(address);
    // The load address goes first, low byte then high: $0801 is written as 01 08.
    const uint8_t loadAddress[2] = {uint8_t(address & 0xFF), uint8_t(address >> 8)};
    bool ok = WriteAll(fd, loadAddress, 2) && (length == 0 || WriteAll(fd, memory + address, length));
    if (ok && keepMode)
        ::fchmod(fd, mode);
    // Data is flushed and the descriptor closed before the rename, and each failure is kept, so
    // the target is replaced only after a full write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), (folderPath_ + "/" + target).c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        error_ = 1006;
        return 0;
    }
    // The listing follows the drive's own writes, as an image's directory does; the current
    // entry stays on its file.
    if (ListPrgFiles(folderPath_, files)) {
        // The current entry is remembered by file name before the list is swapped, then found
        // again by name; if that name is gone it stays -1.
        const std::string current =
            current_ >= 0 && current_ < GetDirFileCount() ? fileNames_[size_t(current_)].FileName : "";
        fileNames_ = std::move(files);
        current_ = -1;
        for (size_t i = 0; i < fileNames_.size() && !current.empty(); ++i)
            if (fileNames_[i].FileName == current)
                current_ = int32_t(i);
    }
    error_ = 1000;
    // The count excludes the 2 address bytes.
    return int32_t(length);
}

int64_t MountDiskContainer::GetDirFileLength(int32_t index)
{
    if (index < 0 || index >= GetDirFileCount()) {
        error_ = 1011;
        return 0;
    }
    struct stat st {};
    const std::string path = folderPath_ + "/" + fileNames_[size_t(index)].FileName;
    // A vanished or non-regular file reads as length 0, with error_ unchanged.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return int64_t(st.st_size);
}

const char* MountDiskContainer::GetDirFileName(int32_t index)
{
    if (index < 0 || index >= GetDirFileCount()) {
        error_ = 1011;
        return nullptr;
    }
    // Name is the file name without its extension.
    const std::string& name = fileNames_[size_t(index)].Name;
    // Copied into the member buffer, cut to its size minus the terminator; each call overwrites
    // the text returned by the previous one.
    const size_t n = std::min<size_t>(name.size(), sizeof nameBuffer_ - 1);
    std::memcpy(nameBuffer_, name.data(), n);
    nameBuffer_[n] = 0;
    return nameBuffer_;
}

const char* MountDiskContainer::OwnErrorText(int32_t code)
{
    switch (code) {
    case 1002: return "Unknown mount type";
    case 1003: return "Directory not found";
    case 1004: return "No read permission";
    case 1005: return "File already exists";
    case 1006: return "Cannot create file";
    case 1007: return "File not found";
    case 1008: return "Cannot read file";
    case 1009: return "Hmmm buffer overrun... :/";
    case 1010: return "Unable to open directory for reading";
    case 1011: return "Invalid file number";
    default: return "Unknown error";
    }
}

} // namespace pixlor
