/*
 * Fits a window's frame, axis by axis, into the available area of a screen, and does so again as
 * the frame's size becomes known. PlaceOnScreen attaches a ScreenPlace to the window, which places
 * it at once and then filters its events. The margins kept by the last Apply tell it whether a
 * later move or resize came with a new frame.
 */
#include "ui/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qor {

namespace {

int PlaceOnAxis(int start, int length, int availableStart, int availableLength) {
    // Also keeps the upper bound below from falling under the lower one, which std::clamp forbids.
    // With 1280 available from 0, a length of 500 starting at 1000 goes to 780.
    if (length >= availableLength) return availableStart;
    return std::clamp(start, availableStart, availableStart + availableLength - length);
}

QMargins FrameMargins(const QWidget *window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Places the window again when it is first shown and once more when the
// desktop has framed it; after that the window is the user's to move.
class ScreenPlace : public QObject {
  public:
    ScreenPlace(QWidget *window, QPoint place) : QObject(window), window_(window), place_(place) {
        window_->installEventFilter(this);
        Apply();
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The move() in Apply can send a Move event here before it returns; applying_ keeps that
        // from starting another placement.
        if (watched != window_ || applying_) return QObject::eventFilter(watched, event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && !shown_) {
            shown_ = true;
            Apply();
        } else if (shown_ && (type == QEvent::Move || type == QEvent::Resize) &&
                   FrameMargins(window_) != margins_) {
            Apply();
            window_->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Apply() {
        applying_ = true;
        margins_ = FrameMargins(window_);
        const QRect frame(place_, window_->frameGeometry().size());
        // The frame's centre may lie on no screen, so its corner is tried next, then the window's
        // current screen.
        QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (screen == nullptr) screen = QGuiApplication::screenAt(place_);
        if (screen == nullptr) screen = window_->screen();
        const QPoint corner =
            screen != nullptr ? PlaceInside(frame, screen->availableGeometry()) : place_;
        if (window_->frameGeometry().topLeft() != corner) window_->move(corner);
        applying_ = false;
    }

    QWidget *window_;
    QPoint place_;
    QMargins margins_;
    bool applying_ = false;
    bool shown_ = false;
};

}  // namespace

QPoint PlaceInside(const QRect &frame, const QRect &available) {
    return {PlaceOnAxis(frame.left(), frame.width(), available.left(), available.width()),
            PlaceOnAxis(frame.top(), frame.height(), available.top(), available.height())};
}

void PlaceOnScreen(QWidget *window, QPoint place) {
    // The window is its parent and deletes it.
    new ScreenPlace(window, place);
}

}  // namespace qor
