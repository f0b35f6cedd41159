// The kit's controls on a form, driven with real input: clicks in place, typing a sign, the
// refusal balloon over other controls, spin arrows at the limits in every style, the edit
// track bar's caption, and a form loaded with QUiLoader and the Designer plugin with its
// properties in any order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <climits>
#include <memory>

#include "controls/KitQt.h"
#include "controls/VoskBitmapButton.h"
#include "controls/ZREditTrackbar.h"
#include "controls/ZREditWrap.h"
#include "controls/ZRSpinEdit.h"
#include "controls/ZRTrackBar.h"

#include "ui_kit_form_designer.h"

#ifdef PIXLOR_DESIGNER_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QPluginLoader>
#include <QtUiTools/QUiLoader>
#endif

using namespace pixlor::kit;

namespace {

// A shown, active top-level form: clicks sent to its window reach the child under the point.
struct Form {
    QWidget w;
    Form()
    {
        w.resize(400, 200);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // A click where the window system would deliver it: into the form's window at the point.
    void ClickAt(QWidget* child, QPoint p)
    {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, child->mapTo(&w, p));
    }
};

// The darkest grey level in a part of an image: arrows are the darkest pixels of a spin half.
int Darkest(const QImage& img, QRect r)
{
    int darkest = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

} // namespace

TEST(KitForm, BitmapButtonClicksWithoutMoves)
{
    Form f;
    auto* push = new TVoskBitmapButton(&f.w);
    push->move(10, 10);
    auto* g1 = new TVoskBitmapButton(&f.w);
    auto* g2 = new TVoskBitmapButton(&f.w);
    g1->move(50, 10);
    g2->move(80, 10);
    for (TVoskBitmapButton* b : {g1, g2}) {
        b->SetFButtonType(vbbToggle);
        b->SetFGroupIndex(1);
        b->SetFAllowAllUp(false);
        b->show();
    }
    push->show();
    g1->SetFDown(true);
    int pushClicks = 0, groupClicks = 0;
    push->OnClick = [&](TVoskBitmapButton*) { ++pushClicks; };
    g2->OnClick = [&](TVoskBitmapButton*) { ++groupClicks; };
    // Presses and releases in place, no move in between: every one is a click.
    QTest::mouseClick(push, Qt::LeftButton, {}, {12, 12});
    QTest::mouseClick(push, Qt::LeftButton, {}, {12, 12});
    EXPECT_EQ(pushClicks, 2);
    QTest::mouseClick(g2, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(g2->Down());
    EXPECT_FALSE(g1->Down());
    QTest::mouseClick(g2, Qt::LeftButton, {}, {5, 5}); // down already: stays down, still a click
    EXPECT_TRUE(g2->Down());
    EXPECT_EQ(groupClicks, 2);
    // The press puts the button's own hint away, moved before or not.
    push->SetFHint("Hint");
    push->SetFShowHint(true);
    QTest::mousePress(push, Qt::LeftButton, {}, {12, 12});
    ASSERT_NE(push->HintWindow(), nullptr);
    EXPECT_FALSE(push->HintWindow()->isVisible());
    QTest::mouseRelease(push, Qt::LeftButton, {}, {12, 12});
    EXPECT_EQ(pushClicks, 3);
    pushClicks = 2;
    // A press, a drag out and a release outside is still no click.
    QTest::mousePress(push, Qt::LeftButton, {}, {12, 12});
    QTest::mouseMove(push, {60, 60});
    QTest::mouseRelease(push, Qt::LeftButton, {}, {60, 60});
    EXPECT_EQ(pushClicks, 2);
}

TEST(KitForm, EditTrackbarTakesASignTyped)
{
    Form f;
    auto* t = new TZREditTrackbar(&f.w);
    auto* other = new QLineEdit(&f.w);
    other->move(0, 100);
    t->SetMinValue(-1);
    t->SetValue(20);
    t->show();
    other->show();
    QLineEdit* e = t->Edit();
    struct Case {
        const char* typed;
        bool useAuto;
        int key; // 0: the focus leaves instead
        int value;
        QString text;
    } cases[] = {
        {"-1", false, Qt::Key_Return, -1, "-1"},
        {"-1", true, Qt::Key_Return, -1, "Auto"},
        {"-", false, Qt::Key_Return, 0, "0"},
        {"-", false, 0, 0, "0"},
        {"-5", false, Qt::Key_Return, -1, "-1"}, // clamped at MinValue
    };
    for (const Case& c : cases) {
        t->SetUseAutoValue(c.useAuto);
        t->SetValue(20);
        f.ClickAt(e, {5, 5});
        ASSERT_TRUE(e->hasFocus()) << c.typed;
        e->selectAll();
        QTest::keyClicks(e, c.typed);
        if (QString(c.typed) == "-") {
            EXPECT_EQ(e->text(), "-") << "a sign alone waits";
            EXPECT_EQ(t->GetValue(), 20);
        }
        if (c.key)
            QTest::keyClick(e, Qt::Key(c.key));
        else
            f.ClickAt(other, {5, 5});
        EXPECT_EQ(t->GetValue(), c.value) << c.typed;
        EXPECT_EQ(e->text(), c.text) << c.typed;
    }
}

TEST(KitForm, EditTrackbarCaptionBesideTheEdit)
{
    Form f;
    auto* t = new TZREditTrackbar(&f.w);
    t->resize(200, 20);
    t->SetCaption("Caption");
    t->show();
    QApplication::processEvents();
    QLabel* label = t->CaptionLabel();
    EXPECT_FALSE(label->geometry().intersects(t->Edit()->geometry()));
    EXPECT_FALSE(label->geometry().intersects(t->TrackBar()->geometry()));
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance("Caption"));
    EXPECT_TRUE(t->rect().contains(label->geometry()));
    EXPECT_LT(t->Edit()->geometry().right(), t->TrackBar()->x());
    // The whole caption is the label's: the pointer over any of it is over the label.
    for (int x = 0; x < label->width(); x += 4)
        EXPECT_EQ(t->childAt(x, 9), label) << x;
    // The edit still takes a click and the track bar still drags.
    f.ClickAt(t->Edit(), {5, 5});
    EXPECT_TRUE(t->Edit()->hasFocus());
    f.ClickAt(t->TrackBar(), {t->TrackBar()->width() - 1, 9});
    EXPECT_EQ(t->GetValue(), 255);
}

TEST(KitForm, SpinEditStepAtALimitShowsTheValue)
{
    Form f;
    auto* e = new TZRSpinEdit(&f.w);
    e->resize(120, 22);
    e->show();
    struct Case {
        int min, max;
        const char* typed;
        int key; // 0: a click on the spin button's half that steps toward the limit
        QString text;
    } cases[] = {
        {INT_MIN, 0, "-99999999999", Qt::Key_Down, "-2147483648"},
        {0, INT_MAX, "99999999999", Qt::Key_Up, "2147483647"},
        {0, INT_MAX, "99999999999", Qt::Key_PageUp, "2147483647"},
        {0, INT_MAX, "99999999999", 0, "2147483647"},
    };
    for (const Case& c : cases) {
        e->SetMinValue(INT_MIN);
        e->SetMaxValue(INT_MAX);
        e->SetMinValue(c.min);
        e->SetMaxValue(c.max);
        f.ClickAt(e, {5, 5});
        e->selectAll();
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.typed);
        if (c.key)
            QTest::keyClick(e, Qt::Key(c.key));
        else
            QTest::mouseClick(e->SpinButton(), Qt::LeftButton, {}, {8, 2});
        EXPECT_EQ(e->text(), c.text) << c.typed << " " << c.key;
        EXPECT_EQ(e->Value(), c.text.toInt());
    }
}

