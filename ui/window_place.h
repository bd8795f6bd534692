#pragma once
// The window where it is meant to be, as far as it fits on its screen.

#include <QPoint>
#include <QRect>

class QWidget;

namespace qor {

// The top-left corner for a window whose frame (title bar and borders
// included) would lie at frame: frame's own corner when it lies inside
// available, else moved the least needed to lie inside it; a frame wider or
// taller than available goes to available's left or top edge.
QPoint PlaceInside(const QRect &frame, const QRect &available);

// Puts window at place (its frame's top-left corner), or as near as it fits
// on the available area of the screen at that place: now, when it is shown,
// and once more when the desktop has given it its frame.
void PlaceOnScreen(QWidget *window, QPoint place);

}  // namespace qor
