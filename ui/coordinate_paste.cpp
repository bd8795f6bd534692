#include "ui/coordinate_paste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <functional>

#include "places/coordinate_pair.h"

namespace {

// Ends the field's current undo step, so that what is typed next is a step of
// its own, as after the field's own paste: the field closes a step whenever
// its cursor moves. The cursor ends at the end of the text.
void CloseUndoStep(QLineEdit *field) {
    field->setCursorPosition(0);
    field->end(false);
}

}  // namespace

void CoordinatePaste::AddPair(QLineEdit *x, QLineEdit *y) {
    pairs_.emplace_back(x, y);
    x->installEventFilter(this);
    y->installEventFilter(this);
}

bool CoordinatePaste::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit == nullptr || edit->isReadOnly()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Any other text, and any other undo: the field's own.
        if (key->matches(QKeySequence::Paste)) return PastePair(edit);
        if (key->matches(QKeySequence::Undo)) return UndoPair(edit, false);
        if (key->matches(QKeySequence::Redo)) return UndoPair(edit, true);
    }
    if (event->type() == QEvent::ContextMenu) {
        ShowContextMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CoordinatePaste::PastePair(QLineEdit *edit) {
    const std::optional<qor::CoordinatePair> pair =
        qor::PastedCoordinatePair(QGuiApplication::clipboard()->text().toStdString());
    if (!pair) return false;
    for (const auto &[x, y] : pairs_) {
        if (edit != x && edit != y) continue;
        // As if typed over the whole field: undo and the field's checks apply.
        for (const auto &[field, number] : {std::pair{x, &pair->x}, std::pair{y, &pair->y}}) {
            field->selectAll();
            field->insert(QString::fromStdString(*number));
            CloseUndoStep(field);
        }
        last_ = {x, y, x->text(), y->text(), false};
        return true;
    }
    return false;
}

bool CoordinatePaste::UndoPair(QLineEdit *edit, bool redo) {
    LastPaste &last = last_;
    if (edit != last.x && edit != last.y) return false;
    if (last.undone != redo || last.x->text() != last.xText || last.y->text() != last.yText) {
        return false;
    }
    if (redo ? !(last.x->isRedoAvailable() && last.y->isRedoAvailable())
             : !(last.x->isUndoAvailable() && last.y->isUndoAvailable())) {
        return false;
    }
    for (QLineEdit *field : {last.x, last.y}) {
        redo ? field->redo() : field->undo();
        CloseUndoStep(field);
    }
    last = {last.x, last.y, last.x->text(), last.y->text(), !redo};
    return true;
}

void CoordinatePaste::AddMenuAction(QLineEdit *edit, QAction *action) {
    menuActions_.emplace_back(edit, action);
}

// The field's own menu, with its paste, undo and redo entries going the same
// way as the shortcuts.
void CoordinatePaste::ShowContextMenu(QLineEdit *edit, QPoint globalPosition) {
    QMenu *menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entry = [](const char *text) {
        return QCoreApplication::translate("QLineEdit", text);
    };
    const QString pasteText = entry("&Paste");
    const QString undoText = entry("&Undo");
    const QString redoText = entry("&Redo");
    for (QAction *action : menu->actions()) {
        // The entry's text is its name, a tab and the shortcut.
        const QString name = action->text().section(QLatin1Char('\t'), 0, 0);
        std::function<void()> run;
        if (name == pasteText) {
            action->setObjectName(QStringLiteral("edit-paste"));
            run = [this, edit] {
                if (!PastePair(edit)) edit->paste();
            };
        } else if (name == undoText) {
            action->setObjectName(QStringLiteral("edit-undo"));
            run = [this, edit] {
                if (!UndoPair(edit, false)) edit->undo();
            };
        } else if (name == redoText) {
            action->setObjectName(QStringLiteral("edit-redo"));
            run = [this, edit] {
                if (!UndoPair(edit, true)) edit->redo();
            };
        } else {
            continue;
        }
        disconnect(action, &QAction::triggered, edit, nullptr);
        connect(action, &QAction::triggered, edit, run);
    }
    bool separated = false;
    for (const auto &[field, action] : menuActions_) {
        if (field != edit) continue;
        if (!separated) menu->addSeparator();
        separated = true;
        menu->addAction(action);
    }
    menu->popup(globalPosition);
}
