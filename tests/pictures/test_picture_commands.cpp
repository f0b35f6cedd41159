// The main window's file commands, driven through the fake seam.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/MainCommands.h"
#include "support/Child.h"
#include "support/FileSizeLimit.h"
#include "ui/FocusPaintBox.h"
#include "machine/FrameBuffer.h"
#include "main/main.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureFiles.h"
#include "FileCommandsFixture.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::ReadAll;

namespace {

// Builds on the shared file-command fixture, whose window w, machine m, fake seam and temporary
// folder dir the tests use. Choose supplies the name the next file dialog answers with, and
// ExpectOnlyMessage checks the single message shown.
class PictureCommands : public test::FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // Refreshes the save captions once the base set-up has built the window, before any test
        // reads them.
        w->UpdateSaveCaptions();
    }

    // Finds the submenu item for format table row row, named ImageFormat plus the row number; row
    // 0 is Koala Image and row 28 is Truepaint. It gives null if there is no such item.
    QAction* Format(int row) const
    {
        return Child<QMenu>(*w, "LoadImageFormats")->findChild<QAction*>(QString("ImageFormat%1").arg(row));
    }
};

// Prepends the load address low byte first, so 0x6000 gives 00 60.
std::vector<uint8_t> WithAddress(uint16_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> f{uint8_t(address), uint8_t(address >> 8)};
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// A Koala picture whose every 4-pixel group shows background, screen high and low nibble and
// colour RAM: black, red, green and yellow.
std::vector<uint8_t> FourColourKoala()
{
    // Of the 10001 bytes, 8000 are the bitmap, 1000 are screen bytes, 1000 are colour bytes and
    // the last is the background. With the address this makes 10003 bytes, the size the Koala save
    // writes. Screen byte 0x25 carries nibbles 2 and 5.
    std::vector<uint8_t> d(10001);
    std::fill_n(d.begin(), 8000, uint8_t(0x1B)); // bit pairs 00 01 10 11
    std::fill_n(d.begin() + 8000, 1000, uint8_t(0x25));
    std::fill_n(d.begin() + 9000, 1000, uint8_t(0x07));
    d[10000] = 0x00;
    return WithAddress(0x6000, d);
}

// There are 31 items: the by-extension item, a separator and the 29 formats, rows 0 to 28, each
// holding its row as data. Koalaimage1 and RawImage1 are hidden but can still be triggered, as
// later tests do.
TEST_F(PictureCommands, SubmenuIsBuiltFromTheTable)
{
    const QList<QAction*> items = Child<QMenu>(*w, "LoadImageFormats")->actions();
    ASSERT_EQ(items.size(), 31);
    EXPECT_EQ(items[0], Child<QAction>(*w, "LoadImageFormatFromExt"));
    EXPECT_EQ(items[0]->text(), "Load from file extention");
    EXPECT_EQ(items[0]->objectName(), "LoadImageFormatFromExt");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[1]->objectName(), "LoadImageMenuSeparator1");
    EXPECT_EQ(items[2]->text(), "Koala Image");
    EXPECT_EQ(items[2]->objectName(), "ImageFormat0");
    EXPECT_EQ(items[30]->text(), "Truepaint");
    EXPECT_EQ(items[30]->objectName(), "ImageFormat28");
    EXPECT_EQ(items[30]->data().toInt(), 28);
    for (const char* name : {"project1", "memory1", "saveproject", "savecolor", "savevideo", "savebmp", "SaveKoala",
                             "SaveDoodle", "savechars"})
        EXPECT_TRUE(Child<QAction>(*w, name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QAction>(*w, "Koalaimage1")->isVisible());
    EXPECT_FALSE(Child<QAction>(*w, "RawImage1")->isVisible());
}

TEST_F(PictureCommands, KoalaThroughTheSubmenuShowsAMulticolourPicture)
{
    // The window must be shown and exposed so that the grab of the paint box below holds the drawn
    // picture.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    dir.Write("pic.koa", FourColourKoala());
    Choose("pic.koa");
    Format(0)->trigger();
    EXPECT_TRUE(seam.Messages.empty());
    ASSERT_EQ(seam.FileFilters.size(), 1u);
    // The dialog lists the chosen format's extensions together in both cases, then each single
    // format, then all files.
    EXPECT_EQ(seam.FileFilters[0], "All 'Koala Image' formats (*.koa *.KOA *.rpm *.RPM *.gig *.GIG);;"
                                   "Koala image (*.koa *.KOA);;Run Paint image (*.rpm *.RPM);;"
                                   "Gigapaint image (*.gig *.GIG);;All files (*.*)");
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Multicolor bitmap mode");
    EXPECT_EQ(GfxModeFromRegisters(m), GfxMultiBitmap);

    const QImage shown = pb->grab().toImage();
    // Counts the pixels equal to palette entry colorRef, with alpha forced to 0xFF on both sides
    // so that only the colour is compared.
    auto count = [&shown](uint32_t colorRef) {
        const QRgb want = ColorRefToPixel(colorRef) | 0xFF000000u;
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += (shown.pixel(x, y) | 0xFF000000u) == want;
        return n;
    };
    // Hires would show only the two screen colours.
    for (int colour : {0, 2, 5, 7})
        EXPECT_GT(count(m.PaletteColor[colour]), 1000) << "colour " << colour;
}

// Extensions match in any case. The by-extension dialog offers all formats together without an All
// files entry, and an unknown extension is refused with memory left unchanged.
TEST_F(PictureCommands, LoadByExtension)
{
    dir.Write("PICTURE.KOA", FourColourKoala());
    dir.Write("X.ISM", WithAddress(0x4000, std::vector<uint8_t>(10000, 0x33)));
    dir.Write("X.XYZ", FourColourKoala());

    Choose("PICTURE.KOA");
    Child<QAction>(*w, "LoadImageFormatFromExt")->trigger();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(m.C64Mem[BitmapAddr(m)], 0x1B);
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Multicolor bitmap mode");
    ASSERT_EQ(seam.FileFilters.size(), 1u);
    EXPECT_TRUE(seam.FileFilters[0].startsWith("All image formats (*.koa *.KOA *.rpm"));
    EXPECT_FALSE(seam.FileFilters[0].contains("All files"));
    EXPECT_EQ(seam.FileFilters[0].count("Raw image data (*.raw *.RAW)"), 4);

    Choose("X.ISM"); // Image System: colour RAM first
    Child<QAction>(*w, "LoadImageFormatFromExt")->trigger();
    EXPECT_EQ(m.C64Mem[0xD800], 0x33);

    const auto before = m.C64Mem;
    Choose("X.XYZ");
    Child<QAction>(*w, "LoadImageFormatFromExt")->trigger();
    ExpectOnlyMessage("Error", "Couldn't determine file format!");
    EXPECT_EQ(m.C64Mem, before);
}

// Each case starts from normal text mode and a snapshot of the machine. It must end with one error
// message and with memory and VIC registers as they were.
TEST_F(PictureCommands, PictureFilesThatCannotBeLoaded)
{
    dir.Write("short.mbm", {0x00});
    ASSERT_EQ(::mkfifo((dir / "fifo.mbm").c_str(), 0600), 0);
    const std::pair<std::string, QString> cases[] = {
        {"missing.mbm", "Couldn't open file!"},
        {"", "Couldn't open file!"}, // the folder itself
        {"fifo.mbm", "Couldn't open file!"}, // read, it would hang the program
        {"short.mbm", "No picture data in file!"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        seam.Messages.clear();
        w->SelectGfxMode(GfxNormalText);
        const MachineState before = m;
        Choose(name);
        Format(9)->trigger();
        ExpectOnlyMessage("Error", message);
        EXPECT_EQ(m.C64Mem, before.C64Mem);
        EXPECT_EQ(m.VicReg, before.VicReg);
    }
    // Cancelling the dialog does nothing at all.
    w->SelectGfxMode(GfxNormalText);
    seam.Messages.clear();
    // Nothing was passed to Choose here, so the dialog comes back without a name, as on a cancel.
    Format(9)->trigger();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(GfxModeFromRegisters(m), GfxNormalText);
}

// A file with no picture bytes after its load address is refused in every format, by its
// submenu item and by its extension, and leaves the machine as it was, registers included.
TEST_F(PictureCommands, TooShortPicturesChangeNothingInAnyFormat)
{
    // Mode, D018 and bank are set away from their defaults, so any register that a refused load
    // touched would differ from before.
    w->SelectGfxMode(GfxExtendedText);
    m.Reg(D018) = 0x14;
    m.VicBank = 1;
    const MachineState before = m;
    // These are an empty file, one byte, and a file holding only the two-byte load address 0x6000.
    const std::vector<uint8_t> shortFiles[] = {{}, {0x00}, {0x00, 0x60}};
    for (int row = 0; row < GetImageFormatCount(); ++row) {
        const std::string extensions = GetImageFormatExtensions(row); // "*.koa;*.rpm;..."
        // Takes the first extension without its star: in "*.koa;*.rpm" find gives 5 and substr(1,
        // 4) gives ".koa". With no ';', find gives npos and substr keeps the rest.
        const std::string ext = extensions.substr(1, extensions.find(';') - 1);
        for (const std::vector<uint8_t>& bytes : shortFiles) {
            SCOPED_TRACE(testing::Message() << GetImageFormatName(row) << ", " << bytes.size() << " bytes");
            const std::string name = "short" + std::to_string(bytes.size()) + ext;
            dir.Write(name, bytes);
            // Each file is loaded through the format's own item and also by its extension.
            for (QAction* item : {Format(row), Child<QAction>(*w, "LoadImageFormatFromExt")}) {
                seam.Messages.clear();
                Choose(name);
                item->trigger();
                ExpectOnlyMessage("Error", "No picture data in file!");
                EXPECT_EQ(m.C64Mem, before.C64Mem);
                EXPECT_EQ(m.VicReg, before.VicReg);
                EXPECT_EQ(m.VicBank, before.VicBank);
                EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Extended background textmode");
            }
        }
    }
}

// a ^ (a >> 8) gives every page a different pattern. Bank, current colour, D018 and monitor screen
// are all moved off their defaults, so the reload must bring each one back from the file.
TEST_F(PictureCommands, ProjectSaveThenLoad)
{
    for (size_t a = 0; a < m.C64Mem.size(); ++a)
        m.C64Mem[a] = uint8_t(a ^ (a >> 8));
    m.MonitorScreen.fill(0x21);
    m.VicBank = 2;
    m.CurrentColor = 9;
    m.Reg(D018) = 0x38;
    const MachineState saved = m;

    // Typed without an extension, the project is written as work.PXP.
    Choose("work");
    commands->Pictures().SaveProject();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(seam.FileFilters.at(0), "Pixlor-Projects (*.PXP *.pxp);;All Files (*.*)");
    ASSERT_EQ(ReadAll(dir / "work.PXP").size(), 66611u);

    m.C64Mem.fill(0);
    m.MonitorScreen.fill(0);
    m.VicBank = 0;
    m.CurrentColor = 1;
    m.Reg(D018) = 0x14;
    // Brings the captions back in line with the cleared registers before the project is loaded.
    w->UpdateSaveCaptions();
    Choose("work.PXP");
    Child<QAction>(*w, "project1")->trigger();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(m.C64Mem, saved.C64Mem);
    EXPECT_EQ(m.MonitorScreen, saved.MonitorScreen);
    EXPECT_EQ(m.VicReg, saved.VicReg);
    EXPECT_EQ(m.VicBank, 2);
    EXPECT_EQ(m.CurrentColor, 9u);
    // The window is hidden: its Save menu reads the registers as it opens.
    emit qobject_cast<QMenu*>(Child<QAction>(*w, "savevideo")->associatedObjects().value(0))->aboutToShow();
    EXPECT_EQ(Child<QAction>(*w, "savevideo")->text(), "&videomem $8c00-$8fe7");
}

// Each file is a good project with one thing spoiled: the first magic byte, the version at byte
// 14, byte 66609, or the length cut to 22 bytes. Every refusal must leave memory, registers and
// bank unchanged.
TEST_F(PictureCommands, ProjectFilesThatAreRefused)
{
    MachineState other;
    std::vector<uint8_t> good = WriteProject(other);
    std::vector<uint8_t> magic = good, version = good, bank = good;
    magic[0] = 'p';
    version[14] = 2;
    bank[66609] = 7;
    dir.Write("magic.PXP", magic);
    dir.Write("version.PXP", version);
    dir.Write("bank.PXP", bank);
    dir.Write("short.PXP", std::vector<uint8_t>(good.begin(), good.begin() + 22));
    ASSERT_EQ(::mkfifo((dir / "fifo.PXP").c_str(), 0600), 0);
    const std::pair<std::string, QString> cases[] = {
        {"fifo.PXP", "Couldn't open file!"},
        {"magic.PXP", "Unknown file format (Not a Pixlor project)!"},
        {"version.PXP", "Unknown project version!"},
        {"missing.PXP", "Couldn't open file!"},
        {"short.PXP", "Damaged project file!"},
        {"bank.PXP", "Damaged project file!"},
    };
    const MachineState before = m;
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        seam.Messages.clear();
        Choose(name);
        commands->Pictures().LoadProject();
        ExpectOnlyMessage("Error", message);
        EXPECT_EQ(m.C64Mem, before.C64Mem);
        EXPECT_EQ(m.VicReg, before.VicReg);
        EXPECT_EQ(m.VicBank, before.VicBank);
    }
}

TEST_F(PictureCommands, FailedWriteKeepsTheOldFile)
{
    dir.Write("work.PXP", {1, 2, 3});
    Choose("work.PXP");
    // The queued Yes answers the replace question, which comes before the write error.
    seam.Answers.push_back(ui::MsgResult::Yes); // replace it
    {
        // While in scope, FileSizeLimit caps how large a written file may grow, so a 66611-byte
        // project cannot be written in full.
        pixlor::test::FileSizeLimit limit(4096);
        commands->Pictures().SaveProject();
    }
    ASSERT_EQ(seam.Messages.size(), 2u);
    EXPECT_EQ(seam.Messages[0].Text, "work.PXP already exists.\nDo you want to replace it?");
    seam.Messages.erase(seam.Messages.begin());
    ExpectOnlyMessage("Error", "Couldn't write file!");
    EXPECT_EQ(ReadAll(dir / "work.PXP"), (std::vector<uint8_t>{1, 2, 3}));

    seam.Messages.clear();
    Choose("mem.PRG");
    {
        pixlor::test::FileSizeLimit limit(100);
        // A bitmap save larger than the 100-byte cap fails the same way and leaves no file behind.
        w->savebmpClick();
    }
    ExpectOnlyMessage("Error", "Couldn't write file!");
    EXPECT_FALSE(std::filesystem::exists(dir / "mem.PRG"));

    seam.Messages.clear();
    // A folder that does not exist gives the open error instead of the write error.
    seam.FileNames.push_back(Path("missing/mem.PRG"));
    w->savecolorClick();
    ExpectOnlyMessage("Error", "Couldn't open file for writing!");
}

TEST_F(PictureCommands, PrgLoad)
{
    dir.Write("two.prg", {0x01, 0x08, 0xA9, 0x00});
    Choose("two.prg");
    Child<QAction>(*w, "memory1")->trigger();
    EXPECT_EQ(seam.FileFilters.at(0), "PRG-Files (*.prg *.PRG);;All Files (*.*)");
    // The first two bytes are the load address $0801, low byte first. The message counts the
    // remaining bytes and gives the end one past the last, so 2 bytes from $0801 end at $0803.
    ExpectOnlyMessage("Success!", "$0002 bytes read from $0801 to $0803");
    EXPECT_EQ(m.C64Mem[0x0801], 0xA9);
    EXPECT_EQ(m.C64Mem[0x0802], 0x00);

    // 65536 bytes at address 0 fill all of memory, so the end is reported as $10000.
    std::vector<uint8_t> full(65538, 0xAB);
    full[0] = full[1] = 0;
    dir.Write("full.prg", full);
    seam.Messages.clear();
    Choose("full.prg");
    w->memory1Click();
    ExpectOnlyMessage("Success!", "$10000 bytes read from $0000 to $10000");
    EXPECT_EQ(m.C64Mem[0xFFFF], 0xAB);

    dir.Write("one.prg", {0x01});
    ASSERT_EQ(::mkfifo((dir / "fifo.prg").c_str(), 0600), 0);
    const auto before = m.C64Mem;
    // Each refusal leaves memory untouched; one byte is too short even for a load address.
    for (const auto& [name, message] : {std::pair<std::string, QString>{"one.prg", "Not a .prg file (no load address)!"},
                                        {"none.prg", "Couldn't open file!"},
                                        {"fifo.prg", "Couldn't open file!"}}) {
        seam.Messages.clear();
        Choose(name);
        w->memory1Click();
        ExpectOnlyMessage("Error", message);
        EXPECT_EQ(m.C64Mem, before);
    }
}

TEST_F(PictureCommands, MemoryRangeSaves)
{
    for (size_t a = 0; a < m.C64Mem.size(); ++a)
        m.C64Mem[a] = uint8_t(a * 5);
    m.VicBank = 3;
    ApplyGfxMode(m, GfxHiresBitmap); // bitmap $E000
    Choose("PIC.BIN");
    // Typed as PIC.BIN, the save goes to PIC.PRG: 2 address bytes with the high byte $E0 in f[1],
    // then 8192 bitmap bytes.
    w->savebmpClick();
    EXPECT_EQ(seam.FileFilters.at(0), "PRG-Files (*.PRG *.prg);;All Files (*.*)");
    ExpectOnlyMessage("Success!", "$2000 bytes saved from $e000 to $10000");
    const std::vector<uint8_t> f = ReadAll(dir / "PIC.PRG");
    ASSERT_EQ(f.size(), 8194u);
    EXPECT_EQ(f[1], 0xE0);
    EXPECT_EQ(0, std::memcmp(f.data() + 2, m.C64Mem.data() + 0xE000, 8192));
    EXPECT_FALSE(std::filesystem::exists(dir / "PIC.BIN"));
    EXPECT_EQ(commands->Pictures().SaveDia2.FileName, Path("PIC.PRG")); // offered next time

    // The character set comes from RAM, also where the VIC-II sees the ROM.
    m.VicBank = 0;
    // In bank 0, D018 0x14 selects character base (0x14 & 0x0E) x $400 = $1000, so $0800 bytes are
    // saved from $1000 to $1800.
    m.Reg(D018) = 0x14;
    seam.Messages.clear();
    // A name typed with ".prg" in any case is the file written; no second one appears beside it.
    Choose("chars.prg");
    Child<QAction>(*w, "savechars")->trigger();
    ExpectOnlyMessage("Success!", "$0800 bytes saved from $1000 to $1800");
    const std::vector<uint8_t> saved = ReadAll(dir / "chars.prg");
    ASSERT_EQ(saved.size(), 2050u);
    EXPECT_EQ(0, std::memcmp(saved.data() + 2, m.C64Mem.data() + 0x1000, 2048));
    EXPECT_FALSE(std::filesystem::exists(dir / "chars.PRG"));
    EXPECT_EQ(commands->Pictures().SaveDia2.FileName, Path("chars.prg"));
    seam.Messages.clear();
    Choose("screen.Prg");
    // D018 high nibble 1 puts the screen at $0400, so $03e8 bytes end at $07e8. The 1002-byte file
    // keeps the mixed-case name typed.
    Child<QAction>(*w, "savevideo")->trigger();
    ExpectOnlyMessage("Success!", "$03e8 bytes saved from $0400 to $07e8");
    EXPECT_EQ(ReadAll(dir / "screen.Prg").size(), 1002u);
    EXPECT_FALSE(std::filesystem::exists(dir / "screen.PRG"));

    // Saving the same range again after reading it back gives the same bytes at the same address.
    m.C64Mem.fill(0);
    seam.Messages.clear();
    Choose("chars.prg");
    // Reading chars.prg puts its 2048 bytes back at $1000, the address stored in the file.
    w->memory1Click();
    EXPECT_EQ(0, std::memcmp(saved.data() + 2, m.C64Mem.data() + 0x1000, 2048));
}

TEST_F(PictureCommands, ForcedExtensionAsksBeforeReplacingAnotherFile)
{
    seam.SaveDialogAsksBeforeReplacing = true;
    dir.Write("PIC.PRG", {9, 9});
    dir.Write("PIC.BIN", {7});
    // Saves the colour RAM under the name typed, answering the question about replacing.
    const auto save = [&](ui::MsgResult answer, const std::string& typed) {
        seam.Messages.clear();
        seam.Answers.push_back(answer);
        Choose(typed);
        w->savecolorClick();
    };
    // No: the other file stays and nothing is reported. The dialog asked nothing about the
    // name typed, which is not the file written.
    save(ui::MsgResult::No, "PIC.BIN");
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Save As");
    EXPECT_EQ(seam.Messages[0].Buttons, ui::MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(seam.Messages[0].Text, "PIC.PRG already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadAll(dir / "PIC.PRG"), (std::vector<uint8_t>{9, 9}));

    // Yes: replaced.
    save(ui::MsgResult::Yes, "PIC.BIN");
    ASSERT_EQ(seam.Messages.size(), 2u);
    EXPECT_EQ(seam.Messages[1].Text, "$03e8 bytes saved from $d800 to $dbe8");
    EXPECT_EQ(ReadAll(dir / "PIC.PRG").size(), 1002u);
    EXPECT_EQ(ReadAll(dir / "PIC.BIN"), (std::vector<uint8_t>{7}));

    // The name typed is the file written: asked once.
    save(ui::MsgResult::Yes, "PIC.PRG");
    ASSERT_EQ(seam.Messages.size(), 2u);
    EXPECT_EQ(seam.Messages[0].Text, "PIC.PRG already exists.\nDo you want to replace it?");
    EXPECT_EQ(seam.Messages[1].Text, "$03e8 bytes saved from $d800 to $dbe8");
}

// The Koala save takes bitmap $2000, screen $0400, colour RAM $D800 and the background from D021.
// The load puts the three blocks and the background back and switches to multicolour bitmap mode.
TEST_F(PictureCommands, KoalaSaveThenLoad)
{
    for (size_t a = 0; a < m.C64Mem.size(); ++a)
        m.C64Mem[a] = uint8_t(a * 3 + (a >> 9));
    m.Reg(D021) = 11;
    ApplyGfxMode(m, GfxHiresBitmap); // the save does not look at the mode
    const MachineState saved = m;
    Choose("PIC.BIN");
    Child<QAction>(*w, "SaveKoala")->trigger();
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(seam.FileFilters.at(0), "Koala image (*.koa *.KOA);;All Files (*.*)");
    ASSERT_EQ(ReadAll(dir / "PIC.koa").size(), 10003u);

    m.C64Mem.fill(0);
    m.Reg(D021) = 0;
    w->SelectGfxMode(GfxNormalText);
    Choose("PIC.koa");
    Child<QAction>(*w, "Koalaimage1")->trigger();
    ExpectOnlyMessage("Koala image", "Image loaded");
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Multicolor bitmap mode");
    for (auto [at, n] : {std::pair<uint32_t, size_t>{0x2000, 8000}, {0x0400, 1000}, {0xD800, 1000}})
        EXPECT_EQ(0, std::memcmp(m.C64Mem.data() + at, saved.C64Mem.data() + at, n)) << at;
    EXPECT_EQ(m.Reg(D021), 11);

    // Only the load address: an error, and nothing changes, not even the mode.
    dir.Write("empty.koa", {0x00, 0x60});
    w->SelectGfxMode(GfxNormalText);
    seam.Messages.clear();
    const auto before = m.C64Mem;
    Choose("empty.koa");
    commands->Pictures().LoadKoala();
    ExpectOnlyMessage("Error", "No picture data in file!");
    EXPECT_EQ(m.C64Mem, before);
    EXPECT_EQ(GfxModeFromRegisters(m), GfxNormalText);
}

// Doodle is 2 address bytes, then 1024 screen bytes from $0400 and 8000 bitmap bytes from $2000,
// 9026 in all. The typed .BIN is replaced by .dd.
TEST_F(PictureCommands, DoodleSave)
{
    for (size_t a = 0; a < m.C64Mem.size(); ++a)
        m.C64Mem[a] = uint8_t(a * 11);
    ApplyGfxMode(m, GfxHiresBitmap); // screen $0400, bitmap $2000
    Choose("PIC.BIN");
    commands->Pictures().SaveDoodle();
    EXPECT_EQ(seam.FileFilters.at(0), "Doodle (*.dd *.DD);;All Files (*.*)");
    const std::vector<uint8_t> f = ReadAll(dir / "PIC.dd");
    ASSERT_EQ(f.size(), 9026u);
    EXPECT_EQ(0, std::memcmp(f.data() + 2, m.C64Mem.data() + 0x0400, 1024));
    EXPECT_EQ(0, std::memcmp(f.data() + 1026, m.C64Mem.data() + 0x2000, 8000));
}

// Memory starts as 0x5A so that cleared bitmap bytes show. The 320 raw bytes of 1 are one pixel
// each and fill the top pixel row, which is byte 0 of each of the 40 eight-byte cells. So bytes 0,
// 8, up to 312 become 0xFF and the rest of the 8000 become 0.
TEST_F(PictureCommands, RawLoad)
{
    m.C64Mem.fill(0x5A);
    dir.Write("row.raw", std::vector<uint8_t>(320, 1));
    Choose("row.raw");
    Child<QAction>(*w, "RawImage1")->trigger();
    ExpectOnlyMessage("RAW image", "Image loaded");
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Bitmap graphic mode");
    const uint32_t bitmap = BitmapAddr(m);
    for (uint32_t i = 0; i < 8000; ++i)
        ASSERT_EQ(m.C64Mem[bitmap + i], (i < 320 && i % 8 == 0) ? 0xFF : 0x00) << i;

    // An empty raw file is refused the same way as a picture format with no data.
    dir.Write("empty.raw", {});
    seam.Messages.clear();
    Choose("empty.raw");
    commands->Pictures().LoadRaw();
    ExpectOnlyMessage("Error", "No picture data in file!");
}

} // namespace
