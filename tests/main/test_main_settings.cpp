// The main window's palette menu and picker, the preferences dialog with the settings file, and
// the window layouts, worked through the fake seam.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "TestFiles.h"
#include "app/Windows.h"
#include "cpu6502/CalcCon.h"
#include "cpu6502/ProcessorWin.h"
#include "editors/NewRegViewWin.h"
#include "editors/SpriteViewWin.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "main/PrefWin.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/TempDir.h"
#include "support/WindowCommands.h"
#include "link/LinkSession.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::ReadText;
using pixlor::test::TempDir;
using pixlor::test::WriteText;

namespace {

// A seam whose colour dialog answers with a chosen colour and records the preset.
class ColourSeam : public pixlor::test::FakeSeam {
public:
    // Left invalid, it makes ChooseColor answer as if the dialog was cancelled.
    QColor Answer;
    // Each colour the dialog was opened with, in order.
    std::vector<QColor> Presets;
    bool ChooseColor(QWidget*, QColor& colour) override
    {
        Presets.push_back(colour);
        if (!Answer.isValid())
            return false;
        colour = Answer;
        return true;
    }
};

// Formats a rectangle for failure messages.
std::string Text(const QRect& r)
{
    return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class MainSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The custom palette is global and outlives the windows, so it is reset before and after
        // each test.
        PresetPaletteCustom = PresetPaletteDefault;
        // Builds every window of the program on the test machine m.
        app::CreateWindows(m);
    }
    void TearDown() override
    {
        app::DestroyWindows();
        PresetPaletteCustom = PresetPaletteDefault;
    }
    // First showing of the main window (reset, defaults, settings, layout) with our folder.
    void Start(const std::string& folder)
    {
        MainWnd->ConfigFolder = QString::fromStdString(folder);
        MainWnd->show();
    }
    std::string SettingsFile() const { return MainWnd->SettingsFileName().toStdString(); }
    std::string LayoutFile() const { return MainWnd->LayoutFileName().toStdString(); }

    std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
    // Declared after machine, so it binds to the object machine already holds; members are built
    // in declaration order.
    MachineState& m = *machine;
    TempDir dir;
    ColourSeam seam;
};

TEST_F(MainSettings, EachPaletteItemInstallsItsTableAndChecksOnlyItself)
{
    Start(dir.path());
    // The button colour of the application palette, as a colour reference.
    const uint32_t buttonFace = [] {
        const QColor c = QApplication::palette().color(QPalette::Button);
        return MakeColorRef(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    }();
    // One entry changed, so the custom palette differs from the default one when chosen.
    PresetPaletteCustom[0] = 0x12;
    const QList<QAction*> items = Child<QActionGroup>(*MainWnd, "PaletteGroup")->actions();
    ASSERT_EQ(items.size(), PresetPaletteCount);
    // In reverse order, so each trigger moves the check away from another item.
    for (int i = PresetPaletteCount - 1; i >= 0; --i) {
        SCOPED_TRACE(PresetPaletteCaptions[i]);
        QAction* item = items[i];
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(m.PaletteRGB, PresetPalette(i));
        // Entry 17 holds the button colour whichever palette is installed.
        EXPECT_EQ(m.PaletteColor[17], buttonFace);
        for (int j = 0; j < PresetPaletteCount; ++j)
            EXPECT_EQ(items[j]->isChecked(), i == j) << j;
    }
    MainWnd->Palette_frodoClick(); // called directly, as the picture import does
    EXPECT_EQ(m.PaletteColor[2], 0x0000CCu);
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Palette_frodo")->isChecked());
    EXPECT_FALSE(Child<QAction>(*MainWnd, "Palette_Pixlor")->isChecked());
    // Installs the current PresetPaletteCustom, including the changed entry.
    MainWnd->Palette_CustomClick();
    EXPECT_EQ(m.PaletteRGB[0], 0x12);
    EXPECT_EQ(Child<QAction>(*MainWnd, "Palette_Custom")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal));
}

