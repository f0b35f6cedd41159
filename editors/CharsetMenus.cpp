/*
 * Builds the Charset-menu parts and the left panel that both character windows share, and applies
 * the Multi toggle to the machine. The menu items only forward their index to the caller's
 * callbacks. The slot items' captions are set afterwards by ShowCharSlotCaptions, because they
 * depend on the VIC bank. SetCharsetMulticolour records the graphics mode before changing $D016 so
 * the sync can compare the old mode with the new one.
 */
#include "editors/CharsetMenus.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/CharOps.h"
#include "ui/MainViewPort.h"
#include "ui/MachineView.h"
#include "ui/PaintBox.h"
#include "ui/NamedPart.h"

namespace pixlor::ui {

void AddCharsetBankMenus(QMenu* charset, QObject* owner, QAction* (&vb)[4], QAction* (&cb)[8],
                         std::function<void(int)> onVicBank, std::function<void(int)> onSlot)
{
    QMenu* vic = charset->addMenu("&Select VIC bank");
    const char* const vbCaptions[4] = {"$0000 - $3FFF", "$4000 - $7FFF", "$8000 - $BFFF", "$C000 - $FFFF"};
    for (int i = 0; i < 4; ++i) {
        vb[i] = vic->addAction(vbCaptions[i]);
        // The object names run vb1-vb4 while the callback index stays 0-based.
        vb[i]->setObjectName(QString("vb%1").arg(i + 1));
        QObject::connect(vb[i], &QAction::triggered, owner, [onVicBank, i] { onVicBank(i); });
    }
    QMenu* slotMenu = charset->addMenu("&Select Charset bank");
    for (int i = 0; i < 8; ++i) {
        // The "bankN" text stays until ShowCharSlotCaptions sets the captions for the current
        // bank.
        cb[i] = slotMenu->addAction(QString("bank%1").arg(i + 1));
        cb[i]->setObjectName(QString("cb%1").arg(i + 1));
        QObject::connect(cb[i], &QAction::triggered, owner, [onSlot, i] { onSlot(i); });
    }
}

CharsetLeftPanel BuildCharsetLeftPanel(QWidget* parent)
{
    CharsetLeftPanel p;
    p.Panel = new QWidget(parent);
    // 49 pixels is the 43-pixel controls plus the 3-pixel margins on both sides.
    p.Panel->setFixedWidth(49);
    p.Column = new QVBoxLayout(p.Panel);
    p.Column->setContentsMargins(3, 3, 3, 3);
    p.Multi = ui::NamedPart<QToolButton>("Multi", p.Panel);
    p.Multi->setText("MCM");
    p.Multi->setToolTip("Multicolor mode");
    p.Multi->setCheckable(true);
    p.Multi->setFixedWidth(43);
    p.palcb = ui::NamedPart<TPaintBox>("palcb", p.Panel);
    p.palcb->setFixedSize(43, 191);
    p.Column->addWidget(p.Multi);
    p.Column->addWidget(p.palcb);
    return p;
}

void ShowCharSlotCaptions(const MachineState& m, QAction* const (&cb)[8])
{
    for (int i = 0; i < 8; ++i)
        cb[i]->setText(QString::fromStdString(CharSlotCaption(m.VicBank, i + 1)));
}

void SetCharsetMulticolour(MachineState& m, MainViewPort& mainView, bool on)
{
    // The mode is read before $D016 changes so the sync knows which mode it came from.
    const int before = GfxModeFromRegisters(m);
    if (on) {
        m.Reg(D016) |= 0x10;
        // Multicolour pens only take colours 0-7; 13, for example, becomes 5.
        m.CurrentColor &= 7;
    } else {
        m.Reg(D016) &= uint8_t(~0x10);
    }
    // Between the text modes the character set stays where it is.
    const int mode = SyncGfxModeFromRegisters(m, before);
    mainView.GfxModeSynced(mode); // refreshes every view
}

} // namespace pixlor::ui
