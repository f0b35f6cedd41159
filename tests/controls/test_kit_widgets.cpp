// The kit's widgets, their registration and the Qt Designer plugin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPluginLoader>
#include <QPointer>
#ifdef PIXLOR_DESIGNER_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif
#include <map>
#include <memory>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"
#include "controls/VoskBitmapButton.h"
#include "controls/ZRTrackBar.h"
#include "support/MouseInput.h"

using namespace pixlor::kit;
using pixlor::test::SendMouse;

namespace {

// Sends a move before the press and the release, so the widget sees the pointer over it as it
// would with a real mouse.
void Click(QWidget* w, QPoint p = {5, 5})
{
    SendMouse(w, QEvent::MouseMove, p);
    SendMouse(w, QEvent::MouseButtonPress, p);
    SendMouse(w, QEvent::MouseButtonRelease, p);
}

// Names of the classes every registration must list, with their page.
const std::map<QString, QString> ExpectedPages = {
    {"TVoskBitmapButton", "Brumvik"},
    {"TZREditTrackbar", "Brumvik"},
    {"TZREditWrap", "Brumvik"},
    {"TZRHorizontalRuler", "Brumvik"},
    {"TZRHorizontalRuler2", "brumvik"},
    {"TZRSpinButton", "Brumvik"},
    {"TZRSpinEdit", "Brumvik"},
    {"TZRTrackBar", "Brumvik"},
    {"TFocusPaintBox", "Brumvik"},
};

// Registering twice must leave each class once, since emplace fails on a duplicate name. Each
// factory must build a widget whose meta class name is the registered one, and every class must
// sit on its expected page.
TEST(KitRegistration, EveryClassOnItsPage)
{
    RegisterKit();
    RegisterKit(); // registering again replaces, it does not duplicate
    std::map<QString, QString> pages;
    for (const KitComponent& c : RegisteredComponents()) {
        EXPECT_TRUE(pages.emplace(c.ClassName, c.Page).second) << c.ClassName.toStdString();
        std::unique_ptr<QWidget> w(c.Create(nullptr));
        EXPECT_STREQ(w->metaObject()->className(), c.ClassName.toUtf8().constData());
    }
    EXPECT_EQ(pages, ExpectedPages);
}

#ifdef PIXLOR_DESIGNER_PLUGIN
// Loads the built Designer plugin and checks that it offers the same classes in the same groups,
// and that each widget it creates gets the given parent.
TEST(KitRegistration, DesignerPluginListsEveryClass)
{
    QPluginLoader loader(PIXLOR_DESIGNER_PLUGIN);
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint); // a missing symbol fails the load now
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
    ASSERT_NE(collection, nullptr);
    std::map<QString, QString> groups;
    for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
        groups[w->name()] = w->group();
        QWidget parent;
        QWidget* made = w->createWidget(&parent);
        ASSERT_NE(made, nullptr) << w->name().toStdString();
        EXPECT_EQ(made->parentWidget(), &parent);
    }
    EXPECT_EQ(groups, ExpectedPages);
}

#endif

// A button without a parent keeps its defaults, paints nothing on construction and makes no hint
// window, yet still handles a click.
TEST(KitBitmapButton, DefaultsAndNoParent)
{
    TVoskBitmapButton b; // no parent: nothing painted in the constructor, everything works
    EXPECT_EQ(b.size(), QSize(25, 25));
    EXPECT_EQ(b.PaintCount(), 0);
    EXPECT_TRUE(b.AllowAllUp());
    EXPECT_TRUE(b.StretchIcon());
    EXPECT_EQ(b.BorderColor(), 0x743C00u);
    EXPECT_EQ(b.Color(), 0xE3DFE0u);
    EXPECT_EQ(b.HiliteColor(), 0x56DCF3u);
    EXPECT_EQ(b.BackgroundColor(), clBtnFace);
    EXPECT_EQ(b.Margin(), 3);
    EXPECT_EQ(b.DarkPercent(), 20);
    EXPECT_EQ(b.DownPercent(), 10);
    EXPECT_EQ(b.ButtonStyle(), vbsNormal);
    b.SetFShowHint(true);
    EXPECT_EQ(b.HintWindow(), nullptr); // no hint window without a parent
    int clicks = 0;
    b.OnClick = [&](TVoskBitmapButton*) { ++clicks; };
    Click(&b);
    EXPECT_EQ(clicks, 1);
    // Released over the button, it stays lit until the pointer leaves.
    EXPECT_EQ(b.Face().pixelColor(5, 5), ToQColor(BlendColors(0xE3DFE0, 0x56DCF3, 50)));
    // Leaving the button drops the hover blend back to the plain face colour.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.Face().pixelColor(5, 5), ToQColor(0xE3DFE0));
}