TEST_F(MainSettings, PickerClicksChoosePenAndBackground)
{
    Start(dir.path());
    TPaintBox* palcb = Child<TPaintBox>(*MainWnd, "palcb");
    // The pen colour when the window first comes up.
    EXPECT_EQ(m.CurrentColor, 14u);
    QTest::mouseClick(palcb, Qt::LeftButton, {}, QPoint(25, 60));
    EXPECT_EQ(m.CurrentColor, 3u);
    const uint8_t background = m.Reg(D021);
    // The big swatches at the top choose nothing with either button.
    QTest::mouseClick(palcb, Qt::LeftButton, {}, QPoint(25, 30)); // the big swatches
    QTest::mouseClick(palcb, Qt::RightButton, {}, QPoint(25, 30));
    EXPECT_EQ(m.CurrentColor, 3u);
    EXPECT_EQ(m.Reg(D021), background);
    // A right click on a colour sets the background register D021 instead of the pen.
    QTest::mouseClick(palcb, Qt::RightButton, {}, QPoint(25, 60));
    EXPECT_EQ(m.Reg(D021), 3);
    QTest::mouseClick(palcb, Qt::LeftButton, {}, QPoint(40, 190));
    EXPECT_EQ(m.CurrentColor, 15u);
    EXPECT_FALSE(palcb->hasFocus()); // the picker never takes the keyboard from the view

    // Renders into the backing image first, so the pixel checks read what the picker draws now.
    palcb->Render();
    const QImage& img = palcb->Backing();
    EXPECT_EQ(img.pixel(17, 14), ColorRefToPixel(m.PaletteColor[15])); // pen swatch
    EXPECT_EQ(img.pixel(9, 6), ColorRefToPixel(m.PaletteColor[3]));    // background swatch
    EXPECT_EQ(img.pixel(25, 60), ColorRefToPixel(m.PaletteColor[3]));
}

TEST_F(MainSettings, FirstStartWithoutAFileKeepsTheDefaultsAndCreatesNothing)
{
    Start(dir.path());
    EXPECT_EQ(MainWnd->Options.ComPort, "COM1");
    EXPECT_EQ(MainWnd->Options.ComPortSpeed, "57600");
    EXPECT_FALSE(MainWnd->Options.ShowGrid);
    EXPECT_EQ(MainWnd->Options.GridColor, 0);
    EXPECT_FALSE(MainWnd->Options.LoadLayoutAtStart);
    EXPECT_TRUE(MainWnd->Options.ShowActiveChar);
    EXPECT_FALSE(MainWnd->Options.DontReplaceColors);
    EXPECT_EQ(MainWnd->Options.ExomizerPath, "exomizer.exe");
    EXPECT_FALSE(MainWnd->Options.RunExomizer);
    EXPECT_EQ(PresetPaletteCustom, PresetPaletteDefault);
    EXPECT_FALSE(Child<QAction>(*MainWnd, "Viewgrid1")->isChecked());
    // Reading the defaults creates no file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The settings file is named after the program file, with .ini in place of any extension.
    EXPECT_EQ(QFileInfo(MainWnd->SettingsFileName()).fileName(),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini");
    std::string port, speed;
    MainWnd->SerialPortOptions(port, speed);
    EXPECT_EQ(port + " " + speed, "COM1 57600");
}

TEST_F(MainSettings, StartReadsTheFileOverTheDefaults)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    // Written before the first show. The section name CustomPalete is spelled as the program
    // writes it.
    WriteText(SettingsFile(), "[Serial]\nComPort=/dev/ttyUSB0\n[Editor]\nShowGrid=1\nGridColor=99\n"
                              "[CustomPalete]\nColor_3_G=300\n");
    MainWnd->show();
    EXPECT_EQ(MainWnd->Options.ComPort, "/dev/ttyUSB0");
    EXPECT_EQ(MainWnd->Options.ComPortSpeed, "57600");
    EXPECT_TRUE(MainWnd->Options.ShowGrid);
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Viewgrid1")->isChecked());
    // GridColor=99 is out of range and is read as 15.
    EXPECT_EQ(MainWnd->Options.GridColor, 15);
    // Index 3*3+1 is the G byte of colour 3, three bytes per colour; 300 is stored as 300 - 256 =
    // 44.
    EXPECT_EQ(PresetPaletteCustom[3 * 3 + 1], 44);
    EXPECT_EQ(m.PaletteRGB, PresetPaletteDefault); // read, not applied
}

TEST_F(MainSettings, TheNetworkLinkSendsToTheAddressTheFileNames)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    // ComPort and the network address share the Serial section.
    WriteText(SettingsFile(), "[Serial]\nComPort=COM2\nC64NetworkAddress=127.0.0.1\n");
    MainWnd->show();
    EXPECT_EQ(MainWnd->Options.C64NetworkAddress, "127.0.0.1");
    ASSERT_TRUE(app::Links().Running());
    EXPECT_EQ(app::Links().NetworkAddress(), "127.0.0.1");
    // A valid address gives no message.
    EXPECT_TRUE(seam.Messages.empty());
}

