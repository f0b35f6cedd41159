// The monitor's L and S commands: memory to and from .prg files on device 6 (a host folder) and
// on the drives 8-11, locally or on the real C64.
#include "cpu6502/MonitorCore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cpu6502/P6502.h"
#include "link/TransferJobs.h"
#include "machine/AsciiCase.h"
#include "pictures/FileIO.h"

namespace pixlor {

namespace {

constexpr uint32_t MemorySize = 0x10000;
constexpr int64_t Saturated = 0x7FFFFFFF;

// Digits of a base from text[pos]; answers how many were read. The value saturates.
size_t ReadNumber(std::string_view text, size_t& pos, int base, int64_t& value)
{
    value = 0;
    size_t n = 0;
    for (; pos < text.size(); ++pos, ++n) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        value = std::min<int64_t>(value * base + digit, Saturated);
    }
    return n;
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRegular(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder entry that a name names: its own spelling first, then any case. regularOnly
// passes over everything but regular files. Empty when there is none.
std::string FindEntry(const std::string& folder, const std::string& name, bool regularOnly)
{
    const auto fits = [&](const std::string& entry) {
        return regularOnly ? IsRegular(folder + "/" + entry) : Exists(folder + "/" + entry);
    };
    if (fits(name))
        return name;
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (EqualIgnoringCase(e->d_name, name) && fits(e->d_name)) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

// Reads at most limit bytes of a regular file (never blocking on anything else).
bool ReadHostFile(const std::string& path, size_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(limit);
    size_t got = 0;
    bool ok = true;
    while (got < limit) {
        const ssize_t n = ::read(fd, out.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    out.resize(ok ? got : 0);
    return ok;
}

bool WriteAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

enum class CreateResult { Ok, Exists, Failed };

// Creates path with the bytes, never over an existing file: the bytes go to a temporary file
// in the same folder, which is then put in place only if no file of that name exists.
CreateResult CreateExclusive(const std::string& folder, const std::string& path, const std::vector<uint8_t>& bytes)
{
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/.pixlor-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return CreateResult::Failed;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    CreateResult result = ok ? CreateResult::Ok : CreateResult::Failed;
    if (ok) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
            // Without the no-replace rename (some file systems), a hard link does the same.
            if (errno == EEXIST)
                result = CreateResult::Exists;
            else if (::link(temp.c_str(), path.c_str()) != 0)
                result = errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
        } else {
            return CreateResult::Ok;
        }
    }
    ::unlink(temp.c_str());
    return result;
}

// A file name holds only printable ASCII: no control byte reaches a host file name or a disk.
bool PrintableName(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) <= 0x7E; });
}

std::string SuccessText(const char* format, uint32_t count, uint32_t from, uint32_t to)
{
    char b[128];
    std::snprintf(b, sizeof b, format, count, from, to);
    return b;
}

} // namespace

bool MonitorCore::ParseLoadSave(int row, int col)
{
    CmdStart = CmdEnd = -1;
    const std::string text = P6502::ScreenToAscii(&Cell(col, row), MonitorColumns - col);
    if (text.empty() || text[0] != '"')
        return false;
    const size_t close = text.find('"', 1);
    if (close == std::string::npos)
        return false;
    size_t pos = close + 1;
    if (pos >= text.size() || text[pos] != ',')
        return false;
    ++pos;
    int64_t device = 0, start = 0, end = 0;
    if (ReadNumber(text, pos, 10, device) == 0)
        return false;
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        if (ReadNumber(text, pos, 16, start) == 0)
            return false;
        CmdStart = int(start);
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            if (ReadNumber(text, pos, 16, end) == 0)
                return false;
            CmdEnd = int(end);
        }
    }
    FilePath = text.substr(1, close - 1);
    Device = int(device);
    return true;
}

bool MonitorCore::FindFileTarget(MonitorDrive*& drive, bool save)
{
    drive = Device == 6 || !Drives ? nullptr : Drives->Drive(Device);
    if (Device != 6 && !drive) {
        Print(Format("\nError: Device %i not found\n.", Device));
        return false;
    }
    // No file is written or read without a name: "" and, for a save, "@:" alone are refused
    // before any drive, folder dialog or link is asked.
    const bool noName = FilePath.empty() || (save && FilePath == "@:");
    if (noName || !PrintableName(FilePath)) {
        Print("\nFILE ERROR\n.");
        return false;
    }
    return true;
}