class KitFormStyles : public ::testing::TestWithParam<const char*> {};

TEST_P(KitFormStyles, DisabledSpinArrowsLookDisabled)
{
    std::unique_ptr<QStyle> style(QStyleFactory::create(GetParam()));
    ASSERT_NE(style, nullptr);
    Form f;
    auto* e = new TZRSpinEdit(&f.w);
    e->SpinButton()->setStyle(style.get());
    e->resize(80, 32);
    e->SetMaxValue(2);
    e->SetAutoDisableSpinButtons(true);
    e->show();
    f.ClickAt(e, {5, 5});
    QTest::keyClick(e, Qt::Key_Up);
    const QImage both = e->SpinButton()->ComposeFace();
    const int h = both.height();
    const QRect upper(0, 0, both.width(), h / 2), lower(0, h / 2 + 2, both.width(), h - h / 2 - 2);
    const int enabledArrow = Darkest(both, upper);
    QTest::keyClick(e, Qt::Key_Up); // at MaxValue: the up arrow goes grey
    ASSERT_EQ(e->Value(), 2);
    const QImage atMax = e->SpinButton()->ComposeFace();
    EXPECT_GT(Darkest(atMax, upper), enabledArrow + 40) << "the up arrow must look disabled";
    EXPECT_EQ(Darkest(atMax, lower), Darkest(both, lower)) << "the down arrow stays as it was";
    e->setEnabled(false);
    const QImage off = e->SpinButton()->ComposeFace();
    EXPECT_GT(Darkest(off, lower), enabledArrow + 40) << "a disabled control greys both";
    e->SpinButton()->setStyle(nullptr);
}

