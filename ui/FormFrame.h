// Windows whose design size is their outer size (frame and title bar included) start with the
// client area that leaves inside: the design frame is 8 pixels on each side and a 22-pixel title
// bar. A loaded layout gives the outer size the window manager's own frame leaves.
#pragma once

#include <QSize>
#include <QWidget>

namespace pixlor::ui {

constexpr int FormFrameWidth = 16, FormFrameHeight = 38;

constexpr QSize ClientOfOuterSize(int width, int height) { return {width - FormFrameWidth, height - FormFrameHeight}; }

inline void ResizeToOuterSize(QWidget* w, int width, int height) { w->resize(ClientOfOuterSize(width, height)); }

} // namespace pixlor::ui