TEST_F(MainSettings, ANetworkAddressThatIsNoIPv4AddressFallsBackWithOneMessage)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    WriteText(SettingsFile(), "[Serial]\nC64NetworkAddress=c64.local\n");
    MainWnd->show();
    EXPECT_EQ(MainWnd->Options.C64NetworkAddress, DefaultC64NetworkAddress);
    EXPECT_EQ(app::Links().NetworkAddress(), DefaultC64NetworkAddress);
    ASSERT_EQ(seam.Messages.size(), 1u);
    // The link goes on with the default: a warning, captioned as one.
    EXPECT_EQ(seam.Messages[0].Caption, "Warning");
    EXPECT_EQ(seam.Messages[0].Icon, ui::MsgIcon::Warning);
    EXPECT_TRUE(seam.Messages[0].Text.contains("\"c64.local\"")) << seam.Messages[0].Text.toStdString();
    EXPECT_TRUE(seam.Messages[0].Text.contains(QString("uses ") + DefaultC64NetworkAddress)) << seam.Messages[0].Text.toStdString();

    // Ok in the preferences writes its keys and leaves this one as typed, for the user to mend.
    seam.OnModal = [&](QDialog&) { Child<QPushButton>(*Preferences, "OkButton")->click(); };
    Child<QAction>(*MainWnd, "Preferences1")->trigger();
    // The bad value is written back as typed, not replaced by the default.
    EXPECT_NE(ReadText(SettingsFile()).find("C64NetworkAddress=c64.local\n"), std::string::npos);
    // Saving does not repeat the warning.
    EXPECT_EQ(seam.Messages.size(), 1u);
}

TEST_F(MainSettings, AHundredThousandCharacterNetworkAddressGivesOneShortMessage)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    const std::string value(100000, '9');
    // ComPort follows the long line, so the reading goes on past it.
    WriteText(SettingsFile(), "[Serial]\nC64NetworkAddress=" + value + "\nComPort=COM4\n");
    MainWnd->show();
    EXPECT_EQ(MainWnd->Options.C64NetworkAddress, DefaultC64NetworkAddress);
    EXPECT_EQ(MainWnd->Options.ComPort, "COM4");
    EXPECT_EQ(app::Links().NetworkAddress(), DefaultC64NetworkAddress);
    ASSERT_EQ(seam.Messages.size(), 1u);
    const QString text = seam.Messages[0].Text;
    // The quoted value is cut to NoticeQuoteLength characters and followed by "...".
    EXPECT_TRUE(text.contains("\"" + QString(int(NoticeQuoteLength), '9') + "...\"")) << text.toStdString();
    EXPECT_LT(text.size(), 250) << text.toStdString();
}

// The port field shows a Linux device name whole and a longer path from its start, however
// the name came in: from the settings file at start or typed and confirmed with Ok.
TEST_F(MainSettings, TheComPortFieldShowsALinuxDevicePathFromItsStart)
{
    Start(dir.path());
    struct Case {
        const char* port;
        bool whole; // fits the field
    } cases[] = {
        {"/dev/ttyUSB0", true},
        {"/dev/ttyACM0", true},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600bXYZ-if00-port0", false},
    };
    // Each case sets the option, opens the preferences and confirms with Ok, then checks the
    // option survived.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        MainWnd->Options.ComPort = c.port;
        bool seen = false;
        seam.OnModal = [&](QDialog& d) {
            // Shown here so the line edit is laid out and painted before its cursor is measured.
            d.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            QLineEdit* edit = Preferences->ComPortSelect->lineEdit();
            EXPECT_EQ(edit->text(), c.port);
            EXPECT_EQ(edit->cursorPosition(), 0) << "the start of the path shows";
            // From the start to the end: the text does not scroll where it fits the field. The
            // edit scrolls as it paints.
            edit->repaint();
            // The cursor's x at the start of the text; the one after end() is compared with the
            // text's width.
            const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            edit->end(false);
            edit->repaint();
            const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            const int advance = edit->fontMetrics().horizontalAdvance(c.port);
            // If the field holds the whole text, the cursor moves exactly the text's width; if the
            // edit scrolled, it moves less.
            if (c.whole)
                EXPECT_EQ(end - start, advance) << "the field cuts the name";
            else
                EXPECT_LT(end - start, advance) << "a long path scrolls";
            Child<QPushButton>(*Preferences, "OkButton")->click();
            // Hidden again because this handler showed it.
            d.hide();
            seen = true;
        };
        Child<QAction>(*MainWnd, "Preferences1")->trigger();
        EXPECT_TRUE(seen);
        EXPECT_EQ(MainWnd->Options.ComPort, c.port);
    }
}

