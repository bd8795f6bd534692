// A monkey at the real main window: thousands of random clicks, keys, typed
// texts and pastes on every control of both pages, every box answered. The
// lists must survive: what the window shows at the end is what qor.ini holds
// after the window is gone, and no failure may escape a handler.
//
// QOR_MONKEY_SEED sets the seed (printed at the start of every run; a fixed one
// by default, so that a run in CI can be repeated),
// QOR_MONKEY_ACTIONS the number of actions (10000 by default); with
// QOR_MONKEY_PROGRESS set, the time and list size are shown every 500 actions.
// A seed repeats the same actions; what the clock decides (a march that is too
// late, a date beyond the year 9999) may differ between runs.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "places/castle_entry.h"
#include "storage/settings_file.h"
#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kSettingsFile;
using qor::test::Rows;

// Applies when QOR_MONKEY_SEED is unset or empty. Another value here gives the default run a
// different series of actions.
constexpr std::uint64_t kDefaultSeed = 20261215;

// ---- Messages that reach Qt ------------------------------------------------

// A failure escaping a handler shows up as a critical or fatal message, or as
// Qt's warning about an exception in an event handler. Everything is passed on
// to the test log; repeated warnings only once.
QtMessageHandler previousHandler = nullptr;
// Filled by WatchMessages and never cleared. The test looks at it after each action and once more
// at the end, so a single entry fails the run.
QStringList escapedProblems;
// Holds whole message texts, so two warnings that differ only in a number both reach the log.
QSet<QString> warningsSeen;

// Collecting comes before the filter for repeats: a warning about an exception is recorded each
// time it arrives, even when its text is in warningsSeen already and is no longer logged.
void WatchMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg || type == QtCriticalMsg ||
        message.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) {
        escapedProblems << message;
    }
    if (type == QtWarningMsg) {
        if (warningsSeen.contains(message)) return;
        warningsSeen.insert(message);
    }
    // Null until initTestCase has stored the handler it replaced; a message that arrives in
    // between is still collected but not passed on.
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

// ---- Random numbers ----------------------------------------------------------

// The same seed gives the same actions on every platform: no library
// distributions, only the raw generator.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Gives 0 to bound - 1, so Below(100) turns a raw 1234 into 34. A bound of 1 or less gives 0
    // without drawing a number. Since all choices share one series, one more or one less draw
    // anywhere changes every later choice of a seed.
    int Below(int bound) { return bound <= 1 ? 0 : static_cast<int>(engine_() % bound); }
    // Below gives 0 to 99, so Chance(15) holds for 0 to 14, Chance(0) never holds and Chance(100)
    // always does. A number is drawn in each case.
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T>
    const T &Pick(const std::vector<T> &items) {
        // The list must hold at least one item: Below(0) also gives 0, and there would be no item
        // 0. AnyEnabled and ListMouse test for that before they pick. The result refers into the
        // list and lives no longer than the list.
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

  private:
    std::mt19937_64 engine_;
};

// An unset and an empty variable both give the fallback. Text that is no unsigned number ends the
// program through qFatal, so a mistyped seed cannot quietly turn into a run with another one.
std::uint64_t EnvNumber(const char *name, std::uint64_t fallback) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) return fallback;
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    if (!ok) qFatal("%s is not a number: %s", name, value.constData());
    return number;
}

// ---- What the boxes may say --------------------------------------------------

const QString kOption = QStringLiteral("Bitte gewünschte Option wählen!");
// BoxTally::Add compares both notice texts as a whole. When the window's wording changes, these
// must change with it, or the notice counts as unknown and fails the run.
const QString kTooLate = QStringLiteral("Die Truppen können nicht mehr rechtzeitig ankommen!");

// Each pattern is tied to the start and the end, so additional text around a known failure makes
// it unknown. "'7 x' ist kein gültiger Integerwert." matches the first one. There the dot must
// match line breaks too, because the quoted part is input and may hold some.
bool KnownFailure(const QString &text) {
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("\\A'.*' ist kein gültiger (Integerwert|Gleitkommawert|Datums- und "
                           "Zeitwert)\\.\\z"),
            QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(
            QStringLiteral("\\AListenindex überschreitet das Maximum \\(-?\\d+\\)\\z")),
        QRegularExpression(QStringLiteral(
            "\\A(Gleitkommadivision durch Null|Ungültige Gleitkommaoperation|Gleitkommaüberlauf|"
            "Das Datum liegt außerhalb des darstellbaren Bereichs)\\.\\z")),
    };
    for (const auto &pattern : patterns) {
        if (pattern.match(text).hasMatch()) return true;
    }
    return false;
}

// Keeps the first length UTF-16 units and adds the full size: a text of 120 with the default
// length becomes its first 80 units and "…(120)". The result can thus be a little longer than
// length.
QString Shorten(const QString &text, int length = 80) {
    return text.size() <= length ? text
                                 : text.left(length) + QStringLiteral("…(%1)").arg(text.size());
}

// A failure text by its kind, so the summary stays short with long inputs in it.
QString FailureKind(const QString &text) {
    // Searches from the end because the quoted input may contain the same words itself. For "'abc'
    // ist kein gültiger Integerwert." the closing quote is at 4, and the kind becomes "'…' ist
    // kein gültiger Integerwert." A position of 0 would be the opening quote, hence the test for
    // more than 0.
    const qsizetype quoteEnd = text.lastIndexOf(QStringLiteral("' ist kein gültiger "));
    if (text.startsWith(u'\'') && quoteEnd > 0) return QStringLiteral("'…") + text.mid(quoteEnd);
    return Shorten(text, 200);
}

// ---- Answering the boxes -------------------------------------------------------

// The boxes the answerer saw, by kind; a box that is neither a notice nor a
// failure of a known kind is unknown.
struct BoxTally {
    int notices = 0;
    int failures = 0;
    // How often each notice text came up, unknown ones included; printed at the end of the run.
    QMap<QString, int> noticeTexts;
    QMap<QString, int> failureKinds;
    // One line for each box that fits no expected text. The run goes on after such a box and fails
    // on this list at its end, after the summary is logged.
    QStringList unknown;
    // Full text of the latest failure, known or not; it goes into the report when saving the
    // settings fails.
    QString lastFailure;

