/*
 * Checks how OpenRegularFile, OpenHostFile and ReadFileHead handle a regular file, links, a
 * missing path, a FIFO, a folder, a character device, a read-only file and a file longer than the
 * read limit, all made in a TempDir.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/HostFile.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::TempDir;

namespace {

// What each way of opening makes of one kind of path. A FIFO without a writer would block a
// plain open (and a FIFO with one would block the reads), so a hang here ends in the test's
// timeout.
TEST(HostFiles, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    dir.Write("file.bin", {1, 2, 3, 4, 5});
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "file.bin", dir / "link.bin");
    std::filesystem::create_symlink(dir / "fifo", dir / "link.fifo");
    struct Case {
        const char* name;
        std::string path;
        int error; // 0: opened
        HostOpen open;
    } cases[] = {
        {"regular file", dir / "file.bin", 0, HostOpen::Ok},
        {"link to a regular file", dir / "link.bin", 0, HostOpen::Ok},
        {"missing", dir / "none.bin", ENOENT, HostOpen::Missing},
        {"FIFO", dir / "fifo", EINVAL, HostOpen::NotRegular},
        {"link to a FIFO", dir / "link.fifo", EINVAL, HostOpen::NotRegular},
        {"folder", dir / "folder", EISDIR, HostOpen::NotRegular},
        {"character device", "/dev/null", EINVAL, HostOpen::NotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        // Gives a descriptor or a negative value with errno set; errno is cleared first so a stale
        // value cannot pass.
        const int fd = OpenRegularFile(c.path, O_RDONLY);
        EXPECT_EQ(fd < 0 ? errno : 0, c.error);
        if (fd >= 0) {
            // A file that opens must read in blocking mode and be closed on exec.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual";
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            ::close(fd);
        }
        // Both modes must give the same result; the regular file here is writable, so Writable
        // follows the request.
        for (bool tryWrite : {false, true}) {
            HostFile file;
            EXPECT_EQ(OpenHostFile(c.path, tryWrite, file), c.open);
            EXPECT_EQ(file.Stream != nullptr, c.open == HostOpen::Ok);
            if (file.Stream) {
                EXPECT_EQ(file.Size, 5u);
                EXPECT_EQ(file.Writable, tryWrite);
                std::fclose(file.Stream);
            } else {
                EXPECT_EQ(file.Error, c.error);
            }
        }
        // Starts with one byte so the test sees that a failure leaves it empty rather than as it
        // was.
        std::vector<uint8_t> got{9};
        EXPECT_EQ(ReadFileHead(c.path, 100, got), c.error == 0);
        EXPECT_EQ(got.size(), c.error == 0 ? 5u : 0u);
    }
}

TEST(HostFiles, ReadOnlyFileOpensForReading)
{
    // Root can write a file that lacks write permission, so the read-only fallback would never be
    // reached.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempDir dir;
    dir.Write("ro.bin", {7});
    std::filesystem::permissions(dir / "ro.bin", std::filesystem::perms::owner_read);
    HostFile file;
    // Asked for writing, it still opens, but only for reading.
    ASSERT_EQ(OpenHostFile(dir / "ro.bin", true, file), HostOpen::Ok);
    EXPECT_FALSE(file.Writable);
    std::fclose(file.Stream);
}

TEST(HostFiles, ReadFileHeadStopsAtTheLimit)
{
    TempDir dir;
    std::vector<uint8_t> big(40000);
    // i * 7 repeats only every 256 bytes, so a shifted copy differs.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    dir.Write("big.bin", big);
    std::vector<uint8_t> got;
    ASSERT_TRUE(ReadFileHead(dir / "big.bin", 20000, got));
    EXPECT_EQ(got, std::vector<uint8_t>(big.begin(), big.begin() + 20000));
    // A limit beyond the size reads the whole file and replaces the earlier result in got.
    ASSERT_TRUE(ReadFileHead(dir / "big.bin", 100000, got));
    EXPECT_EQ(got, big);
}

} // namespace
