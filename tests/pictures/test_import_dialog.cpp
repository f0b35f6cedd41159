#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/Windows.h"
#include "machine/Palette.h"
#include "main/main.h"
#include "pictures/ImportDia.h"
#include "pictures/PcPictureReader.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/HeapFill.h"
#include "support/TempDir.h"
#include "BmpWriter.h"
#include "JpegWriter.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::FakeSeam;
using pixlor::test::TempDir;

namespace {

uint32_t PalettePixel(int index)
{
    const PaletteTable& t = PresetPaletteDefault;
    return 0xFF000000u | uint32_t(t[size_t(index) * 3]) << 16 | uint32_t(t[size_t(index) * 3 + 1]) << 8 |
           t[size_t(index) * 3 + 2];
}

// A 320 x 200 picture of flat 16 x 16 blocks: mostly blue (6), some red, green, yellow and
// light green. Each block covers whole character cells in both resolutions.
int BlockColour(int bx, int by)
{
    static const int others[4] = {2, 5, 7, 13};
    return (bx + 2 * by) % 3 == 0 ? others[(bx / 3 + by) % 4] : 6;
}
std::vector<uint32_t> BlockPicture()
{
    std::vector<uint32_t> p(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[size_t(y * 320 + x)] = PalettePixel(BlockColour(x / 16, y / 16));
    return p;
}

class ImportDialog : public testing::Test {
protected:
    void SetUp() override
    {
        m = std::make_unique<MachineState>();
        app::CreateWindows(*m);
        m->C64Mem.fill(0xAB);
        m->Reg(D011) = 0x1B;
        m->Reg(D016) = 0x08;
        m->Reg(D018) = 0x14;
        m->Reg(D021) = 0x0E;
    }
    void TearDown() override { app::DestroyWindows(); }

    std::string WriteBmp(const std::string& name)
    {
        const auto pixels = BlockPicture();
        QImage img(320, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                img.setPixel(x, y, pixels[size_t(y * 320 + x)]);
        const std::string path = dir / name;
        EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    std::string WriteJpeg(const std::string& name)
    {
        dir.Write(name, test::EncodeJpeg(BlockPicture(), 320, 200));
        return dir / name;
    }

    // Runs "Import PC image..." on the file; work sets the dialog's options once it is shown
    // and then closes it.
    void Import(const std::string& path, const std::function<void(TImportPicDlg&)>& work)
    {
        seam.FileNames.push_back(QString::fromStdString(path));
        seam.OnModal = [&](QDialog& d) {
            modalRuns++;
            d.show();
            work(static_cast<TImportPicDlg&>(d));
        };
        Child<QAction>(*MainWnd, "ImportPCimage1")->trigger();
    }

    FakeSeam seam;
    TempDir dir;
    std::unique_ptr<MachineState> m;
    int modalRuns = 0;
};

void Choose(TImportPicDlg& d, const char* radio) { Child<QRadioButton>(d, radio)->setChecked(true); }

TEST_F(ImportDialog, CommandIsEnabledAndAsksWithTheImageFilter)
{
    EXPECT_TRUE(Child<QAction>(*MainWnd, "ImportPCimage1")->isEnabled());
    Child<QAction>(*MainWnd, "ImportPCimage1")->trigger(); // cancelled
    ASSERT_EQ(seam.FileFilters.size(), 1u);
    EXPECT_EQ(seam.FileFilters[0], "Images (*.bmp *.jpg *.jpeg);;All files (*.*)");
    EXPECT_EQ(modalRuns, 0);
    EXPECT_TRUE(seam.Messages.empty());
}

TEST_F(ImportDialog, UnreadablePicturesGiveAnErrorAndLeaveMemory)
{
    dir.Write("garbage.jpg", std::vector<uint8_t>(500, 0x33));
    dir.Write("garbage.bmp", {'B', 'M', 1, 2, 3, 4, 5});
    dir.Write("jpeg.bmp", test::EncodeJpeg(BlockPicture(), 320, 200));
    {
        // A BMP header claiming 20000 x 100 pixels in front of a few bytes.
        QImage small(4, 4, QImage::Format_RGB32);
        small.fill(Qt::red);
        small.save(QString::fromStdString(dir / "small.bmp"), "BMP");
        auto bytes = test::ReadAll(dir / "small.bmp");
        for (int i = 0; i < 4; ++i)
            bytes[size_t(18 + i)] = uint8_t(20000 >> (8 * i)), bytes[size_t(22 + i)] = uint8_t(100 >> (8 * i));
        dir.Write("huge.bmp", bytes);
    }
    // Complete pictures of 24 and 8 bits per pixel, cut short by part of their last row.
    for (auto [name, format] : {std::pair{"24bit", QImage::Format_RGB32}, std::pair{"8bit", QImage::Format_Indexed8}}) {
        QImage picture(320, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                picture.setPixel(x, y, qRgb(x / 10 * 8, 0, 200)); // 32 colours
        if (format == QImage::Format_Indexed8)
            picture = picture.convertToFormat(QImage::Format_Indexed8);
        const std::string whole = dir / (std::string(name) + ".bmp");
        ASSERT_TRUE(picture.save(QString::fromStdString(whole), "BMP"));
        auto bytes = test::ReadAll(whole);
        ASSERT_EQ(bytes[28], format == QImage::Format_RGB32 ? 24 : 8);
        // The same pixels with an offset into the header: they still start after the header
        // and the palette, and a file that ends short of them by the bytes the offset seems to
        // save is short.
        const size_t pixelsAt = size_t(bytes[10]) | size_t(bytes[11]) << 8;
        auto early = bytes;
        test::PutLe(early, 10, 20, 4);
        dir.Write(std::string("early") + name + ".bmp", early);
        early.resize(early.size() - (pixelsAt - 20));
        dir.Write(std::string("shortearly") + name + ".bmp", early);
        bytes.resize(bytes.size() - 100);
        dir.Write(std::string("short") + name + ".bmp", bytes);
    }
    // Names picked in the dialog that are no regular files: the import must not wait on them.
    for (const char* name : {"fifo.bmp", "fifo.jpg"})
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
    for (const char* name : {"folder.bmp", "folder.jpeg"})
        std::filesystem::create_directory(dir / name);
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::white);
    png.save(QString::fromStdString(dir / "picture.png"), "PNG");
    struct Case {
        std::string name;
        const char* text;
    } cases[] = {
        {"missing.bmp", "Couldn't open file!"},
        {"missing.jpeg", "Couldn't open file!"},
        {"garbage.jpg", "Couldn't decode picture!"},
        {"garbage.bmp", "Couldn't decode picture!"},
        {"jpeg.bmp", "Couldn't decode picture!"},
        {"picture.png", "Couldn't determine file format!"},
        {"huge.bmp", "Picture is too large!"},
        {"short24bit.bmp", "Couldn't decode picture!"},
        {"short8bit.bmp", "Couldn't decode picture!"},
        {"shortearly24bit.bmp", "Couldn't decode picture!"},
        {"shortearly8bit.bmp", "Couldn't decode picture!"},
        {"fifo.bmp", "Couldn't open file!"},
        {"fifo.jpg", "Couldn't open file!"},
        {"folder.bmp", "Couldn't open file!"},
        {"folder.jpeg", "Couldn't open file!"},
    };
    const auto memory = m->C64Mem;
    const auto registers = m->VicReg;
    for (const Case& c : cases) {
        seam.Messages.clear();
        Import(dir / c.name, [](TImportPicDlg& d) { Child<QPushButton>(d, "Button2")->click(); });
        EXPECT_EQ(modalRuns, 0) << c.name;
        ASSERT_EQ(seam.Messages.size(), 1u) << c.name;
        EXPECT_EQ(seam.Messages[0].Caption, "Error");
        EXPECT_EQ(seam.Messages[0].Text, c.text) << c.name;
    }
    EXPECT_TRUE(m->C64Mem == memory);
    EXPECT_TRUE(m->VicReg == registers);
    // The same pictures in full import, alike with the offset into the header.
    for (const char* name : {"24bit", "8bit"}) {
        std::vector<decltype(m->C64Mem)> memory;
        for (const std::string& file : {std::string(name) + ".bmp", std::string("early") + name + ".bmp"}) {
            seam.Messages.clear();
            modalRuns = 0;
            Import(dir / file, [](TImportPicDlg& d) { Child<QPushButton>(d, "Button2")->click(); });
            EXPECT_EQ(modalRuns, 1) << file;
            EXPECT_TRUE(seam.Messages.empty()) << file;
            memory.push_back(m->C64Mem);
        }
        EXPECT_TRUE(memory[0] == memory[1]) << name;
    }
}

TEST_F(ImportDialog, BmpAndJpegImportIntoMemoryInBothResolutions)
{
    const std::string files[] = {WriteBmp("blocks.BMP"), WriteJpeg("blocks.jpeg"), WriteJpeg("blocks.JPG")};
    for (const std::string& file : files)
        for (bool lowres : {true, false}) {
            SCOPED_TRACE(file + (lowres ? " lowres" : " hires"));
            TearDown(); // a fresh machine and windows for each import
            SetUp();
            Import(file, [&](TImportPicDlg& d) {
                Choose(d, "None");
                Choose(d, lowres ? "Lowres" : "Hires");
                Child<QPushButton>(d, "Button2")->click();
            });
            ASSERT_EQ(modalRuns, 1);
            modalRuns = 0;
            EXPECT_TRUE(seam.Messages.empty());
            EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), lowres ? 4 : 3);
            EXPECT_EQ(m->Reg(D011) & 0x60, 0x20);
            EXPECT_EQ(m->Reg(D016) & 0x10, lowres ? 0x10 : 0);
            EXPECT_EQ(m->Reg(D018), 0x1C);
            int wrong = 0;
            for (int row = 0; row < 25; ++row)
                for (int column = 0; column < 40; ++column) {
                    const int c = BlockColour(column / 2, row / 2);
                    const size_t cell = size_t(row * 40 + column);
                    const uint8_t bits = lowres && c != 6 ? 0x55 : 0x00;
                    for (int line = 0; line < 8; ++line)
                        wrong += m->C64Mem[size_t(0x2000 + row * 320 + column * 8 + line)] != bits;
                    if (lowres) {
                        wrong += m->C64Mem[0x0400 + cell] != (c << 4 | 6);
                        wrong += m->C64Mem[ColorRamAddr + cell] != 6;
                    } else {
                        wrong += m->C64Mem[0x0400 + cell] != c;
                        wrong += m->C64Mem[ColorRamAddr + cell] != 0xAB; // left alone
                    }
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(m->Reg(D021), lowres ? 6 : 0x0E);
        }
}

TEST_F(ImportDialog, GreyAndMonochromeMulticolour)
{
    const std::string file = WriteBmp("blocks.bmp");
    Import(file, [](TImportPicDlg& d) {
        Choose(d, "None");
        Choose(d, "Gray");
        Child<QPushButton>(d, "Button2")->click();
    });
    // Blue has the grey value 59, nearest to dark grey.
    EXPECT_EQ(m->Reg(D021), 11);
    EXPECT_EQ(m->C64Mem[0x0400], 0xBB);

    Import(file, [](TImportPicDlg& d) {
        Choose(d, "None");
        Choose(d, "Mono");
        Child<QPushButton>(d, "Button2")->click();
    });
    int wrong = 0;
    for (size_t i = 0; i < 1000; ++i)
        wrong += m->C64Mem[0x0400 + i] != 0x10 || m->C64Mem[ColorRamAddr + i] != 0;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m->Reg(D021), 0);
    // Yellow (grey value 209) comes out white, blue black.
    ASSERT_EQ(BlockColour(6, 0), 7);
    ASSERT_EQ(BlockColour(1, 0), 6);
    EXPECT_EQ(m->C64Mem[0x2000 + 12 * 8], 0x55); // cell column 12 lies in block 6
    EXPECT_EQ(m->C64Mem[0x2000 + 2 * 8], 0x00);
}

TEST_F(ImportDialog, CancelStillInstallsTheChosenPalette)
{
    const std::string file = WriteJpeg("blocks.jpg");
    const auto memory = m->C64Mem;
    const int mode = Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex();
    Import(file, [](TImportPicDlg& d) {
        Child<QComboBox>(d, "PaletteSelect")->setCurrentIndex(6);
        emit Child<QComboBox>(d, "PaletteSelect")->activated(6);
        Child<QPushButton>(d, "Button1")->click();
    });
    EXPECT_EQ(modalRuns, 1);
    EXPECT_TRUE(m->PaletteRGB == PresetPaletteFrodo);
    EXPECT_EQ(m->PaletteColor[2], MakeColorRef(0xCC, 0x00, 0x00));
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Palette_frodo")->isChecked()) << "the Palette menu follows";
    EXPECT_FALSE(Child<QAction>(*MainWnd, "Palette_Pixlor")->isChecked());
    EXPECT_TRUE(m->C64Mem == memory);
    EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), mode);
    EXPECT_FALSE(ImportPicDlg->ImportSourceBitmap);
    EXPECT_FALSE(ImportPicDlg->HasPicture());
}

