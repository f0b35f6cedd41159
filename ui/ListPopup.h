// Combo boxes whose list opens as a scrolling list of maxVisibleItems() rows: the application's
// style opens a menu of every row instead, which for a long list covers the screen.
#pragma once

class QComboBox;

namespace pixlor::ui {

// The box draws in the application's look; only its list opens as a scrolling list.
void UseListPopup(QComboBox* box);

} // namespace pixlor::ui
