/*
 * Turns signals and key presses of the watched controls into the one signal chosen. In a list, a
 * mouse press clears selectedByPress_, a selection it causes sets the flag and emits, and the
 * click that follows emits only if the flag is still clear.
 */
#include "ui/user_choice.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>

// Call this once the list has its model: setModel() installs a new selection model, and this
// connection would stay with the old one.
void UserChoice::Watch(QListView *list) {
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, list] { SelectionChanged(list); });
    connect(list, &QAbstractItemView::clicked, this, [this, list] {
        if (!selectedByPress_) emit chosen(list);
        selectedByPress_ = false;
    });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

void UserChoice::Watch(QComboBox *chooser) {
    // Selections the program makes do not emit activated.
    connect(chooser, &QComboBox::activated, this, [this, chooser](int) { emit chosen(chooser); });
    chooser->installEventFilter(this);
}

void UserChoice::SelectionChanged(QListView *list) {
    if (programChange_ > 0 || list->selectionModel()->selectedRows().isEmpty()) return;
    selectedByPress_ = true;
    emit chosen(list);
}

bool UserChoice::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (qobject_cast<QListView *>(watched) != nullptr ||
            qobject_cast<QComboBox *>(watched) != nullptr) {
            emit chosen(static_cast<QWidget *>(watched));
            // Returning true consumes the key, so the control itself does not act on it.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (auto *list = qobject_cast<QListView *>(watched->parent());
            list != nullptr && watched == list->viewport()) {
            // The filter runs before the list handles the press, so a flag left over from a
            // keyboard selection cannot swallow this click.
            selectedByPress_ = false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!list->indexAt(mouse->position().toPoint()).isValid()) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