TEST_F(ImportDialog, ShowingTakesThePaletteAndPreviewsOnTheTimer)
{
    const std::string file = WriteBmp("blocks.bmp");
    Child<QAction>(*MainWnd, "Palette_Tarn")->setChecked(true); // Tarn
    Import(file, [](TImportPicDlg& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "Stucki")->isChecked());
        Choose(d, "None");
        EXPECT_EQ(Child<QComboBox>(d, "PaletteSelect")->currentIndex(), 3);
        EXPECT_EQ(Child<QComboBox>(d, "PaletteSelect")->itemText(7), "gotot");
        EXPECT_EQ(Child<QComboBox>(d, "bgcolcb")->count(), 17);
        EXPECT_EQ(Child<QComboBox>(d, "bgcolcb")->itemText(16), "Light gray");
        EXPECT_TRUE(Child<QTimer>(d, "Timer1")->isActive());
        EXPECT_EQ(Child<QTimer>(d, "Timer1")->interval(), 200);
        EXPECT_TRUE(Child<QRadioButton>(d, "Color")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(d, "Lowres")->isChecked());
        EXPECT_TRUE(Child<QPushButton>(d, "Button2")->isEnabled());
        d.Timer1Timer();
        EXPECT_FALSE(Child<QTimer>(d, "Timer1")->isActive());
        // Blue, the most common colour, in Tarn's values.
        EXPECT_EQ(Child<QFrame>(d, "ColorSample")->palette().color(QPalette::Window), QColor(0x35, 0x28, 0x79));
        // A forced background shows in the sample as well.
        Child<QComboBox>(d, "bgcolcb")->setCurrentIndex(3);
        emit Child<QComboBox>(d, "bgcolcb")->activated(3);
        EXPECT_EQ(Child<QFrame>(d, "ColorSample")->palette().color(QPalette::Window), QColor(0x68, 0x37, 0x2B));

        // Switching the resolution rescales the original and recomputes the preview.
        EXPECT_EQ(d.ImportSourceBitmap->width(), 160);
        Choose(d, "Hires");
        EXPECT_EQ(d.ImportSourceBitmap->width(), 320);
        EXPECT_EQ(d.ImportResultBitmap->width(), 320);
        EXPECT_EQ(d.ImportResultBitmap->At(20, 5), 0xFF352879u); // block (1, 0) is blue
        Choose(d, "Lowres");
        EXPECT_EQ(d.ImportSourceBitmap->width(), 160);
        Child<QPushButton>(d, "Button1")->click();
    });
    EXPECT_EQ(modalRuns, 1);
}