TEST_F(MainSettings, PreferencesAreFilledFromTheOptionsAndOkWritesEveryKey)
{
    Start(dir.path());
    // Options changed before the dialog opens, which the dialog must show.
    MainWnd->Options.GridColor = 4;
    MainWnd->Options.RunExomizer = true;
    PresetPaletteCustom[2 * 3] = 0x11;
    const auto paletteBefore = m.PaletteColor;
    ASSERT_TRUE(Child<QAction>(*MainWnd, "Preferences1")->isEnabled());
    seam.OnModal = [&](QDialog&) {
        TPreferences& d = *Preferences;
        EXPECT_EQ(d.ComPortSelect->currentText(), "COM1");
        // The port box offers eight entries.
        EXPECT_EQ(d.ComPortSelect->count(), 8);
        EXPECT_EQ(d.ComPortSpeedSelect->currentText(), "57600");
        EXPECT_EQ(d.GridColor->currentIndex(), 4);
        EXPECT_EQ(d.GridColor->itemText(12), "Medium grey");
        EXPECT_TRUE(d.ShowActiveChar->isChecked());
        EXPECT_TRUE(d.RunExomizer->isChecked());
        EXPECT_EQ(d.ExomizerPath->text(), "exomizer.exe");
        // Colour 2's red byte was set to 0x11; green and blue are the default values.
        EXPECT_EQ(d.CustomPaletteColor[2]->Color(), MakeColorRef(0x11, 0x40, 0x36));
        d.ComPortSelect->setCurrentText("/dev/ttyS1");
        d.ComPortSpeedSelect->setCurrentText("230400"); // not in the list: stored as typed
        d.ShowGrid->setChecked(true);
        d.GridColor->setCurrentIndex(7);
        d.ShowActiveChar->setChecked(false);
        d.ExomizerPath->setText("/usr/bin/exomizer");
        // Set before the click, so the colour dialog opened by panel 5 answers with (1,2,3).
        seam.Answer = QColor(1, 2, 3);
        QTest::mouseClick(d.CustomPaletteColor[5], Qt::LeftButton);
        Child<QPushButton>(d, "OkButton")->click();
    };
    Child<QAction>(*MainWnd, "Preferences1")->trigger();

    EXPECT_EQ(seam.Presets.size(), 1u);
    // The dialog was opened once, with panel 5's colour before the change.
    EXPECT_EQ(seam.Presets.at(0), QColor(0x68, 0xA9, 0x41)); // the panel's colour preset
    EXPECT_EQ(MainWnd->Options.ComPort, "/dev/ttyS1");
    EXPECT_EQ(MainWnd->Options.ComPortSpeed, "230400");
    EXPECT_TRUE(MainWnd->Options.ShowGrid);
    EXPECT_TRUE(Child<QAction>(*MainWnd, "Viewgrid1")->isChecked());
    EXPECT_EQ(MainWnd->Options.GridColor, 7);
    EXPECT_FALSE(MainWnd->Options.ShowActiveChar);
    EXPECT_EQ(MainWnd->Options.ExomizerPath, "/usr/bin/exomizer");
    EXPECT_EQ(PresetPaletteCustom[5 * 3], 1);
    EXPECT_EQ(PresetPaletteCustom[5 * 3 + 1], 2);
    EXPECT_EQ(PresetPaletteCustom[5 * 3 + 2], 3);
    EXPECT_EQ(PresetPaletteCustom[2 * 3], 0x11);
    // Storing the custom colours does not install them.
    EXPECT_EQ(m.PaletteColor, paletteBefore); // the custom palette shows only when chosen
    EXPECT_TRUE(seam.Messages.empty());

    const std::string text = ReadText(SettingsFile());
    // rfind with position 0 tests whether the file starts with this text.
    EXPECT_EQ(text.rfind("[Serial]\nComPort=/dev/ttyS1\nComPortSpeed=230400\n\n[Editor]\nShowGrid=1\nGridColor=7\n"
                         "LoadLayoutAtStart=0\nShowActiveChar=0\nDontReplaceColors=0\n\n[External]\n"
                         "ExomizerPath=/usr/bin/exomizer\nRunExomizer=1\n\n[CustomPalete]\nColor_0_R=0\n",
                         0),
              0u);
    EXPECT_NE(text.find("Color_2_R=17\n"), std::string::npos);
    EXPECT_NE(text.find("Color_5_R=1\nColor_5_G=2\nColor_5_B=3\n"), std::string::npos);
    EXPECT_NE(text.find("Color_15_B=171\n"), std::string::npos);
    // 3 lines for Serial with its header, a blank, 6 for Editor, a blank, 3 for External, a blank,
    // and 49 for CustomPalete: a header and 16 colours of three bytes.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 1 + 6 + 1 + 3 + 1 + 49);
}

