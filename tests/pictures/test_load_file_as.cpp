// The window "Load file as".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pictures/LoadFileAsWin.h"
#include "support/FakeSeam.h"

using namespace pixlor;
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
    EXPECT_EQ(form.windowTitle(), "Load file as");
    EXPECT_EQ(form.InterpretSelection->count(), 29);
    EXPECT_EQ(form.InterpretSelection->currentText(), "Koala Image");
    EXPECT_EQ(form.Information->text(),
              "Multicolor bitmap\nKoala painter\n160x200 pixels\nAlso loads Run Paint and Gigapaint images");
    EXPECT_EQ(RunForm(seam, form, [](TLoadFileAsForm& f) { f.Button1->click(); }), QDialog::Accepted);
    EXPECT_EQ(GetLoadFileAsFormat(), 0);

    // Picking Truepaint and cancelling still leaves Truepaint chosen for the next "Load".
    EXPECT_EQ(RunForm(seam, form,
                  [](TLoadFileAsForm& f) {
                      f.InterpretSelection->setCurrentIndex(f.InterpretSelection->findText("Truepaint"));
                      f.Button2->click();
                  }),
              QDialog::Rejected);
    EXPECT_EQ(GetLoadFileAsFormat(), 28);
    EXPECT_EQ(form.Information->text(), "320x200 pixels (?)\nInterlaced\nMulticolor\nNot tested!!!");
    EXPECT_EQ(RunForm(seam, form, [](TLoadFileAsForm& f) { f.Button1->click(); }), QDialog::Accepted);
    EXPECT_EQ(GetLoadFileAsFormat(), 28);

    // Typed text picks no row: no description, and the first format.
    form.InterpretSelection->setFocus();
    QTest::keyClicks(form.InterpretSelection->lineEdit(), "x");
    EXPECT_EQ(form.Information->text(), "");
    EXPECT_EQ(GetLoadFileAsFormat(), 0);
    EXPECT_EQ(form.InterpretSelection->count(), 29);
}

} // namespace
