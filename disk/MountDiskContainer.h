// One emulated disk drive (devices 8-11): a D64 image through the D64 base, or a host folder
// whose .prg files stand in for the files of a disk. One set of operations serves both.
//
// Folder names: the listing keeps each file's real name and is sorted; names given to the
// drive are matched without regard to case, and a name is only ever one file of the folder.
#pragma once

#include "disk/D64.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixlor {

class MountDiskContainer : public D64 {
public:
    static constexpr int32_t MountNone = 0;
    static constexpr int32_t MountImage = 1;
    static constexpr int32_t MountFolder = 2;

    MountDiskContainer();
    ~MountDiskContainer();

    bool Mount(int32_t type, const std::string& path);
    bool Unmount();
    int32_t ReadFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                     uint32_t maxLength, bool useFileAddress);
    int32_t ReadFileByIndex(int32_t index, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                            uint32_t maxLength, bool useFileAddress);
    // A name beginning with "@:" replaces an existing folder file of that name.
    int32_t WriteFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                      uint32_t length);

    int32_t GetError();
    const char* GetErrorText();
    bool IsMounted();
    bool IsReadOnly();
    uint16_t GetLoadAddress();
    int32_t GetFileCount();
    int32_t GetFileBlocks(int32_t index, bool inBytes);
    // An image's 16 name bytes (not NUL-terminated) or a folder file's NUL-terminated name.
    const char* GetFileName(int32_t index);
    int32_t GetFileType(int32_t index);
    // The current entry, -1 for none. SetCurrent takes -1 or an entry of the list; any other
    // index leaves no entry current.
    int32_t GetCurrent();
    bool SetCurrent(int32_t index);
    // MountImage or MountFolder: the kind mounted, or asked for by the last mount that failed
    // on an empty drive; MountNone after Unmount.
    int32_t GetMountType() const { return mountType_; }
    const char* GetDiskName(); // 16 characters
    const char* GetDiskId();   // 5 characters

    static const char* OwnErrorText(int32_t code);

private:
    struct FolderFile {
        std::string Name;     // without the extension
        std::string FileName; // the real name in the folder
    };

    bool MountDirectory(const std::string& path);
    int32_t ReadDirFile(std::string_view name, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                        uint32_t maxLength, bool useFileAddress);
    int32_t ReadDirFileByIndex(int32_t index, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                               uint32_t maxLength, bool useFileAddress);
    int32_t ReadFolderFile(const std::string& fileName, uint8_t* buffer, uint32_t bufferSize, uint32_t address,
                           uint32_t maxLength, bool useFileAddress);
    int32_t WriteDirFile(std::string_view name, const uint8_t* memory, uint32_t memorySize, uint32_t address,
                         uint32_t length);
    int32_t GetDirFileCount() const { return int32_t(fileNames_.size()); }
    // The whole length, which GetFileBlocks caps to 32 bits.
    int64_t GetDirFileLength(int32_t index);
    const char* GetDirFileName(int32_t index);
    // Answers the result of a D64 operation, taking over its error code when it failed.
    template <typename T>
    T FromImage(T result);

    int32_t error_ = 1000;
    int32_t mountType_ = MountImage;
    bool readOnly_ = true;
    bool mounted_ = false;
    std::string folderPath_;
    uint16_t lastLoadAddress_ = 0;
    char nameBuffer_[255] = {};
    std::vector<FolderFile> fileNames_;
    int32_t current_ = -1;
};

} // namespace pixlor
