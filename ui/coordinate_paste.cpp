#include "ui/coordinate_paste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "places/coordinate_pair.h"

void CoordinatePaste::AddPair(QLineEdit *x, QLineEdit *y) {
    pairs_.emplace_back(x, y);
    x->installEventFilter(this);
    y->installEventFilter(this);
}

bool CoordinatePaste::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit == nullptr || edit->isReadOnly()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        return PastePair(edit);  // any other text: the field's own paste
    }
    if (event->type() == QEvent::ContextMenu) {
        ShowContextMenu(edit, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CoordinatePaste::PastePair(QLineEdit *edit) {
    const std::optional<qor::CoordinatePair> pair =
        qor::ParseCoordinatePair(QGuiApplication::clipboard()->text().toStdString());
    if (!pair) return false;
    for (const auto &[x, y] : pairs_) {
        if (edit != x && edit != y) continue;
        // As if typed over the whole field: undo and the field's checks apply.
        x->selectAll();
        x->insert(QString::fromStdString(pair->x));
        y->selectAll();
        y->insert(QString::fromStdString(pair->y));
        return true;
    }
    return false;
}

// The field's own menu, with its paste entry going the same way as the shortcut.
void CoordinatePaste::ShowContextMenu(QLineEdit *edit, QPoint globalPosition) {
    QMenu *menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        // The entry's text is its name, a tab and the shortcut.
        if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        disconnect(action, &QAction::triggered, edit, nullptr);
        connect(action, &QAction::triggered, edit, [this, edit] {
            if (!PastePair(edit)) edit->paste();
        });
    }
    menu->popup(globalPosition);
}