// Setters repaint only when the value changes: setting the default colour, or the same colour,
// margin or link flag again, keeps PaintCount unchanged.
TEST(KitBitmapButton, SettersRepaintOnlyOnChange)
{
    TVoskBitmapButton b;
    b.SetFColor(0xE3DFE0);
    EXPECT_EQ(b.PaintCount(), 0);
    b.SetFColor(0x00FF00);
    EXPECT_EQ(b.PaintCount(), 1);
    EXPECT_EQ(b.Face().pixelColor(5, 5), QColor(0, 255, 0));
    b.SetFColor(0x00FF00);
    b.SetFMargin(3);
    b.SetFLinkLeft(false);
    EXPECT_EQ(b.PaintCount(), 1);
}

// The second colour style takes its background from the palette's Button role, so the face's
// corner shows the palette colour.
TEST(KitBitmapButton, SystemBackgroundResolvedThroughPalette)
{
    QWidget parent;
    auto* b = new TVoskBitmapButton(&parent);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, QColor(10, 200, 30));
    b->setPalette(pal);
    b->SetFButtonStyle(vbsColor2);
    EXPECT_EQ(b->Face().pixelColor(0, 0), QColor(10, 200, 30));
}

// Toggle buttons sharing group 1 with AllowAllUp off act as radio buttons. Pressing one releases
// the others, and clicking the down one again keeps it down.
TEST(KitBitmapButton, GroupOfWidgets)
{
    QWidget parent;
    TVoskBitmapButton* b[3];
    for (auto*& x : b) {
        x = new TVoskBitmapButton(&parent);
        x->SetFButtonType(vbbToggle);
        x->SetFGroupIndex(1);
        x->SetFAllowAllUp(false);
    }
    b[0]->SetFDown(true);
    Click(b[1]);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    Click(b[1]);
    EXPECT_TRUE(b[1]->Down());
    b[2]->SetFDown(true);
    EXPECT_FALSE(b[1]->Down());
}

// A right click and a click on a disabled button neither fire OnClick nor toggle.
TEST(KitBitmapButton, RightClickAndDisabledDoNothing)
{
    QWidget parent;
    auto* b = new TVoskBitmapButton(&parent);
    b->SetFButtonType(vbbToggle);
    int clicks = 0;
    b->OnClick = [&](TVoskBitmapButton*) { ++clicks; };
    SendMouse(b, QEvent::MouseMove, {5, 5});
    SendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    SendMouse(b, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    b->setEnabled(false);
    Click(b);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->Down());
}

// With a menu attached, a click drops it from the button's lower left corner, at height 25, and
// does not fire OnClick. The hook catches the menu instead of showing it and is cleared at the end
// so later tests show menus normally.
TEST(KitBitmapButton, PopupDropsFromTheLowerLeftCornerAndIsGuarded)
{
    QWidget parent;
    parent.move(100, 50);
    auto* b = new TVoskBitmapButton(&parent);
    b->move(10, 20);
    auto* menu = new QMenu;
    b->SetPopupMenu(menu);
    std::vector<QPoint> shown;
    Hooks().PopupMenu = [&](QMenu*, QPoint p) { shown.push_back(p); };
    int clicks = 0;
    b->OnClick = [&](TVoskBitmapButton*) { ++clicks; };
    Click(b);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], b->mapToGlobal(QPoint(0, 25)));
    EXPECT_EQ(clicks, 0);
    delete menu; // the button's reference clears itself
    EXPECT_EQ(b->PopupMenu(), nullptr);
    Click(b);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(clicks, 1);
    Hooks().PopupMenu = nullptr;
}

