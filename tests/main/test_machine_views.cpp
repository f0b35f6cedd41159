// The one refresh path: every change of memory or registers made through the main window
// reaches every machine view once, the main view first, and a hidden view only when it is
// shown again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "MainWindowFixture.h"
#include "support/Child.h"
#include "support/TempDir.h"
#include "ui/MachineView.h"

using namespace pixlor;
using pixlor::test::Child;

namespace {

// A view that counts its refreshes and notes how often the main view had fully repainted by then.
class CountingView : public QWidget, public ui::TMachineView {
public:
    // The view is both the widget and the TMachineView, and gets a small size so it has an area
    // once shown.
    explicit CountingView(const TMainWnd& main) : TMachineView(this), main_(main) { resize(40, 30); }
    void RefreshView() override
    {
        // Records the main window's repaint count at the moment of this refresh, so a test can
        // tell whether the main view had repainted before it.
        ++Refreshes;
        MainRepaintsSeen = main_.FullRepaints;
    }
    int Refreshes = 0;
    // -1 until the first refresh, below any repaint count.
    int MainRepaintsSeen = -1;

private:
    // The main window must outlive this view; in the tests it is the fixture's window, which does.
    const TMainWnd& main_;
};

// A Koala picture (load address, bitmap, screen, colour RAM, background).
std::vector<uint8_t> KoalaFile()
{
    // Two load address bytes, then 10001 bytes all set to 0x1B, so whatever part a check reads
    // back holds 0x1B.
    std::vector<uint8_t> f{0x00, 0x60};
    f.resize(2 + 10001, 0x1B);
    return f;
}

class MachineViews : public test::MainWindowTest {
public:
    TMainWnd& Main() { return *w; }
    MachineState& M() { return m; }
    QPoint At(int px, int py) const { return test::ViewPoint(m, px, py); }

    // Picks the freehand tool, then drags from screen pixel (10,10) to (30,10), one drawing change
    // made with the mouse.
    void Stroke()
    {
        QTest::mouseClick(Child<QToolButton>(*w, "DrawTool"), Qt::LeftButton);
        QTest::mousePress(pb, Qt::LeftButton, {}, At(10, 10));
        QTest::mouseMove(pb, At(30, 10));
        QTest::mouseRelease(pb, Qt::LeftButton, {}, At(30, 10));
    }
    void LoadKoala()
    {
        // The file name is queued in the seam, which hands it back as the answer to the file
        // dialog that the action asks for.
        dir.Write("pic.koa", KoalaFile());
        seam.FileNames.push_back(QString::fromStdString(dir / "pic.koa"));
        Child<QAction>(*w, "LoadImageFormatFromExt")->trigger();
    }

protected:
    test::TempDir dir;
};

struct Change {
    const char* name;
    std::function<void(MachineViews&)> make;
};

class EveryChange : public MachineViews, public testing::WithParamInterface<Change> {};

TEST_P(EveryChange, RefreshesAShownViewAfterTheMainViewAndAHiddenOneWhenShown)
{
    CountingView view(*w);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Events still pending from show are handled first, so before counts only the repaints the
    // change brings.
    QApplication::processEvents();
    const int before = w->FullRepaints;
    // Showing the view may already have refreshed it; only refreshes from the change count.
    view.Refreshes = 0;

    GetParam().make(*this);
    EXPECT_GE(view.Refreshes, 1) << "the view learns of the change";
    // MainRepaintsSeen holds the main window's count at the view's last refresh, so a higher value
    // than before means the main view repainted before the view did.
    EXPECT_GT(view.MainRepaintsSeen, before) << "the main view is refreshed first";

    view.hide();
    view.Refreshes = 0;
    // The same change again, made while the view is hidden.
    GetParam().make(*this);
    EXPECT_EQ(view.Refreshes, 0) << "nothing is drawn while hidden";
    EXPECT_TRUE(view.RefreshPending());
    view.show();
    // A hidden view that missed one or more changes refreshes once when shown, and its pending
    // flag clears.
    EXPECT_EQ(view.Refreshes, 1) << "shown again, the view catches up once";
    EXPECT_FALSE(view.RefreshPending());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, EveryChange,
    testing::Values(Change{"DrawingStroke", [](MachineViews& t) { t.Stroke(); }},
                    Change{"TextToolKey",
                           [](MachineViews& t) { QTest::keyClick(Child<TFocusPaintBox>(t.Main(), "pb"), Qt::Key_A); }},
                    Change{"ModeBoxWritesD011",
                           [](MachineViews& t) {
                               // The mode chosen depends on bit 0x20 of D011 as the register
                               // stands at that moment.
                               t.Main().SelectGfxMode(t.M().Reg(D011) & 0x20 ? GfxNormalText : GfxHiresBitmap);
                           }},
                    Change{"CharbankWritesD018",
                           [](MachineViews& t) {
                               (t.M().Reg(D018) & 2 ? Child<QAction>(t.Main(), "Charbank1")
                                                    : Child<QAction>(t.Main(), "Charbank2"))
                                   ->trigger();
                           }},
                    Change{"Undo",
                           [](MachineViews& t) {
                               // A stroke first, so the undo has a snapshot to restore; the view
                               // sees both changes, and the test asks only for at least one
                               // refresh.
                               t.Stroke();
                               Child<QAction>(t.Main(), "UndoMenu")->trigger();
                           }},
                    Change{"PictureLoad", [](MachineViews& t) { t.LoadKoala(); }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(MachineViews, APictureLoadRepaintsTheMainViewExactlyOnce)
{
    QApplication::processEvents();
    const int before = w->FullRepaints;
    LoadKoala();
    QApplication::processEvents();
    EXPECT_TRUE(seam.Messages.empty());
    // The load changes both memory and registers, and yet the main view repaints once.
    EXPECT_EQ(w->FullRepaints - before, 1);
    EXPECT_EQ(Child<QComboBox>(*w, "GfxMode")->currentText(), "Multicolor bitmap mode")
        << "the mode box shows the loaded mode";
    EXPECT_EQ(GfxModeFromRegisters(m), GfxMultiBitmap);
    EXPECT_EQ(m.C64Mem[BitmapAddr(m)], 0x1B);
}

TEST_F(MachineViews, AViewLeavesTheListWhenItGoes)
{
    int refreshes = 0;
    {
        // Declared inside the block so it is destroyed before the second refresh; n_ refers to the
        // counter outside, which outlives the view.
        struct Gone : QWidget, ui::TMachineView {
            explicit Gone(int& n) : TMachineView(this), n_(n) {}
            void RefreshView() override { ++n_; }
            int& n_;
        } gone(refreshes);
        gone.show();
        ui::RefreshMachineViews();
        EXPECT_EQ(refreshes, 1);
    }
    ui::RefreshMachineViews(); // must not reach the destroyed view
    EXPECT_EQ(refreshes, 1);
}

} // namespace
