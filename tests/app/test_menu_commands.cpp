// Every main-window item that the window table connects to a command, triggered as the user
// does, with what it ran: the file dialog it opened and the file a save wrote, the message it
// showed, the dialog it ran, what went to the real C64.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../link/FakeC64.h"
#include "app/MainCommands.h"
#include "app/Windows.h"
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "machine/HostFile.h"
#include "machine/MachineState.h"
#include "main/main.h"
#include "pictures/ExecutableExport.h"
#include "pictures/ImageFormats.h"
#include "pictures/PictureCommands.h"
#include "pictures/PictureFiles.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// The program's windows, the main window not shown, the links on a fake C64 and the loopback.
class MenuCommands : public WindowsTest {
protected:
    void SetUp() override
    {
        app::CreateWindows(m);
        app::Links().SetSerialPortSource(port.Source());
        app::Links().SetNetworkAddress("127.0.0.1");
        MainWnd->ResetMachine();
        seam.OnModal = [this](QDialog& d) { modals.push_back(d.objectName()); };
    }
    void TearDown() override
    {
        seam.OnModal = nullptr;
        WindowsTest::TearDown();
    }

    QString Out() const { return QString::fromStdString(dir / "out"); }
    // The file a save wrote under the name given (with the extension it adds); empty: none.
    std::vector<uint8_t> Written() const
    {
        const QFileInfoList files = QDir(QString::fromStdString(dir.path())).entryInfoList(QDir::Files);
        if (files.size() != 1)
            return {};
        QFile f(files[0].filePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        return {bytes.begin(), bytes.end()};
    }
    void RemoveWritten() const
    {
        for (const QFileInfo& file : QDir(QString::fromStdString(dir.path())).entryInfoList(QDir::Files))
            QFile::remove(file.filePath());
    }
    // Queues a poke on the serial link and waits for it on the wire: every job queued on the
    // serial link before it has gone out then. Answers how many bytes came before the poke since
    // the last call.
    size_t SerialBytesBeforeAPoke()
    {
        c64.ClearWire();
        app::Links().QueuePoke(LinkName::Serial, 0xC000, 0x5A);
        const std::vector<uint8_t> poke = {'A', 'B', 0x01, 0xC0, 0x00, 0xC0, 0x5A}; // end, start, byte
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<uint8_t> wire = c64.Wire();
            return wire.size() >= poke.size() && std::equal(poke.begin(), poke.end(), wire.end() - poke.size());
        }));
        return c64.Wire().size() - poke.size();
    }

    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};
    TempDir dir;   // where the saves write
    TempDir input; // files the loads read
    std::vector<QString> modals; // object names of the dialogs run modally, in order
};

// What an item's command did.
struct Outcome {
    QString Filter;               // a word of the file dialog's filter; empty: no file dialog
    std::vector<uint8_t> Written; // the file the command saved under the name given; empty: none
    QString Message;              // a part of the last message shown (caption, newline, text); empty: not checked
    QString Modal;                // the dialog it ran modally; empty: none
    const MachineState* Machine = nullptr; // the memory and registers it left; null: not checked
    int Mode = -1;                         // with Machine: the mode the mode box shows
};

bool SameMemoryAndRegisters(const MachineState& a, const MachineState& b)
{
    return a.C64Mem == b.C64Mem && a.VicReg == b.VicReg && a.VicBank == b.VicBank;
}

// Data bytes in which no two offsets that some format reads are alike, as a picture file
// (2-byte load address first) that every format loads differently.
std::vector<uint8_t> PictureFile()
{
    std::vector<uint8_t> bytes = {0x00, 0x60};
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(uint8_t(x >> 16));
    }
    return bytes;
}