    // Adds to the counts on every call, so a box must be handed in only once. The prefix decides
    // what a box is: after "qorNotice: " or "qorFailure: " the rest is the message, and a box with
    // neither goes straight to unknown without being counted.
    void Add(const QStringList &boxes) {
        static const QString notice = QStringLiteral("qorNotice: ");
        static const QString failure = QStringLiteral("qorFailure: ");
        for (const QString &box : boxes) {
            if (box.startsWith(notice)) {
                const QString text = box.mid(notice.size());
                ++notices;
                ++noticeTexts[text];
                // The notice has been counted by now; being unknown only adds it to the second
                // list. The same holds for failures below.
                if (text != kOption && text != kTooLate)
                    unknown << QStringLiteral("notice: ") + text;
            } else if (box.startsWith(failure)) {
                const QString text = box.mid(failure.size());
                ++failures;
                ++failureKinds[FailureKind(text)];
                lastFailure = text;
                if (!KnownFailure(text))
                    unknown << QStringLiteral("failure: ") + Shorten(text, 300);
            } else {
                unknown << QStringLiteral("unexpected box: ") + Shorten(box, 300);
            }
        }
    }
};

// Closes a box the way a user would: the OK button, Return, Escape or Space.
void CloseLikeAUser(QMessageBox &box, Random &random) {
    // value(0) gives null for a box without buttons instead of reading past the end of the list.
    // The two cases that need the button test for that.
    QAbstractButton *ok = box.buttons().value(0);
    // The numbers come from the caller's generator, which is the one kept for boxes, so an
    // additional box does not shift the choice of actions.
    switch (random.Below(4)) {
        case 0:
            if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        default:
            if (ok != nullptr) QTest::keyClick(ok, Qt::Key_Space);
            break;
    }
}

// ---- Texts the monkey types ------------------------------------------------------

// Pieces of text, among them characters the settings file cannot hold (Polish,
// CJK, emoji), colons that split castle entries, and what numbers and dates
// are made of.
const std::vector<QString> kPieces = {
    "0",      "1",      "2", "5", "7", "9", "12", "512", "-",  "+", ":",        ":",
    ".",      ",",      " ", "$", "e", "x", "a",  "Z",   "ä",  "ö", "ü",        "Ä",
    "Ö",      "Ü",      "ß", "€", "é", "ł", "Ł",  "漢",  "字", "😀", "👍🏽", "\u00A0",
    "\u2028", "\u0301", "=", "[", "]", ";", "\"", "'",   "\\", "/",
};
// Pasted text may also carry line breaks, tabs and control characters.
const std::vector<QString> kPastePieces = {
    "\n",
    "\r\n",
    "\r",
    "\t",
    QString(QChar(0x1A)),
    QString(QChar(0x01)),
    QString(QChar(0x7F)),
    QString(QChar(0)),
};

// Sensible and borderline values by field, so calculations get far.
const std::vector<QString> kCoordinates = {
    "0",   "1",          "10",          "13",          "512",
    "388", "-3",         "999",         " 7",          "7 ",
    "$1F", "2147483647", "-2147483648", "99999999999", "9223372036854775807",
    "1e3", "",           "x",
};
// For Edit17 to Edit19. Small levels are mixed with a negative one, larger ones, an empty text and
// a letter, so both calculations and failures come out of them.
const std::vector<QString> kLevels = {"0", "1", "2", "3", "5", "-1", "10", "100", "", "x"};
// For Edit6 and Edit9, and half of the time for Edit11. Complete dates stand beside ones without a
// time or seconds, a time alone, the unfilled pattern and a day and month that do not exist. The
// empty text clears the field.
const std::vector<QString> kDates = {
    "15.12.2021 10:00:00", "01.01.2001 10:00:00",
    "31.12.9999 23:59:59", "01.01.0001",
    "29.02.2024 12:00",    "10:00",
    "dd.mm.yyyy hh:mm:ss", "24:00:00",
    "32.13.2000",          "1.1.30 0:0:1",
    "15.12.2021",          "",
};
// For Edit7, and for the other half of the picks for Edit11. "99:99:99" and "00:90:00" carry
// minutes above 59, "12:00" leaves out a part, and "hh:mm:ss" is the unfilled pattern.
const std::vector<QString> kDurations = {
    "01:30:00", "00:00:00", "99:99:99", "-1:00:00", "hh:mm:ss", "1:30:00",
    "23:59:59", "00:90:00", "00:45:00", "",         "12:00",
};
// For Edit16. "a:b" contains the colon that separates the parts of a castle entry, so such a name
// changes how the entry splits.
const std::vector<QString> kNames = {"Nordburg", "Südwacht", "Mühle", "Ärger", "a:b", "€uro", ""};

// ---- The fixture ---------------------------------------------------------------

// Castles with umlauts (single Windows-1252 bytes) and three targets.
const QByteArray kFixture =
    "[Burgen]\r\n01=512:388:Nordburg:3:0:1\r\n02=498:402:S\xFC"
    "dwacht:2:2:0\r\n03=10:20:M\xFChlenhof \xC4rger:1:1:1\r\n04=7:8:Gro\xDF"
    "e Burg\r\n\r\n[Recent]\r\n01=530:377\r\n02=100:200\r\n03=7:8\r\n";

// Reads the entries as UTF-8, as QString::fromStdString does, which makes them comparable with the
// rows of the window.
QStringList ToQ(const std::vector<std::string> &entries) {
    QStringList list;
    for (const std::string &entry : entries) list << QString::fromStdString(entry);
    return list;
}

// Empty when equal, else where the lists first differ.
QString Difference(const QStringList &actual, const QStringList &expected) {
    // Runs to the end of the longer list, so a missing or surplus row is a difference as well. For
    // {a, b} against {a} the result is "row 1 of 2/1: 'b' vs ''", where value(i) supplies the
    // empty text for the side that has no such row.
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        if (i >= actual.size() || i >= expected.size() || actual[i] != expected[i]) {
            // Both row texts go in with one arg call, which fills their places together. With two
            // calls, a "%5" inside the first text would be taken for the place of the second.
            return QStringLiteral("row %1 of %2/%3: '%4' vs '%5'")
                .arg(i)
                .arg(actual.size())
                .arg(expected.size())
                .arg(Shorten(actual.value(i)), Shorten(expected.value(i)));
        }
    }
    return {};
}

}  // namespace

// Runs one long test. Act takes copies of both lists, lets Choose perform one action and then
// checks the lists: after a button press PressChecked has compared them with what that button
// should do, after anything else they must be unchanged. Note keeps the recent actions for the
// report, and Boxes collects what the answerer closed meanwhile. A failed QVERIFY2 leaves only the
// method it stands in, so callers ask QTest::currentTestFailed before going on.
class TestMonkey : public qor::test::WindowTest {
    Q_OBJECT

