// File > Save > "Executable (.prg)", driven through the fake seam.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QComboBox>

#include "app/MainCommands.h"
#include "machine/HostFile.h"
#include "main/main.h"
#include "pictures/ExecutableExport.h"
#include "pictures/FileIO.h"
#include "pictures/PictureCommands.h"
#include "support/Child.h"
#include "FileCommandsFixture.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::ReadAll;
using pixlor::test::TempDir;

namespace {

// The exact text of the error shown when the viewer file is absent from the program folder; two
// tests expect it word for word.
constexpr char MissingViewer[] = "Pixlor is missing the file \"bmpview.prg\".\nOperation could not be completed.";

// Each test starts with a 600-byte viewer written into its own temporary program folder, and with
// the multicolour bitmap mode selected.
class ExecutableCommand : public test::FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // Byte 69 gets 0x10 so the two bitmap modes can be told apart in the output: hires must
        // clear it to 0, and multicolour must keep the 0x10.
        viewer.assign(600, 0xEA);
        viewer[69] = 0x10;
        program.Write(ViewerFileName, viewer);
        SelectMode(GfxMultiBitmap);
    }

    void SelectMode(int mode)
    {
        // The check on the combo box makes sure the mode number passed in is the same as the box's
        // index, which is the mode the export reads.
        w->SelectGfxMode(mode);
        ASSERT_EQ(Child<QComboBox>(*w, "GfxMode")->currentIndex(), mode);
    }
    void Export()
    {
        // The program folder must point at the temporary folder before the export starts, because
        // the viewer is looked up there; the missing-viewer test relies on this.
        commands->Pictures().ProgramFolder = QString::fromStdString(program.path());
        commands->Pictures().ExportExecutable();
    }
    // A cruncher file that exists (it is never started: the launch goes to the fake seam).
    std::string Cruncher()
    {
        program.Write("exomizer", {'#', '!'});
        ::chmod((program / "exomizer").c_str(), 0755);
        return program / "exomizer";
    }
    // Looks in the output folder `dir`, not in the program folder.
    bool Exists(const std::string& name) const
    {
        struct stat st;
        return ::stat((dir / name).c_str(), &st) == 0;
    }

    TempDir program; // the program's own folder, holding the viewer
    // Kept so each test can build the expected file with MakeExecutable from the same bytes.
    std::vector<uint8_t> viewer;
};

// Each text mode is refused with a "Sorry" message before the save dialog opens: no filter is
// recorded and no file is written.
TEST_F(ExecutableCommand, TextModesAreRefusedBeforeTheDialog)
{
    for (int mode : {GfxNormalText, GfxMultiText, GfxExtendedText}) {
        SCOPED_TRACE(GfxModeCaptions[mode]);
        seam.Messages.clear();
        SelectMode(mode);
        Choose("pic.prg");
        Export();
        ExpectOnlyMessage("Sorry", "Text modes can not yet be saved as executables\nPlease wait for next release...");
        EXPECT_TRUE(seam.FileFilters.empty());
        EXPECT_FALSE(Exists("pic.prg"));
        // The dialog never took the queued name, so it is dropped before the next round.
        seam.FileNames.clear();
    }
}

TEST_F(ExecutableCommand, MissingViewerIsToldBeforeAnyDialog)
{
    // The assertion also proves that the viewer was there to delete.
    ASSERT_EQ(::unlink((program / ViewerFileName).c_str()), 0);
    // A text mode is tried too: it gets the missing-viewer error rather than the text-mode
    // refusal, so the viewer check comes first.
    for (int mode : {GfxNormalText, GfxMultiBitmap}) {
        SCOPED_TRACE(GfxModeCaptions[mode]);
        seam.Messages.clear();
        SelectMode(mode);
        Choose("pic.prg");
        Export();
        ExpectOnlyMessage("Error", MissingViewer);
        EXPECT_TRUE(seam.FileFilters.empty());
        EXPECT_FALSE(Exists("pic.prg"));
        seam.FileNames.clear();
    }
}

