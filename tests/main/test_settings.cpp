/*
 * Checks how the settings and window-layout files are read from and written to an IniFile.
 * ReadText parses a file's text and reads it over a palette reset to PresetPaletteDefault.
 * ExpectedText spells out, key by key, the text WriteSettings is expected to give in an empty
 * file. ReadSettings takes the values already in the SettingsOptions and the palette as its
 * defaults, so each test sets them up before the read. The tests cover missing keys, the full
 * round trip, out-of-range values, the checked C64NetworkAddress and its notice, keys a write must
 * leave alone, and the layout sections and their order.
 */
#include <gtest/gtest.h>

#include "machine/Palette.h"
#include "main/IniFile.h"
#include "main/Settings.h"
#include "main/WindowLayout.h"

using namespace pixlor;

namespace {

// Reads the options and the custom palette (from the default palette) out of a file's text;
// gives the file as read.
IniFile ReadText(const char* text, SettingsOptions& o, PaletteTable& custom, std::string* notice = nullptr)
{
    IniFile ini;
    ini.Parse(text);
    // The palette is reset here so every caller starts from the same table. Entries the text does
    // not set keep their default, which is where the 0xBF expected in ValuesOutOfRange comes from.
    custom = PresetPaletteDefault;
    // notice stays null unless the caller wants the message; callers that pass a string then test
    // whether it was filled.
    ReadSettings(ini, o, custom, notice);
    return ini;
}

// The text a write of these options and this palette gives in an empty file.
std::string ExpectedText(const std::string& port, const std::string& speed, int showGrid, int gridColor,
                         int loadLayout, int activeChar, int dontReplace, const std::string& exomizer, int run,
                         const PaletteTable& custom)
{
    // Sections follow in the order Serial, Editor, External, CustomPalete, separated by one blank
    // line. There is no C64NetworkAddress key, because a write into an empty file is expected not
    // to add it.
    std::string t = "[Serial]\nComPort=" + port + "\nComPortSpeed=" + speed + "\n\n[Editor]\nShowGrid=" +
                    std::to_string(showGrid) + "\nGridColor=" + std::to_string(gridColor) +
                    "\nLoadLayoutAtStart=" + std::to_string(loadLayout) + "\nShowActiveChar=" +
                    std::to_string(activeChar) + "\nDontReplaceColors=" + std::to_string(dontReplace) +
                    "\n\n[External]\nExomizerPath=" + exomizer + "\nRunExomizer=" + std::to_string(run) +
                    "\n\n[CustomPalete]\n";
    const char letters[] = "RGB";
    // Entry n*3+c is component c of colour n, so the 48 keys run Color_0_R, Color_0_G, …
    // Color_15_B. For example, Color_3_G is entry 3*3+1 = 10.
    for (int n = 0; n < 16; ++n)
        for (int c = 0; c < 3; ++c)
            t += "Color_" + std::to_string(n) + "_" + letters[c] + "=" + std::to_string(custom[size_t(n * 3 + c)]) + "\n";
    return t;
}

TEST(Settings, MissingKeysKeepTheDefaults)
{
    SettingsOptions o;
    PaletteTable custom = PresetPaletteDefault;
    IniFile empty;
    // An IniFile that was never parsed has no keys at all, so every option must come back as a
    // default SettingsOptions holds it.
    ReadSettings(empty, o, custom);
    EXPECT_EQ(o.ComPort, "COM1");
    EXPECT_EQ(o.ComPortSpeed, "57600");
    EXPECT_FALSE(o.ShowGrid);
    EXPECT_EQ(o.GridColor, 0);
    EXPECT_FALSE(o.LoadLayoutAtStart);
    EXPECT_TRUE(o.ShowActiveChar);
    EXPECT_FALSE(o.DontReplaceColors);
    EXPECT_EQ(o.ExomizerPath, "exomizer.exe");
    EXPECT_FALSE(o.RunExomizer);
    EXPECT_EQ(custom, PresetPaletteDefault);

    // Each read takes the current value as default, not the built-in one.
    o.ComPort = "/dev/ttyUSB0";
    o.ShowActiveChar = false;
    custom[7] = 1;
    IniFile partial;
    // Only ShowGrid is in this file, so ShowGrid must turn on while the changed ComPort,
    // ShowActiveChar and palette entry 7 pass through the read untouched.
    partial.Parse("[Editor]\nShowGrid=1\n");
    ReadSettings(partial, o, custom);
    EXPECT_EQ(o.ComPort, "/dev/ttyUSB0");
    EXPECT_FALSE(o.ShowActiveChar);
    EXPECT_TRUE(o.ShowGrid);
    EXPECT_EQ(custom[7], 1);
}

TEST(Settings, WriteHoldsEveryKeyInOrderAndAReadRestoresThem)
{
    PaletteTable custom = PresetPaletteDefault;
    IniFile ini;
    // Booleans are written as 0 and 1; among the defaults only ShowActiveChar is 1.
    WriteSettings(ini, SettingsOptions{}, custom);
    EXPECT_EQ(ini.Text(), ExpectedText("COM1", "57600", 0, 0, 0, 1, 0, "exomizer.exe", 0, custom));

    SettingsOptions changed;
    changed.ComPort = "COM4";
    changed.ComPortSpeed = "230400";
    changed.ShowGrid = true;
    changed.GridColor = 15;
    changed.LoadLayoutAtStart = true;
    changed.ShowActiveChar = false;
    changed.DontReplaceColors = true;
    // A backslash, a comma and a space in the path check that a value is written and read back
    // exactly as it stands.
    changed.ExomizerPath = "C:\\Tools, old\\exomizer.exe";
    changed.RunExomizer = true;
    // Every entry gets its own value (entry 0 is 255, entry 47 is 208), so a swapped component or
    // colour would show in both the text and the read-back palette.
    for (size_t i = 0; i < custom.size(); ++i)
        custom[i] = uint8_t(255 - i);
    WriteSettings(ini, changed, custom); // over the first write: every key replaced in place
    EXPECT_EQ(ini.Text(), ExpectedText("COM4", "230400", 1, 15, 1, 0, 1, "C:\\Tools, old\\exomizer.exe", 1, custom));

    IniFile back;
    // The written text is parsed into a new IniFile, so the round trip goes through the text and
    // not through the object that was written.
    back.Parse(ini.Text());
    SettingsOptions o;
    PaletteTable read = PresetPaletteDefault;
    ReadSettings(back, o, read);
    EXPECT_EQ(o.ComPort, "COM4");
    EXPECT_EQ(o.ComPortSpeed, "230400");
    EXPECT_TRUE(o.ShowGrid);
    EXPECT_EQ(o.GridColor, 15);
    EXPECT_TRUE(o.LoadLayoutAtStart);
    EXPECT_FALSE(o.ShowActiveChar);
    EXPECT_TRUE(o.DontReplaceColors);
    EXPECT_EQ(o.ExomizerPath, "C:\\Tools, old\\exomizer.exe");
    EXPECT_TRUE(o.RunExomizer);
    EXPECT_EQ(read, custom);
}

// GridColor is held to 0..15, so 99 gives 15 and -3 gives 0. ShowGrid takes any nonzero number as
// true but keeps its default for a non-number. Palette components are kept to one byte: 300
// becomes 300-256 = 44 and -1 becomes 255. A $ prefix reads hex, so $10 gives 16. Section and key
// names match without regard to case, but a section spelled differently is not read.
TEST(Settings, ValuesOutOfRange)
{
    struct Row {
        const char* text;
        int32_t gridColor;
        bool showGrid;
        // The G component of colour 3, entry 3*3+1. Rows without a palette key expect the default
        // 0xBF there.
        uint8_t green3;
    };
    const Row rows[] = {
        {"[Editor]\nGridColor=99\n", 15, false, 0xBF},
        {"[Editor]\nGridColor=-3\n", 0, false, 0xBF},
        {"[Editor]\nGridColor=7\nShowGrid=2\n", 7, true, 0xBF},
        {"[Editor]\nShowGrid=yes\n", 0, false, 0xBF},
        {"[CustomPalete]\nColor_3_G=300\n", 0, false, 44},
        {"[CustomPalete]\nColor_3_G=-1\n", 0, false, 255},
        {"[custompalete]\ncolor_3_g=$10\n", 0, false, 16},
        {"[CustomPalette]\nColor_3_G=1\n", 0, false, 0xBF}, // not the section the files use
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        SettingsOptions o;
        // Left unset because ReadText fills it from PresetPaletteDefault before the read.
        PaletteTable custom;
        ReadText(r.text, o, custom);
        EXPECT_EQ(o.GridColor, r.gridColor);
        EXPECT_EQ(o.ShowGrid, r.showGrid);
        EXPECT_EQ(custom[3 * 3 + 1], r.green3);
    }
}

// Only four dot-separated decimal parts, each 0..255, are taken as an address. An empty value,
// three or five parts, a part of 256, a host name, an IPv6 form or a hex part all give the default
// and a notice. A missing key, or one under another section, gives the default with no notice.
TEST(Settings, TheC64NetworkAddressIsAnIPv4AddressOrTheDefaultWithOneNotice)
{
    struct Row {
        const char* text;
        const char* address;
        bool notice;
    };
    const Row rows[] = {
        {"", DefaultC64NetworkAddress, false},
        {"[Serial]\nComPort=COM2\n", DefaultC64NetworkAddress, false},
        {"[Serial]\nC64NetworkAddress=127.0.0.1\n", "127.0.0.1", false},
        {"[Serial]\nC64NetworkAddress=\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=127.0.0\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=127.0.0.256\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=127.0.0.1.5\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=c64.local\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=::1\n", DefaultC64NetworkAddress, true},
        {"[Serial]\nC64NetworkAddress=0x7f.0.0.1\n", DefaultC64NetworkAddress, true},
        {"[Editor]\nC64NetworkAddress=127.0.0.1\n", DefaultC64NetworkAddress, false}, // not in its section
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        SettingsOptions o;
        PaletteTable custom;
        std::string notice;
        IniFile ini = ReadText(r.text, o, custom, &notice);
        EXPECT_EQ(o.C64NetworkAddress, r.address);
        EXPECT_EQ(!notice.empty(), r.notice);
        if (r.notice) {
            const std::string value = ini.ReadString("Serial", "C64NetworkAddress", "?");
            // The notice has to quote the value as the file holds it, name the key and say which
            // address is used instead.
            EXPECT_NE(notice.find("\"" + value + "\""), std::string::npos) << notice;
            EXPECT_NE(notice.find("C64NetworkAddress"), std::string::npos) << notice;
            EXPECT_NE(notice.find(std::string("uses ") + DefaultC64NetworkAddress), std::string::npos) << notice;
        }
        // A write leaves the key as the file has it, a mistyped value included.
        const std::string asWritten = ini.ReadString("Serial", "C64NetworkAddress", "missing");
        WriteSettings(ini, o, custom);
        EXPECT_EQ(ini.ReadString("Serial", "C64NetworkAddress", "missing"), asWritten);
    }
}

TEST(Settings, TheNoticeQuotesAFewDozenPrintableCharactersOfTheValue)
{
    const std::string digits(100000, '1');
    // A valid address followed by 99991 x's makes 100000 characters. Only the start is an address,
    // so the whole value must be checked, not just a prefix of it.
    const std::string addressThenJunk = "127.0.0.1" + std::string(100000 - 9, 'x');
    std::string dotted; // a long value of nothing but digits and dots
    // Repeats of "127.0.0.1." cut to 100000 characters hold only digits and dots, but thousands of
    // parts.
    while (dotted.size() < 100000)
        dotted += "127.0.0.1.";
    dotted.resize(100000);
    struct Row {
        std::string value;
        std::string quoted; // as the notice shows it, between its double quotes
    };
    const Row rows[] = {
        {digits, std::string(NoticeQuoteLength, '1') + "..."},
        {addressThenJunk, addressThenJunk.substr(0, NoticeQuoteLength) + "..."},
        {dotted, dotted.substr(0, NoticeQuoteLength) + "..."},
        {"1.2.3.\t4\x1b[2J\xc3\xa9", "1.2.3.?4?[2J??"},
        {std::string(NoticeQuoteLength, '7'), std::string(NoticeQuoteLength, '7')},
        {std::string(NoticeQuoteLength + 1, '7'), std::string(NoticeQuoteLength, '7') + "..."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.quoted);
        // ComPort comes after the bad key so the test can see that reading goes on past it.
        const std::string text = "[Serial]\nC64NetworkAddress=" + r.value + "\nComPort=COM3\n";
        SettingsOptions o;
        PaletteTable custom;
        std::string notice;
        IniFile ini = ReadText(text.c_str(), o, custom, &notice);
        EXPECT_EQ(o.C64NetworkAddress, DefaultC64NetworkAddress);
        EXPECT_EQ(o.ComPort, "COM3"); // the keys after it are read as ever
        EXPECT_NE(notice.find("\"" + r.quoted + "\""), std::string::npos) << notice;
        EXPECT_LT(notice.size(), 250u) << notice;
        EXPECT_NE(notice.find(std::string("uses ") + DefaultC64NetworkAddress), std::string::npos) << notice;
        // The file keeps the whole value.
        WriteSettings(ini, o, custom);
        // The write keeps the value in full, not the shortened form the notice quotes.
        EXPECT_EQ(ini.ReadString("Serial", "C64NetworkAddress", "missing"), r.value);
    }
}

// A write replaces the keys it owns in place and appends the ones a section lacks after that
// section's existing keys. Unknown sections and keys are kept.
TEST(Settings, UnknownSectionsAndKeysSurviveAWrite)
{
    IniFile ini;
    ini.Parse("[Mine]\nanswer=42\n\n[Editor]\nShowGrid=1\nFuture=x\n");
    WriteSettings(ini, SettingsOptions{}, PresetPaletteDefault);
    EXPECT_EQ(ini.ReadString("Mine", "answer", ""), "42");
    EXPECT_EQ(ini.ReadString("Editor", "Future", ""), "x");
    EXPECT_FALSE(ini.ReadBool("Editor", "ShowGrid", true));
    // rfind from position 0 matches only at the start of the text. The check is that the unknown
    // section comes first and unchanged, ShowGrid is rewritten as 0 in its place, Future is kept,
    // and GridColor is added after it.
    EXPECT_EQ(ini.Text().rfind("[Mine]\nanswer=42\n\n[Editor]\nShowGrid=0\nFuture=x\nGridColor=0\n", 0), 0u);
}

// Window i gets Left 10i, Top -5i, size (100+i)x(200+i), and is visible for odd i. Every window's
// values differ, and negative Tops are included.
Layout SampleLayout()
{
    Layout layout;
    for (int i = 0; i < LayoutWindowCount; ++i)
        layout[size_t(i)] = {10 * i, -5 * i, 100 + i, 200 + i, i % 2 == 1};
    return layout;
}

TEST(WindowLayoutFile, SectionsKeysAndOrder)
{
    IniFile ini;
    WriteLayout(ini, SampleLayout());
    const std::string text = ini.Text();
    // Window 0 is the main window and gets no Visible key; window 1 is odd and gets Visible=1.
    EXPECT_EQ(text.rfind("[MainWindow]\nLeft=0\nTop=0\nWidth=100\nHeight=200\n\n[SpriteViewWindow]\nLeft=10\nTop=-5\n"
                         "Width=101\nHeight=201\nVisible=1\n\n[SpriteEdWindow]\n",
                         0),
              0u);
    // The register view: placement and visibility in two sections.
    EXPECT_NE(text.find("[RegisterViewWindow]\nLeft=30\nTop=-15\nWidth=103\nHeight=203\n\n[RegisterWindow]\nVisible=1\n"
                        "\n[MonitorWindow]\n"),
              std::string::npos);
    // The main window's Visible is never written, so ReadString falls back to "none".
    EXPECT_EQ(ini.ReadString("MainWindow", "Visible", "none"), "none");
    const char* order[] = {"[MainWindow]",     "[SpriteViewWindow]", "[SpriteEdWindow]", "[RegisterViewWindow]",
                           "[RegisterWindow]", "[MonitorWindow]",    "[SecondViewWindow]", "[CharSetWindow]",
                           "[CharEdWindow]",   "[BitmapMemView]",    "[CalcConverter]",  "[JXMemoryTransfer]",
                           "[ProcessorWnd]",   "[AssemblerWnd]"};
    // Each section is searched from where the previous one was found, so the search fails if a
    // section comes before one listed ahead of it.
    size_t at = 0;
    for (const char* section : order) {
        const size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section;
        at = found;
    }
    IniFile again;
    again.Parse(text);
    // Replacing every key in place with equal values must leave the text byte for byte the same.
    WriteLayout(again, SampleLayout()); // saving twice without change writes the same file
    EXPECT_EQ(again.Text(), text);
}

// The read replaces each stored field. The main window's Visible is not stored, so its current
// true stays.
TEST(WindowLayoutFile, ReadRestoresAndKeepsWhatIsMissing)
{
    IniFile ini;
    WriteLayout(ini, SampleLayout());
    Layout current{};
    for (auto& w : current)
        w = {1, 2, 3, 4, true};
    Layout read = current;
    ReadLayout(ini, read);
    Layout expected = SampleLayout();
    expected[LayoutMainWindow].Visible = true; // not stored for the main window
    for (int i = 0; i < LayoutWindowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[size_t(i)].Left, expected[size_t(i)].Left);
        EXPECT_EQ(read[size_t(i)].Top, expected[size_t(i)].Top);
        EXPECT_EQ(read[size_t(i)].Width, expected[size_t(i)].Width);
        EXPECT_EQ(read[size_t(i)].Height, expected[size_t(i)].Height);
        EXPECT_EQ(read[size_t(i)].Visible, expected[size_t(i)].Visible);
    }

    // A hand-edited file: Visible=0 under the register view's placement section does not hide
    // it; broken and missing values keep the current ones.
    IniFile edited;
    // The sections have no blank line between them. Left=abc is not a number and keeps 1, Top=77
    // is taken, and the missing Width keeps 3. The register view's Visible is read from
    // [RegisterWindow], which this file lacks. Visible=0 in [CalcConverter] hides the calculator,
    // whose missing Height keeps 4.
    edited.Parse("[RegisterViewWindow]\nVisible=0\nLeft=abc\nTop=77\n[CalcConverter]\nVisible=0\n");
    read = current;
    ReadLayout(edited, read);
    EXPECT_TRUE(read[LayoutRegisterView].Visible);
    EXPECT_EQ(read[LayoutRegisterView].Left, 1);
    EXPECT_EQ(read[LayoutRegisterView].Top, 77);
    EXPECT_EQ(read[LayoutRegisterView].Width, 3);
    EXPECT_FALSE(read[LayoutCalculator].Visible);
    EXPECT_EQ(read[LayoutCalculator].Height, 4);
}

} // namespace
