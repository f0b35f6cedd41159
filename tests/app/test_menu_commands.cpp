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
#include "machine/MachineState.h"
#include "main/main.h"
#include "pictures/PictureFiles.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

class MenuCommands : public ::testing::Test {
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
        app::DestroyWindows();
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

    FakeSeam seam;
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};
    MachineState m;
    TempDir dir;
    std::vector<QString> modals; // object names of the dialogs run modally, in order
};

// What an item's command did.
struct Outcome {
    QString Filter;               // a word of the file dialog's filter; empty: no file dialog
    std::vector<uint8_t> Written; // the file the command saved under the name given; empty: none
    QString Message;              // a part of the last message shown (caption, newline, text); empty: not checked
    QString Modal;                // the dialog it ran modally; empty: none
};

TEST_F(MenuCommands, EachConnectedItemRunsItsOwnCommand)
{
    const std::vector<uint8_t> none;
    const QString success = "Success!";
    struct Row {
        const char* Item;
        std::function<Outcome()> Expected;
    };
    const Row rows[] = {
        {"project1", [&] { return Outcome{"Pixlor-Projects", none, {}, {}}; }},
        {"memory1", [&] { return Outcome{"PRG-Files", none, {}, {}}; }},
        {"Koalaimage1", [&] { return Outcome{"Koala image", none, {}, {}}; }},
        {"RawImage1", [&] { return Outcome{"RAW image", none, {}, {}}; }},
        {"LoadImageFormatFromExt", [&] { return Outcome{"All image formats", none, {}, {}}; }},
        {"ImageFormat0", [&] { return Outcome{"All 'Koala Image' formats", none, {}, {}}; }},
        {"ImportPCimage1", [&] { return Outcome{"Images (*.bmp", none, {}, {}}; }},
        {"saveproject", [&] { return Outcome{"Pixlor-Projects", WriteProject(m), {}, {}}; }},
        {"savecolor", [&] { return Outcome{"PRG-Files", MakePrg(m, ColorRamAddr, 1000), success, {}}; }},
        {"savevideo", [&] { return Outcome{"PRG-Files", MakePrg(m, ScreenAddr(m), 1000), success, {}}; }},
        {"savebmp", [&] { return Outcome{"PRG-Files", MakePrg(m, BitmapAddr(m), 8192), success, {}}; }},
        {"savechars", [&] { return Outcome{"PRG-Files", MakePrg(m, CharsetAddr(m), 2048), success, {}}; }},
        {"SaveKoala", [&] { return Outcome{"Koala image", MakeKoalaFile(m), {}, {}}; }},
        {"SaveDoodle", [&] { return Outcome{"Doodle", MakeDoodleFile(m), {}, {}}; }},
        // The reset machine shows text, which the export refuses (after finding its viewer).
        {"Executableprg1",
         [&] {
             const bool viewer = QFile::exists(MainWnd->ProgramDir() + "/bmpview.prg");
             return Outcome{{}, none,
                            viewer ? "Text modes can not yet be saved as executables\nPlease wait for next release..."
                                   : "Pixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.",
                            {}};
         }},
        {"Goaddress1", [&] { return Outcome{{}, none, {}, "GotoAddress"}; }},
        {"Mountdisk1", [&] { return Outcome{{}, none, {}, "MountDiskDlg"}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Item);
        RemoveWritten();
        seam.FileFilters.clear();
        seam.Messages.clear();
        modals.clear();
        seam.FileNames = {Out()}; // a load finds no such file; a save writes it
        auto* item = MainWnd->findChild<QAction*>(row.Item);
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
    }
}

TEST_F(MenuCommands, TheTransferItemsSendOverTheirOwnLinkAndSwitchLiveUpdates)
{
    // A mode without a picture: a picture sent says so at once and sends only the registers.
    MainWnd->GfxMode->addItem("none");
    MainWnd->GfxMode->setCurrentIndex(MainWnd->GfxMode->count() - 1);
    const QString noPicture = "GfxMode not found";
    struct Row {
        const char* Item;
        bool Serial; // the registers went over the serial link (else over the network link)
    };
    for (const Row& row : {Row{"Transfercurrent1", true}, Row{"CodenetActive", false}}) {
        SCOPED_TRACE(row.Item);
        seam.Messages.clear();
        MainWnd->findChild<QAction*>(row.Item)->trigger();
        ASSERT_EQ(seam.Messages.size(), 1u);
        EXPECT_EQ(seam.Messages[0].Text, noPicture);
        if (row.Serial)
            EXPECT_GT(SerialBytesBeforeAPoke(), 0u) << "the registers went over the serial link";
        else
            EXPECT_EQ(SerialBytesBeforeAPoke(), 0u) << "nothing went over the serial link";
    }

    TLinkCommands& commands = app::MainWindowCommands().Links();
    EXPECT_FALSE(commands.LiveUpdatesOn());
    MainWnd->ActivateInteractive->trigger();
    EXPECT_TRUE(MainWnd->ActivateInteractive->isChecked());
    EXPECT_TRUE(commands.LiveUpdatesOn());
    MainWnd->ActivateInteractive->trigger();
    EXPECT_FALSE(commands.LiveUpdatesOn());
}

} // namespace