TEST_F(ExecutableCommand, WritesThePatchedViewerAndThePictureUnderTheForcedExtension)
{
    struct Case {
        const char* Name;
        int Mode;
        uint8_t Byte69;
    } const cases[] = {
        {"hires", GfxHiresBitmap, 0},
        {"multicolour", GfxMultiBitmap, 0x10},
    };
    // Border, background and the two extra colours are set to 1..4, so the patched viewer bytes
    // 23, 28, 33 and 38 can be checked against them.
    m.Reg(D020) = 1;
    m.Reg(D021) = 2;
    m.Reg(D022) = 3;
    m.Reg(D023) = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        seam.Messages.clear();
        seam.FileFilters.clear();
        SelectMode(c.Mode);
        // The name is chosen with ".bin", but the file must appear as ".prg", and nothing must be
        // written under ".bin".
        const std::string name = std::string(c.Name) + ".bin";
        Choose(name);
        Export();
        EXPECT_TRUE(seam.Messages.empty());
        ASSERT_EQ(seam.FileFilters.size(), 1u);
        EXPECT_EQ(seam.FileFilters[0].toStdString(), DialogFilter("PRG-Files|*.PRG|All Files|*.*"));
        EXPECT_FALSE(Exists(name));
        const std::vector<uint8_t> out = ReadAll(dir / (std::string(c.Name) + ".prg"));
        // 10840 = 600 viewer bytes + 8192 bitmap + 1024 screen + 1024 colour RAM.
        ASSERT_EQ(out.size(), 10840u);
        EXPECT_EQ(out, MakeExecutable(m, viewer, c.Mode));
        EXPECT_EQ(out[69], c.Byte69);
        EXPECT_EQ((std::vector<uint8_t>{out[23], out[28], out[33], out[38]}), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_TRUE(seam.Launches.empty());
    }
}

// The user picks "pic.bin", but "pic.prg" already exists, so the overwrite question names
// "pic.prg". Answering No keeps the old three bytes; answering Yes replaces them with a full
// executable.
TEST_F(ExecutableCommand, ExistingFileUnderTheForcedExtensionIsConfirmedAgain)
{
    const std::vector<uint8_t> old{1, 2, 3};
    dir.Write("pic.prg", old);
    Choose("pic.bin");
    // The answer is queued before the export so that the message box takes it.
    seam.Answers.push_back(ui::MsgResult::No);
    Export();
    ExpectOnlyMessage("Save As", "pic.prg already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadAll(dir / "pic.prg"), old);

    Choose("pic.bin");
    seam.Answers.push_back(ui::MsgResult::Yes);
    Export();
    EXPECT_EQ(ReadAll(dir / "pic.prg").size(), 10840u);
}

// The write goes into a folder that does not exist. The cruncher is wanted and present, yet no
// launch is recorded, and the folder is not created.
TEST_F(ExecutableCommand, FailedWriteLeavesNoFileAndStartsNoCruncher)
{
    w->Options.RunExomizer = true;
    w->Options.ExomizerPath = Cruncher();
    Choose("no-such-folder/pic.prg");
    Export();
    ExpectOnlyMessage("Error", "Couldn't open file for writing!");
    EXPECT_FALSE(Exists("no-such-folder"));
    EXPECT_TRUE(seam.Launches.empty());
}

// Run is the option, Present says whether the cruncher file exists, and Starts is the launch
// result of the fake. The unpacked file is kept in every case.
TEST_F(ExecutableCommand, Cruncher)
{
    struct Case {
        const char* Name;
        bool Run;
        bool Present;
        bool Starts;
        const char* Caption;
        const char* Text; // before ")\nUnpacked file saved as " and the name; %1 the cruncher's path
    } const cases[] = {
        {"not wanted", false, true, true, nullptr, nullptr},
        {"started", true, true, true, nullptr, nullptr},
        {"missing", true, false, true, "Exomizer error", "Unable to fild exomizer! (Path: %1"},
        {"cannot be started", true, true, false, "Exomizer error", "Unable to run exomizer! (Error: 0"},
    };
    // Blanks and quotes stay inside their argument: no shell reads them.
    const std::string name = "my \"best\" pic.prg";
    // The output from the last round is deleted, so the size check sees only this round's write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        seam.Messages.clear();
        seam.Launches.clear();
        ::unlink((dir / name).c_str());
        // The "missing" case points at a path under the program folder that is never created.
        const QString cruncher = QString::fromStdString(c.Present ? Cruncher() : program / "missing/exomizer");
        w->Options.RunExomizer = c.Run;
        w->Options.ExomizerPath = cruncher.toStdString();
        seam.LaunchResult = c.Starts;
        Choose(name);
        Export();
        EXPECT_EQ(ReadAll(dir / name).size(), 10840u) << "the unpacked file is kept";
        if (c.Caption)
            ExpectOnlyMessage(c.Caption, QString(c.Text).arg(cruncher) + ")\nUnpacked file saved as " + Path(name));
        else
            EXPECT_TRUE(seam.Messages.empty());
        // A launch is recorded whenever the cruncher is wanted and present, even when the fake
        // then reports that it could not start.
        const bool launched = c.Run && c.Present;
        ASSERT_EQ(seam.Launches.size(), launched ? 1u : 0u);
        if (launched) {
            // The output path appears twice, as the "-o" target and as the input. Each path stays
            // one element despite its blanks and quotes.
            EXPECT_EQ(seam.Launches[0], (QStringList{cruncher, "-s", "$0815", "-o", Path(name), Path(name)}));
        }
    }
}

