#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "TestFiles.h"
#include "main/IniFile.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::ReadText;
using pixlor::test::TempDir;
using pixlor::test::WriteText;

namespace {

size_t FilesIn(const std::string& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(IniFile, ReadsLikeTheProfileFunctions)
{
    IniFile ini;
    ini.Parse("; a comment\r\n"
              "key=outside any section\r\n"
              "[Serial]\r\n"
              "  ComPort =  COM3  \r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Single='x'\r\n"
              "Empty=\r\n"
              "comport=second one\r\n"
              "no equals sign\r\n"
              "[Editor]\n"
              "Path=C:\\tools\\exo.exe\n"
              "Speed=57600,N,8,1\n");
    EXPECT_EQ(ini.ReadString("Serial", "ComPort", "d"), "COM3");
    EXPECT_EQ(ini.ReadString("SERIAL", "comport", "d"), "COM3"); // names without regard to case, first wins
    EXPECT_EQ(ini.ReadString("Serial", "Quoted", "d"), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Serial", "Single", "d"), "x");
    EXPECT_EQ(ini.ReadString("Serial", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Serial", "Path", "d"), "d"); // keys belong to their own section
    EXPECT_EQ(ini.ReadString("Editor", "Path", "d"), "C:\\tools\\exo.exe");
    EXPECT_EQ(ini.ReadString("Editor", "Speed", "d"), "57600,N,8,1");
    EXPECT_EQ(ini.ReadString("Nowhere", "key", "d"), "d");
    EXPECT_EQ(ini.ReadString("", "key", "d"), "d");
}

TEST(IniFile, IntegersAndBooleans)
{
    struct Row {
        const char* value;
        int32_t integer; // with default 7
    };
    const Row rows[] = {
        {"12", 12},          {"-3", -3},         {"+4", 4},   {" 5 ", 5},       {"$1F", 31},
        {"0x10", 16},        {"$FFFFFFFF", -1},  {"yes", 7},  {"", 7},          {"12abc", 7},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", 7}, {"99999999999", 7},
        {"0x", 7},           {"-", 7},           {"1.5", 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        IniFile ini;
        ini.Parse(std::string("[S]\nK=") + r.value + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), r.integer);
    }
    IniFile ini;
    ini.Parse("[S]\nTwo=2\nZero=0\nWord=yes\n");
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_FALSE(ini.ReadBool("S", "Word", false));
    EXPECT_TRUE(ini.ReadBool("S", "Word", true));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST(IniFile, WritesReplaceInPlaceAndAddAtTheEndOfTheSection)
{
    IniFile ini;
    ini.Parse("; kept\n[A]\nx=1\ny=2\n\n[Unknown]\nkeep=me\n");
    ini.WriteString("a", "X", "10");    // replaced where it stands
    ini.WriteInteger("A", "z", -5);     // after the section's last key, before the blank line
    ini.WriteBool("B", "on", true);     // a new section at the end
    ini.WriteBool("B", "off", false);
    ini.WriteString("B", "text", "two\nlines");
    EXPECT_EQ(ini.Text(), "; kept\n[A]\nX=10\ny=2\nz=-5\n\n[Unknown]\nkeep=me\n\n[B]\non=1\noff=0\ntext=two lines\n");
    IniFile empty;
    empty.WriteString("S", "k", "v");
    EXPECT_EQ(empty.Text(), "[S]\nk=v\n");
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    TempDir dir;
    const std::string path = dir / "a.ini";
    IniFile ini;
    EXPECT_TRUE(ini.Load(path)); // no file: an empty document
    EXPECT_EQ(ini.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    ini.WriteString("S", "Path", "C:\\a b\\c,d");
    std::string error;
    ASSERT_TRUE(ini.Save(path, &error)) << error;
    IniFile back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.ReadString("S", "Path", ""), "C:\\a b\\c,d");
    EXPECT_EQ(ReadText(path), "[S]\nPath=C:\\a b\\c,d\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u); // no temporary file left behind

    EXPECT_FALSE(back.Load(dir.path(), &error)); // a folder is no file
    EXPECT_FALSE(error.empty());
    // Nor is a FIFO, which would block the load (at start-up, the whole program).
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(back.Load(dir / "fifo.ini", &error));
    EXPECT_FALSE(error.empty());
}

TEST(IniFile, SaveKeepsTheOldFilesPermissions)
{
    TempDir dir;
    const std::string path = dir / "a.ini";
    WriteText(path, "[S]\n");
    chmod(path.c_str(), 0640);
    IniFile ini;
    ini.WriteString("S", "k", "v");
    ASSERT_TRUE(ini.Save(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniFile, AFailedSaveReportsAndLeavesTheOldFileIntact)
{
    TempDir dir;
    IniFile ini;
    for (int i = 0; i < 100; ++i)
        ini.WriteInteger("Section", "Key" + std::to_string(i), i);
    const std::string old = "[Old]\nvalue=1\n";
    std::string error;

    // The disk fills up in the middle of the write.
    const std::string path = dir / "full.ini";
    WriteText(path, old);
    {
        pixlor::test::FileSizeLimit limit(64);
        EXPECT_FALSE(ini.Save(path, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(FilesIn(dir.path()), 1u);

    // The folder cannot be made (a file stands in its way).
    WriteText(dir / "blocker", "x");
    error.clear();
    EXPECT_FALSE(ini.Save(dir / "blocker/sub.ini", &error));
    EXPECT_FALSE(error.empty());

    // A folder without write access (root may write anywhere, so only for other users).
    if (!pixlor::test::RunningAsRoot()) {
        std::filesystem::create_directory(dir / "ro");
        const std::string ro = dir / "ro/a.ini";
        WriteText(ro, old);
        chmod((dir / "ro").c_str(), 0555);
        error.clear();
        EXPECT_FALSE(ini.Save(ro, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadText(ro), old);
        chmod((dir / "ro").c_str(), 0755);
    }
}

} // namespace
