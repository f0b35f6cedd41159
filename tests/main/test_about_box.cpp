// Help > About Pixlor: the box, its texts and its link.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/Windows.h"
#include "main/AboutDia.h"
#include "main/main.h"
#include "support/Child.h"
#include "support/FakeSeam.h"
#include "support/WindowsFixture.h"

using namespace pixlor;
using namespace pixlor::test;
using pixlor::test::Child;

namespace {

// MainWnd, AboutDlg and the seam come from WindowsTest.
class AboutBox : public WindowsTest {
protected:
    // Collects the text of every label in w, in any order, so a test can check each text is
    // present without caring where it sits.
    static QStringList LabelTexts(QWidget* w)
    {
        QStringList texts;
        for (QLabel* l : w->findChildren<QLabel*>())
            texts << l->text();
        return texts;
    }
};

TEST_F(AboutBox, HelpAboutShowsTheBoxWithItsTexts)
{
    ASSERT_TRUE(Child<QAction>(*MainWnd, "About1")->isEnabled());
    bool shown = false;
    // The seam passes the shown dialog to OnModal. The identity check and the Button1 click run
    // while the dialog is up.
    seam.OnModal = [&](QDialog& d) {
        shown = &d == AboutDlg;
        Child<QPushButton>(d, "Button1")->click();
    };
    Child<QAction>(*MainWnd, "About1")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(AboutDlg->windowTitle(), "About Pixlor Beta");
    const QStringList texts = LabelTexts(AboutDlg);
    for (const char* t : {"Yet another ****** C64 editor...", "Created by...", "STOP !", "You have to be at least this",
                          "high to use this editor!", "Creditz:", "Code:", "Icons and stuff:",
                          "Version: 2.0.0 (2012-09-42)"})
        EXPECT_TRUE(texts.contains(t)) << t;
    // The link label shows the address constant itself.
    EXPECT_EQ(Child<QLabel>(*AboutDlg, "Label14")->text(), TAboutDlg::WebAddress);
}

TEST_F(AboutBox, TheLinkReachesTheUrlSeamAndWritesNoFile)
{
    // Lists every file next to the program, hidden ones included, so the test can show that
    // following the link writes none.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList before = programDir.entryList(QDir::Files | QDir::Hidden);
    AboutDlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(AboutDlg));
    // Each click on the link label adds one entry to seam.Urls.
    QTest::mouseClick(Child<QLabel>(*AboutDlg, "Label14"), Qt::LeftButton);
    ASSERT_EQ(seam.Urls.size(), 1u);
    EXPECT_EQ(seam.Urls[0], TAboutDlg::WebAddress);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone again";

    // No browser at all: still nothing written, nothing shown.
    seam.OpenUrlResult = false;
    // Even with OpenUrlResult false, the request still reaches the seam and no message appears.
    QTest::mouseClick(Child<QLabel>(*AboutDlg, "Label14"), Qt::LeftButton);
    EXPECT_EQ(seam.Urls.size(), 2u);
    EXPECT_TRUE(seam.Messages.empty());
    EXPECT_EQ(programDir.entryList(QDir::Files | QDir::Hidden), before);
    AboutDlg->hide();
}

} // namespace