TEST_F(MainSettings, CancelChangesNothing)
{
    Start(dir.path());
    seam.OnModal = [&](QDialog&) {
        TPreferences& d = *Preferences;
        d.ShowGrid->setChecked(true);
        d.ComPortSpeedSelect->setCurrentText("9600");
        // A panel changed both directly and through the colour dialog, both of which Cancel must
        // undo.
        d.CustomPaletteColor[0]->SetColor(0xFFFFFF);
        seam.Answer = QColor(9, 9, 9);
        QTest::mouseClick(d.CustomPaletteColor[1], Qt::LeftButton);
        Child<QPushButton>(d, "CancelButton")->click();
    };
    MainWnd->Preferences1Click();
    EXPECT_FALSE(MainWnd->Options.ShowGrid);
    EXPECT_FALSE(Child<QAction>(*MainWnd, "Viewgrid1")->isChecked());
    EXPECT_EQ(MainWnd->Options.ComPortSpeed, "57600");
    EXPECT_EQ(PresetPaletteCustom, PresetPaletteDefault);
    // Cancel writes no settings file.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

    // The next opening shows the options again, not what was typed before.
    seam.OnModal = [&](QDialog&) {
        EXPECT_FALSE(Preferences->ShowGrid->isChecked());
        EXPECT_EQ(Preferences->ComPortSpeedSelect->currentText(), "57600");
        // The panel shows the stored colour again, not the one set before Cancel.
        EXPECT_EQ(Preferences->CustomPaletteColor[0]->Color(), 0u);
    };
    MainWnd->Preferences1Click(); // closed without a button: Cancel
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(MainSettings, ColourPanelsAndBrowse)
{
    Start(dir.path());
    TPreferences& d = *Preferences;
    d.CustomPaletteColor[9]->SetColor(MakeColorRef(0x5C, 0x47, 0x00));
    d.CustomPaletteColorClick(9); // colour dialog cancelled: the panel stays
    EXPECT_EQ(d.CustomPaletteColor[9]->Color(), MakeColorRef(0x5C, 0x47, 0x00));
    seam.Answer = QColor(0xAB, 0xCD, 0xEF);
    d.CustomPaletteColorClick(9);
    EXPECT_EQ(d.CustomPaletteColor[9]->Color(), MakeColorRef(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(PresetPaletteCustom, PresetPaletteDefault); // nothing stored before Ok

    d.ExomizerPath->setText("old");
    Child<QPushButton>(d, "ExomizerBrowse")->click(); // cancelled
    EXPECT_EQ(d.ExomizerPath->text(), "old");
    // Queued as the answer to the next file dialog.
    seam.FileNames.push_back(QString::fromStdString(dir / "exomizer"));
    Child<QPushButton>(d, "ExomizerBrowse")->click();
    EXPECT_EQ(d.ExomizerPath->text(), QString::fromStdString(dir / "exomizer"));
    // Two filters are offered; the first names the program file.
    ASSERT_EQ(seam.FileFilters.size(), 2u);
    EXPECT_EQ(seam.FileFilters[0], "exomizer (exomizer exomizer.exe)");
}

TEST_F(MainSettings, AnUnwritableSettingsFileGivesAnErrorAndKeepsTheOldFile)
{
    Start(dir.path());
    const std::string old = "[Serial]\nComPort=COM2\n";
    WriteText(SettingsFile(), old);
    seam.OnModal = [&](QDialog&) { Child<QPushButton>(*Preferences, "OkButton")->click(); };
    {
        pixlor::test::FileSizeLimit limit(16); // the disk is full
        MainWnd->Preferences1Click();
    }
    ASSERT_EQ(seam.Messages.size(), 1u);
    EXPECT_EQ(seam.Messages[0].Caption, "Error");
    // The failed save leaves the old settings in place.
    EXPECT_EQ(ReadText(SettingsFile()), old);
    // Only the settings file is in the folder: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder that cannot be made.
    WriteText(dir / "blocker", "x");
    // The folder would have to be made under a file.
    MainWnd->ConfigFolder = QString::fromStdString(dir / "blocker/sub");
    MainWnd->Preferences1Click();
    ASSERT_EQ(seam.Messages.size(), 2u);
    EXPECT_EQ(seam.Messages[1].Caption, "Error");
    // The error names the path it could not make.
    EXPECT_TRUE(seam.Messages[1].Text.contains("blocker"));

    // Saving the layout to the same folder fails too, with its own error message.
    MainWnd->SaveLayout1Click();
    ASSERT_EQ(seam.Messages.size(), 3u);
    EXPECT_EQ(seam.Messages[2].Caption, "Error");
}

TEST_F(MainSettings, LayoutsRoundTrip)
{
    Start(dir.path());
    ASSERT_TRUE(Child<QAction>(*MainWnd, "SaveLayout1")->isEnabled());
    ASSERT_TRUE(Child<QAction>(*MainWnd, "LoadLayout1")->isEnabled());

    // Loading before any save changes no window.
    const QRect mainBefore = MainWnd->frameGeometry();
    MainWnd->LoadLayout1Click();
    EXPECT_EQ(MainWnd->frameGeometry(), mainBefore);
    EXPECT_FALSE(ProcessorWnd->isVisible());
    // Loading without a layout file makes no Settings entry in the folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "Settings"));

    MainWnd->setGeometry(40, 50, 800, 600);
    // Hidden while its geometry is set, so the layout must store the place of a window that is not
    // shown.
    ProcessorWnd->hide();
    ProcessorWnd->setGeometry(300, 310, 320, 330);
    SpriteViewWnd->show();
    SpriteViewWnd->setGeometry(100, 110, 120, 130);
    NewRegViewWnd->show();
    const QRect main = MainWnd->frameGeometry();
    // The main and sprite windows are stored by their frames.
    const QRect sprites = SpriteViewWnd->frameGeometry(); // outer size, frame included
    // The hidden CPU window, never framed yet, is stored in the frame the program's windows get.
    const QRect cpu = QRect(300, 310, 320, 330).marginsAdded(MainWnd->windowHandle()->frameMargins());
    MainWnd->SaveLayout1Click();
    EXPECT_TRUE(seam.Messages.empty());
    const std::string saved = ReadText(LayoutFile());
    EXPECT_NE(saved.find(QString("[ProcessorWnd]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\nVisible=0\n")
                             .arg(cpu.x())
                             .arg(cpu.y())
                             .arg(cpu.width())
                             .arg(cpu.height())
                             .toStdString()),
              std::string::npos)
        << saved;
    // The register view's Visible key is stored in the RegisterWindow section.
    EXPECT_NE(saved.find("[RegisterWindow]\nVisible=1\n"), std::string::npos);
    MainWnd->SaveLayout1Click();
    EXPECT_EQ(ReadText(LayoutFile()), saved); // saving twice without change writes the same file

    // Change everything, then load.
    MainWnd->setGeometry(10, 20, 700, 500);
    ProcessorWnd->show();
    ProcessorWnd->setGeometry(0, 0, 200, 200);
    SpriteViewWnd->hide();
    SpriteViewWnd->move(5, 5);
    NewRegViewWnd->hide();
    MainWnd->LoadLayout1Click();
    // The main window's frame comes back where it was saved.
    EXPECT_EQ(MainWnd->frameGeometry(), main) << Text(MainWnd->frameGeometry()) << " instead of " << Text(main);
    EXPECT_FALSE(ProcessorWnd->isVisible());
    EXPECT_EQ(ProcessorWnd->frameGeometry(), cpu);
    // The inner geometry is the one that was set before saving.
    EXPECT_EQ(ProcessorWnd->geometry(), QRect(300, 310, 320, 330));
    EXPECT_TRUE(SpriteViewWnd->isVisible());
    EXPECT_EQ(SpriteViewWnd->frameGeometry(), sprites);
    EXPECT_TRUE(NewRegViewWnd->isVisible());
    EXPECT_TRUE(MainWnd->isVisible());
}

TEST_F(MainSettings, AWindowNeverShownComesUpWhereItsFirstShowPutsItAfterALayoutIsSavedAndLoaded)
{
    // Where each window first comes up, with no layout.
    Start(dir.path());
    // The View menu commands, each with its window and optional button.
    const std::vector<test::WindowCommand> cases = test::WindowCommands();
    std::vector<QRect> first;
    for (const test::WindowCommand& c : cases) {
        QWidget* w = app::AllWindows()[size_t(c.Window)];
        // Triggering the command shows the window for the first time, at its first place.
        Child<QAction>(*MainWnd, c.Item)->trigger();
        first.push_back(w->frameGeometry());
        w->hide();
    }
    // Started again: a layout saved and loaded while none of them has been shown.
    app::DestroyWindows();
    app::CreateWindows(m);
    Start(dir.path());
    // Saved and loaded while every window is hidden.
    Child<QAction>(*MainWnd, "SaveLayout1")->trigger();
    Child<QAction>(*MainWnd, "LoadLayout1")->trigger();
    for (size_t i = 0; i < cases.size(); ++i) {
        const test::WindowCommand& c = cases[i];
        QWidget* w = app::AllWindows()[size_t(c.Window)];
        // Loading this layout shows none of them.
        EXPECT_TRUE(w->isHidden()) << c.Item;
        Child<QAction>(*MainWnd, c.Item)->trigger();
        // The layout of a window never shown does not move it from where its first show puts it.
        EXPECT_EQ(w->frameGeometry(), first[i]) << c.Item << ": " << Text(w->frameGeometry()) << " instead of "
                                                 << Text(first[i]);
    }
}

TEST_F(MainSettings, ARegisterViewVisibleKeyInItsPlacementSectionDoesNotHideIt)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    // The placement section says Visible=0 and Left=70; RegisterWindow, where a saved layout keeps
    // the register view's Visible key, has none here.
    WriteText(LayoutFile(), "[RegisterViewWindow]\nVisible=0\nLeft=70\n[RegisterWindow]\n[CalcConverter]\nVisible=1\n");
    MainWnd->show();
    NewRegViewWnd->show();
    MainWnd->LoadLayout1Click();
    // The Visible key in the placement section is not read, so the window stays shown and only
    // moves.
    EXPECT_TRUE(NewRegViewWnd->isVisible());
    EXPECT_EQ(NewRegViewWnd->frameGeometry().x(), 70);
    EXPECT_TRUE(CalcConverter->isVisible());
}

TEST_F(MainSettings, ALayoutFromAScreenThatIsGoneOrDamagedKeepsEveryWindowOnTheScreen)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    // Positions far off any screen and sizes at the int32 limits, of zero and below zero.
    WriteText(LayoutFile(), "[MainWindow]\nLeft=5000\nTop=-4000\nWidth=2147483647\nHeight=2147483647\n"
                            "[ProcessorWnd]\nLeft=-2147483648\nTop=2147483647\nWidth=0\nHeight=-20\nVisible=1\n"
                            "[SpriteViewWindow]\nLeft=2600\nTop=300\nWidth=200\nHeight=100\nVisible=1\n");
    MainWnd->show();
    const QSize processorSize = ProcessorWnd->size();
    MainWnd->LoadLayout1Click();
    const QRect screen = MainWnd->screen()->availableGeometry();
    for (QWidget* w : {static_cast<QWidget*>(MainWnd), static_cast<QWidget*>(ProcessorWnd),
                       static_cast<QWidget*>(SpriteViewWnd)}) {
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->metaObject()->className();
    }
    // The window keeps the size it had.
    EXPECT_EQ(ProcessorWnd->size(), processorSize) << "sizes of 0 or less are ignored";
    // The sprite window at x 2600 is moved left just far enough to fit, and its top stays at 300.
    EXPECT_EQ(SpriteViewWnd->frameGeometry().right(), screen.right()) << "moved only as far as needed";
    EXPECT_EQ(SpriteViewWnd->frameGeometry().top(), 300);
}

TEST_F(MainSettings, StartLoadsTheLayoutOnlyWhenAsked)
{
    const std::string layout = "[ProcessorWnd]\nLeft=123\nTop=45\nWidth=300\nHeight=200\nVisible=1\n";
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        app::DestroyWindows();
        // Fresh windows for each run, so the first run's layout cannot carry over.
        app::CreateWindows(m);
        MainWnd->ConfigFolder = QString::fromStdString(dir.path());
        WriteText(SettingsFile(), std::string("[Editor]\nLoadLayoutAtStart=") + (asked ? "1" : "0") + "\n");
        WriteText(LayoutFile(), layout);
        MainWnd->show();
        EXPECT_EQ(MainWnd->Options.LoadLayoutAtStart, asked);
        // The layout shows the processor window only when the setting asks for it.
        EXPECT_EQ(ProcessorWnd->isVisible(), asked);
        EXPECT_EQ(ProcessorWnd->frameGeometry().topLeft() == QPoint(123, 45), asked);
    }
}

