/*
 * Tests the message boxes on real, open boxes, and the plain text functions around them and the
 * display from tables of rows. Showing a box blocks until it is closed, so a test first arms a
 * zero timer, which fires inside the box's own event loop, reads the box into a SeenBox and closes
 * it with a key. The checks run after the call has returned, on that record. Tests that expect no
 * box keep a watching timer instead, which notes and closes one that appears, so that a wrong box
 * fails the test and does not hang it.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "runtime/failure.h"
#include "runtime/qt/display.h"
#include "runtime/qt/message_boxes.h"

namespace {

// What a shown box looked like, read while it was open.
struct SeenBox {
    // Stays false until a box was really read, so a test can tell an unopened box from one with
    // empty properties.
    bool seen = false;
    QString objectName;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    QStringList buttons;
    // This and okIsEscape are filled in only for a box with exactly one button; with several they
    // stay false.
    bool okIsDefault = false;
    bool okIsEscape = false;
    // The centre of the box's frame minus the centre of the whole screen, so (0, 0) means exactly
    // centred.
    QPoint centreOffset;
    QRect frame;
    // The screen without the areas the desktop reserves, such as a task bar; a long box must fit
    // into this, not merely into the screen.
    QRect available;
};

// Waits for the next modal box, records it and closes it with `closeKey`.
void AnswerNextBox(SeenBox &seen, int closeKey) {
    // Call this before the call that opens the box, since that call does not return until the box
    // is closed. The timer holds a reference to seen, so seen must live until a box has been
    // answered.
    QTimer::singleShot(0, [&seen, closeKey] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // No message box is open yet, or the modal widget is of another kind: try again on the
            // next pass of the event loop. This goes on without limit until a box comes.
            AnswerNextBox(seen, closeKey);
            return;
        }
        seen.seen = true;
        seen.objectName = box->objectName();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.modal = box->isModal();
        for (QAbstractButton *b : box->buttons()) seen.buttons << b->text();
        if (box->buttons().size() == 1) {
            QAbstractButton *only = box->buttons().first();
            seen.okIsDefault = box->defaultButton() == only;
            seen.okIsEscape = box->escapeButton() == only;
        }
        // Centring is measured against the full geometry, whereas the fit of long boxes is
        // measured against the available one read below.
        QRect screen = box->screen()->geometry();
        seen.centreOffset = box->frameGeometry().center() - screen.center();
        seen.frame = box->frameGeometry();
        seen.available = box->screen()->availableGeometry();
        // This has to be the last step: the key closes the box and lets the blocked call return,
        // so nothing may be read from it afterwards.
        QTest::keyClick(box, static_cast<Qt::Key>(closeKey));
    });
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name without that ending, which then runs once per row.
class MessageBoxesTest : public QObject {
    Q_OBJECT
  private slots:
    // The rule compares the last character's code with that of the full stop, 46. A hyphen (45), a
    // closing parenthesis (41) and a blank (32) lie at or below it and get nothing; a slash (47)
    // and the digit 5 (53) lie above it and get a stop. An empty message has no last character and
    // stays empty.
    void failureDisplayText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("ends in a letter")       << QString("'abc' ist kein gültiger Integerwert")         << QString("'abc' ist kein gültiger Integerwert.");
        QTest::newRow("closing parenthesis")    << QString("Listenindex überschreitet das Maximum (-1)") << QString("Listenindex überschreitet das Maximum (-1)");
        QTest::newRow("empty")                  << QString()                                              << QString();
        QTest::newRow("full stop itself")       << QString("Ende.")                                       << QString("Ende.");
        QTest::newRow("hyphen below the point") << QString("a-")                                          << QString("a-");
        QTest::newRow("slash above the point")  << QString("a/")                                          << QString("a/.");
        QTest::newRow("digit")                  << QString("Zeile 5")                                     << QString("Zeile 5.");
        QTest::newRow("blank")                  << QString("x ")                                          << QString("x ");
        QTest::newRow("umlaut")                 << QString("Gleitkommaüberlauf ä")                        << QString("Gleitkommaüberlauf ä.");
        // This character takes two UTF-16 units in a QString. The last unit is a low surrogate,
        // far above 46, so the stop is added after the whole pair.
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("x \xF0\x9F\x8F\xB0")                 << QString::fromUtf8("x \xF0\x9F\x8F\xB0.");
        // clang-format on
    }
    void failureDisplayText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(qor::FailureDisplayText(message), shown);
    }

    // The directory goes first and the cut at the first point second, or "/a.b/c.d/Rechner" would
    // lose its name. A name that starts with a point leaves nothing before the cut, so its title
    // is empty. Lower case applies from the second letter on: "QOR.EXE" gives "Qor", while "qor"
    // keeps its small first letter.
    void applicationTitleOf_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QString("/usr/local/bin/qor") << QString("qor");
        QTest::newRow("extension") << QString("/opt/QOR.EXE") << QString("Qor");
        QTest::newRow("first point") << QString("qor.v0.4b.bin") << QString("qor");
        QTest::newRow("points in directory") << QString("/a.b/c.d/Rechner") << QString("Rechner");
        QTest::newRow("umlauts") << QString("/x/ÜBERSICHT.app") << QString("Übersicht");
        QTest::newRow("leading point") << QString("/x/.versteckt") << QString();
        QTest::newRow("one letter") << QString("Q") << QString("Q");
    }
    void applicationTitleOf() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(qor::ApplicationTitleOf(path), title);
    }

    // The expected title is the name of the test program's own file. Renaming that program breaks
    // this test and the title checks in noticeBox and failureBox as well.
    void applicationTitleIsThisProgram() { QCOMPARE(qor::ApplicationTitle(), "runtime_qt_tests"); }

    // Ordinary texts are shown as they are; long ones are shortened in the box.
    void boxText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString suffix = QStringLiteral("' ist kein gültiger Integerwert.");
        // Fills the text to exactly the limit: the opening quote takes 1 character and the suffix
        // 32, which leaves 400 - 1 - 32 = 367 for the quoted part.
        const QString quoteRoom = QString(qor::kBoxTextLimit - 1 - suffix.size(), u'7');
        const QString ellipsis = QString(QChar(0x2026));
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // clang-format off
        QTest::newRow("ordinary")                        << QString("'abc' ist kein gültiger Integerwert.")                   << QString("'abc' ist kein gültiger Integerwert.");
        QTest::newRow("quoted, at the limit")            << "'" + quoteRoom + suffix                                          << "'" + quoteRoom + suffix;
        // At 401 characters the quoted part is cut back to 367 and the ellipsis follows. The
        // result again has 401 characters, as the ellipsis comes on top of the limit.
        QTest::newRow("quoted, one beyond")              << "'" + quoteRoom + "8" + suffix                                    << "'" + quoteRoom + ellipsis + suffix;
        QTest::newRow("quoted, 11 KB")                   << "'" + QString(11000, u'7') + suffix                               << "'" + quoteRoom + ellipsis + suffix;
        // The quoted part reaches to the last quote mark, so the one in the middle counts as
        // content. Of the 367 characters of room, 300 x and that quote mark use 301, which leaves
        // 66 for the y.
        QTest::newRow("quote holding quotes")            << "'" + QString(300, u'x') + "'" + QString(300, u'y') + suffix     << "'" + QString(300, u'x') + "'" + QString(quoteRoom.size() - 301, u'y') + ellipsis + suffix;
        QTest::newRow("nothing quoted")                  << QString(1000, u'a')                                               << QString(qor::kBoxTextLimit, u'a') + ellipsis;
        // Shortening the single quoted x could not bring this text under the limit, so the whole
        // text is cut instead: 3 characters of "'x'" and 397 b make 400.
        QTest::newRow("long words around a short quote") << "'x'" + QString(600, u'b')                                        << "'x'" + QString(qor::kBoxTextLimit - 3, u'b') + ellipsis;
        // Each face takes two UTF-16 units. After the "a", 199 of them end at unit 399 and the
        // next would end at 401, so a cut at 400 would split a pair; the text stops at 399
        // instead.
        QTest::newRow("not inside a character")          << "a" + face.repeated(300)                                          << "a" + face.repeated(199) + ellipsis;
        // clang-format on
    }
    void boxText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(qor::BoxText(text), shown);
    }

    // A failure quoting a long paste: the box lies within the screen's
    // available area, its own words kept, the quoted text shortened.
    void longFailureStaysOnTheScreen_data() {
        QTest::addColumn<QString>("quoted");
        QTest::newRow("11 KB digits") << QString(11 * 1024, u'7');
        QTest::newRow("11 KB words") << QStringLiteral("Burg ").repeated(11 * 1024 / 5);
        QTest::newRow("1 MB digits") << QString(1024 * 1024, u'9');
        // With the words around it this text has 333 characters, below the limit, so only breaking
        // the run into lines can keep these wide letters on the screen.
        QTest::newRow("wide letters, not shortened") << QString(300, u'W');
    }
    void longFailureStaysOnTheScreen() {
        QFETCH(QString, quoted);
        SeenBox seen;
        AnswerNextBox(seen, Qt::Key_Return);
        qor::ShowFailure(nullptr, "'" + quoted + "' ist kein gültiger Integerwert");
        QVERIFY(seen.seen);
        // The frame's position and size go into the failure output, because a bare "not contained"
        // would not show which edge was crossed.
        QVERIFY2(seen.available.contains(seen.frame), qPrintable(QString("%1,%2 %3x%4")
                                                                     .arg(seen.frame.x())
                                                                     .arg(seen.frame.y())
                                                                     .arg(seen.frame.width())
                                                                     .arg(seen.frame.height())));
        // The box puts line breaks into runs that are too wide. They are taken out again so that
        // the checks below see the text as BoxText made it.
        const QString shown = QString(seen.text).remove(u'\n');
        QVERIFY(shown.startsWith("'" + quoted.left(100)));
        QVERIFY(shown.endsWith("' ist kein gültiger Integerwert."));
        // One more than the limit, for the ellipsis of a shortened text.
        QVERIFY(shown.size() <= qor::kBoxTextLimit + 1);
        // The 33 characters are the opening quote and the 32 after the quoted part, including the
        // stop ShowFailure adds. Only the row with 300 letters gets here (333 characters), and it
        // must arrive without any loss.
        if (quoted.size() + 33 <= qor::kBoxTextLimit) QCOMPARE(shown.size(), quoted.size() + 33);
    }

    // A platform that was chosen decides alone which display counts: xcb needs the X11 one, even
    // when a Wayland display is set. Options after a colon do not change the platform, and of a
    // list the first entry counts. The offscreen and vnc platforms need neither display.
    void displayFound_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("found");
        // Windows always has its desktop; elsewhere nothing set is no display.
        const bool desktopOfItsOwn = QSysInfo::productType() == QLatin1String("windows");
        QTest::newRow("nothing chosen, nothing set") << ""
                                                     << ""
                                                     << "" << desktopOfItsOwn;
        QTest::newRow("nothing chosen, X11") << ""
                                             << ":0"
                                             << "" << true;
        QTest::newRow("nothing chosen, Wayland") << ""
                                                 << ""
                                                 << "wayland-0" << true;
        QTest::newRow("xcb without X11") << "xcb"
                                         << ""
                                         << "wayland-0" << false;
        QTest::newRow("xcb with options") << "xcb:nograb"
                                          << ":1"
                                          << "" << true;
        QTest::newRow("list, xcb first") << "xcb;wayland"
                                         << ""
                                         << "wayland-0" << false;
        QTest::newRow("offscreen") << "offscreen"
                                   << ""
                                   << "" << true;
        QTest::newRow("vnc") << "vnc"
                             << ""
                             << "" << true;
    }
    void displayFound() {
        QFETCH(QString, platform);
        QFETCH(QString, x11);
        QFETCH(QString, wayland);
        QFETCH(bool, found);
        QCOMPARE(qor::DisplayFound(platform, x11, wayland), found);
    }
    // With one display set the line names that variable alone; with both set it names both in one
    // "weder ... noch" sentence, so the user sees each address that was tried.
    void unreachableDisplayIsNamed() {
        const struct {
            const char *x11;
            const char *wayland;
            const char *line;
        } cases[] = {
            {":93", "", "qor: Keine Anzeige gefunden (DISPLAY=:93 ist nicht erreichbar)."},
            {"", "wayland-9",
             "qor: Keine Anzeige gefunden (WAYLAND_DISPLAY=wayland-9 ist nicht erreichbar)."},
            {":93", "wayland-9",
             "qor: Keine Anzeige gefunden (weder DISPLAY=:93 noch WAYLAND_DISPLAY=wayland-9 ist "
             "erreichbar)."},
        };
        for (const auto &c : cases) {
            QCOMPARE(qor::UnreachableDisplayMessage(QString::fromUtf8(c.x11),
                                                    QString::fromUtf8(c.wayland)),
                     std::string(c.line));
        }
    }
    void displayFoundTakesThePlatformArgument() {
        // The tests run on the offscreen platform: found, whatever DISPLAY says.
        const char *none[] = {"qor"};
        QVERIFY(qor::DisplayFound(1, none));
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        // Sets up an environment in which no display can be found, xcb without DISPLAY, so that
        // only the -platform argument can make the difference between the two calls.
        qputenv("QT_QPA_PLATFORM", "xcb");
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        const char *offscreen[] = {"qor", "-platform", "offscreen"};
        const bool withArgument = qor::DisplayFound(3, offscreen);
        const bool withoutArgument = qor::DisplayFound(1, none);
        // The environment is put back before the checks, since a failing QVERIFY leaves the
        // function at once and later tests would run with the changed variables. For the same
        // reason the two results are kept in variables.
        qputenv("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty()) qputenv("DISPLAY", display);
        QVERIFY(withArgument);
        QVERIFY(!withoutArgument);
    }

    // Both keys must close the box, as its only button is the default button and the escape button
    // at once.
    void noticeBox_data() {
        QTest::addColumn<int>("closeKey");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void noticeBox() {
        QFETCH(int, closeKey);
        // A window in the screen's corner: the box still goes to the screen's middle.
        QWidget window;
        window.setGeometry(10, 10, 120, 80);
        window.show();
        SeenBox seen;
        AnswerNextBox(seen, closeKey);
        qor::ShowNotice(&window, QStringLiteral("Bitte gewünschte Option wählen!"));
        QVERIFY(seen.seen);
        QCOMPARE(seen.objectName, "qorNotice");
        QCOMPARE(seen.title, "runtime_qt_tests");
        QCOMPARE(seen.text, "Bitte gewünschte Option wählen!");
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(seen.modal);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QVERIFY(seen.okIsDefault);
        QVERIFY(seen.okIsEscape);
        // One pixel of tolerance in each direction, because the centre of a rectangle with an even
        // width or height is rounded to a whole pixel.
        QVERIFY2(qAbs(seen.centreOffset.x()) <= 1 && qAbs(seen.centreOffset.y()) <= 1,
                 "the box is not centred on the screen");
        // The notice must be gone once ShowNotice returns, or it would go on blocking the window.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void noticeTextIsNotMarkup() {
        SeenBox seen;
        AnswerNextBox(seen, Qt::Key_Return);
        qor::ShowNotice(nullptr, QStringLiteral("<b>1 < 2</b>"));
        QCOMPARE(seen.text, "<b>1 < 2</b>");
        // The decisive check: text() returns the string as it was set even in a box that renders
        // it as markup, so equal text alone would prove nothing.
        QCOMPARE(seen.format, Qt::PlainText);
    }

    // The message goes in without a full stop and is expected with one, which shows that
    // ShowFailure applies the rule of FailureDisplayText to what it displays.
    void failureBox() {
        SeenBox seen;
        AnswerNextBox(seen, Qt::Key_Return);
        qor::ShowFailure(nullptr, QStringLiteral("'x' ist kein gültiger Integerwert"));
        QVERIFY(seen.seen);
        QCOMPARE(seen.objectName, "qorFailure");
        QCOMPARE(seen.title, "runtime_qt_tests");
        QCOMPARE(seen.text, "'x' ist kein gültiger Integerwert.");
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QVERIFY(seen.okIsDefault);
        QVERIFY(seen.okIsEscape);
    }

    // The guard only reports. What the handler did before it threw stays done, here the one step
    // counted, and the exception ends in the box instead of reaching this test.
    void guardShowsFailureAndKeepsWhatWasDone() {
        SeenBox seen;
        AnswerNextBox(seen, Qt::Key_Return);
        int steps = 0;
        qor::RunGuarded(nullptr, [&] {
            ++steps;
            throw qor::Failure(qor::kDivisionByZero);
        });
        QCOMPARE(steps, 1);
        QVERIFY(seen.seen);
        QCOMPARE(seen.objectName, "qorFailure");
        QCOMPARE(seen.text, "Gleitkommadivision durch Null.");
    }

    void guardIsSilentWithoutFailure() {
        bool boxAppeared = false;
        QTimer watch;
        // A box opened by mistake would block RunGuarded in its own event loop. This timer fires
        // there too, so it can note the box and close it, and the test goes on to fail properly.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                boxAppeared = true;
                w->close();
            }
        });
        watch.start(0);
        int steps = 0;
        qor::RunGuarded(nullptr, [&] { ++steps; });
        // Lets the event loop run for a moment, so that a box opened with a delay would be noticed
        // as well.
        QTest::qWait(20);
        watch.stop();
        QCOMPARE(steps, 1);
        QVERIFY(!boxAppeared);
    }

    // While no box can be shown, the boxes' kinds and whole texts go to the
    // sink and nothing shows; afterwards boxes show again.
    void boxesGoToTheSinkWhileNoneCanShow() {
        // The sink is a plain function pointer, so its lambda may not capture anything; a static
        // list can be used without a capture. Being static, it keeps its content between runs and
        // is cleared first.
        static QStringList sunk;
        sunk.clear();
        bool boxAppeared = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                boxAppeared = true;
                w->close();
            }
        });
        watch.start(0);
        qor::SendBoxesTo([](qor::BoxKind kind, const QString &text) {
            sunk << (kind == qor::BoxKind::Failure ? "failure: " : "notice: ") + text;
        });
        // 800 characters, twice what a box would show. The sink must receive all of them, with no
        // ellipsis.
        const QString longNotice = QString(2 * qor::kBoxTextLimit, u'n');
        qor::ShowNotice(nullptr, longNotice);
        qor::ShowFailure(nullptr, QStringLiteral("Datei nicht gefunden"));
        qor::RunGuarded(nullptr, [] { throw qor::Failure(qor::kDivisionByZero); });
        // The sink is global state. It is taken away before the checks, so that a failing one
        // cannot leave later tests without boxes.
        qor::SendBoxesTo(nullptr);
        QTest::qWait(20);
        watch.stop();
        QVERIFY(!boxAppeared);
        // The order is that of the calls. Both failures arrive with the full stop added, so the
        // text is completed before it is handed to the sink, and a failure caught by RunGuarded
        // takes the same way.
        QCOMPARE(sunk, (QStringList{"notice: " + longNotice, "failure: Datei nicht gefunden.",
                                    "failure: Gleitkommadivision durch Null."}));

        SeenBox seen;
        AnswerNextBox(seen, Qt::Key_Return);
        qor::ShowNotice(nullptr, QStringLiteral("wieder da"));
        QVERIFY(seen.seen);
        // Still the three texts from before: the last notice went to the screen only.
        QCOMPARE(sunk.size(), 3);
    }

    // The lines when the display went away: the file the lists were saved
    // in, or each failure after the words of the loss; then the notices.
    void displayLostMessage_data() {
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("message");
        const QString lost = QStringLiteral("qor: Die Verbindung zur Anzeige ist abgebrochen");
        const QString saved = lost + "; die Listen wurden in „/home/a/qor.ini“ gespeichert.\n";
        const QString kept = QStringLiteral("Eine andere Fassung liegt in „x.bak“.");
        const QString failed =
            QStringLiteral("Dateizugriff verweigert. Die Listen wurden nicht gespeichert");
        // clang-format off
        QTest::newRow("saved")             << QStringList() << QStringList()     << saved;
        QTest::newRow("saved, a notice")   << QStringList() << QStringList{kept} << saved + "qor: " + kept + "\n";
        QTest::newRow("failed")            << QStringList{failed} << QStringList() << lost + ". " + failed + ".\n";
        // clang-format on
    }
    void displayLostMessage() {
        QFETCH(QStringList, failures);
        QFETCH(QStringList, notices);
        QFETCH(QString, message);
        QCOMPARE(QString::fromStdString(
                     qor::DisplayLostMessage(QStringLiteral("/home/a/qor.ini"), failures, notices)),
                 message);
    }

    // After the window's save at its close: the box on the screen tells how it went.
    void displayLostAfterCloseMessage_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        const QString lost = QStringLiteral(
            "qor: Die Verbindung zur Anzeige ist abgebrochen, als das Fenster schon geschlossen "
            "wurde.\n");
        // clang-format off
        QTest::newRow("a box")  << "Die Listen wurden nicht gespeichert." << lost + "qor: Die Listen wurden nicht gespeichert.\n";
        QTest::newRow("no box") << QString()                              << lost;
        // clang-format on
    }
    void displayLostAfterCloseMessage() {
        QFETCH(QString, box);
        QFETCH(QString, message);
        QCOMPARE(QString::fromStdString(qor::DisplayLostAfterCloseMessage(box)), message);
    }

    // The text of the box on the screen, the innermost of two; none after.
    void boxOnScreen() {
        QStringList seenOnScreen;
        QTimer::singleShot(0, [&] {
            seenOnScreen << qor::BoxOnScreen();
            QTimer::singleShot(0, [&] {
                seenOnScreen << qor::BoxOnScreen();
                QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
            });
            qor::ShowNotice(nullptr, QStringLiteral("innen"));
            seenOnScreen << qor::BoxOnScreen();
            // The inner box is closed by now, so the active modal widget is the outer one and the
            // key goes there.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        // No event loop has run since the timer was set, so no box can be open yet.
        QCOMPARE(qor::BoxOnScreen(), QString());
        qor::ShowFailure(nullptr, QStringLiteral("außen"));
        QCOMPARE(seenOnScreen, (QStringList{"außen.", "innen", "außen."}));
        QCOMPARE(qor::BoxOnScreen(), QString());
    }

    // The GUI platforms' lines when the display connection broke, and others.
    void tellsOfALostDisplay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lost");
        // clang-format off
        QTest::newRow("X11, event loop")   << "The X11 connection broke (error 1). Did the X11 server die?" << true;
        QTest::newRow("X11, X library")    << "The X11 connection broke: I/O error (code 1)"                << true;
        QTest::newRow("Wayland")           << "The Wayland connection broke. Did the Wayland compositor die?" << true;
        QTest::newRow("Wayland, an error") << "The Wayland connection experienced a fatal error: Protokollfehler" << true;
        QTest::newRow("no display")        << "could not connect to display :93"                          << false;
        QTest::newRow("an X error")        << "QXcbConnection: XCB error: 3 (BadWindow)"                  << false;
        // clang-format on
    }
    void tellsOfALostDisplay() {
        QFETCH(QString, text);
        QFETCH(bool, lost);
        QCOMPARE(qor::TellsOfALostDisplay(text), lost);
    }
};

// The boxes are widgets, so the tests need the QApplication this macro creates. The class is
// declared in a .cpp file, which is why its moc output is included at the end.
QTEST_MAIN(MessageBoxesTest)
#include "tst_message_boxes.moc"