void MonitorCore::CmdLoad()
{
    // A load names its start, or its start and an end after it, all within memory; an end equal
    // to the start would read as "no limit" to a drive.
    if (CmdStart > 0xFFFF || (CmdEnd >= 0 && (CmdEnd <= CmdStart || CmdEnd > int(MemorySize)))) {
        Print("?\n.");
        return;
    }
    MonitorDrive* drive = nullptr;
    if (!FindFileTarget(drive, false))
        return;
    if (drive)
        LoadDrive(*drive);
    else
        LoadHost();
    MemoryChanged();
}

void MonitorCore::CmdSave()
{
    if (CmdStart > 0xFFFF || CmdEnd <= CmdStart || CmdEnd > int(MemorySize)) {
        Print("?\n.");
        return;
    }
    MonitorDrive* drive = nullptr;
    if (!FindFileTarget(drive, true))
        return;
    if (drive)
        SaveDrive(*drive);
    else
        SaveHost();
}

void MonitorCore::LoadHost()
{
    if (!IsSafeHostName(FilePath)) {
        Print("\nFILE ERROR\n.");
        return;
    }
    std::string entry = FindEntry(HostFolder, FilePath, true);
    if (entry.empty()) {
        FilePath += ".prg";
        entry = FindEntry(HostFolder, FilePath, true);
    }
    if (entry.empty()) {
        Print("\nFILE NOT FOUND ERROR\n.");
        return;
    }
    std::vector<uint8_t> file;
    if (!ReadHostFile(HostFolder + "/" + entry, 2 + MemorySize, file) || file.size() < 2) {
        Print("\nFILE ERROR\n.");
        return;
    }
    const uint32_t start = CmdStart >= 0 ? uint32_t(CmdStart) : uint32_t(file[0] | file[1] << 8);
    const uint32_t limit = CmdEnd >= 0 ? uint32_t(CmdEnd) - start : MemorySize - start;
    const uint32_t count = std::min<uint32_t>(uint32_t(file.size() - 2), limit);
    if (MonitorRemote) {
        if (!RemoteWrite(start, file.data() + 2, count)) {
            RemoteFailed();
            return;
        }
    } else {
        std::copy_n(file.data() + 2, count, m.C64Mem.data() + start);
    }
    CmdStart = int(start);
    CmdEnd = int(start + count);
    Print(SuccessText(MonitorRemote ? "\n$%04X BYTES READ LOCAL FROM $%04X TO REMOTE $%04X\n."
                                    : "\n$%04X BYTES READ FROM $%04X TO $%04X\n.",
                      count, start, start + count));
}

void MonitorCore::LoadDrive(MonitorDrive& drive)
{
    const bool useFileAddress = CmdStart < 0;
    const uint32_t address = useFileAddress ? 0 : uint32_t(CmdStart);
    const uint32_t maxLength = CmdEnd >= 0 ? uint32_t(CmdEnd - CmdStart) : 0;
    std::vector<uint8_t> local;
    uint8_t* buffer = m.C64Mem.data();
    if (MonitorRemote) {
        local.assign(MemorySize, 0);
        buffer = local.data();
    }
    const int32_t read = drive.ReadFile(FilePath, buffer, MemorySize, address, maxLength, useFileAddress);
    if (read <= 0) {
        Print("\nERROR: " + drive.ErrorText() + "\n.");
        return;
    }
    const uint32_t start = drive.LoadAddress();
    const uint32_t count = std::min<uint32_t>(uint32_t(read), MemorySize - start);
    if (MonitorRemote && !RemoteWrite(start, buffer + start, count)) {
        RemoteFailed();
        return;
    }
    CmdStart = int(start);
    CmdEnd = int(start + count);
    Print(SuccessText(MonitorRemote ? "\n$%04X BYTES READ LOCAL FROM $%04X TO REMOTE $%04X\n."
                                    : "\n$%04X BYTES READ FROM $%04X TO $%04X\n.",
                      count, start, start + count));
}