TEST_F(MenuCommands, EachConnectedItemRunsItsOwnCommand)
{
    const std::vector<uint8_t> none;
    const QString success = "Success!";
    const std::vector<uint8_t> picture = PictureFile();
    const QString pictureName = QString::fromStdString(input / "picture.bin");
    input.Write("picture.bin", picture);
    MachineState before;                 // the machine as the item found it
    std::vector<MachineState> loaded(2); // what a format item should leave; what format 0 would
    // The export's viewer: the one the program comes with, and a folder without it.
    const QString programFolder = app::MainWindowCommands().Pictures().ProgramFolder;
    ASSERT_TRUE(QFileInfo(programFolder + "/bmpview.prg").isFile()) << programFolder.toStdString();
    TempDir noViewer;
    struct Row {
        QString Item;
        std::function<Outcome()> Expected;
        std::function<void()> Before = nullptr; // what the row sets up before the item is triggered
    };
    std::vector<Row> rows = {
        {"project1", [&] { return Outcome{"Pixlor-Projects", none, {}, {}}; }},
        {"memory1", [&] { return Outcome{"PRG-Files", none, {}, {}}; }},
        {"Koalaimage1", [&] { return Outcome{"Koala image", none, {}, {}}; }},
        {"RawImage1", [&] { return Outcome{"RAW image", none, {}, {}}; }},
        {"LoadImageFormatFromExt", [&] { return Outcome{"All image formats", none, {}, {}}; }},
        {"ImportPCimage1", [&] { return Outcome{"Images (*.bmp", none, {}, {}}; }},
        {"saveproject", [&] { return Outcome{"Pixlor-Projects", WriteProject(m), {}, {}}; }},
        {"savecolor", [&] { return Outcome{"PRG-Files", MakePrg(m, ColorRamAddr, 1000), success, {}}; }},
        {"savevideo", [&] { return Outcome{"PRG-Files", MakePrg(m, ScreenAddr(m), 1000), success, {}}; }},
        {"savebmp", [&] { return Outcome{"PRG-Files", MakePrg(m, BitmapAddr(m), 8192), success, {}}; }},
        {"savechars", [&] { return Outcome{"PRG-Files", MakePrg(m, CharsetAddr(m), 2048), success, {}}; }},
        {"SaveKoala", [&] { return Outcome{"Koala image", MakeKoalaFile(m), {}, {}}; }},
        {"SaveDoodle", [&] { return Outcome{"Doodle", MakeDoodleFile(m), {}, {}}; }},
        // The reset machine shows text, which the export refuses after finding its viewer.
        {"Executableprg1",
         [&] {
             return Outcome{
                 {}, none, "Sorry\nText modes can not yet be saved as executables\nPlease wait for next release...", {}};
         }},
        // Without its viewer the export refuses before anything else.
        {"Executableprg1",
         [&] {
             app::MainWindowCommands().Pictures().ProgramFolder = programFolder;
             return Outcome{
                 {}, none, "Error\nPixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.", {}};
         },
         [&] { app::MainWindowCommands().Pictures().ProgramFolder = QString::fromStdString(noViewer.path()); }},
        {"Goaddress1", [&] { return Outcome{{}, none, {}, "GotoAddress"}; }},
        {"Mountdisk1", [&] { return Outcome{{}, none, {}, "MountDiskDlg"}; }},
    };
    // Each format item loads the picture as its own format (and no other).
    for (int i = 0; i < GetImageFormatCount(); ++i)
        rows.push_back({QString("ImageFormat%1").arg(i),
                        [&, i] {
                            loaded[0] = before;
                            const PictureLoad load = LoadC64Picture(loaded[0], picture.data() + 2, i, picture.size() - 2);
                            EXPECT_TRUE(load.Ok);
                            loaded[1] = before;
                            LoadC64Picture(loaded[1], picture.data() + 2, 0, picture.size() - 2);
                            if (i != 0)
                                EXPECT_FALSE(SameMemoryAndRegisters(loaded[0], loaded[1])) << "the file tells formats apart";
                            return Outcome{QString("All '") + GetImageFormatName(i) + "' formats", none, {}, {}, &loaded[0],
                                           load.Mode};
                        },
                        [&] { seam.FileNames = {pictureName}; }});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Item.toStdString());
        RemoveWritten();
        seam.FileFilters.clear();
        seam.Messages.clear();
        modals.clear();
        seam.FileNames = {Out()}; // a load finds no such file; a save writes it
        if (row.Before)
            row.Before();
        MainWnd->ResetMachine();
        before = m;
        auto* item = Child<QAction>(*MainWnd, row.Item);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled() || !item->isVisible()); // a hidden item still runs its command
        item->trigger();
        const Outcome want = row.Expected();
        if (want.Filter.isEmpty())
            EXPECT_TRUE(seam.FileFilters.empty());
        else {
            ASSERT_EQ(seam.FileFilters.size(), 1u);
            EXPECT_TRUE(seam.FileFilters[0].contains(want.Filter)) << seam.FileFilters[0].toStdString();
        }
        EXPECT_EQ(Written(), want.Written);
        if (!want.Message.isEmpty()) {
            ASSERT_FALSE(seam.Messages.empty());
            const QString shown = seam.Messages.back().Caption + "\n" + seam.Messages.back().Text;
            EXPECT_TRUE(shown.contains(want.Message)) << shown.toStdString();
        }
        EXPECT_EQ(modals, want.Modal.isEmpty() ? std::vector<QString>{} : std::vector<QString>{want.Modal});
        if (want.Machine) {
            EXPECT_TRUE(SameMemoryAndRegisters(m, *want.Machine));
            EXPECT_EQ(Child<QComboBox>(*MainWnd, "GfxMode")->currentIndex(), want.Mode);
        }
    }
}

