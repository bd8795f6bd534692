// The helper that tells the user's choices in lists and choosers, on plain
// widgets: what counts as a choice, what does not, and that each counts once.

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "ui/tests/window_test.h"
#include "ui/user_choice.h"

// Sends real mouse and key events to a list and a chooser that share one model, and counts the
// chosen signals of the UserChoice watching both. The window and its widgets are built anew for
// every test, so no selection carries over. Most tests first bring the widgets into a starting
// state and only then attach the spy, so that just the action in question is counted.
class TestUserChoice : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    // Owned by window_ as their Qt parent; between cleanup and the next init these pointers are
    // stale.
    QStringListModel *model_ = nullptr;
    QListView *list_ = nullptr;
    QComboBox *chooser_ = nullptr;
    UserChoice *choice_ = nullptr;

    // In the coordinates of the viewport, which is why clicks go to the viewport and not to the
    // list itself.
    QPoint RowCentre(int row) { return list_->visualRect(model_->index(row, 0)).center(); }
    void ClickRow(int row) {
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, RowCentre(row));
    }
    // Gives -1 when nothing is selected; with single selection the first row is the only one.
    int Selected() {
        const QModelIndexList rows = list_->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

  private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        model_ = new QStringListModel({"512:388", "498:402", "7:8"}, window_.get());
        list_ = new QListView(window_.get());
        list_->setModel(model_);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        // The rows of a string list model are editable, and a double click would by default open
        // an editor in the row.
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Leaves empty space below the three rows, which the press below the entries needs.
        list_->setMinimumHeight(200);
        chooser_ = new QComboBox(window_.get());
        chooser_->setModel(model_);
        auto *layout = new QVBoxLayout(window_.get());
        layout->addWidget(list_);
        layout->addWidget(chooser_);
        choice_ = new UserChoice(window_.get());
        // Watching starts after setModel, which gives the list a new selection model.
        choice_->Watch(list_);
        choice_->Watch(chooser_);
        window_->show();
        // Only a window laid out and shown has the row positions that the clicks aim at.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void clickThatSelectsCountsOnce() {
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        ClickRow(1);
        QCOMPARE(Selected(), 1);
        // The click both hits an entry and changes the selection, yet must be reported once.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<QWidget *>(), list_);
    }

    void clickOnTheSelectedEntryCountsAgain() {
        ClickRow(1);
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        // The selection does not change here, so a selection signal alone would miss both clicks.
        ClickRow(1);
        ClickRow(1);
        QCOMPARE(chosen.count(), 2);
    }

    void keyboardSelectionCounts() {
        ClickRow(0);
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        QTest::keyClick(list_, Qt::Key_Down);
        QCOMPARE(Selected(), 1);
        QCOMPARE(chosen.count(), 1);
    }

    void pressBelowTheEntriesKeepsTheSelection() {
        ClickRow(2);
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        const QPoint below(RowCentre(2).x(), list_->viewport()->height() - 2);
        // Makes sure that the point hits no row; otherwise the click would select one and test
        // something else.
        QVERIFY(!list_->indexAt(below).isValid());
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(Selected(), 2);
        QCOMPARE(chosen.count(), 0);
    }

    void programChangesDoNotCount() {
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        {
            // Lasts until the end of the block. Setting the list's current index moves its
            // selection as a key would, so the change must be marked as the program's.
            const UserChoice::ProgramChange change(*choice_);
            list_->setCurrentIndex(model_->index(2, 0));
            chooser_->setCurrentIndex(1);
        }
        // The change itself takes effect; it is just not reported.
        QCOMPARE(Selected(), 2);
        chooser_->setCurrentIndex(2);  // outside a program change, still no activation
        QCOMPARE(chosen.count(), 0);
        // A clear selection is no choice either.
        list_->selectionModel()->clear();
        QCOMPARE(chosen.count(), 0);
    }

    void backspaceCountsAsChoosingAgain() {
        ClickRow(0);
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        QTest::keyClick(list_, Qt::Key_Backspace);
        QTest::keyClick(chooser_, Qt::Key_Backspace);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(0).at(0).value<QWidget *>(), list_);
        QCOMPARE(chosen.at(1).at(0).value<QWidget *>(), chooser_);
        // Backspace reports the entry again but leaves it selected.
        QCOMPARE(Selected(), 0);
    }

    void chooserKeysCount() {
        // Starts at the first row, so that Down has a row to move to, and before the spy, so that
        // only the key is counted.
        chooser_->setCurrentIndex(0);
        QSignalSpy chosen(choice_, &UserChoice::chosen);
        chooser_->setFocus();
        QTest::keyClick(chooser_, Qt::Key_Down);
        QCOMPARE(chooser_->currentIndex(), 1);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<QWidget *>(), chooser_);
    }
};

int main(int argc, char *argv[]) {
    // Comes before the application object, which picks its platform when it is constructed.
    qor::test::UseFixedPlatformAndLocale();
    QApplication application(argc, argv);
    TestUserChoice test;
    // The result is the number of failed tests, so the process ends with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_user_choice.moc"