bool MonitorCore::ReadRemoteRange(uint8_t* buffer, uint32_t length)
{
    if (RemoteRead(uint32_t(CmdStart), buffer, length))
        return true;
    RemoteFailed();
    return false;
}

void MonitorCore::SaveHost()
{
    const std::string folder = Hooks.ChooseFolder ? Hooks.ChooseFolder() : std::string();
    if (folder.empty()) {
        Print("\nSTUPID!\n.");
        return;
    }
    if (!IsDirectory(folder)) {
        Print("\nDIRECTORY NOT FOUND\n.");
        return;
    }
    // Loads from device 6 look where the last save went, as they would after the folder
    // dialog of the original made its folder the current one; the process's own working
    // folder stays as it is.
    HostFolder = folder;
    std::string name = FilePath;
    const bool replace = name.compare(0, 2, "@:") == 0;
    if (replace)
        name.erase(0, 2);
    const std::string fileName = ReplaceExtension(name, ".prg");
    if (!IsSafeHostName(name) || !IsSafeHostName(fileName) || fileName == ".prg") {
        Print("\nFILE ERROR\n.");
        return;
    }
    const std::string existing = FindEntry(folder, fileName, false);
    if (!existing.empty() && !replace) {
        Print("\nFILE EXISTS ERROR\n.");
        return;
    }

    const uint32_t start = uint32_t(CmdStart);
    const uint32_t length = uint32_t(CmdEnd - CmdStart);
    std::vector<uint8_t> bytes(2 + size_t(length));
    bytes[0] = uint8_t(start & 0xFF);
    bytes[1] = uint8_t(start >> 8);
    // The C64's bytes are read before anything is written, so a read that fails leaves no file.
    if (MonitorRemote) {
        if (!ReadRemoteRange(bytes.data() + 2, length))
            return;
    } else {
        std::copy_n(m.C64Mem.data() + start, length, bytes.data() + 2);
    }

    bool ok;
    if (!existing.empty()) {
        ok = IsRegular(folder + "/" + existing) && WriteFileAtomic(folder + "/" + existing, bytes) == WriteResult::Ok;
    } else {
        const CreateResult r = CreateExclusive(folder, folder + "/" + fileName, bytes);
        if (r == CreateResult::Exists) {
            Print("\nFILE EXISTS ERROR\n.");
            return;
        }
        ok = r == CreateResult::Ok;
    }
    if (!ok) {
        Print("\nFILE ERROR\n.");
        return;
    }
    CmdEnd = int(start + length);
    Print(SuccessText(MonitorRemote ? "\n$%04X REMOTE BYTES SAVED FROM $%04X TO $%04X\n -  "
                                    : "\n$%04X BYTES SAVED FROM $%04X TO $%04X\n",
                      length, start, start + length));
}

void MonitorCore::SaveDrive(MonitorDrive& drive)
{
    const uint32_t start = uint32_t(CmdStart);
    const uint32_t length = uint32_t(CmdEnd - CmdStart);
    int32_t written;
    if (MonitorRemote) {
        std::vector<uint8_t> buffer(size_t(start) + length);
        if (!ReadRemoteRange(buffer.data() + start, length))
            return;
        written = drive.WriteFile(FilePath, buffer.data(), uint32_t(buffer.size()), start, length);
    } else {
        written = drive.WriteFile(FilePath, m.C64Mem.data(), MemorySize, start, length);
    }
    if (written <= 0) {
        Print("\nERROR: " + drive.ErrorText() + "\n.");
        return;
    }
    const uint32_t from = drive.LoadAddress();
    CmdStart = int(from);
    CmdEnd = int(from + uint32_t(written));
    Print(SuccessText(MonitorRemote ? "\n$%04X REMOTE BYTES SAVED FROM $%04X TO $%04X\n."
                                    : "\n$%04X BYTES SAVED FROM $%04X TO $%04X\n.",
                      uint32_t(written), from, from + uint32_t(written)));
}

} // namespace pixlor
