/*
 * Joins a TZRTrackBar, a caption QLabel and a TZREditWrap into one widget and keeps the edit's
 * text and the track bar's value in step. The track bar's OnChange rewrites the edit through
 * ShowValue, and the edit's textChanged writes the parsed number into the track bar. updating_
 * marks the text changes this class makes itself, so EditChange ignores them and the two never
 * feed each other. Both paths end by firing OnChange. Enabled changes are passed on to the
 * children, and Layout places them whenever the size or the caption changes.
 */
#include "controls/ZREditTrackbar.h"

#include <QEvent>
#include <algorithm>

#include "controls/KitNumbers.h"
#include "controls/KitRegistry.h"

using namespace pixlor::kit;

TZREditTrackbar::TZREditTrackbar(QWidget* owner) : QWidget(owner)
{
    resize(133, 20);
    track_ = new TZRTrackBar(this);
    track_->OnChange = [this](TZRTrackBar* s) { TrackBarChange(s); };
    // The track bar follows the compound's enabled state from the start; changeEvent keeps it in
    // step afterwards.
    track_->_SetIsEnabled(isEnabled());
    label_ = new QLabel(this);
    label_->setFont(font());
    // The caption keeps its look when the compound is disabled.
    QPalette pal = label_->palette();
    // For both text roles, the disabled colour is copied from the active one.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    label_->setPalette(pal);
    edit_ = new TZREditWrap(this);
    edit_->setText(QString::number(track_->Value()));
    QFont f("Arial");
    f.setPixelSize(9);
    edit_->setFont(f);
    edit_->setMaxLength(11); // "-2147483648"
    // textChanged reads every keystroke; editingFinished (Return or the focus leaving) settles a
    // lone sign.
    connect(edit_, &QLineEdit::textChanged, this, [this] { EditChange(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { SettleEdit(); });
    edit_->setEnabled(isEnabled());
    Layout();
}

TZREditTrackbar::~TZREditTrackbar()
{
    // OnChange is cleared and the edit disconnected before the children are deleted, so deleting
    // them calls none of this class's handlers.
    track_->OnChange = nullptr;
    disconnect(edit_, nullptr, this, nullptr);
    delete track_;
    delete label_;
    delete edit_;
}

void TZREditTrackbar::resizeEvent(QResizeEvent*) { Layout(); }

// Edit at the left, track bar from TrackBarPos; a caption sits at the left of both, which move
// right by its width and a gap of 3.
void TZREditTrackbar::Layout()
{
    // EditWrapRect's right and bottom are inclusive, so +1 gives 30 x 18.
    const int editW = EditWrapRect.right() + 1, editH = EditWrapRect.bottom() + 1;
    int x = 0;
    // Without a caption the label takes no room. With one it is as wide as its text and as tall as
    // the edit, and it shifts the edit and the track bar right by w + 3.
    if (label_->text().isEmpty()) {
        label_->setGeometry(0, 0, 0, 0);
    } else {
        const int w = label_->sizeHint().width();
        label_->setGeometry(0, 0, w, editH);
        x = w + 3;
    }
    label_->setVisible(!label_->text().isEmpty());
    edit_->setGeometry(x, 0, editW, editH);
    // The track bar takes the width that is left, never less than 0, and the height below
    // TrackBarPos.y.
    track_->setGeometry(x + TrackBarPos.x(), TrackBarPos.y(), std::max(0, width() - x - TrackBarPos.x()),
                        height() - TrackBarPos.y());
}

void TZREditTrackbar::SetCaption(const QString& v)
{
    label_->setText(v);
    Layout();
}

void TZREditTrackbar::SetEnabled(bool v) { setEnabled(v); }

void TZREditTrackbar::Loaded()
{
    // Once loading ends, the edit is rewritten from the value the track bar settled on.
    track_->Loaded();
    ShowValue();
}

void TZREditTrackbar::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        track_->_SetIsEnabled(isEnabled());
        edit_->setEnabled(isEnabled());
    }
    QWidget::changeEvent(e);
}

void TZREditTrackbar::Invalidate()
{
    update();
    edit_->update();
    track_->update();
    label_->update();
}

void TZREditTrackbar::ShowValue()
{
    // updating_ is set while writing, so the textChanged this causes is ignored by EditChange. The
    // earlier flag is restored, so an outer caller's setting survives. For example, with
    // UseAutoValue, AutoValue -1 and value -1 the edit shows AutoValueText; with value 0 it shows
    // "0".
    const bool was = updating_;
    updating_ = true;
    const int v = track_->Value();
    edit_->setText(useAutoValue_ && v == autoValue_ ? autoValueText_ : QString::number(v));
    updating_ = was;
}

void TZREditTrackbar::TrackBarChange(TZRTrackBar*)
{
    // The guard restores updating_ on every exit. updating_ stays set while OnChange runs, so text
    // changes the handler makes in the edit are not read back.
    struct Reset {
        bool& flag;
        bool was;
        ~Reset() { flag = was; }
    } reset{updating_, updating_};
    ShowValue();
    updating_ = true;
    if (OnChange)
        OnChange(this);
}

// A sign alone is a number still being typed: it waits for a digit, for Return or for the focus
// to leave.
static bool InProgress(const QString& t) { return t == "-"; }

void TZREditTrackbar::SettleEdit()
{
    // Only a lone "-" is settled: it becomes 0, the edit shows the result and OnChange fires.
    if (updating_ || !InProgress(edit_->text()))
        return;
    SetValue(0);
    ShowValue();
    if (OnChange)
        OnChange(this);
}

void TZREditTrackbar::EditChange()
{
    // A lone "-" waits. Any other text is parsed, and text that does not parse sets 0.
    if (updating_ || InProgress(edit_->text()))
        return;
    const std::optional<int> parsed = ParseIntSaturating(edit_->text().toStdU16String());
    SetValue(parsed.value_or(0));
    // With UseAutoValue, typing the number equal to AutoValue turns the edit's text into
    // AutoValueText.
    if (useAutoValue_ && track_->Value() == autoValue_)
        ShowValue();
    if (OnChange)
        OnChange(this);
}

// The three auto-value setters bring the display in line with the rule; the value stays.
void TZREditTrackbar::SetAutoValue(int v)
{
    if (v == autoValue_)
        return;
    autoValue_ = v;
    ShowValue();
}

void TZREditTrackbar::SetUseAutoValue(bool v)
{
    if (v == useAutoValue_)
        return;
    useAutoValue_ = v;
    ShowValue();
}

void TZREditTrackbar::SetAutoValueText(const QString& v)
{
    if (v == autoValueText_)
        return;
    autoValueText_ = v;
    ShowValue();
}

// Registers the compound under the Brumvik page, with its header and a factory that builds it on
// the given parent.
void Tzredittrackbar::Register()
{
    RegisterComponents("Brumvik", {{}, "TZREditTrackbar", "controls/ZREditTrackbar.h",
                                   [](QWidget* parent) { return new TZREditTrackbar(parent); }});
}