// The hint window exists only while ShowHint is on. Changing to a balloon hint replaces the
// window, and deleting the button deletes its window, which the QPointers show as null.
TEST(KitBitmapButton, HintWindowLivesWithTheButton)
{
    QWidget parent;
    auto* b = new TVoskBitmapButton(&parent);
    b->SetFHint("Tip");
    EXPECT_EQ(b->HintWindow(), nullptr); // ShowHint still off
    b->SetFShowHint(true);
    QPointer<QWidget> first = b->HintWindow();
    ASSERT_FALSE(first.isNull());
    b->SetFBalloonHint(true); // rebuilt
    EXPECT_TRUE(first.isNull());
    QPointer<QWidget> second = b->HintWindow();
    ASSERT_FALSE(second.isNull());
    delete b;
    EXPECT_TRUE(second.isNull());
}

// Colours keep red in the low byte, so a selected colour of 0x0000FF paints the swatch pure red.
// Disabled, the swatch shows Color instead.
TEST(KitBitmapButton, DisabledGlyphAndSwatch)
{
    QWidget parent;
    auto* b = new TVoskBitmapButton(&parent);
    QImage glyph(4, 4, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(QColor(30, 60, 90));
    b->SetGlyph(glyph);
    EXPECT_EQ(b->GeneratedDisabledGlyph().Pixels.Raw(0, 0), 0x3C000000u); // mask, alpha = (30+60+90)/3
    b->SetFDisableLight(true);
    EXPECT_EQ(b->GeneratedDisabledGlyph().Pixels.Raw(0, 0), 0x3C3C3C3Cu); // grey at once
    b->SetFButtonStyle(vbsColor);
    b->SetFSelectedColor(0x0000FF);
    EXPECT_EQ(b->Face().pixelColor(8, 8), QColor(255, 0, 0));
    b->setEnabled(false);
    b->Paint();
    EXPECT_EQ(b->Face().pixelColor(8, 8), ToQColor(0xE3DFE0)); // the swatch shows Color
}

// A new bar is 100 by 18 with range 0..255. Setters given the values the bar already has cause no
// repaint, a real change does, and the small size makes it 12 high.
TEST(KitTrackBar, NewBarAndRepaints)
{
    QWidget parent;
    auto* t = new TZRTrackBar(&parent);
    EXPECT_EQ(t->size(), QSize(100, 18));
    EXPECT_EQ(t->Value(), 0);
    EXPECT_EQ(t->MaxValue(), 255);
    EXPECT_TRUE(t->ShowScale());
    parent.resize(200, 50);
    parent.show();
    QApplication::processEvents();
    const int painted = t->PaintCount();
    t->_SetValue(0);
    t->_SetIsInverted(false);
    t->_SetTrackColor(0xC0C0C0);
    QApplication::processEvents();
    EXPECT_EQ(t->PaintCount(), painted);
    t->_SetValue(10);
    QApplication::processEvents();
    EXPECT_GT(t->PaintCount(), painted);
    t->_SetSize(tbsSmall);
    EXPECT_EQ(t->height(), 12);
}

// A press at x 50 maps to 128 as in the logic tests, and OnChange fires once with the bar as
// sender. After _SetIsEnabled(false), a press at x 0 is ignored.
TEST(KitTrackBar, MouseMapsToValue)
{
    QWidget parent;
    auto* t = new TZRTrackBar(&parent);
    int changes = 0;
    t->OnChange = [&](TZRTrackBar* s) {
        EXPECT_EQ(s, t);
        ++changes;
    };
    SendMouse(t, QEvent::MouseButtonPress, {50, 5});
    EXPECT_EQ(t->Value(), 128);
    SendMouse(t, QEvent::MouseButtonRelease, {50, 5});
    t->_SetIsEnabled(false);
    SendMouse(t, QEvent::MouseButtonPress, {0, 5});
    EXPECT_EQ(t->Value(), 128);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(t->isEnabled()); // the bar's own flag leaves the widget's state alone
}

} // namespace