  private:
    std::unique_ptr<Random> random_;
    std::unique_ptr<Random> answerRandom_;
    // Read it through Boxes(), which first adds the boxes that came in since the last call; the
    // member alone may be behind.
    BoxTally boxes_;
    // Counts calls of Note, not rounds of the main loop. A march notes itself and then the press
    // it ends in, so these counts can add up to more than the number of actions.
    QMap<QString, int> actionCounts_;
    QMap<QString, qint64> actionNanos_;  // time spent by kind of action
    // First word of the latest Note. The time of a whole round goes to this kind, so a march is
    // counted as "march" but its time is booked under "press".
    QString currentKind_;
    // Oldest first; Note drops the front entry once there are more than 25.
    std::deque<QString> recent_;   // the last actions, for the report of a fault
    int popupPicks_ = 0;           // choices made with the mouse in an open chooser list
    // Act clears it before each action and PressChecked sets it. When set, Act skips its own
    // comparison, because a press may rightly change the lists and CheckListsAfter has judged the
    // change.
    bool listsMayChange_ = false;  // the current action pressed a button
    int calculations_ = 0;         // "Berechnen" pressed without a failure
    // A threshold, not a hard limit: from here on TidyUp deletes an entry in about one round out
    // of five, and the lists can go on growing in between.
    static constexpr qsizetype kCharacterBudget = 200000;  // in all castle entries together

    // The boxes shown so far.
    BoxTally &Boxes() {
        // Relies on Take handing over each box once, since Add counts whatever it is given.
        boxes_.Add(answerer_->Take());
        return boxes_;
    }
    QTabWidget *Pages() { return W<QTabWidget>(QStringLiteral("PageControl1")); }
    QAbstractItemModel *CastleModel() { return W<QListView>(QStringLiteral("ListBox1"))->model(); }
    QAbstractItemModel *TargetModel() { return W<QListView>(QStringLiteral("ListBox2"))->model(); }

    // The text up to the first space is the kind: "fill Edit1 '7'" counts as "fill". Call it
    // before the input that matters is sent, so that the report of a failure already contains the
    // action that caused it.
    void Note(const QString &action) {
        currentKind_ = action.section(u' ', 0, 0);
        ++actionCounts_[currentKind_];
        recent_.push_back(Shorten(action, 100));
        if (recent_.size() > 25) recent_.pop_front();
    }
    QString RecentActions() const {
        QStringList lines;
        for (const QString &line : recent_) lines << line;
        return lines.join(QLatin1Char('\n'));
    }

    // Types text one character (or surrogate pair) per key.
    void Type(QWidget *widget, const QString &text) {
        // The step is at the end of the loop body because a character takes one or two units.
        for (qsizetype i = 0; i < text.size();) {
            // "😀" is a surrogate pair and goes out as one key with two units; "👍🏽" is two pairs
            // and takes two keys. A high surrogate at the very end has no partner and is sent
            // alone.
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString piece = text.mid(i, length);
            // Most characters have no key code here and travel only as the text of the event. A
            // line break and the digits get their real codes, so '7' arrives as Key_7, for widgets
            // that look at the code rather than the text.
            Qt::Key key = Qt::Key_unknown;
            if (piece == QStringLiteral("\n")) key = Qt::Key_Return;
            if (piece.size() == 1 && piece.at(0).isDigit()) {
                key = static_cast<Qt::Key>(Qt::Key_0 + piece.at(0).digitValue());
            }
            QTest::sendKeyEvent(QTest::Click, widget, key, piece, Qt::NoModifier);
            i += length;
        }
    }
    // Joins 0 to maxPieces pieces, so the text may be empty. With withControls set, 15 of 100
    // pieces come from kPastePieces; without it the chance is not even drawn.
    QString RandomText(int maxPieces, bool withControls) {
        QString text;
        const int count = random_->Below(maxPieces + 1);
        for (int i = 0; i < count; ++i) {
            text += withControls && random_->Chance(15) ? random_->Pick(kPastePieces)
                                                        : random_->Pick(kPieces);
        }
        return text;
    }
    // Half of the texts aim at 50000 units, the others at 1000 to 5999. The last piece may go past
    // the aim by up to three units, as the longest piece has four; the reserve covers that.
    QString LongText() {
        QString text;
        const int size = random_->Chance(50) ? 50000 : 1000 + random_->Below(5000);
        text.reserve(size + 8);
        while (text.size() < size)
            text += random_->Chance(3) ? QStringLiteral("\n") : random_->Pick(kPieces);
        return text;
    }
    // Goes by the object name of the field. A field not named here gets up to six random pieces,
    // so a new field works without an entry but seldom receives a usable value.
    QString SensibleValue(const QString &field) {
        static const QSet<QString> coordinates = {"Edit1", "Edit2",  "Edit3",
                                                  "Edit4", "Edit14", "Edit15"};
        static const QSet<QString> levels = {"Edit17", "Edit18", "Edit19"};
        if (coordinates.contains(field)) return random_->Pick(kCoordinates);
        if (levels.contains(field)) return random_->Pick(kLevels);
        if (field == "Edit6" || field == "Edit9") return random_->Pick(kDates);
        if (field == "Edit7") return random_->Pick(kDurations);
        if (field == "Edit11")
            return random_->Chance(50) ? random_->Pick(kDurations) : random_->Pick(kDates);
        if (field == "Edit16") return random_->Pick(kNames);
        return RandomText(6, false);
    }

    // Picks among the enabled widgets of type T whose object name starts with pattern, or among
    // all enabled ones without a pattern; null when there is none. Visibility is not looked at, so
    // the pick may be on the other page. That is why the callers use ClickPageTab before they
    // touch it.
    template <class T>
    T *AnyEnabled(const char *pattern = nullptr) {
        std::vector<T *> candidates;
        for (T *widget : form_->findChildren<T *>()) {
            if (pattern != nullptr && !widget->objectName().startsWith(QLatin1String(pattern))) {
                continue;
            }
            if (widget->isEnabled()) candidates.push_back(widget);
        }
        return candidates.empty() ? nullptr : random_->Pick(candidates);
    }

    // ---- The actions ------------------------------------------------------------

