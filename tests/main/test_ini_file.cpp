/*
 * Checks the IniFile document end to end: Parse reads text, the Read calls look up values, the
 * Write calls edit lines in place or add new ones, and Text gives back the lines. Load and Save
 * work on real files in a temporary folder. Most checks are tables run in a loop under
 * SCOPED_TRACE, and the writing cases parse the written text a second time, so a value only the
 * edited object knows would be caught. The file checks also use folders, FIFOs, a file size limit
 * and a read-only folder, and expect a failed save to report, keep the old file and leave no other
 * file behind.
 */
#include <gtest/gtest.h>

#include <cctype>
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

// Counts the entries directly inside dir, without going into subfolders, so a temporary file that
// Save left behind shows up as one entry more; directory_iterator throws if dir cannot be opened.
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
    // The text mixes CRLF and LF line ends and has a key before any header, blanks round keys and
    // values, quoted values, an empty value, a second key of the same name in another case and a
    // line without an equals sign.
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
    // Blanks round both the key and the value are dropped, so "  ComPort =  COM3  " reads as COM3.
    EXPECT_EQ(ini.ReadString("Serial", "ComPort", "d"), "COM3");
    EXPECT_EQ(ini.ReadString("SERIAL", "comport", "d"), "COM3"); // names without regard to case, first wins
    // Matching quotes round a value are stripped and the blanks inside them are kept.
    EXPECT_EQ(ini.ReadString("Serial", "Quoted", "d"), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Serial", "Single", "d"), "x");
    // An empty value is a value that is present, so the empty string comes back rather than the
    // default.
    EXPECT_EQ(ini.ReadString("Serial", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Serial", "Path", "d"), "d"); // keys belong to their own section
    EXPECT_EQ(ini.ReadString("Editor", "Path", "d"), "C:\\tools\\exo.exe");
    EXPECT_EQ(ini.ReadString("Editor", "Speed", "d"), "57600,N,8,1");
    // The key before the first header is found neither in a named section nor under the section
    // name "".
    EXPECT_EQ(ini.ReadString("Nowhere", "key", "d"), "d");
    EXPECT_EQ(ini.ReadString("", "key", "d"), "d");
}

TEST(IniFile, IntegersAndBooleans)
{
    struct Row {
        const char* value;
        // The default 7 marks text that ReadInteger rejects.
        int32_t integer; // with default 7
    };
    // Decimal with an optional sign, hexadecimal after $ or 0x, and blanks round the number are
    // taken. Hex is read as 32 bits and then as a signed value, so "$FFFFFFFF" gives -1, while
    // decimal 2147483648 lies outside int32 and gives the default. Words, trailing letters, "1.5",
    // a bare prefix and a bare sign are rejected too.
    const Row rows[] = {
        {"12", 12},          {"-3", -3},         {"+4", 4},   {" 5 ", 5},       {"$1F", 31},
        {"0x10", 16},        {"$FFFFFFFF", -1},  {"yes", 7},  {"", 7},          {"12abc", 7},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"2147483648", 7}, {"99999999999", 7},
        {"0x", 7},           {"-", 7},           {"1.5", 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        IniFile ini;
        // Each row gets a fresh document, so no row can see a value from another.
        ini.Parse(std::string("[S]\nK=") + r.value + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), r.integer);
    }
    IniFile ini;
    // ReadBool goes through the integer reading: 2 is true, 0 is false, and a value that is no
    // integer, such as "yes", gives whichever default is passed, as the two reads of Word show.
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
    // The blank line before [Unknown] decides where a new key of section A lands.
    ini.Parse("; kept\n[A]\nx=1\ny=2\n\n[Unknown]\nkeep=me\n");
    ini.WriteString("a", "X", "10");    // replaced where it stands
    ini.WriteInteger("A", "z", -5);     // after the section's last key, before the blank line
    ini.WriteBool("B", "on", true);     // a new section at the end
    ini.WriteBool("B", "off", false);
    // A newline inside a value is written as a blank, so the value stays on its own line.
    ini.WriteString("B", "text", "two\nlines");
    // Section names match without regard to case, and a replaced line takes the key as written in
    // the call: x=1 becomes X=10. The new section B starts after a blank line.
    EXPECT_EQ(ini.Text(), "; kept\n[A]\nX=10\ny=2\nz=-5\n\n[Unknown]\nkeep=me\n\n[B]\non=1\noff=0\ntext=two lines\n");
    IniFile empty;
    empty.WriteString("S", "k", "v");
    // An empty document gets no blank line before its first section.
    EXPECT_EQ(empty.Text(), "[S]\nk=v\n");
}

TEST(IniFile, WritesLandWhereTheProfileFunctionsPutThem)
{
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Read {
        const char* section;
        const char* key;
        const char* expected; // "?" when missing
    };
    struct Case {
        const char* what;
        const char* text;
        std::vector<Write> writes;
        const char* expected;
        std::vector<Read> reads;
    };
    // Writes go only to the first section of a name. A key holding "=" is written as it is, so
    // "a=b=v" reads back as key "a" with value "b=v", and the second write cannot find its own
    // line and adds another. Key "[x" with value "y]" makes the header "[x=y]", so n=3 is placed
    // before it and the write to section "x=y" finds it. A section named "a]b" reads back as "a",
    // so its second write adds a new section.
    const Case cases[] = {
        {"a second section of the same name is left alone", "[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n",
         {{"A", "x", "10"}, {"A", "y", "20"}}, "[A]\nx=10\ny=20\n[B]\n[a]\nx=2\ny=3\n",
         {{"A", "x", "10"}, {"A", "y", "20"}}},
        {"a new key goes before the section's blank lines", "[A]\nx=1\n\n  \n\t\n[B]\nz=0\n", {{"A", "y", "2"}},
         "[A]\nx=1\ny=2\n\n  \n\t\n[B]\nz=0\n", {{"B", "z", "0"}}},
        {"after comments and lines without a key", "[A]\n; note\nnot a key\n\n", {{"A", "k", "v"}},
         "[A]\n; note\nnot a key\nk=v\n\n", {{"A", "k", "v"}}},
        {"a section without lines", "[A]\n[B]\n", {{"A", "k", "v"}, {"B", "k", "w"}}, "[A]\nk=v\n[B]\nk=w\n",
         {{"A", "k", "v"}, {"B", "k", "w"}}},
        {"first key of a name wins and is the one replaced", "[A]\nK=1\nk=2\n", {{"A", "k", "3"}}, "[A]\nk=3\nk=2\n",
         {{"a", "K", "3"}}},
        {"a new section after a blank line, none doubled", "[A]\nx=1\n\n", {{"B", "k", "v"}, {"C", "k", "v"}},
         "[A]\nx=1\n\n[B]\nk=v\n\n[C]\nk=v\n", {{"C", "k", "v"}}},
        {"a header with blanks round its name", "[  Editor ]\nk=1\n", {{"editor", "k", "2"}}, "[  Editor ]\nk=2\n",
         {{"Editor", "k", "2"}}},
        {"keys before the first header belong to no section", "k=1\n", {{"", "k", "2"}}, "k=1\n\n[]\nk=2\n",
         {{"", "k", "2"}}},
        // Keys that do not read back as themselves.
        {"a key with an equals sign", "[S]\nk=1\n", {{"S", "a=b", "v"}, {"S", "a=b", "w"}},
         "[S]\nk=1\na=b=v\na=b=w\n", {{"S", "a=b", "?"}, {"S", "a", "b=v"}}},
        {"a key that makes a header", "[S]\nk=1\n[T]\nm=2\n", {{"S", "[x", "y]"}, {"S", "n", "3"}, {"x=y", "m", "4"}},
         "[S]\nk=1\nn=3\n[x=y]\nm=4\n[T]\nm=2\n", {{"S", "k", "1"}, {"T", "m", "2"}, {"X=Y", "m", "4"}}},
        {"a key that makes a comment", "[S]\nk=1\n", {{"S", ";k", "1"}, {"S", ";k", "2"}},
         "[S]\nk=1\n;k=1\n;k=2\n", {{"S", ";k", "?"}}},
        {"a replaced key that turns into a comment", "[S]\nk=1\nk=2\n", {{"S", "k", "0"}},
         "[S]\nk=0\nk=2\n", {{"S", "k", "0"}}},
        {"blanks round a key", "[S]\nk=1\n", {{"S", " k ", "2"}}, "[S]\nk=1\n k =2\n", {{"S", "k", "1"}, {"S", " k ", "?"}}},
        {"a section name that reads back shorter", "", {{"a]b", "k", "1"}, {"a]b", "k", "2"}},
         "[a]b]\nk=1\n\n[a]b]\nk=2\n", {{"a", "k", "1"}, {"a]b", "k", "?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini;
        // Each case starts from its text, then applies its writes in order.
        ini.Parse(c.text);
        for (const Write& w : c.writes)
            ini.WriteString(w.section, w.key, w.value);
        EXPECT_EQ(ini.Text(), c.expected);
        IniFile again;
        // The second document is parsed from the written text, so its reads depend only on what
        // Text produced.
        again.Parse(ini.Text());
        for (const Read& r : c.reads) {
            EXPECT_EQ(ini.ReadString(r.section, r.key, "?"), r.expected) << r.section << "/" << r.key;
            EXPECT_EQ(again.ReadString(r.section, r.key, "?"), r.expected) << r.section << "/" << r.key;
        }
    }
}

TEST(IniFile, ManyKeysReadAndWriteBack)
{
    // 50 sections of 200 keys each, 10000 keys in all, each section followed by a blank line.
    std::string text = "; generated\n";
    for (int s = 0; s < 50; ++s) {
        text += "[Section" + std::to_string(s) + "]\n";
        for (int k = 0; k < 200; ++k)
            text += "Key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
        text += "\n";
    }
    IniFile ini;
    ini.Parse(text);
    // Parse then Text gives the input back byte for byte, the comment and the blank lines
    // included.
    EXPECT_EQ(ini.Text(), text);
    // Every seventh section and thirteenth key are sampled, asked for in another case than they
    // were written.
    for (int s = 0; s < 50; s += 7)
        for (int k = 0; k < 200; k += 13)
            ASSERT_EQ(ini.ReadInteger("SECTION" + std::to_string(s), "key" + std::to_string(k), -1), s * 1000 + k);
    // Each section gets one replaced key and one added key, the added one going in after Key199
    // and before the section's blank line.
    for (int s = 0; s < 50; ++s) {
        ini.WriteInteger("Section" + std::to_string(s), "Key7", -s);
        ini.WriteInteger("Section" + std::to_string(s), "Added", s);
    }
    ini.WriteInteger("Last", "One", 1);
    IniFile back;
    back.Parse(ini.Text());
    for (int s = 0; s < 50; ++s) {
        ASSERT_EQ(back.ReadInteger("Section" + std::to_string(s), "Key7", 99), -s);
        ASSERT_EQ(back.ReadInteger("Section" + std::to_string(s), "Added", 99), s);
        // Key199, the last key the section had, keeps its value after Added is placed next to it.
        ASSERT_EQ(back.ReadInteger("Section" + std::to_string(s), "Key199", 99), s * 1000 + 199);
    }
    EXPECT_EQ(back.ReadInteger("last", "one", 0), 1);
    // Parsing the written text and writing it again gives the same text.
    EXPECT_EQ(back.Text(), ini.Text());
}

TEST(IniFile, NamesMatchWithoutRegardToCaseAtEveryLengthAndOnlyForAsciiLetters)
{
    // Names of 1 to 20 bytes, so every position of an eight-byte word is a capital once.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz@[`{";
    for (size_t length = 1; length <= 20; ++length) {
        // Only the prefixes a to t are used, since the length goes up to 20.
        const std::string name = letters.substr(0, length);
        IniFile ini;
        ini.Parse("[" + name + "]\n" + name + "=" + std::to_string(length) + "\n");
        for (size_t at = 0; at < length; ++at) {
            std::string other = name;
            // The byte goes through uint8_t first because std::toupper is undefined for negative
            // char values other than EOF.
            other[at] = char(std::toupper(uint8_t(other[at])));
            ASSERT_EQ(ini.ReadInteger(other, other, -1), int(length)) << other;
        }
    }
    struct Case {
        const char* name;
        // A string_view, so a name can hold a NUL and bytes above $7F exactly as given.
        std::string_view written;
        std::string_view asked;
        bool same;
    };
    // Each case writes section S and reads section s, so the section match folds case in every
    // case; -1 means the key was not found.
    const Case cases[] = {
        {"the byte after Z is no letter", "k[", "k{", false},
        {"the byte before A is no letter", "k@", "k`", false},
        {"bytes above $7F keep their case", "k\xC1", "k\xE1", false},
        {"a capital after such a byte folds", "\xC1K", "\xC1k", true},
        {"a NUL is a byte of the name", std::string_view("ab\0", 3), "ab", false},
        {"longer names differ", "abcdefgh", "abcdefghi", false},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.WriteInteger("S", c.written, 7);
        EXPECT_EQ(ini.ReadInteger("s", c.asked, -1), c.same ? 7 : -1) << c.name;
    }
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    TempDir dir;
    const std::string path = dir / "a.ini";
    IniFile ini;
    // Loading a file that is not there succeeds with no lines.
    EXPECT_TRUE(ini.Load(path)); // no file: an empty document
    EXPECT_EQ(ini.Text(), "");
    // Load creates nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Backslashes, a blank and a comma are stored as they are, without quotes.
    ini.WriteString("S", "Path", "C:\\a b\\c,d");
    std::string error;
    ASSERT_TRUE(ini.Save(path, &error)) << error;
    IniFile back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.ReadString("S", "Path", ""), "C:\\a b\\c,d");
    EXPECT_EQ(ReadText(path), "[S]\nPath=C:\\a b\\c,d\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u); // no temporary file left behind

    EXPECT_FALSE(back.Load(dir.path(), &error)); // a folder is no file
    // A failed Load fills in the error text.
    EXPECT_FALSE(error.empty());
    // Nor is a FIFO, which would block the load (at start-up, the whole program).
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    error.clear();
    // A plain blocking open of a FIFO for reading waits for a writer, so this check only finishes
    // if Load refuses the FIFO without waiting.
    EXPECT_FALSE(back.Load(dir / "fifo.ini", &error));
    EXPECT_FALSE(error.empty());
}

TEST(IniFile, SaveKeepsTheOldFilesPermissions)
{
    TempDir dir;
    const std::string path = dir / "a.ini";
    WriteText(path, "[S]\n");
    // A mode the new file is expected to keep after Save.
    chmod(path.c_str(), 0640);
    IniFile ini;
    ini.WriteString("S", "k", "v");
    ASSERT_TRUE(ini.Save(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 0777 keeps the permission bits and drops the file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniFile, AFailedSaveReportsAndLeavesTheOldFileIntact)
{
    TempDir dir;
    IniFile ini;
    // A hundred keys make text far longer than the 64-byte limit below, so the write fails part
    // way.
    for (int i = 0; i < 100; ++i)
        ini.WriteInteger("Section", "Key" + std::to_string(i), i);
    const std::string old = "[Old]\nvalue=1\n";
    std::string error;

    // The disk fills up in the middle of the write.
    const std::string path = dir / "full.ini";
    WriteText(path, old);
    {
        // Kept in its own block so the limit is gone before the checks that follow.
        pixlor::test::FileSizeLimit limit(64);
        EXPECT_FALSE(ini.Save(path, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(path), old);
    // Only full.ini is in the folder, so no temporary file is left.
    EXPECT_EQ(FilesIn(dir.path()), 1u);

    // The folder cannot be made (a file stands in its way).
    WriteText(dir / "blocker", "x");
    error.clear();
    // The path needs a folder named blocker where a file of that name already stands.
    EXPECT_FALSE(ini.Save(dir / "blocker/sub.ini", &error));
    EXPECT_FALSE(error.empty());

    // A folder without write access (root may write anywhere, so only for other users).
    if (!pixlor::test::RunningAsRoot()) {
        std::filesystem::create_directory(dir / "ro");
        const std::string ro = dir / "ro/a.ini";
        WriteText(ro, old);
        // The folder becomes read-only, so no file can be made or replaced in it.
        chmod((dir / "ro").c_str(), 0555);
        error.clear();
        EXPECT_FALSE(ini.Save(ro, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadText(ro), old);
        // The checks above are EXPECTs, which do not leave the test, so the folder is made
        // writable again and TempDir can remove what is inside.
        chmod((dir / "ro").c_str(), 0755);
    }
}

} // namespace
