// The window "Load file as".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pictures/LoadFileAsWin.h"
#include "support/Child.h"
#include "support/FakeSeam.h"

using namespace pixlor;
using pixlor::test::Child;
using pixlor::test::FakeSeam;

namespace {

// Runs the form modally through the seam, letting work() use it first; answers the result code.
int RunForm(FakeSeam& seam, TLoadFileAsForm& form, const std::function<void(TLoadFileAsForm&)>& work)
{
    seam.OnModal = [&](QDialog&) { work(form); };
    return ui::seam().ShowModal(form);
}

// Runs first: the choice exists only once the form does.
TEST(LoadFileAsForm, NoChoiceBeforeTheFormExists) { EXPECT_EQ(GetLoadFileAsFormat(), -1); }

TEST(LoadFileAsForm, ChoosesAFormatThatStays)
{
    FakeSeam seam;
    MachineState m;
    TLoadFileAsForm form(m);
    auto* interpret = Child<QComboBox>(form, "InterpretSelection");
    auto* information = Child<QLabel>(form, "Information");
    auto* load = Child<QPushButton>(form, "Button1");
    auto* cancel = Child<QPushButton>(form, "Button2");
    EXPECT_EQ(form.windowTitle(), "Load file as");
    EXPECT_EQ(interpret->count(), 29);
    EXPECT_EQ(interpret->currentText(), "Koala Image");
    EXPECT_EQ(information->text(),
              "Multicolor bitmap\nKoala painter\n160x200 pixels\nAlso loads Run Paint and Gigapaint images");
    EXPECT_EQ(RunForm(seam, form, [&](TLoadFileAsForm&) { load->click(); }), QDialog::Accepted);
    EXPECT_EQ(GetLoadFileAsFormat(), 0);

    // Picking Truepaint and cancelling still leaves Truepaint chosen for the next "Load".
    EXPECT_EQ(RunForm(seam, form,
                      [&](TLoadFileAsForm&) {
                          interpret->setCurrentIndex(interpret->findText("Truepaint"));
                          cancel->click();
                      }),
              QDialog::Rejected);
    EXPECT_EQ(GetLoadFileAsFormat(), 28);
    EXPECT_EQ(information->text(), "320x200 pixels (?)\nInterlaced\nMulticolor\nNot tested!!!");
    EXPECT_EQ(RunForm(seam, form, [&](TLoadFileAsForm&) { load->click(); }), QDialog::Accepted);
    EXPECT_EQ(GetLoadFileAsFormat(), 28);

    // Typed text picks no row: no description, and the first format.
    interpret->setFocus();
    QTest::keyClicks(interpret->lineEdit(), "x");
    EXPECT_EQ(information->text(), "");
    EXPECT_EQ(GetLoadFileAsFormat(), 0);
    EXPECT_EQ(interpret->count(), 29);
}

} // namespace