TEST_P(KitFormStyles, SpinButtonInsideTheEditFrame)
{
    std::unique_ptr<QStyle> style(QStyleFactory::create(GetParam()));
    ASSERT_NE(style, nullptr);
    Form f;
    auto* e = new TZRSpinEdit(&f.w);
    e->setStyle(style.get());
    e->SpinButton()->setStyle(style.get());
    e->resize(80, 24);
    e->show();
    QApplication::processEvents();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const int fw = opt.lineWidth;
    ASSERT_GT(fw, 0);
    EXPECT_TRUE(e->rect().adjusted(fw, fw, -fw, -fw).contains(e->SpinButton()->geometry()))
        << e->SpinButton()->geometry().x() << "," << e->SpinButton()->geometry().width();
    // A click on the right frame is the edit's, not an arrow's.
    f.ClickAt(e, {e->width() - 1, 4});
    EXPECT_EQ(e->Value(), 0);
    f.ClickAt(e, {e->width() - fw - 8, fw + 2}); // the up arrow itself still steps
    EXPECT_EQ(e->Value(), 1);
    e->SpinButton()->setStyle(nullptr);
    e->setStyle(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Styles, KitFormStyles, ::testing::Values("Fusion", "Windows"));

// The refusal balloon over other controls: the mouse goes through it to what lies beneath, and
// a press on it hides it. Which window takes a click is the X server's answer, so this runs on
// the X11 platform and clicks with the server's own pointer (xdotool).
TEST(KitFormX11, BalloonLetsTheMouseThrough)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    Form f;
    auto* a = new TZREditWrap(&f.w);
    a->setGeometry(20, 20, 120, 21);
    auto* b = new TZREditWrap(&f.w);
    b->setGeometry(20, 45, 200, 21);
    a->show();
    b->show();
    f.ClickAt(a, {5, 5});
    ASSERT_TRUE(a->hasFocus());
    // The balloon points at the middle of a and covers b, and plain form below b.
    auto refuse = [&] {
        QTest::keyClick(a, Qt::Key_X);
        QApplication::processEvents();
        QTest::qWait(100); // the X server maps the balloon
        ASSERT_TRUE(a->Balloon().Visible());
    };
    // A real click of the X server's pointer: the server picks the window under it.
    auto clickThrough = [&](QPoint global) {
        ASSERT_TRUE(a->BalloonWindow()->frameGeometry().contains(global));
        const int rc = QProcess::execute("xdotool", {"mousemove", QString::number(global.x()),
                                                     QString::number(global.y()), "click", "1"});
        ASSERT_EQ(rc, 0) << "xdotool";
        QTest::qWait(200);
    };
    refuse();
    const QRect balloon = a->BalloonWindow()->frameGeometry();
    const QPoint overB(balloon.left() + 10, b->mapToGlobal(QPoint(0, 10)).y());
    ASSERT_TRUE(b->rect().contains(b->mapFromGlobal(overB)));
    const QPoint overForm(balloon.left() + 10, b->mapToGlobal(QPoint(0, b->height() + 6)).y());
    ASSERT_EQ(f.w.childAt(f.w.mapFromGlobal(overForm)), nullptr);

    clickThrough(overForm); // nothing under it takes the focus: the press hides the balloon
    EXPECT_TRUE(a->hasFocus());
    EXPECT_FALSE(a->Balloon().Visible());
    EXPECT_FALSE(a->BalloonWindow()->isVisible());

    refuse();
    clickThrough(overB);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_FALSE(a->Balloon().Visible());
    QTest::keyClicks(QApplication::focusWidget(), "42");
    EXPECT_EQ(b->text(), "42");
    EXPECT_EQ(a->text(), "");
}