TEST_F(ImportDialog, WithoutAPictureOkStoresNothing)
{
    // Shown directly, without a picture read by the command.
    ImportPicDlg->PictureFileName = "nothing.bmp";
    const auto memory = m->C64Mem;
    ImportPicDlg->show();
    EXPECT_FALSE(Child<QPushButton>(*ImportPicDlg, "Button2")->isEnabled());
    ImportPicDlg->Button2Click();
    EXPECT_TRUE(ImportPicDlg->isVisible());
    Child<QPushButton>(*ImportPicDlg, "Button1")->click();
    EXPECT_TRUE(m->C64Mem == memory);
}

// A 16-bit BMP of width x height pixels (a negative height: stored top down) whose pixel data
// is a hole in the file: all black, and no disk space taken for it.
void WriteBlankBmp(const std::string& path, uint32_t width, int32_t height)
{
    const std::vector<uint8_t> head = test::BmpHeader(width, height, 16);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    }
    const uint64_t size = head.size() + uint64_t((width * 2 + 3) / 4 * 4) * uint32_t(std::abs(height));
    ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0);
}

// The size comes from the file's header, and the program's own size limit decides, not the
// image reader's: a picture within it is read whole (6000 x 6000 takes 137 MiB as 32-bit
// pixels, past the reader's default limit of 128 MiB), one beyond it is too large. The reader's
// limit is its global and stays as it was.
TEST_F(ImportDialog, ThePictureSizeLimitIsTheProgramsOwn)
{
    constexpr int ReaderLimit = 128; // MiB
    QImageReader::setAllocationLimit(ReaderLimit);
    const struct {
        uint32_t width;
        int32_t height;
        const char* message;
    } cases[] = {
        {100, -100, nullptr}, // stored top down
        {100, 100, nullptr},
        {6000, 6000, nullptr},
        {30000, 30000, "Picture is too large!"}, // the image reader gives no size for it
        {8193, 8193, "Picture is too large!"},   // each side allowed, the pixel count not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::string path = dir / "big.bmp";
        WriteBlankBmp(path, c.width, c.height);
        seam.Messages.clear();
        modalRuns = 0;
        Import(path, [&](TImportPicDlg& d) {
            const PcPicture& picture = d.Picture();
            EXPECT_EQ(picture.Width, int(c.width));
            EXPECT_EQ(picture.Height, std::abs(c.height));
            EXPECT_EQ(picture.Pixels.size(), size_t(picture.Width) * size_t(picture.Height));
            Child<QPushButton>(d, "Button1")->click();
        });
        EXPECT_EQ(QImageReader::allocationLimit(), ReaderLimit);
        if (c.message) {
            EXPECT_EQ(modalRuns, 0);
            ASSERT_EQ(seam.Messages.size(), 1u);
            EXPECT_EQ(seam.Messages[0].Text, c.message);
        } else {
            EXPECT_EQ(modalRuns, 1);
            EXPECT_TRUE(seam.Messages.empty()) << seam.Messages[0].Text.toStdString();
        }
    }
}