// Every save that gives the name typed an extension of its own asks, once, about the file it
// writes, never about the name typed.
TEST_F(MenuCommands, EverySaveAsksOnceAboutTheFileItWrites)
{
    seam.SaveDialogAsksBeforeReplacing = true;
    MainWnd->SelectGfxMode(GfxHiresBitmap); // a mode the executable export takes
    std::vector<uint8_t> viewer;
    ASSERT_TRUE(ReadFileHead(app::MainWindowCommands().Pictures().ProgramFolder.toStdString() + "/bmpview.prg",
                             ViewerMaxSize, viewer));
    struct Row {
        const char* Item;
        const char* Typed;   // the name typed into the dialog, a file that exists
        const char* Written; // the file the save writes
        std::function<std::vector<uint8_t>()> Bytes;
    };
    const Row rows[] = {
        {"Executableprg1", "job1.koa", "job1.prg", [&] { return MakeExecutable(m, viewer, GfxHiresBitmap); }},
        {"SaveKoala", "job1.prg", "job1.koa", [&] { return MakeKoalaFile(m); }},
        {"SaveDoodle", "job1.koa", "job1.dd", [&] { return MakeDoodleFile(m); }},
        {"savecolor", "job1.koa", "job1.PRG", [&] { return MakePrg(m, ColorRamAddr, 1000); }},
        {"savevideo", "job1.koa", "job1.PRG", [&] { return MakePrg(m, ScreenAddr(m), 1000); }},
        {"savebmp", "job1.koa", "job1.PRG", [&] { return MakePrg(m, BitmapAddr(m), 8192); }},
        {"savechars", "job1.koa", "job1.PRG", [&] { return MakePrg(m, CharsetAddr(m), 2048); }},
        {"saveproject", "job1", "job1.PXP", [&] { return WriteProject(m); }},
    };
    const std::vector<uint8_t> typedBytes = {1, 2, 3}, oldBytes = {4, 5};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Item);
        auto* item = Child<QAction>(*MainWnd, row.Item);
        ASSERT_NE(item, nullptr);
        const QString typed = QString::fromStdString(dir / row.Typed);
        const std::string written = dir / row.Written;
        auto questions = [&] {
            std::vector<QString> asked;
            for (const ShownMessage& shown : seam.Messages)
                if (shown.Buttons == ui::MsgButtons::YesNoDefaultNo)
                    asked.push_back(shown.Caption + "|" + shown.Text);
            return asked;
        };
        const std::vector<QString> aboutWritten = {QString("Save As|") + row.Written +
                                                   " already exists.\nDo you want to replace it?"};

        // Only the name typed exists: nothing is asked, the save writes its own file.
        RemoveWritten();
        dir.Write(row.Typed, typedBytes);
        seam.Messages.clear();
        seam.FileNames = {typed};
        item->trigger();
        EXPECT_EQ(questions(), std::vector<QString>{});
        EXPECT_EQ(ReadAll(written), row.Bytes());
        EXPECT_EQ(ReadAll(dir / row.Typed), typedBytes);

        // The file written exists: asked once, about it; No keeps it.
        dir.Write(row.Written, oldBytes);
        seam.Messages.clear();
        seam.FileNames = {typed};
        seam.Answers = {ui::MsgResult::No};
        item->trigger();
        EXPECT_EQ(questions(), aboutWritten);
        EXPECT_EQ(seam.Messages.size(), 1u) << "nothing else is told";
        EXPECT_EQ(ReadAll(written), oldBytes);
        EXPECT_EQ(ReadAll(dir / row.Typed), typedBytes);

        // Yes replaces it.
        seam.Messages.clear();
        seam.FileNames = {typed};
        seam.Answers = {ui::MsgResult::Yes};
        item->trigger();
        EXPECT_EQ(questions(), aboutWritten);
        EXPECT_EQ(ReadAll(written), row.Bytes());
        EXPECT_EQ(ReadAll(dir / row.Typed), typedBytes);
        seam.Answers.clear();
    }
}

TEST_F(MenuCommands, TheTransferItemsSendOverTheirOwnLinkAndSwitchLiveUpdates)
{
    // A mode without a picture: a picture sent says so at once and sends only the registers.
    QComboBox* const modeBox = Child<QComboBox>(*MainWnd, "GfxMode");
    modeBox->addItem("none");
    modeBox->setCurrentIndex(modeBox->count() - 1);
    const QString noPicture = "GfxMode not found";
    struct Row {
        const char* Item;
        bool Serial; // the registers went over the serial link (else over the network link)
    };
    for (const Row& row : {Row{"Transfercurrent1", true}, Row{"CodenetActive", false}}) {
        SCOPED_TRACE(row.Item);
        seam.Messages.clear();
        Child<QAction>(*MainWnd, row.Item)->trigger();
        ASSERT_EQ(seam.Messages.size(), 1u);
        EXPECT_EQ(seam.Messages[0].Text, noPicture);
        if (row.Serial)
            EXPECT_GT(SerialBytesBeforeAPoke(), 0u) << "the registers went over the serial link";
        else
            EXPECT_EQ(SerialBytesBeforeAPoke(), 0u) << "nothing went over the serial link";
    }

    TLinkCommands& commands = app::MainWindowCommands().Links();
    EXPECT_FALSE(commands.LiveUpdatesOn());
    Child<QAction>(*MainWnd, "ActivateInteractive")->trigger();
    EXPECT_TRUE(Child<QAction>(*MainWnd, "ActivateInteractive")->isChecked());
    EXPECT_TRUE(commands.LiveUpdatesOn());
    Child<QAction>(*MainWnd, "ActivateInteractive")->trigger();
    EXPECT_FALSE(commands.LiveUpdatesOn());
}

} // namespace