#ifdef PIXLOR_DESIGNER_PLUGIN
// Forms as Designer saves them load back with every value: the limits come before the value in
// the property order Designer writes, and a form written in any other order loads the same.
namespace {

QString PluginDir() { return QFileInfo(PIXLOR_DESIGNER_PLUGIN).absolutePath(); }

const char* const ValueFirstForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect></property>
  <widget class="TZRSpinEdit" name="spin">
   <property name="geometry"><rect><x>10</x><y>10</y><width>80</width><height>22</height></rect></property>
   <property name="Value"><number>300</number></property>
   <property name="MaxValue"><number>500</number></property>
  </widget>
  <widget class="TZRSpinEdit" name="spinMinFirst">
   <property name="geometry"><rect><x>10</x><y>40</y><width>80</width><height>22</height></rect></property>
   <property name="Value"><number>250</number></property>
   <property name="MinValue"><number>200</number></property>
   <property name="MaxValue"><number>500</number></property>
   <property name="Increment"><number>5</number></property>
  </widget>
  <widget class="TZRTrackBar" name="track">
   <property name="geometry"><rect><x>10</x><y>70</y><width>100</width><height>18</height></rect></property>
   <property name="Value"><number>400</number></property>
   <property name="MaxValue"><number>1000</number></property>
  </widget>
  <widget class="TZRTrackBar" name="trackBelow">
   <property name="geometry"><rect><x>10</x><y>100</y><width>100</width><height>18</height></rect></property>
   <property name="Value"><number>-20</number></property>
   <property name="MinValue"><number>-50</number></property>
   <property name="MaxValue"><number>-10</number></property>
  </widget>
  <widget class="TZRTrackBar" name="trackVertical">
   <property name="geometry"><rect><x>300</x><y>10</y><width>18</width><height>100</height></rect></property>
   <property name="Value"><number>700</number></property>
   <property name="MaxValue"><number>1000</number></property>
   <property name="Type"><number>1</number></property>
  </widget>
  <widget class="TZREditTrackbar" name="editTrack">
   <property name="geometry"><rect><x>10</x><y>130</y><width>200</width><height>20</height></rect></property>
   <property name="Value"><number>400</number></property>
   <property name="MaxValue"><number>1000</number></property>
   <property name="MinValue"><number>-1</number></property>
   <property name="Caption"><string>Caption</string></property>
  </widget>
  <widget class="TZREditTrackbar" name="editTrackAuto">
   <property name="geometry"><rect><x>10</x><y>160</y><width>200</width><height>20</height></rect></property>
   <property name="Value"><number>-1</number></property>
   <property name="UseAutoValue"><bool>true</bool></property>
   <property name="MinValue"><number>-1</number></property>
  </widget>
 </widget>
 <resources/>
 <connections/>
</ui>
)";

QWidget* Child(QWidget* form, const char* name)
{
    QWidget* w = form->findChild<QWidget*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

TEST(KitFormDesigner, UiLoaderKeepsStoredValuesInAnyOrder)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(PluginDir());
    ASSERT_TRUE(loader.availableWidgets().contains("TZRSpinEdit")) << PluginDir().toStdString();
    QByteArray xml(ValueFirstForm);
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    struct Expect {
        const char* name;
        int value, min, max;
        QString text; // the edit's text once the form is built; empty: no edit
    } expected[] = {
        {"spin", 300, 0, 500, "300"},
        {"spinMinFirst", 250, 200, 500, "250"},
        {"track", 400, 0, 1000, ""},
        {"trackBelow", -20, -50, -10, ""},
        {"trackVertical", 700, 0, 1000, ""},
        {"editTrack", 400, -1, 1000, "400"},
        {"editTrackAuto", -1, -1, 255, "Auto"},
    };
    auto check = [&](bool built) {
        for (const Expect& x : expected) {
            QWidget* w = Child(form.get(), x.name);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->property("Value").toInt(), x.value) << x.name << (built ? " built" : " loaded");
            EXPECT_EQ(w->property("MinValue").toInt(), x.min) << x.name;
            EXPECT_EQ(w->property("MaxValue").toInt(), x.max) << x.name;
            if (built && !x.text.isEmpty()) {
                auto* edit = qobject_cast<QLineEdit*>(w);
                if (!edit)
                    edit = w->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr) << x.name;
                EXPECT_EQ(edit->text(), x.text) << x.name;
            }
        }
    };
    check(false); // right after the load
    form->show();
    QApplication::processEvents();
    check(true); // once the form is built and shown and the loading has settled
    EXPECT_EQ(Child(form.get(), "spinMinFirst")->property("Increment").toInt(), 5);
    EXPECT_EQ(Child(form.get(), "editTrack")->property("Caption").toString(), "Caption");
    // The geometry comes before Type: a vertical bar keeps its stored length.
    EXPECT_EQ(Child(form.get(), "trackVertical")->size(), QSize(18, 100));
    EXPECT_EQ(Child(form.get(), "track")->maximumHeight(), 18); // the fixed thickness holds again

    // After loading the controls follow their usual rules again.
    QWidget* spin = Child(form.get(), "spin");
    spin->setProperty("Value", 900);
    EXPECT_EQ(spin->property("Value").toInt(), 500);
    QWidget* track = Child(form.get(), "track");
    track->setProperty("MaxValue", 300);
    track->setProperty("MaxValue", 1000);
    EXPECT_EQ(track->property("Value").toInt(), 300);
}