// The same BMP with its rows stored top down (a negative height in the header).
std::vector<uint8_t> StoredTopDown(std::vector<uint8_t> bytes)
{
    auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    const size_t offset = le32(10), width = le32(18), height = le32(22), bits = bytes[28];
    const size_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::vector<uint8_t> bottomUp = bytes;
    for (size_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(offset + (height - 1 - y) * rowBytes), rowBytes,
                    bytes.begin() + std::ptrdiff_t(offset + y * rowBytes));
    test::PutLe(bytes, 22, uint32_t(-int32_t(height)), 4);
    return bytes;
}

// A BMP of 32 bits with an alpha mask (version 4 header), stored bottom up; the alpha of each
// pixel varies.
std::vector<uint8_t> Bmp32WithAlpha(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> b = test::BmpHeader(width, int32_t(height), 32, 3 /* bit fields */, 108);
    const size_t offset = b.size();
    test::PutLe(b, 54, 0x00FF0000u, 4);
    test::PutLe(b, 58, 0x0000FF00u, 4);
    test::PutLe(b, 62, 0x000000FFu, 4);
    test::PutLe(b, 66, 0xFF000000u, 4);
    b.resize(offset + size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            test::PutLe(b, offset + (size_t(height - 1 - y) * width + x) * 4,
                        (pixels[size_t(y) * width + x] & 0xFFFFFFu) | (x + y) % 256 << 24, 4);
    return b;
}

// A picture stored top down or bottom up reads as the same pixels and imports alike, whether
// its pixels are decoded straight (24 bits, 32 bits with alpha) or converted (colour indexes).
TEST_F(ImportDialog, TopDownAndBottomUpBmpsImportAlike)
{
    const std::vector<uint32_t> pixels = BlockPicture();
    for (const std::string_view kind : {"24 bits", "colour indexes", "32 bits with alpha"}) {
        SCOPED_TRACE(std::string(kind));
        const std::string bottomUp = WriteBmp("bottomup.bmp");
        if (kind == "colour indexes") {
            QImage picture(QString::fromStdString(bottomUp));
            ASSERT_TRUE(picture.convertToFormat(QImage::Format_Indexed8).save(QString::fromStdString(bottomUp), "BMP"));
            ASSERT_LE(test::ReadAll(bottomUp)[28], 8);
        } else if (kind == "32 bits with alpha") {
            dir.Write("bottomup.bmp", Bmp32WithAlpha(pixels, 320, 200));
        }
        dir.Write("topdown.bmp", StoredTopDown(test::ReadAll(bottomUp)));
        std::vector<decltype(m->C64Mem)> memory;
        for (const std::string& name : {std::string("bottomup.bmp"), std::string("topdown.bmp")}) {
            SCOPED_TRACE(name);
            PcPicture picture;
            ASSERT_EQ(ui::ReadPcPicture(QString::fromStdString(dir / name), 320, 200, picture), PictureError::None);
            ASSERT_EQ(picture.Width, 320);
            ASSERT_EQ(picture.Height, 200);
            EXPECT_TRUE(picture.Pixels == pixels);
            m->C64Mem.fill(0xAB);
            const auto before = m->C64Mem;
            seam.Messages.clear();
            Import(dir / name, [](TImportPicDlg& d) {
                Choose(d, "Hires");
                Child<QPushButton>(d, "Button2")->click();
            });
            EXPECT_TRUE(seam.Messages.empty());
            EXPECT_FALSE(m->C64Mem == before); // the picture was stored
            memory.push_back(m->C64Mem);
        }
        EXPECT_TRUE(memory[0] == memory[1]);
    }
}

// A BMP of 100 x 100 pixels (a negative height: stored top down) compressed as runs of 4 or 8
// bits; the file ends where the runs end. The palette's first colour is white, so pixels the runs
// leave out are not mistaken for pixels of colour 0.
std::vector<uint8_t> RleBmp(uint16_t bits, int32_t height, const std::vector<uint8_t>& runs)
{
    std::vector<uint8_t> b = test::BmpHeader(100, height, bits, bits == 8 ? 1 : 2);
    for (uint32_t i = 0; i < 1u << bits; ++i) {
        const uint32_t rgb = i == 0 ? 0xFFFFFF : i == 1 ? 0x880000 : i == 2 ? 0x0000AA : 0x777777;
        b.insert(b.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0});
    }
    test::PutLe(b, 10, uint32_t(b.size()), 4);
    test::PutLe(b, 34, uint32_t(runs.size()), 4);
    b.insert(b.end(), runs.begin(), runs.end());
    test::PutLe(b, 2, uint32_t(b.size()), 4);
    return b;
}

