/*
 * Writes whole files through a temporary file beside the target, which is renamed over it only
 * after the bytes, fsync and close all succeed. Also holds the extension helpers, which all find
 * the dot through ExtensionDot, and the dialog-filter builder, which turns '|'-separated label and
 * pattern pairs into the ';;'-separated form.
 */
#include "pictures/FileIO.h"

#include "machine/AsciiCase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

namespace {

// Position of the extension's dot in the last path element, or npos.
size_t ExtensionDot(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // Only a dot inside the last '/'-separated element counts: "a.b/c" gives slash 3 and dot 1, so
    // npos; "pic.koa" gives 3.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// write may take fewer bytes than asked, so the loop advances until all are written; EINTR
// retries, and a zero-byte write fails rather than looping forever.
bool WriteAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Shared by every call in the process; together with the pid it keeps temporary names of
// concurrent saves apart.
std::atomic<unsigned> tempCounter{0};

} // namespace

WriteResult WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    std::string target = path;
    std::error_code ec;
    // A link is resolved so the rename replaces the file it names, not the link itself; if
    // resolving fails the link path is used.
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            target = resolved.string();
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A file that may not be written stays as it is, although its folder would allow a rename.
    if (exists && (S_ISDIR(st.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return WriteResult::OpenFailed;

    std::string temp;
    int fd = -1;
    // O_EXCL makes open fail with EEXIST on a taken name, and the next attempt takes a new counter
    // value; any other error ends the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return WriteResult::OpenFailed;
    // The replacement keeps the old file's permission bits; a new file gets 0666 less the umask.
    if (exists)
        (void)::fchmod(fd, st.st_mode & 07777);

    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    // close is evaluated before the earlier result, so the descriptor is closed even after a
    // failed write or fsync.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return WriteResult::WriteFailed;
    }
    return WriteResult::Ok;
}

std::string ReplaceExtension(const std::string& name, std::string_view ext)
{
    const size_t dot = ExtensionDot(name);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + std::string(ext);
}

std::string ForceExtension(const std::string& name, std::string_view ext)
{
    // Both sides go through LowerExtension, so ".PRG" compares as ".prg".
    return LowerExtension(name) == LowerExtension(std::string(ext)) ? name : ReplaceExtension(name, ext);
}

bool HasExtension(const std::string& name) { return ExtensionDot(name) != std::string::npos; }

std::string LowerExtension(const std::string& name)
{
    const size_t dot = ExtensionDot(name);
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = AsciiLower(c);
    return ext;
}

std::string DialogFilter(std::string_view pairs)
{
    std::vector<std::string_view> parts;
    while (true) {
        const size_t bar = pairs.find('|');
        parts.push_back(pairs.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        pairs.remove_prefix(bar + 1);
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); i += 2) {
        std::string label(parts[i]);
        const std::string_view patterns = i + 1 < parts.size() ? parts[i + 1] : std::string_view("*");
        // The label often shows the patterns already; they are given once, in the dialog's form.
        const std::string shown = "(" + std::string(patterns) + ")";
        // "Koala (*.koa)" with patterns "*.koa" loses its "(*.koa)" and trailing spaces, leaving
        // "Koala"; the patterns are appended once below.
        if (label.size() >= shown.size() && label.compare(label.size() - shown.size(), shown.size(), shown) == 0) {
            label.erase(label.size() - shown.size());
            while (!label.empty() && label.back() == ' ')
                label.pop_back();
        }
        std::vector<std::string> list;
        auto add = [&list](const std::string& p) {
            if (!p.empty() && std::find(list.begin(), list.end(), p) == list.end())
                list.push_back(p);
        };
        std::string_view rest = patterns;
        while (true) {
            const size_t semi = rest.find(';');
            std::string p(rest.substr(0, semi));
            add(p);
            // add skips empty and repeated patterns, so "*.koa" yields "*.koa *.KOA" while "*.*"
            // appears only once.
            for (char& c : p)
                c = AsciiLower(c);
            add(p);
            for (char& c : p)
                c = AsciiUpper(c);
            add(p);
            if (semi == std::string_view::npos)
                break;
            rest.remove_prefix(semi + 1);
        }
        if (!out.empty())
            out += ";;";
        out += label + " (";
        for (size_t k = 0; k < list.size(); ++k)
            out += (k ? " " : "") + list[k];
        out += ")";
    }
    return out;
}

} // namespace pixlor