// The same form as Designer saved it (limits before values, as its property order has them),
// compiled by uic: the generated code applies the properties in the file's order.
TEST(KitFormDesigner, UicFormKeepsStoredValues)
{
    QWidget form;
    Ui::Form ui;
    ui.setupUi(&form);
    form.show();
    QApplication::processEvents();
    struct Expect {
        QWidget* w;
        int value, min, max;
    } expected[] = {
        {ui.spin, 300, 0, 500},         {ui.spinMinFirst, 250, 200, 500},  {ui.track, 400, 0, 1000},
        {ui.trackBelow, -20, -50, -10}, {ui.trackVertical, 700, 0, 1000}, {ui.editTrack, 400, -1, 1000},
        {ui.editTrackAuto, -1, -1, 255},
    };
    for (const Expect& x : expected) {
        EXPECT_EQ(x.w->property("Value").toInt(), x.value) << x.w->objectName().toStdString();
        EXPECT_EQ(x.w->property("MinValue").toInt(), x.min) << x.w->objectName().toStdString();
        EXPECT_EQ(x.w->property("MaxValue").toInt(), x.max) << x.w->objectName().toStdString();
    }
    EXPECT_EQ(ui.spin->text(), "300");
    EXPECT_EQ(ui.spinMinFirst->text(), "250");
    EXPECT_EQ(ui.spinMinFirst->Increment(), 5);
    EXPECT_EQ(ui.editTrack->Edit()->text(), "400");
    EXPECT_EQ(ui.editTrack->GetCaption(), "Caption");
    EXPECT_EQ(ui.editTrackAuto->Edit()->text(), "Auto");
    EXPECT_EQ(ui.trackVertical->size(), QSize(18, 100)); // the geometry comes before Type
    EXPECT_EQ(ui.track->height(), 18);
}

TEST(KitFormDesigner, LimitsComeBeforeTheValueInDesignersOrder)
{
    for (const QMetaObject* mo :
         {&TZRSpinEdit::staticMetaObject, &TZRTrackBar::staticMetaObject, &TZREditTrackbar::staticMetaObject}) {
        const int value = mo->indexOfProperty("Value");
        ASSERT_GE(value, 0) << mo->className();
        EXPECT_LT(mo->indexOfProperty("MaxValue"), value) << mo->className();
        EXPECT_LT(mo->indexOfProperty("MinValue"), value) << mo->className();
    }
}

TEST(KitFormDesigner, SpinArrowsStayInsideTheEdit)
{
    QPluginLoader plugin(PIXLOR_DESIGNER_PLUGIN);
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(plugin.instance());
    ASSERT_NE(collection, nullptr);
    for (QDesignerCustomWidgetInterface* c : collection->customWidgets()) {
        if (c->name() != "TZRSpinEdit")
            continue;
        QWidget form;
        QWidget* e = c->createWidget(&form);
        e->setGeometry(10, 10, 90, 20); // placed and sized on the form as Designer does
        form.resize(200, 100);
        form.show();
        QApplication::processEvents();
        QWidget* button = nullptr;
        for (QWidget* child : e->findChildren<QWidget*>())
            if (QString(child->metaObject()->className()) == "TZRSpinButton")
                button = child;
        ASSERT_NE(button, nullptr);
        QStyleOptionFrame opt;
        opt.initFrom(e);
        const int fw = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        EXPECT_TRUE(e->rect().adjusted(fw, fw, -fw, -fw).contains(button->geometry()));
        // The same after Designer resizes it.
        e->resize(60, 30);
        QApplication::processEvents();
        EXPECT_TRUE(e->rect().adjusted(fw, fw, -fw, -fw).contains(button->geometry()));
        return;
    }
    FAIL() << "no TZRSpinEdit in the plugin";
}
#endif