TEST_F(MainSettings, StartSkipsSettingsAndLayoutsThatAreNoFiles)
{
    // A FIFO would block the start-up for good; a folder cannot be read at all.
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        const TempDir folder;
        // Makes path a FIFO or a folder, creating its parent folders first.
        auto make = [&](const std::string& path) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (fifo)
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            else
                std::filesystem::create_directory(path);
        };
        app::DestroyWindows();
        app::CreateWindows(m);
        MainWnd->ConfigFolder = QString::fromStdString(folder.path());
        // The settings file itself is the FIFO or folder.
        make(SettingsFile());
        MainWnd->show();
        EXPECT_EQ(MainWnd->Options.ComPort, "COM1"); // the defaults stay
        EXPECT_FALSE(MainWnd->Options.LoadLayoutAtStart);

        // The settings ask for the layout, which is no file: every window stays where it was.
        app::DestroyWindows();
        app::CreateWindows(m);
        MainWnd->ConfigFolder = QString::fromStdString(folder.path());
        // The FIFO or empty folder is removed, so a real settings file can take its place.
        std::filesystem::remove(SettingsFile());
        WriteText(SettingsFile(), "[Editor]\nLoadLayoutAtStart=1\n");
        // Now the layout file is the FIFO or folder.
        make(LayoutFile());
        MainWnd->show();
        EXPECT_TRUE(MainWnd->Options.LoadLayoutAtStart);
        EXPECT_FALSE(ProcessorWnd->isVisible());
        Child<QAction>(*MainWnd, "LoadLayout1")->trigger();
        EXPECT_FALSE(ProcessorWnd->isVisible());
    }
}