    void ClickTab() {
        QTabBar *bar = Pages()->tabBar();
        const int index = random_->Below(bar->count());
        Note(QStringLiteral("tab %1").arg(index));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // In 30 of 100 presses the first pick gives way to Button2 or Button3, half each. The first
    // pick's page has been opened by then, so the second ClickPageTab is needed to get to the
    // right one.
    void PressButton() {
        auto *button = AnyEnabled<QPushButton>("Button");
        if (button == nullptr) return;
        ClickPageTab(button);
        // Both "Berechnen" buttons come up more often: they do the most.
        if (random_->Chance(30)) {
            button = W<QPushButton>(random_->Chance(50) ? QStringLiteral("Button2")
                                                        : QStringLiteral("Button3"));
            ClickPageTab(button);
        }
        PressChecked(button);
    }
    // Presses a button with the mouse or Space and checks what it did to the lists.
    void PressChecked(QPushButton *button) {
        // Everything the check needs is read before the press: lists, selected row and editor
        // fields. Afterwards the handler may have changed any of them, and the expected result
        // could no longer be worked out.
        const QString name = button->objectName();
        const QStringList castles = Rows(CastleModel());
        const QStringList targets = Rows(TargetModel());
        const auto selected =
            W<QListView>(QStringLiteral("ListBox1"))->selectionModel()->selectedRows();
        const int selectedCastle = selected.isEmpty() ? -1 : selected.first().row();
        const QString editorEntry = EditorEntry();
        const bool byKey = random_->Chance(20);
        // Boxes() takes in all waiting boxes first, so a higher count after the press can only
        // come from the press.
        const int failuresBefore = Boxes().failures;
        listsMayChange_ = true;
        Note(QStringLiteral("press %1%2").arg(name, byKey ? " (Space)" : ""));
        if (byKey) {
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // A failed check in there returns to this point and not out of the test; the main loop
        // notices it after Act.
        CheckListsAfter(name, castles, targets, selectedCastle, editorEntry);
        // Only failures are compared. A press answered by a notice, such as the one about being
        // too late, still counts as a calculation.
        if ((name == "Button2" || name == "Button3") && Boxes().failures == failuresBefore) {
            ++calculations_;
        }
    }
    // Reads Edit14 to Edit19 in order and joins them with the program's own MakeCastleEntry. The
    // check therefore covers which entry lands in which row, not how an entry is written.
    QString EditorEntry() {
        QStringList fields;
        for (int i = 14; i <= 19; ++i)
            fields << W<QLineEdit>(QStringLiteral("Edit%1").arg(i))->text();
        return QString::fromStdString(qor::MakeCastleEntry(
            fields[0].toStdString(), fields[1].toStdString(), fields[2].toStdString(),
            fields[3].toStdString(), fields[4].toStdString(), fields[5].toStdString()));
    }
    // Only the buttons made for it change the lists, and only as they should.
    void CheckListsAfter(const QString &button, const QStringList &castlesBefore,
                         const QStringList &targetsBefore, int selectedCastle,
                         const QString &editorEntry) {
        const QStringList castles = Rows(CastleModel());
        const QStringList targets = Rows(TargetModel());
        // Starts from the list before the press and applies the one change the button stands for.
        // A button not named below, or Button4 without a selection, must leave the castles as they
        // were.
        QStringList expectedCastles = castlesBefore;
        // Button1 appends the editor's entry, and so does Button5 when no castle is selected. With
        // row 2 selected, Button5 replaces row 2 instead and the length stays the same.
        if (button == "Button1" || (button == "Button5" && selectedCastle < 0)) {
            expectedCastles << editorEntry;
        } else if (button == "Button5") {
            expectedCastles[selectedCastle] = editorEntry;
        } else if (button == "Button4" && selectedCastle >= 0) {
            expectedCastles.removeAt(selectedCastle);
        }
        const QString castleDifference = Difference(castles, expectedCastles);
        QVERIFY2(castleDifference.isEmpty(),
                 qPrintable(button + ": castles " + castleDifference + "\n" + RecentActions()));

        // Unchanged targets are the rule for all buttons but Button7, which must leave the list
        // empty. Button6 may also make it shorter by one; which row went is not checked.
        bool targetsFine = targets == targetsBefore;
        if (button == "Button7") targetsFine = targets.isEmpty();
        if (button == "Button6") {
            targetsFine = targetsFine || (targets.size() + 1 == targetsBefore.size());
        }
        if ((button == "Button2" || button == "Button3") && !targetsFine) {
            // One new target at the end, the oldest dropped to keep ten.
            const qsizetype kept = targets.size() - 1;
            // With ten targets t1 to t10 and a new one, the list again has ten rows: kept is 9,
            // and t2 to t10 must equal its first nine. With three before and four after, kept is 3
            // and all old rows must still be there. The test kept >= 0 comes first because last()
            // needs a row. No change at all has passed already, as after a failed calculation.
            targetsFine = kept >= 0 && kept <= 9 && !targetsBefore.contains(targets.last()) &&
                          targetsBefore.mid(targetsBefore.size() - kept) == targets.mid(0, kept);
        }
        QVERIFY2(targetsFine,
                 qPrintable(button + ": targets " + Difference(targets, targetsBefore) + "\n" +
                            RecentActions()));
    }

    void ClickCheckOrRadio() {
        // The casts give both branches one pointer type, which the conditional operator needs. 60
        // of 100 picks are check boxes, the rest radio buttons.
        QAbstractButton *button = random_->Chance(60)
                                      ? static_cast<QAbstractButton *>(AnyEnabled<QCheckBox>())
                                      : static_cast<QAbstractButton *>(AnyEnabled<QRadioButton>());
        if (button == nullptr) return;
        ClickPageTab(button);
        const bool byKey = random_->Chance(20);
        Note(QStringLiteral("toggle %1%2").arg(button->objectName(), byKey ? " (Space)" : ""));
        if (byKey) {
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Out of 100 calls, 35 replace the content with a value that suits the field, 35 insert random
    // text, 18 send one editing key and 12 one shortcut. The click at a random x comes first, so
    // inserted text can land in the middle of what is there.
    void TypeIntoField() {
        auto *edit = AnyEnabled<QLineEdit>();
        if (edit == nullptr) return;
        ClickPageTab(edit);
        QTest::mouseClick(edit, Qt::LeftButton, {},
                          QPoint(random_->Below(edit->width()), edit->height() / 2));
        const int how = random_->Below(100);
        if (how < 35) {
            const QString value = SensibleValue(edit->objectName());
            Note("fill " + edit->objectName() + " '" + value + "'");
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // Typing replaces the selected text, but an empty value types nothing; without Delete
            // the old content would stay.
            if (value.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
            Type(edit, value);
        } else if (how < 70) {
            const QString text = RandomText(8, false);
            Note("type " + edit->objectName() + " '" + text + "'");
            Type(edit, text);
        } else if (how < 88) {
            // The bound of Below must equal the number of keys here. The same goes for the other
            // key tables of this class.
            const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home,  Qt::Key_End,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Return};
            const Qt::Key key = keys[random_->Below(7)];
            Note(QStringLiteral("key %1 %2").arg(edit->objectName()).arg(int(key), 0, 16));
            // Shift turns the moves into selections, which a later key or paste then replaces.
            QTest::keyClick(edit, key, random_->Chance(20) ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            // Select all, cut, copy, paste back, undo, redo.
            const std::pair<Qt::Key, Qt::KeyboardModifiers> chords[] = {
                {Qt::Key_A, Qt::ControlModifier},
                {Qt::Key_X, Qt::ControlModifier},
                {Qt::Key_C, Qt::ControlModifier},
                {Qt::Key_V, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
            };
            // One shortcut per action. A cut in one field and a paste into another come about over
            // several actions, with the clipboard carrying the text, including what Paste has put
            // there.
            const auto &[key, modifiers] = chords[random_->Below(6)];
            Note(QStringLiteral("chord %1 %2").arg(edit->objectName()).arg(int(key), 0, 16));
            QTest::keyClick(edit, key, modifiers);
        }
    }

    // One call in ten goes to Memo1 instead of a field, and two in a hundred paste a long text.
    // Unlike typed text, the short pastes may contain line breaks and control characters.
    void Paste() {
        QWidget *target = AnyEnabled<QLineEdit>();
        if (random_->Chance(10)) target = W<QPlainTextEdit>(QStringLiteral("Memo1"));
        if (target == nullptr) return;
        ClickPageTab(target);
        const bool longOne = random_->Chance(2);
        const QString text = longOne ? LongText() : RandomText(12, true);
        Note(QStringLiteral("paste %1 %2 chars '%3'")
                 .arg(target->objectName())
                 .arg(text.size())
                 .arg(Shorten(text, 40)));
        QApplication::clipboard()->setText(text);
        // In 30 of 100 cases everything is selected first, so the paste replaces the content;
        // otherwise it goes in at the cursor or over the current selection.
        if (random_->Chance(30)) QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    void TypeIntoReport() {
        auto *memo = W<QPlainTextEdit>(QStringLiteral("Memo1"));
        ClickPageTab(memo);
        // Type sends the line break added here as Return.
        const QString text = RandomText(6, false) + (random_->Chance(30) ? "\n" : "");
        Note("memo '" + text + "'");
        Type(memo, text);
    }

    QComboBox *AnyChooser() {
        return W<QComboBox>(random_->Chance(50) ? QStringLiteral("ComboBox1")
                                                : QStringLiteral("ComboBox2"));
    }

    // Of ten calls, six send a key, three type one piece and one turns the wheel. Backspace is in
    // the table twice and so comes up in two of eight keys.
    void ChooserKeys() {
        QComboBox *chooser = AnyChooser();
        ClickPageTab(chooser);
        const int how = random_->Below(10);
        if (how < 6) {
            const Qt::Key keys[] = {Qt::Key_Up,        Qt::Key_Down,     Qt::Key_Home,
                                    Qt::Key_End,       Qt::Key_PageUp,   Qt::Key_PageDown,
                                    Qt::Key_Backspace, Qt::Key_Backspace};
            const Qt::Key key = keys[random_->Below(8)];
            Note(QStringLiteral("chooser-key %1 %2")
                     .arg(chooser->objectName())
                     .arg(int(key), 0, 16));
            QTest::keyClick(chooser, key);
        } else if (how < 9) {
            const QString text = random_->Pick(kPieces);
            Note("chooser-type " + chooser->objectName() + " '" + text + "'");
            Type(chooser, text);
        } else {
            Note("chooser-wheel " + chooser->objectName());
            const QPoint at = chooser->rect().center();
            // QTest clicks and keys do not cover the wheel, so the event is built by hand. An
            // angle of 120 is one notch of a usual mouse wheel, up when positive and down when
            // negative.
            QWheelEvent wheel(at, chooser->mapToGlobal(at), QPoint(),
                              QPoint(0, random_->Chance(50) ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(chooser, &wheel);
        }
    }

    // Opens the chooser's list with the mouse and picks an entry in it with the
    // mouse or the keys, or leaves it with Escape.
    void ChooserPopup() {
        QComboBox *chooser = AnyChooser();
        ClickPageTab(chooser);
        Note("chooser-popup " + chooser->objectName());
        QTest::mouseClick(chooser, Qt::LeftButton);
        QAbstractItemView *view = chooser->view();
        if (!view->isVisible()) return;  // an empty chooser opens nothing to pick from
        // A click right after the list opened would count as part of the opening one.
        QTest::qWait(QApplication::doubleClickInterval() + 1);
        const int rows = view->model()->rowCount();
        const int how = random_->Below(10);
        // When there are no rows, a roll under 6 falls through to the branch with the keys, since
        // it is below 9 too.
        if (how < 6 && rows > 0) {
            const QModelIndex index = view->model()->index(random_->Below(rows), 0);
            // Without scrolling, the row's rectangle could lie outside the viewport and the click
            // would miss it.
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            // Set up just before the click, so popupPicks_ grows only if the chooser really
            // reported a choice, not merely because a click was sent.
            QSignalSpy activated(chooser, &QComboBox::activated);
            QTest::mouseMove(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            if (!activated.isEmpty()) ++popupPicks_;
        } else if (how < 9) {
            QTest::keyClick(view, random_->Chance(50) ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            QTest::keyClick(view, Qt::Key_Escape);
        }
        // A list left open would take the mouse and key input meant for the next action.
        if (view->isVisible()) chooser->hidePopup();
    }

    QListView *AnyList() {
        return W<QListView>(random_->Chance(60) ? QStringLiteral("ListBox1")
                                                : QStringLiteral("ListBox2"));
    }

    void ListMouse() {
        QListView *list = AnyList();
        ClickPageTab(list);
        QWidget *viewport = list->viewport();
        const int rows = list->model()->rowCount();
        // A row in view, or the empty space below the rows.
        std::vector<QPoint> points;
        // Only rows whose centre is inside the viewport are offered, since a click elsewhere would
        // not hit them.
        for (int row = 0; row < rows; ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            if (viewport->rect().contains(rect.center())) points.push_back(rect.center());
        }
        const QPoint below(viewport->width() / 2, viewport->height() - 2);
        // Two pixels above the lower edge. If the rows fill the view, there is an item at this
        // point and no empty spot is offered. The empty spot weighs as much as one row, so it is
        // hit less often as more rows are in view.
        if (!list->indexAt(below).isValid()) points.push_back(below);
        if (points.empty()) return;
        const QPoint at = random_->Pick(points);
        const bool twice = random_->Chance(15);
        Note(QStringLiteral("list-%1 %2 at %3,%4")
                 .arg(twice ? "double" : "click", list->objectName())
                 .arg(at.x())
                 .arg(at.y()));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        // The double click follows the ordinary click, as it does with a real mouse, and the final
        // release leaves the button up.
        if (twice) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        }
    }

    // A quarter of the calls type one piece into the list, the others send a key; two of the nine
    // keys are Backspace.
    void ListKeys() {
        QListView *list = AnyList();
        ClickPageTab(list);
        if (random_->Chance(25)) {
            const QString text = random_->Pick(kPieces);
            Note("list-type " + list->objectName() + " '" + text + "'");
            Type(list, text);
            return;
        }
        const Qt::Key keys[] = {Qt::Key_Up,        Qt::Key_Down,      Qt::Key_Home,
                                Qt::Key_End,       Qt::Key_PageUp,    Qt::Key_PageDown,
                                Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Space};
        const Qt::Key key = keys[random_->Below(9)];
        Note(QStringLiteral("list-key %1 %2").arg(list->objectName()).arg(int(key), 0, 16));
        QTest::keyClick(list, key);
    }

    // Keys to whatever has the focus: moving through the controls and pressing them.
    void FocusKeys() {
        QWidget *focus = QApplication::focusWidget();
        // No focus, or a focus in another window, sends the key to the main window itself.
        if (focus == nullptr || focus->window() != form_.get()) focus = form_.get();
        const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Up,
                                Qt::Key_Down};
        const Qt::Key key = keys[random_->Below(5)];
        Note(QStringLiteral("focus-key %1 %2").arg(focus->objectName()).arg(int(key), 0, 16));
        // Space on a push button presses it and may change the lists, so it has to go through
        // PressChecked; sent directly, the check in Act would take the change for an error.
        // PressChecked draws its own way of pressing, which may then be the mouse.
        if (key == Qt::Key_Space) {
            if (auto *button = qobject_cast<QPushButton *>(focus)) {
                PressChecked(button);
                return;
            }
        }
        QTest::keyClick(focus, key);
    }

    // The copies are taken and the flag cleared before Choose runs, since both describe the state
    // before this action.
    void Act() {
        const QStringList castles = Rows(CastleModel());
        const QStringList targets = Rows(TargetModel());
        listsMayChange_ = false;
        Choose();
        // A check inside the action may have failed and returned only from its own method;
        // comparing further would add nothing but a second report.
        if (listsMayChange_ || QTest::currentTestFailed()) return;
        // Only the buttons change the lists; everything else leaves them alone.
        QVERIFY2(Rows(CastleModel()) == castles,
                 qPrintable("castles " + Difference(Rows(CastleModel()), castles) + "\n" +
                            RecentActions()));
        QVERIFY2(Rows(TargetModel()) == targets,
                 qPrintable("targets " + Difference(Rows(TargetModel()), targets) + "\n" +
                            RecentActions()));
    }
    // A user whose castle list has grown very long entries tidies it up: deletes
    // the longest and empties the editor fields that still hold long texts.
    // Keeps the run's time bounded; nothing else depends on it.
    bool TidyUp() {
        // Returns true when it has used up the round, and Choose then does nothing else. It
        // returns false below the budget or, above it, in four of five cases. Below the budget no
        // number is drawn.
        const QStringList castles = Rows(CastleModel());
        qsizetype characters = 0;
        // Stays -1 only for an empty list, which cannot reach the budget, so the row used further
        // down exists. Of several equally long entries the first is taken.
        int longest = -1;
        for (int row = 0; row < castles.size(); ++row) {
            characters += castles[row].size();
            if (longest < 0 || castles[row].size() > castles[longest].size()) longest = row;
        }
        if (characters < kCharacterBudget || !random_->Chance(20)) return false;
        Note(QStringLiteral("tidy %1 of %2 characters").arg(longest).arg(characters));
        auto *list = W<QListView>(QStringLiteral("ListBox1"));
        ClickPageTab(list);
        const QModelIndex index = list->model()->index(longest, 0);
        list->scrollTo(index);
        // Button4 removes the selected castle, so this click has to hit the row before the button
        // is pressed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        for (int i = 14; i <= 19; ++i) {
            auto *edit = W<QLineEdit>(QStringLiteral("Edit%1").arg(i));
            // A long text left in the editor could be added again by the next press of Button1.
            // Fields under 1000 units are kept.
            if (edit->text().size() < 1000) continue;
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        PressChecked(W<QPushButton>(QStringLiteral("Button4")));
        return true;
    }

    // Fills the calculation page with readable values, all typed, and presses
    // "Berechnen": most random fills fail early, this gets calculations through.
    void PrepareMarch() {
        // The order matters: ChooseReadableCastle may leave the castles page open, so the
        // calculation page is brought back before the fields are filled, and the radio button is
        // clicked before its field.
        Note(QStringLiteral("march"));
        ChooseReadableCastle();
        ClickPageTab(W<QPushButton>(QStringLiteral("Button2")));
        static const std::vector<QString> coordinates = {"0", "1", "10", "13", "388", "512", "-3"};
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
            FillField(W<QLineEdit>(QString::fromLatin1(name)), random_->Pick(coordinates));
        }
        bool troop = false;
        for (int i = 1; i <= 15; ++i) {
            // Becomes true with the first ticked box and stays so. Only when none of the fifteen
            // is ticked does the code below tick one at random, so that the march has a troop.
            troop = troop || W<QCheckBox>(QStringLiteral("CheckBox%1").arg(i))->isChecked();
        }
        if (!troop) {
            QTest::mouseClick(
                W<QCheckBox>(QStringLiteral("CheckBox%1").arg(random_->Below(15) + 1)),
                Qt::LeftButton);
        }
        static const std::vector<QString> dates = {"15.12.2021 10:00:00", "01.01.2001 10:00:00",
                                                   "31.12.9999 23:59:59", "02.01.0001 00:00:00"};
        static const std::vector<QString> durations = {"01:30:00", "00:10:00", "00:00:00",
                                                       "99:59:59"};
        // The choice from 1 to 5 decides the rest. For example, 4 fills Edit9 with a date and
        // presses Button3, while 2 fills Edit7 with a duration and presses Button2. Choice 3 has
        // no field, hence the null in the table.
        const int radio = random_->Below(5) + 1;
        QTest::mouseClick(W<QRadioButton>(QStringLiteral("RadioButton%1").arg(radio)),
                          Qt::LeftButton);
        const char *fields[] = {"Edit6", "Edit7", nullptr, "Edit9", "Edit11"};
        if (const char *field = fields[radio - 1]) {
            FillField(W<QLineEdit>(QString::fromLatin1(field)),
                      random_->Pick(radio == 1 || radio == 4 ? dates : durations));
        }
        // Goes through PressChecked like any other press, so the targets are checked here as well.
        PressChecked(
            W<QPushButton>(radio <= 2 ? QStringLiteral("Button2") : QStringLiteral("Button3")));
    }
    // Picks a castle with readable upgrade levels in the castle chooser with the
    // keys, adding one on the castles page first when there is none.
    void ChooseReadableCastle() {
        // A level counts as readable with one or two digits: "3" and "12" do, while "", "-1", "x"
        // and "100" do not.
        static const QRegularExpression levelText(QStringLiteral("\\A\\d{1,2}\\z"));
        const auto readable = [](const QString &entry) {
            const qor::CastleFields fields = qor::SplitCastleEntry(entry.toStdString());
            for (const std::string *level : {&fields.horses, &fields.foot, &fields.wheels}) {
                if (!levelText.match(QString::fromStdString(*level)).hasMatch()) return false;
            }
            return true;
        };
        const QStringList castles = Rows(CastleModel());
        int row = -1;
        // Stops at the first readable castle, so the same one is chosen until it is changed or
        // removed.
        for (int i = 0; i < castles.size() && row < 0; ++i) {
            if (readable(castles[i])) row = i;
        }
        // Fills Edit14 to Edit19 and presses Button1. That button appends, which CheckListsAfter
        // has just checked, so the new castle is in the last row.
        if (row < 0) {
            const QString values[] = {"5", "6", "Neuburg", "1", "2", "3"};
            for (int i = 0; i < 6; ++i) {
                auto *edit = W<QLineEdit>(QStringLiteral("Edit%1").arg(14 + i));
                ClickPageTab(edit);
                FillField(edit, values[i]);
            }
            PressChecked(W<QPushButton>(QStringLiteral("Button1")));
            row = CastleModel()->rowCount() - 1;
        }
        auto *chooser = W<QComboBox>(QStringLiteral("ComboBox1"));
        ClickPageTab(chooser);
        // Home goes to the first entry and each Down one further, so row 2 takes Home and two
        // Downs. This works because the chooser shows the castles in the order of the list, which
        // CheckChoosers tests.
        QTest::keyClick(chooser, Qt::Key_Home);
        for (int i = 0; i < row; ++i) QTest::keyClick(chooser, Qt::Key_Down);
    }
    // Deletes the old content before typing, so an empty value also leaves an empty field.
    void FillField(QLineEdit *edit, const QString &value) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        Type(edit, value);
    }

    void Choose() {
        if (TidyUp()) return;
        // One draw picks the action, and each share is the distance between neighbouring limits:
        // presses take 5 to 26, that is 22 of 100, and typing into fields takes 37 to 58, again
        // 22. The limits must rise from branch to branch. Moving one changes what every seed does.
        const int roll = random_->Below(100);
        if (roll < 4) {
            ClickPageTab(W<QPushButton>(QStringLiteral("Button2")));
            PrepareMarch();
        } else if (roll < 5)
            ClickTab();
        else if (roll < 27)
            PressButton();
        else if (roll < 37)
            ClickCheckOrRadio();
        else if (roll < 59)
            TypeIntoField();
        else if (roll < 64)
            Paste();
        else if (roll < 66)
            TypeIntoReport();
        else if (roll < 75)
            ChooserKeys();
        else if (roll < 80)
            ChooserPopup();
        else if (roll < 88)
            ListMouse();
        else if (roll < 94)
            ListKeys();
        else
            FocusKeys();
    }

    // The choosers show the lists: the castles in order, the targets newest first.
    void CheckChoosers() {
        const QStringList castles = Rows(CastleModel());
        // The list has the newest target last. From the fixture's 530:377, 100:200 and 7:8, the
        // chooser must show 7:8 first and 530:377 last.
        QStringList newestFirst = Rows(TargetModel());
        std::reverse(newestFirst.begin(), newestFirst.end());
        const QString castleDifference =
            Difference(Rows(W<QComboBox>(QStringLiteral("ComboBox1"))->model()), castles);
        QVERIFY2(castleDifference.isEmpty(), qPrintable(castleDifference + "\n" + RecentActions()));
        const QString targetDifference =
            Difference(Rows(W<QComboBox>(QStringLiteral("ComboBox2"))->model()), newestFirst);
        QVERIFY2(targetDifference.isEmpty(), qPrintable(targetDifference + "\n" + RecentActions()));
    }

  private slots:
    void initTestCase() {
        // Installed before the window exists, so messages from its construction are collected too.
        // The short interval set below also keeps the wait in ChooserPopup down to 6 ms for each
        // opened list.
        previousHandler = qInstallMessageHandler(WatchMessages);
        // Users pause longer than this between opening a chooser and picking from it.
        QApplication::setDoubleClickInterval(5);
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void randomActionsKeepTheLists() {
        const std::uint64_t seed = EnvNumber("QOR_MONKEY_SEED", kDefaultSeed);
        const std::uint64_t actions = EnvNumber("QOR_MONKEY_ACTIONS", 10000);
        qInfo("monkey: seed %llu, %llu actions (QOR_MONKEY_SEED=%llu reproduces this run)",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(actions),
              static_cast<unsigned long long>(seed));

        // Made anew from the seed before the window starts, so nothing drawn earlier can shift the
        // series.
        random_ = std::make_unique<Random>(seed);
        // The boxes get their own numbers: how many appear depends on the clock,
        // and the actions of a seed should not.
        answerRandom_ = std::make_unique<Random>(seed ^ 0x9E3779B97F4A7C15ULL);
        // Must come before Start, and answerRandom_ before both: a box may appear as soon as the
        // window is there, and it needs an answer.
        UseCloser([this](QMessageBox &box) { CloseLikeAUser(box, *answerRandom_); });
        Start(kFixture);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The fixture has four castles and three targets. Without this check, a window that had
        // loaded nothing could go through the whole run comparing lists that began empty.
        QCOMPARE(CastleModel()->rowCount(), 4);
        QCOMPARE(TargetModel()->rowCount(), 3);

        QElapsedTimer clock;
        clock.start();
        int mostCastles = 0;
        QElapsedTimer step;
        for (std::uint64_t i = 0; i < actions; ++i) {
            step.start();
            // Some actions return without a Note, for instance when no control is enabled. Their
            // time then goes to the empty kind, which the summary leaves out, and not to the
            // action before.
            currentKind_.clear();
            Act();
            if (QTest::currentTestFailed()) return;
            // Lets work that the action has queued run now, so its time and its messages still
            // belong to this action when escapedProblems is tested below.
            QCoreApplication::processEvents();
            actionNanos_[currentKind_] += step.nsecsElapsed();
            mostCastles = std::max(mostCastles, CastleModel()->rowCount());
            if (i % 500 == 499 && qEnvironmentVariableIsSet("QOR_MONKEY_PROGRESS")) {
                qsizetype chars = 0;
                for (const QString &row : Rows(CastleModel())) chars += row.size();
                qInfo("monkey: %llu actions, %lld ms, %d castles of %lld characters",
                      static_cast<unsigned long long>(i + 1),
                      static_cast<long long>(clock.elapsed()), CastleModel()->rowCount(),
                      static_cast<long long>(chars));
            }
            // i counts from 0, so this runs after the 100th, the 200th and so on. The choosers are
            // compared less often than the lists to save time.
            if (i % 100 == 99) {
                CheckChoosers();
                if (QTest::currentTestFailed()) return;
            }
            QVERIFY2(escapedProblems.isEmpty(),
                     qPrintable(escapedProblems.join('\n') + "\n" + RecentActions()));
        }
        const qint64 elapsed = clock.elapsed();
        CheckChoosers();

        // What the window shows, then the window goes and saves it.
        const QStringList shownCastles = Rows(CastleModel());
        // Copies, because the models belong to the window and cannot be asked once it is closed.
        const QStringList shownTargets = Rows(TargetModel());
        QCOMPARE(Rows(W<QListView>(QStringLiteral("ListBox1"))->model()), shownCastles);
        QCOMPARE(Rows(W<QListView>(QStringLiteral("ListBox2"))->model()), shownTargets);
        // Taken after all earlier boxes are in, so any failure counted after Close comes from
        // closing and saving.
        const int failuresBefore = Boxes().failures;
        Close();
        QCoreApplication::processEvents();
        QVERIFY2(Boxes().failures == failuresBefore,
                 qPrintable("saving failed: " + Boxes().lastFailure));

        qor::EntryList castles;
        qor::EntryList targets;
        QVERIFY(qor::LoadSettings(qor::kSettingsFileName, castles, targets));
        // Also covers characters the settings file cannot hold: the window must already have shown
        // them as they come back from the file, or the texts differ here.
        const QString castleDifference = Difference(ToQ(castles.ToVector()), shownCastles);
        QVERIFY2(castleDifference.isEmpty(), qPrintable("castles " + castleDifference));
        const QString targetDifference = Difference(ToQ(targets.ToVector()), shownTargets);
        QVERIFY2(targetDifference.isEmpty(), qPrintable("targets " + targetDifference));
        QFile file(kSettingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Writing the loaded lists again must give the same bytes. This finds what the comparison
        // of entries cannot, such as stray lines or other line ends in the file.
        QVERIFY(qor::FormatSettings(castles, targets) == bytes.toStdString());

        // What happened, for the log.
        QStringList counts;
        // The map is sorted by kind. The times were added up in nanoseconds, and dividing by
        // 1000000 gives whole milliseconds, cut off and not rounded.
        for (auto it = actionCounts_.cbegin(); it != actionCounts_.cend(); ++it) {
            counts << QStringLiteral("%1 %2 (%3 ms)")
                          .arg(it.key())
                          .arg(it.value())
                          .arg(actionNanos_.value(it.key()) / 1000000);
        }
        qInfo("monkey: %llu actions in %lld ms: %s", static_cast<unsigned long long>(actions),
              static_cast<long long>(elapsed), qPrintable(counts.join(", ")));
        qInfo(
            "monkey: %d calculations through, %d notices, %d failures, %d picks with the "
            "mouse in an open chooser; at most %d castles, %lld at the end, %lld targets, "
            "qor.ini %lld bytes",
            calculations_, Boxes().notices, Boxes().failures, popupPicks_, mostCastles,
            static_cast<long long>(shownCastles.size()),
            static_cast<long long>(shownTargets.size()), static_cast<long long>(bytes.size()));
        // Boxes() returns the same member on each call, so both iterators belong to one map. The
        // window is closed by now, and no new box should add to it during the loop.
        for (auto it = Boxes().noticeTexts.cbegin(); it != Boxes().noticeTexts.cend(); ++it) {
            qInfo("monkey: notice %dx %s", it.value(), qPrintable(it.key()));
        }
        for (auto it = Boxes().failureKinds.cbegin(); it != Boxes().failureKinds.cend(); ++it) {
            qInfo("monkey: failure %dx %s", it.value(), qPrintable(it.key()));
        }

        // Tested after the summary, so that the log has the full counts even when the run fails
        // here.
        QVERIFY2(Boxes().unknown.isEmpty(), qPrintable(Boxes().unknown.join('\n')));
        // Once more after the loop, for messages that came while the window was closing.
        QVERIFY2(escapedProblems.isEmpty(), qPrintable(escapedProblems.join('\n')));
        // The run must have reached the parts that matter.
        QVERIFY(actions < 2000 || Boxes().failures > 0);
        // Runs of fewer than 2000 actions pass without this, since chance may not have brought up
        // a notice, a failure or a calculation by then.
        QVERIFY(actions < 2000 || Boxes().notices > 0);
        QVERIFY(actions < 2000 || calculations_ > 0);
    }
};

// The class has Q_OBJECT and is declared in a source file, so the moc output has to be included
// after it.
QOR_WINDOW_TEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
