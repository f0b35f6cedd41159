/*
 * Builds the about box as three fixed-size columns split by grey rules: name, logo, link and Close
 * on the left, a stick-figure sign in the middle, credits and version on the right. Two small
 * widgets paint their pictures with QPainter in paintEvent, so no image files are needed. A
 * clickable label passes its click to the dialog, which hands the address to the seam's URL opener
 * while a wait cursor is shown.
 */
#include "main/AboutDia.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/Seam.h"

using namespace pixlor;

// Our own page. A reserved example domain until the project has a site of its own, so the link
// can never lead to somebody else's page.
const char* const TAboutDlg::WebAddress = "https://pixlor.example.org/";

namespace {

// A label that reports a left click.
class TLinkLabel : public QLabel {
public:
    // The callback is moved in and kept by the label. An empty one is allowed, because the release
    // handler tests it before calling.
    TLinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setStyleSheet("color: blue;");
    }

protected:
    // Fires on release, not on press, and only when the left button is let go inside the label.
    // Pressing and then dragging off the text cancels the click, as with a push button.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_)
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

// The logo: a chunky "P" of C64-sized pixels with a colour bar under it, drawn by hand.
class TLogo : public QWidget {
public:
    explicit TLogo(QWidget* parent) : QWidget(parent)
    {
        setObjectName("Logo");
        // The size is fixed because every coordinate in paintEvent assumes a 121 by 106 area.
        setFixedSize(121, 106);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x35, 0x28, 0x79)); // the C64's blue
        static const char* const glyph[] = {
            "XXXXXX.", "XX...XX", "XX...XX", "XXXXXX.", "XX.....", "XX.....", "XX.....",
        };
        // Seven cells of 9 px make the letter 63 px wide. Starting at x 29 centres it in the 121
        // px widget (29 + 31.5 = 60.5).
        const int cell = 9, x0 = 29, y0 = 8;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (glyph[row][col] == 'X') {
                    // The dark copy, offset by 3 px, goes down first and the face is painted over
                    // it. Only a drop shadow to the lower right stays visible.
                    p.fillRect(x0 + col * cell + 3, y0 + row * cell + 3, cell, cell, QColor(0x10, 0x10, 0x30));
                    p.fillRect(x0 + col * cell, y0 + row * cell, cell, cell, QColor(0x6C, 0x5E, 0xB5));
                }
        // A row of the sixteen-colour palette's bright half under the letter.
        const QColor bar[] = {QColor(0x9A, 0x67, 0x59), QColor(0xB8, 0xC7, 0x6F), QColor(0x9A, 0xD2, 0x84),
                              QColor(0x70, 0xA4, 0xB2), QColor(0x6C, 0x5E, 0xB5), QColor(0xFF, 0xFF, 0xFF)};
        // 101 / 6 truncates to 16, so the six bars cover 96 px, from x 10 to 106.
        const int w = 101 / int(std::size(bar));
        for (int i = 0; i < int(std::size(bar)); ++i)
            p.fillRect(10 + i * w, 84, w, 12, bar[i]);
    }
};

// A stick figure holding out its hand at a height, with a red arrow beside it for that height.
class TStickFigure : public QWidget {
public:
    explicit TStickFigure(QWidget* parent) : QWidget(parent)
    {
        setObjectName("StickFigure");
        setFixedSize(167, 213);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        // ground is the baseline for the feet, the floor line and the lower arrow tip. handY is
        // the height shared by the arm, the dashed mark and the upper tip, so changing one value
        // keeps them aligned.
        const int ground = 205, handY = 120;
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, ground, 159, ground);
        // Head, body, legs.
        p.drawEllipse(QPoint(48, 38), 17, 17);
        p.drawLine(48, 55, 48, 140);
        p.drawLine(48, 140, 28, ground);
        p.drawLine(48, 140, 68, ground);
        // One arm hangs, the other is held out flat at the height of the sign.
        p.drawLine(48, 75, 26, 120);
        p.drawLine(48, 75, 80, handY + 2);
        p.drawLine(80, handY + 2, 118, handY);
        p.drawLine(118, handY, 118, handY - 6); // the flat hand's fingers up
        // A smile.
        p.setPen(QPen(Qt::black, 2));
        // Angles are in sixteenths of a degree. Starting at 200° and sweeping 140° draws the lower
        // part of the ellipse, a curve that opens upward.
        p.drawArc(QRect(39, 32, 18, 14), 200 * 16, 140 * 16);
        p.drawPoint(42, 33);
        p.drawPoint(54, 33);
        // The red arrow from the ground up to the hand.
        const QColor red(0xD0, 0x10, 0x10);
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        const int ax = 140;
        // The shaft stops 8 px short of both tips, so its round caps stay hidden inside the 12 px
        // arrowheads drawn next.
        p.drawLine(ax, handY + 8, ax, ground - 8);
        p.setPen(QPen(red, 1));
        p.setBrush(red);
        QPainterPath up, down;
        up.moveTo(ax, handY);
        up.lineTo(ax - 7, handY + 12);
        up.lineTo(ax + 7, handY + 12);
        up.closeSubpath();
        down.moveTo(ax, ground);
        down.lineTo(ax - 7, ground - 12);
        down.lineTo(ax + 7, ground - 12);
        down.closeSubpath();
        p.drawPath(up);
        p.drawPath(down);
        p.setPen(QPen(red, 2, Qt::DashLine));
        // The dashed line runs from the fingertips at x 118 across the arrow to x 152, tying the
        // hand's height to the arrow.
        p.drawLine(122, handY, ax + 12, handY);
    }
};