// Runs that set every pixel: rows of red and blue in turn.
std::vector<uint8_t> EveryRowRuns()
{
    std::vector<uint8_t> runs;
    for (int y = 0; y < 100; ++y)
        runs.insert(runs.end(), {100, uint8_t(1 + y % 2), 0, 0});
    runs.insert(runs.end(), {0, 1});
    return runs;
}

// Qt's own reader's pixels, as 32-bit ones.
QImage QtsOwnReading(const std::vector<uint8_t>& file)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(file.data(), int(file.size()), "BMP"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Pixels that the runs of a BMP do not set are black, the same on every import whatever memory
// held before; the pixels they set are the image reader's own, and import as the same picture
// written whole.
TEST_F(ImportDialog, PixelsARunLengthBmpLeavesOutAreBlackOnEveryImport)
{
    const struct {
        const char* name;
        uint16_t bits;
        int32_t height;
        std::vector<uint8_t> runs;
        int pixelsSet;
    } cases[] = {
        {"one row, then the end of the bitmap", 8, 100, {100, 1, 0, 1}, 100},
        {"a jump over part of the picture", 8, 100, {50, 1, 0, 2, 20, 30, 0, 3, 1, 2, 1, 0, 27, 2, 0, 1}, 80},
        {"no end mark", 8, 100, {100, 1, 0, 0, 100, 2}, 200},
        {"stored top down", 8, -100, {100, 1, 0, 1}, 100},
        {"4 bits, one row, then the end of the bitmap", 4, 100, {100, 0x12, 0, 1}, 100},
        {"4 bits, a jump", 4, 100, {10, 0x21, 0, 2, 80, 50, 10, 0x12, 0, 1}, 20},
        {"every pixel set", 8, 100, EveryRowRuns(), 100 * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = RleBmp(c.bits, c.height, c.runs);
        dir.Write("runs.bmp", file);
        // Where the reader leaves memory as it found it, two different fills show.
        QImage qt[2];
        for (int i = 0; i < 2; ++i) {
            const test::HeapFill fill(i == 0 ? 0x00 : 0xAA);
            qt[i] = QtsOwnReading(file);
        }
        ASSERT_EQ(qt[0].size(), QSize(100, 100));
        QImage expected(100, 100, QImage::Format_RGB32);
        int pixelsSet = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool set = qt[0].pixel(x, y) == qt[1].pixel(x, y);
                pixelsSet += set;
                expected.setPixel(x, y, set ? qt[0].pixel(x, y) : 0xFF000000u);
            }
        ASSERT_EQ(pixelsSet, c.pixelsSet) << "the fills show the pixels the file leaves out";
        ASSERT_TRUE(expected.save(QString::fromStdString(dir / "whole.bmp"), "BMP"));

        std::vector<decltype(m->C64Mem)> memory;
        for (int i = 0; i < 3; ++i) {
            const uint8_t byte = i == 1 ? 0xAA : 0x00;
            PcPicture picture;
            {
                const test::HeapFill fill(byte);
                ASSERT_EQ(ui::ReadPcPicture(QString::fromStdString(dir / "runs.bmp"), 320, 200, picture),
                          PictureError::None);
            }
            ASSERT_EQ(picture.Width, 100);
            ASSERT_EQ(picture.Height, 100);
            int wrong = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    wrong += picture.Pixels[size_t(y * 100 + x)] != expected.pixel(x, y);
            EXPECT_EQ(wrong, 0) << "fill " << int(byte);
            m->C64Mem.fill(0xAB);
            seam.Messages.clear();
            const test::HeapFill fill(byte);
            Import(dir / (i < 2 ? "runs.bmp" : "whole.bmp"),
                   [](TImportPicDlg& d) { Child<QPushButton>(d, "Button2")->click(); });
            EXPECT_TRUE(seam.Messages.empty());
            memory.push_back(m->C64Mem);
        }
        EXPECT_TRUE(memory[0] == memory[1]) << "the same on every import";
        EXPECT_TRUE(memory[0] == memory[2]) << "the same as the picture written whole";
    }
}

} // namespace