// A window button is down exactly while its window is shown, whatever showed or hid it.
TEST_F(MainSettings, AWindowButtonIsDownExactlyWhileItsWindowIsShown)
{
    Start(dir.path());
    const std::vector<QWidget*> windows = app::AllWindows();
    // ASSERT inside the lambda leaves only the lambda; ASSERT_NO_FATAL_FAILURE below carries such
    // a failure on to the test.
    auto trigger = [](const char* name) {
        QAction* a = Child<QAction>(*MainWnd, name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    };
    using Action = std::function<void(QWidget* window, QToolButton* button, const char* item)>;
    struct Way {
        const char* Name;
        Action Do;
        bool Shown; // the window afterwards
    };
    const Action viewItem = [&](QWidget*, QToolButton*, const char* item) { trigger(item); };
    const Action button = [](QWidget*, QToolButton* b, const char*) { QTest::mouseClick(b, Qt::LeftButton); };
    const Action loadLayout = [&](QWidget*, QToolButton*, const char*) { trigger("LoadLayout1"); };
    // Each way starts from the state the one before it left, so the order matters.
    const Way ways[] = {
        {"its View item", viewItem, true},
        {"its button", button, false},
        {"its button again", button, true},
        {"Escape", [](QWidget* w, QToolButton*, const char*) { QTest::keyClick(w, Qt::Key_Escape); }, false},
        {"shown by code", [](QWidget* w, QToolButton*, const char*) { w->show(); }, true},
        {"its own close", [](QWidget* w, QToolButton*, const char*) { w->close(); }, false},
        {"its View item, then Save Layout",
         [&](QWidget*, QToolButton*, const char* item) {
             trigger(item);
             trigger("SaveLayout1");
         },
         true},
        {"its button before the layout", button, false},
        {"Load Layout", loadLayout, true},
        // One click hides the window the layout showed.
        {"its button after the layout", button, false},
        {"Load Layout again", loadLayout, true},
        {"hidden by code", [](QWidget* w, QToolButton*, const char*) { w->hide(); }, false},
    };
    for (const test::WindowCommand& c : test::WindowCommands()) {
        // Commands without a button are skipped.
        if (!c.Button)
            continue;
        SCOPED_TRACE(c.Button);
        QToolButton* windowButton = Child<QToolButton>(*MainWnd, c.Button);
        ASSERT_NE(windowButton, nullptr);
        QWidget* window = windows[size_t(c.Window)];
        // Each window starts hidden, with its button up.
        ASSERT_FALSE(window->isVisible());
        ASSERT_FALSE(windowButton->isChecked());
        for (const Way& way : ways) {
            SCOPED_TRACE(way.Name);
            ASSERT_NO_FATAL_FAILURE(way.Do(window, windowButton, c.Item));
            EXPECT_EQ(window->isVisible(), way.Shown);
            EXPECT_EQ(windowButton->isChecked(), window->isVisible());
        }
    }
    // None of the ways produced a message.
    EXPECT_TRUE(seam.Messages.empty());
}

// A layout loaded at start puts down the buttons of the windows it shows.
TEST_F(MainSettings, ALayoutLoadedAtStartPutsDownTheButtonsOfTheWindowsItShows)
{
    MainWnd->ConfigFolder = QString::fromStdString(dir.path());
    WriteText(SettingsFile(), "[Editor]\nLoadLayoutAtStart=1\n");
    // Three windows shown by the layout loaded at start.
    WriteText(LayoutFile(), "[SpriteViewWindow]\nVisible=1\n[MonitorWindow]\nVisible=1\n[CharSetWindow]\nVisible=1\n");
    MainWnd->show();
    const std::vector<QWidget*> windows = app::AllWindows();
    for (const test::WindowCommand& c : test::WindowCommands()) {
        if (!c.Button)
            continue;
        SCOPED_TRACE(c.Button);
        QWidget* window = windows[size_t(c.Window)];
        const bool shown = c.Window == ui::WindowId::SpriteViewWnd || c.Window == ui::WindowId::MonitorWnd ||
                           c.Window == ui::WindowId::CharSetWnd;
        EXPECT_EQ(window->isVisible(), shown);
        QToolButton* button = Child<QToolButton>(*MainWnd, c.Button);
        EXPECT_EQ(button->isChecked(), shown);
        if (shown) {
            // The click is on a button the layout put down, so one click is enough to hide the
            // window.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_FALSE(window->isVisible()) << "the first click hides it";
        }
    }
}

} // namespace
