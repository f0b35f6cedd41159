// The calculator window and the go-to-address dialog, as the user works them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../link/FakeC64.h"
#include "app/Windows.h"
#include "cpu6502/CalcCon.h"
#include "cpu6502/GotoAddr.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/WindowsFixture.h"
#include "link/LinkSession.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// Adds helpers for the calculator window: pressing a keypad button by its caption, and reading the
// three number fields by object name.
class CalcWindows : public WindowsTest {
protected:
    // The ASSERT only leaves this helper when the caption has no button; the calling test then
    // goes on.
    void Click(const char* caption)
    {
        QPushButton* b = CalcConverter->Button(caption);
        ASSERT_NE(b, nullptr) << caption;
        b->click();
    }
    QString Bin() const { return Child<QLineEdit>(*CalcConverter, "BinNum")->text(); }
    QString Dec() const { return Child<QLineEdit>(*CalcConverter, "DecNum")->text(); }
    QString Hex() const { return Child<QLineEdit>(*CalcConverter, "HexNum")->text(); }
};

// Clicking the hex field makes it the input field. "g" is filtered out, Backspace leaves "f" (15),
// and the keypad 1 then appends to hex, giving f1 = 241.
TEST_F(CalcWindows, TypingInAFieldKeepsTheOthersInStep)
{
    CalcConverter->show();
    QTest::mouseClick(Child<QLineEdit>(*CalcConverter, "HexNum"), Qt::LeftButton);
    QTest::keyClicks(Child<QLineEdit>(*CalcConverter, "HexNum"), "fgf");
    EXPECT_EQ(Hex(), "ff") << "g is no hex digit";
    EXPECT_EQ(Dec(), "255");
    EXPECT_EQ(Bin(), "11111111");
    QTest::keyClick(Child<QLineEdit>(*CalcConverter, "HexNum"), Qt::Key_Backspace);
    EXPECT_EQ(Dec(), "15");
    EXPECT_EQ(CalcConverter->Engine.CalcInputField, CalcHex) << "the click chose the input field";
    Click("1");
    EXPECT_EQ(Hex(), "f1");
    EXPECT_EQ(Dec(), "241");
}

TEST_F(CalcWindows, TypedOperatorsAndButtonsCalculate)
{
    CalcConverter->show();
    QTest::mouseClick(Child<QLineEdit>(*CalcConverter, "DecNum"), Qt::LeftButton);
    // The typed '-' acts as an operator, so the "=" button computes 7 - 9.
    QTest::keyClicks(Child<QLineEdit>(*CalcConverter, "DecNum"), "7-9");
    Click("=");
    EXPECT_EQ(Dec(), "-2");
    EXPECT_EQ(Hex(), "fffffffe") << "a negative value shows its 32-bit pattern";
    EXPECT_EQ(Bin(), "11111111111111111111111111111110");

    Click("Clear");
    for (const char* k : {"5", "-", "5", "-", "3", "="})
        Click(k);
    EXPECT_EQ(Dec(), "-3");

    Click("Clear");
    for (const char* k : {"8", "/", "0", "="})
        Click(k);
    EXPECT_EQ(Dec(), "8") << "division by zero keeps the accumulator";

    Click("Clear");
    for (const char* k : {"5", "Not"})
        Click(k);
    EXPECT_EQ(Dec(), "-6");
    // After the Not button the focus goes back to the decimal field, the one the earlier click
    // chose.
    EXPECT_EQ(CalcConverter->focusWidget(), Child<QLineEdit>(*CalcConverter, "DecNum"));
}

TEST_F(CalcWindows, EscapeHides)
{
    CalcConverter->show();
    // Escape pressed in any of the fields hides the whole window.
    QTest::keyClick(Child<QLineEdit>(*CalcConverter, "BinNum"), Qt::Key_Escape);
    EXPECT_FALSE(CalcConverter->isVisible());
}

// Points the serial link at a fake C64 at 57600 baud, so that the jumps the dialog queues can be
// observed arriving there.
class GotoWindow : public CalcWindows {
protected:
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "57600"};
    void SetUp() override
    {
        // The base set-up runs first, before the serial port source is changed.
        CalcWindows::SetUp();
        app::Links().SetSerialPortSource(port.Source());
    }
    void Go(const QString& text)
    {
        // The dialog is modal, so the seam's OnModal hook fills in the address and presses Button1
        // while it is open. Triggering the menu action then opens it.
        seam.OnModal = [text](QDialog&) {
            Child<QLineEdit>(*GotoAddress, "StartAddr")->setText(text);
            Child<QPushButton>(*GotoAddress, "Button1")->click();
        };
        Child<QAction>(*MainWnd, "Goaddress1")->trigger();
    }
};

TEST_F(GotoWindow, GoQueuesTheJumpWithoutWaiting)
{
    ASSERT_TRUE(Child<QAction>(*MainWnd, "Goaddress1")->isEnabled());
    Go("$c000");
    EXPECT_TRUE(seam.Messages.empty());
    // Go returns before the jump is sent. The test waits for the fake C64 to record it, and then
    // for the job to release its status entry.
    ASSERT_TRUE(WaitUntil([&] { return !c64.Jumps().empty(); }));
    EXPECT_EQ(c64.Jumps(), (std::vector<uint16_t>{0xC000}));
    ASSERT_TRUE(WaitUntil([&] { return app::Links().StatusEntries(LinkName::Serial) == 0; }))
        << "the job frees its own status";
}

TEST_F(GotoWindow, BadAddressesAreRefusedWithAMessage)
{
    for (const char* text : {"", "12345", "xyz"}) {
        SCOPED_TRACE(text);
        seam.Messages.clear();
        Go(text);
        // Each refused text gives exactly one "Error" message and queues no job on the serial
        // link.
        ASSERT_EQ(seam.Messages.size(), 1u);
        EXPECT_EQ(seam.Messages[0].Caption, "Error");
        EXPECT_EQ(app::Links().QueuedJobs(LinkName::Serial), 0u);
    }
    // Button2 closes the dialog without going anywhere.
    seam.OnModal = [](QDialog&) { Child<QPushButton>(*GotoAddress, "Button2")->click(); };
    Child<QAction>(*MainWnd, "Goaddress1")->trigger();
    // The link runs its jobs in order: when a later jump has arrived, any earlier one has too.
    Go("$c000");
    ASSERT_TRUE(WaitUntil([&] { return !c64.Jumps().empty(); }));
    // Only the final valid jump may appear, and exactly once.
    EXPECT_EQ(c64.Jumps(), (std::vector<uint16_t>{0xC000})) << "cancelled and refused addresses send nothing";
}

} // namespace
