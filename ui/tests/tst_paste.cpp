// Typing and pasting into the main window's edit fields: the Windows-1252
// characters they keep, texts of any length, and coordinate pairs pasted into
// the x or the y field.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QtTest>

#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {}  // namespace

// Runs each edit field check in a real main window: a test fills fields or a settings text, sends
// text, key events or menu actions to a line edit, then compares what the fields hold. Qt Test
// calls the private slots itself and runs a slot once for each row of the slot with the same name
// plus "_data". Tests begin with Start() and reach widgets by object name through the base class.
// The pair tests also go through the application's clipboard, so each sets it before it pastes.
class TestPaste : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // ---- Edit fields --------------------------------------------------------

    void editFieldsKeepWindows1252Only_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // clang-format off
        QTest::newRow("umlauts and euro") << "Süd€ß"                                                  << "Süd€ß";
        QTest::newRow("outside the set")  << "ałb"                                                    << "ab";
        // The emoji is one character but two UTF-16 units, and both must go; half a pair left
        // behind would fail the comparison.
        QTest::newRow("surrogate pair")   << QString::fromUtf8("x\xF0\x9F\x98\x80y")                   << "xy";
        QTest::newRow("line breaks")      << "a\r\nb\nc"                                              << "abc";
        QTest::newRow("only outside")     << "łŁ"                                                     << "";
        // The null is added as a QChar because a plain string literal would end at it when
        // converted, and the row would test only "a".
        QTest::newRow("null character")   << QStringLiteral("a") + QChar(0) + QStringLiteral("b")     << "ab";
        // clang-format on
    }
    void editFieldsKeepWindows1252Only() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Start();
        QLineEdit *edit = E("Edit16");
        edit->clear();
        edit->insert(typed);  // the path of typing and pasting
        QCOMPARE(edit->text(), kept);
        // The cursor counts kept characters, not typed ones: "a\r\nb\nc" has 6 units, keeps 3 and
        // leaves the cursor at 3.
        QCOMPARE(edit->cursorPosition(), kept.size());
        // Typing starts in front of the inserted text, so the cursor must advance by kept
        // characters only. With "ałb" over "ab" the field goes "aab", stays so for ł, then becomes
        // "abab".
        edit->setCursorPosition(0);
        // Typed character by character (a pair of surrogates as one key).
        for (qsizetype i = 0; i < typed.size();) {
            // For "x", emoji, "y" the steps are 1, 2 and 1 units, so the field never gets half a
            // surrogate pair as a key.
            const qsizetype length = typed.at(i).isHighSurrogate() ? 2 : 1;
            // The key code says nothing here; the field has to go by the text the event carries.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed.mid(i, length));
            QCoreApplication::sendEvent(edit, &key);
            i += length;
        }
        QCOMPARE(edit->text(), kept + kept);
    }

    // No length limit: long texts from the file and long pastes are kept whole,
    // through the choosers, the editor and "ändern".
    void editFieldsKeepLongTexts() {
        // Both lengths lie above 32767, the default maximum length of a QLineEdit, so a field left
        // at that default would cut them.
        const QByteArray x(40000, '7');
        const QByteArray name(50000, 'n');
        const QByteArray entry = x + ":2:" + name + ":0:0:0";
        Start("[Burgen]\r\n01=" + entry + "\r\n\r\n[Recent]\r\n01=" + x + ":5\r\n");
        QCOMPARE(Text("Edit1"), QString::fromLatin1(x));
        QCOMPARE(Text("Edit3"), QString::fromLatin1(x));
        ClickRow("ListBox1", 0);
        QCOMPARE(Text("Edit16"), QString::fromLatin1(name));
        // Nothing was edited after the row was chosen, so the button must write back the same
        // entry, including its trailing ":0:0:0".
        Click("Button5");
        QCOMPARE(ListRows("ListBox1"), QStringList{QString::fromLatin1(entry)});
        QLineEdit *edit = E("Edit4");
        edit->clear();
        edit->insert(QString(70000, u'9'));  // the path of pasting
        QCOMPARE(edit->text().size(), 70000);
    }

    // ---- Coordinate pairs pasted --------------------------------------------

    // Through the real shortcuts, into the x or the y field of each pair.
    void pastedCoordinatePairFillsBothFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("clipboard");
        // The shortcuts are spelled out because QKeySequence::Paste would send only the platform's
        // first binding, and both have to work.
        const QKeySequence ctrlV(Qt::CTRL | Qt::Key_V);
        const QKeySequence shiftInsert(Qt::SHIFT | Qt::Key_Insert);
        // clang-format off
        QTest::newRow("start x, Ctrl+V")               << "Edit1"  << "Edit1"  << "Edit2"  << ctrlV       << "512|390";
        // The field pasted into is Edit2, yet 512 still belongs in Edit1: the order within the
        // pair decides, not the focused field.
        QTest::newRow("start y, Shift+Insert")         << "Edit2"  << "Edit1"  << "Edit2"  << shiftInsert << " (512:390) ";
        QTest::newRow("target x, Shift+Insert")        << "Edit3"  << "Edit3"  << "Edit4"  << shiftInsert << "512;390";
        QTest::newRow("target y, Ctrl+V")              << "Edit4"  << "Edit3"  << "Edit4"  << ctrlV       << "[512 | 390]\n";
        QTest::newRow("castle editor x, Ctrl+V")       << "Edit14" << "Edit14" << "Edit15" << ctrlV       << "(512|390)";
        QTest::newRow("castle editor y, Shift+Insert") << "Edit15" << "Edit14" << "Edit15" << shiftInsert << "512|390";
        // One pair in the game's form inside a longer text.
        QTest::newRow("village with its continent")    << "Edit3"  << "Edit3"  << "Edit4"  << ctrlV       << "Dorf (512|390) K45";
        // "20:00" must not count as a second pair here, since a text with two pairs is pasted as
        // ordinary text.
        QTest::newRow("chat line, into y")             << "Edit2"  << "Edit1"  << "Edit2"  << ctrlV       << "Angriff auf 512 | 390 um 20:00";
        QTest::newRow("text around the pair")          << "Edit14" << "Edit14" << "Edit15" << shiftInsert << "Burg (512|390)";
        QTest::newRow("a word with umlauts before")    << "Edit4"  << "Edit3"  << "Edit4"  << ctrlV       << "Größe 512|390";
        // clang-format on
    }
    void pastedCoordinatePairFillsBothFields() {
        QFETCH(QString, field);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, clipboard);
        Start();
        const char *all[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit14", "Edit15", "Edit16"};
        // Each field starts with a value that differs from both coordinates, so a paste that
        // strays into another field shows up. It also proves replacement: the result must be
        // "512", not "7512" or "5127".
        for (const char *name : all) Set(name, "7");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E(qPrintable(field));
        // This comes before setFocus because a widget that is not visible does not receive the
        // keyboard focus.
        ShowPage(edit);
        edit->setFocus();
        QTest::keySequence(edit, keys);
        for (const char *name : all) {
            // Comparing with a QString compares the text, not the pointer. In the row "start y",
            // Edit1 expects 512, Edit2 expects 390 and the other five still 7.
            const QString expected = name == x ? "512" : name == y ? "390" : "7";
            QCOMPARE(Text(name), expected);
        }
        QCOMPARE(ListRows("ListBox1"), QStringList());  // pasting adds no castle
    }

    // Any other text lands in the field as before; typing a pair does too.
    void ordinaryPasteIsUnchanged_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("three numbers") << "512|390|7";
        QTest::newRow("a name") << "Nordburg";
        QTest::newRow("no separator") << "512 390";
        QTest::newRow("two pairs in a text") << "Dorf (512|390) und Burg (513|391)";
        // A colon joins a pair when the pair is the whole text, as in "(512:390)", but these clock
        // times must stay ordinary text.
        QTest::newRow("times inside words") << "um 12:30 oder 13:40";
        QTest::newRow("a pair glued to a word") << "Dorf K512|390";
        // Looking only at the character right after "1|2" is not enough to tell this from a pair;
        // the bar, the blank and the 3 belong to the same run of numbers.
        QTest::newRow("three numbers, a blank after a bar") << "1|2| 3";
        QTest::newRow("three numbers, a blank before a bar") << "1 |2|3";
        // The letters next to the digits in these last rows are outside ASCII, so a word check
        // limited to A to Z would wrongly find a pair.
        QTest::newRow("glued to an umlaut after") << "5|9Ä";
        QTest::newRow("glued to an umlaut before") << "Ä5|9";
        QTest::newRow("glued to a word with an umlaut") << "Kä45|3";
    }
    void ordinaryPasteIsUnchanged() {
        QFETCH(QString, clipboard);
        Start();
        Set("Edit3", "1");
        Set("Edit4", "2");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E("Edit3");
        edit->setFocus();
        // Moves the cursor to the end without selecting, so the paste is appended: "1" and "512
        // 390" give "1512 390".
        edit->end(false);
        QTest::keySequence(edit, QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(Text("Edit3"), "1" + clipboard);
        QCOMPARE(Text("Edit4"), "2");
        Set("Edit3", QString());
        // The keys arrive one at a time, so the finished text looks like a pair but must not be
        // split; Edit4 keeps its 2.
        QTest::keyClicks(edit, "512|390");
        QCOMPARE(Text("Edit3"), "512|390");
        QCOMPARE(Text("Edit4"), "2");
    }

    // The paste entry of a field's context menu takes the same way.
    void contextMenuPaste_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        // clang-format off
        QTest::newRow("pair")       << "(512|390)" << "512"       << "390";
        QTest::newRow("other text") << "Nordburg"  << "1Nordburg" << "2";
        // clang-format on
    }
    void contextMenuPaste() {
        QFETCH(QString, clipboard);
        QFETCH(QString, x);
        QFETCH(QString, y);
        Start();
        Set("Edit1", "1");
        Set("Edit2", "2");
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit *edit = E("Edit1");
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &event);
        // The menu is still open when sendEvent returns, which is why it can be fetched as the
        // active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // Found by the object name Qt gives its standard action, so the lookup does not depend on
        // the menu's language.
        auto *paste = menu->findChild<QAction *>("edit-paste");
        QVERIFY(paste != nullptr);
        // Qt enables the entry only when the clipboard has text, so the clipboard must be filled
        // before the menu opens.
        QVERIFY(paste->isEnabled());
        paste->trigger();
        menu->close();
        QCOMPARE(Text("Edit1"), x);
        QCOMPARE(Text("Edit2"), y);
    }

    // One undo in either field takes back a pair paste in both; one redo puts
    // it back. By the shortcut or the field's context menu.
    void undoTakesBackAPairPasteInBothFields_data() {
        QTest::addColumn<QString>("pasteInto");
        QTest::addColumn<QString>("undoIn");
        // Chooses the way for undo and redo only; the paste itself is by Ctrl+V in every row.
        QTest::addColumn<bool>("menu");
        // clang-format off
        QTest::newRow("paste in x, undo in x")           << "Edit3"  << "Edit3"  << false;
        QTest::newRow("paste in x, undo in y")           << "Edit3"  << "Edit4"  << false;
        QTest::newRow("paste in y, undo in x")           << "Edit4"  << "Edit3"  << false;
        QTest::newRow("paste in y, undo in y, by menu")  << "Edit4"  << "Edit4"  << true;
        QTest::newRow("paste in x, undo in y, by menu")  << "Edit3"  << "Edit4"  << true;
        // clang-format on
    }
    void undoTakesBackAPairPasteInBothFields() {
        QFETCH(QString, pasteInto);
        QFETCH(QString, undoIn);
        QFETCH(bool, menu);
        Start();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        Set("Edit3", "1");
        Set("Edit4", "2");
        QLineEdit *edit = E(qPrintable(undoIn));
        // Performs one undo or redo in the field undoIn. It must return nothing, because QVERIFY
        // leaves a function with a plain return.
        const auto run = [&](QKeySequence::StandardKey key, const char *entry) {
            if (!menu) {
                edit->setFocus();
                QTest::keySequence(edit, QKeySequence(key));
                return;
            }
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &event);
            auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(popup != nullptr);
            auto *action = popup->findChild<QAction *>(entry);
            QVERIFY(action != nullptr);
            // The entry must be enabled even in the field that was not pasted into, as in "paste
            // in x, undo in y, by menu".
            QVERIFY(action->isEnabled());
            action->trigger();
            popup->close();
        };
        QGuiApplication::clipboard()->setText("Dorf (512|390) K45");
        E(qPrintable(pasteInto))->setFocus();
        QTest::keySequence(E(qPrintable(pasteInto)), QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(Text("Edit3"), "512");
        QCOMPARE(Text("Edit4"), "390");

        run(QKeySequence::Undo, "edit-undo");
        // One step has to restore the old values themselves, with no stop at an emptied field or
        // at only one of the two restored.
        QCOMPARE(Text("Edit3"), "1");
        QCOMPARE(Text("Edit4"), "2");
        run(QKeySequence::Redo, "edit-redo");
        QCOMPARE(Text("Edit3"), "512");
        QCOMPARE(Text("Edit4"), "390");

        // Typed after the paste: undo takes back the typing in that field
        // alone, and the next undo the paste in both.
        edit->setFocus();
        // Undo and redo may leave the cursor elsewhere; from the end, the 7 makes "5127" or
        // "3907", depending on the row.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_7);
        run(QKeySequence::Undo, "edit-undo");
        QCOMPARE(Text("Edit3"), "512");
        QCOMPARE(Text("Edit4"), "390");
        // The pair paste must still be undoable as one step after its own undo and redo and after
        // a typed key was taken back.
        run(QKeySequence::Undo, "edit-undo");
        QCOMPARE(Text("Edit3"), "1");
        QCOMPARE(Text("Edit4"), "2");
    }

    // Undo after an ordinary paste stays the field's own.
    void undoAfterAnOrdinaryPasteIsTheFieldsOwn() {
        Start();
        Set("Edit3", "1");
        Set("Edit4", "2");
        // A pair paste comes first so that Edit4 has a shared step below its own; the undo further
        // down must stop before reaching it.
        QGuiApplication::clipboard()->setText("Dorf (512|390) K45");
        QTest::keySequence(E("Edit3"), QKeySequence(Qt::CTRL | Qt::Key_V));
        QGuiApplication::clipboard()->setText("Nordburg");
        QLineEdit *y = E("Edit4");
        y->setFocus();
        y->end(false);
        QTest::keySequence(y, QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(Text("Edit4"), "390Nordburg");
        // Takes "390Nordburg" back to "390" only. Were this undo treated as one for the pair,
        // Edit3 would lose its 512 as well.
        QTest::keySequence(y, QKeySequence(QKeySequence::Undo));
        QCOMPARE(Text("Edit3"), "512");
        QCOMPARE(Text("Edit4"), "390");
    }
};

// The moc output is included after this because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same file.
QOR_WINDOW_TEST_MAIN(TestPaste)
#include "tst_paste.moc"