// Makes a label parented to the dialog. A pixelSize of 0 keeps the default size. Giving a family
// always makes the text bold, with Arial and a generic sans serif as fallbacks when that family is
// missing.
QLabel* Text(const QString& text, QWidget* parent, int pixelSize = 0, bool bold = false, const char* family = nullptr)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    if (family)
        f.setFamilies({family, "Arial", "Sans Serif"});
    if (pixelSize)
        f.setPixelSize(pixelSize);
    f.setBold(bold || family);
    l->setFont(f);
    return l;
}

// A plain vertical rule, drawn grey through the style sheet, that separates two columns.
QFrame* Divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet("color: #808080;");
    return line;
}

} // namespace

TAboutDlg::TAboutDlg(MachineState& m, QWidget* parent) : ui::TModalDialog(m, ui::WindowId::AboutDlg, parent)
{
    setObjectName("AboutDlg");
    // The fixed-size hint, together with SetFixedSize on the top layout below, keeps the box at
    // exactly the size its contents ask for. The white palette only shows because
    // autoFillBackground is on.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto* columns = new QHBoxLayout(this);
    columns->setSizeConstraint(QLayout::SetFixedSize);

    auto* left = new QVBoxLayout;
    left->addWidget(Text("Yet another ****** C64 editor...", this));
    left->addWidget(Text("Created by...", this));
    left->addWidget(new TLogo(this), 0, Qt::AlignHCenter);
    // The lambda captures this. The label is a child of the dialog, so it is destroyed before the
    // object its callback calls into.
    Label14 = new TLinkLabel(WebAddress, this, [this] { Label14Click(); });
    Label14->setObjectName("Label14");
    left->addWidget(Label14, 0, Qt::AlignHCenter);
    // The stretch pushes the Close button to the bottom of the left column, however tall the other
    // columns are.
    left->addStretch(1);
    Button1 = new QPushButton("Close", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true); // Escape closes too (QDialog's reject)
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    left->addWidget(Button1, 0, Qt::AlignHCenter);
    columns->addLayout(left);
    columns->addWidget(Divider(this));

    auto* middle = new QVBoxLayout;
    middle->addWidget(Text("STOP !", this, 16, true, "Arial Black"), 0, Qt::AlignHCenter);
    middle->addWidget(new TStickFigure(this), 0, Qt::AlignHCenter);
    middle->addWidget(Text("You have to be at least this", this), 0, Qt::AlignHCenter);
    middle->addWidget(Text("high to use this editor!", this), 0, Qt::AlignHCenter);
    middle->addStretch(1);
    columns->addLayout(middle);
    columns->addWidget(Divider(this));

    auto* right = new QVBoxLayout;
    right->addWidget(Text("Creditz:", this, 30, true, "Arial Black"));
    right->addSpacing(6);
    right->addWidget(Text("Code:", this, 0, true));
    for (const char* name : {"The Pixlor team", "Pixlor contributors", "Everyone who sent a fix"})
        right->addWidget(Text(name, this));
    right->addSpacing(6);
    right->addWidget(Text("Icons and stuff:", this, 0, true));
    for (const char* name : {"The Pixlor team", "Pixlor contributors"})
        right->addWidget(Text(name, this));
    right->addStretch(1);
    VersionLabel = Text("Version: 2.0.0 (2012-09-42)", this);
    VersionLabel->setObjectName("VersionLabel");
    right->addWidget(VersionLabel);
    columns->addLayout(right);
}

void TAboutDlg::Label14Click()
{
    // The override cursor is pushed before the call that opens the page and popped right after.
    // Each setOverrideCursor needs a matching restore, or the wait cursor would stay on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenUrl(QString::fromLatin1(WebAddress));
    QApplication::restoreOverrideCursor();
}

// Opens the page only through ui::seam(), never directly. Label14Click adds nothing but the cursor
// around it.
void TAboutDlg::OpenUrl(const QString& url) { ui::seam().OpenUrl(url); }