TEST_F(ExecutableCommand, MenuItemRunsTheExportWithTheViewerBesideTheProgram)
{
    ASSERT_TRUE(Child<QAction>(*w, "Executableprg1")->isEnabled());
    SelectMode(GfxHiresBitmap);
    Choose("pic.prg");
    Child<QAction>(*w, "Executableprg1")->trigger();
    // The streamed text is only read when the assertion fails, so Messages[0] is only read when it
    // exists.
    ASSERT_TRUE(seam.Messages.empty()) << seam.Messages[0].Text.toStdString();
    std::vector<uint8_t> shipped;
    // The viewer shipped with the program is read the same way, capped at ViewerMaxSize, to build
    // the expected file.
    ASSERT_TRUE(ReadFileHead((w->ProgramDir() + "/bmpview.prg").toStdString(), ViewerMaxSize, shipped));
    EXPECT_EQ(ReadAll(dir / "pic.prg"), MakeExecutable(m, shipped, GfxHiresBitmap));
}

// A project brings its registers; the mode box follows them without writing them again, so
// the export takes the project's bitmap mode, not the text mode chosen before the load.
TEST_F(ExecutableCommand, AProjectLoadSetsTheModeBoxFromItsRegisters)
{
    SelectMode(GfxHiresBitmap);
    Choose("hires.PXP");
    Child<QAction>(*w, "saveproject")->trigger();
    ASSERT_TRUE(seam.Messages.empty());
    // The registers as saved into the project.
    const auto registers = m.VicReg;

    // Switching to a text mode before the load changes the mode box, which the load must override.
    SelectMode(GfxNormalText);
    Choose("hires.PXP");
    Child<QAction>(*w, "project1")->trigger();
    ASSERT_TRUE(seam.Messages.empty());
    // The load brings back the saved registers unchanged.
    EXPECT_EQ(m.VicReg, registers);
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Bitmap graphic mode");
    EXPECT_EQ(w->SelectedGfxMode(), GfxHiresBitmap);

    Choose("pic.prg");
    Child<QAction>(*w, "Executableprg1")->trigger();
    EXPECT_TRUE(seam.Messages.empty()) << "refused as a text mode";
    std::vector<uint8_t> shipped;
    ASSERT_TRUE(ReadFileHead((w->ProgramDir() + "/bmpview.prg").toStdString(), ViewerMaxSize, shipped));
    EXPECT_EQ(ReadAll(dir / "pic.prg"), MakeExecutable(m, shipped, GfxHiresBitmap));
}

} // namespace
