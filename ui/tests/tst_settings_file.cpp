// The settings file as the main window meets it: the lists at the start, the
// file written at the end, files that fail, and other windows on the same file.

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "runtime/tests/test_platform.h"
#include "storage/close_policy.h"
#include "storage/save_messages.h"
#include "storage/settings_file.h"
#include "ui/Unit1.h"
#include "ui/tests/window_test.h"

namespace {

using qor::test::kAbout;
using qor::test::kFailure;
using qor::test::kNotice;
using qor::test::kSettingsFile;
using qor::test::kTwoCastlesThreeTargets;
using qor::test::Lines;

// The texts are the storage's (storage/save_messages.h, tested in full there):
// here only that they reach the user, naming qor.ini as the program does.
const std::string kFile = qor::kSettingsFileName;

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// What the start says after a failed load with cause.
// The box of a failed save at the user's close, before its text.
const QString kSaveFailed = QStringLiteral("qorSaveFailed: ");

// A closer that clicks the box's button of that name (a box without one is accepted).
qor::test::DialogAnswerer::Closer Choose(const char *name) {
    return [name](QMessageBox &box) {
        if (auto *button = box.findChild<QPushButton *>(QString::fromLatin1(name))) {
            button->click();
        } else {
            box.accept();
        }
    };
}

QByteArray ReadFile() {
    QFile file(kSettingsFile);
    if (!file.open(QIODevice::ReadOnly)) return "<no file>";
    return file.readAll();
}

QString ReadInPart(const std::string &cause) {
    return kFailure + Q(qor::PartlyReadMessage(kFile, cause, qor::kListsWords));
}

}  // namespace

class TestSettingsFile : public qor::test::WindowTest {
    Q_OBJECT

  private slots:
    // ---- Start-up from the settings file ------------------------------------

    void startup_data() {
        QTest::addColumn<std::optional<QByteArray>>("ini");
        QTest::addColumn<QStringList>("castles");
        QTest::addColumn<QStringList>("startFields");  // Edit1, Edit2, Edit5, Edit12, Edit13
        QTest::addColumn<QStringList>("chooserTargets");
        QTest::addColumn<int>("targetIndex");
        QTest::addColumn<QStringList>("targetFields");  // Edit3, Edit4
        using Ini = std::optional<QByteArray>;
        const QStringList noStart = {"", "", "0", "0", "0"};
        // clang-format off
        QTest::newRow("no file")                        << Ini()                                                 << QStringList()                                               << noStart                                << QStringList()                           << -1 << QStringList{"", ""};
        QTest::newRow("two castles, three targets")     << Ini(kTwoCastlesThreeTargets)                          << QStringList{"512:388:Nordburg:3:0:1", "498:402:Südwacht:2:2:0"} << QStringList{"512", "388", "3", "0", "1"} << QStringList{"7:8", "100:200", "530:377"} << 0 << QStringList{"7", "8"};
        QTest::newRow("targets only")                   << Ini("[Burgen]\r\n\r\n[Recent]\r\n01=1:2\r\n02=3:4\r\n") << QStringList()                                               << noStart                                << QStringList{"3:4", "1:2"}               << 0 << QStringList{"3", "4"};
        QTest::newRow("empty file")                     << Ini(QByteArray())                                     << QStringList()                                               << noStart                                << QStringList()                           << -1 << QStringList{"", ""};
        QTest::newRow("castles only")                   << Ini("[Burgen]\r\n01=5:6:A:1:2:3\r\n")                 << QStringList{"5:6:A:1:2:3"}                                  << QStringList{"5", "6", "1", "2", "3"}   << QStringList()                           << -1 << QStringList{"", ""};
        QTest::newRow("first castle with empty levels") << Ini("[Burgen]\r\n01=5:6\r\n02=7:8:B:1:1:1\r\n")       << QStringList{"5:6", "7:8:B:1:1:1"}                           << QStringList{"5", "6", "", "", ""}      << QStringList()                           << -1 << QStringList{"", ""};
        QTest::newRow("newest target with two colons")  << Ini("[Recent]\r\n01=1:2:3\r\n")                       << QStringList()                                               << noStart                                << QStringList{"1:2:3"}                    << 0 << QStringList{"1", "2"};
        // clang-format on
    }
    void startup() {
        QFETCH(std::optional<QByteArray>, ini);
        QFETCH(QStringList, castles);
        QFETCH(QStringList, startFields);
        QFETCH(QStringList, chooserTargets);
        QFETCH(int, targetIndex);
        QFETCH(QStringList, targetFields);
        Start(ini);
        QCOMPARE(ListRows("ListBox1"), castles);
        QCOMPARE(ComboRows("ComboBox1"), castles);
        QCOMPARE(Combo("ComboBox1")->currentIndex(), castles.isEmpty() ? -1 : 0);
        QCOMPARE(StartAndUpgradeFields(), startFields);
        QStringList oldestFirst = chooserTargets;
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        QCOMPARE(ListRows("ListBox2"), oldestFirst);
        QCOMPARE(ComboRows("ComboBox2"), chooserTargets);
        QCOMPARE(Combo("ComboBox2")->currentIndex(), targetIndex);
        QCOMPARE((QStringList{Text("Edit3"), Text("Edit4")}), targetFields);
        QCOMPARE(Report(), QStringList());
        ShowPage(W<QPlainTextEdit>("Memo2"));
        QCOMPARE(Lines(W<QPlainTextEdit>("Memo2")), kAbout);
        // The about text has no scroll bar: all eight lines must be in view.
        QCOMPARE(W<QPlainTextEdit>("Memo2")->verticalScrollBar()->maximum(), 0);
    }

    // The about text is on its page once the window is made, before the
    // window or the page was ever shown, for a screen reader too; also after
    // a start that could not read the file.
    void aboutTextOnceMade_data() {
        QTest::addColumn<QString>("settings");  // "": no file
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no file") << QString() << QStringList();
        QTest::newRow("two castles, three targets") << "castles" << QStringList();
        if (!qor::test_platform::OnWindows()) {
            QTest::newRow("a file that cannot be read")
                << "/proc/self/mem" << QStringList{ReadInPart("E/A-Fehler 5")};
        }
    }
    void aboutTextOnceMade() {
        QFETCH(QString, settings);
        QFETCH(QStringList, boxes);
        if (settings == "castles") {
            Create(kTwoCastlesThreeTargets);
        } else {
            if (!settings.isEmpty()) QVERIFY(QFile::link(settings, kSettingsFile));
            Create();
        }
        QCOMPARE(answerer_->Take(), boxes);
        auto *memo = W<QPlainTextEdit>("Memo2");
        QVERIFY(!form_->isVisible());
        QVERIFY(!memo->isVisible());
        QCOMPARE(Lines(memo), kAbout);
        QAccessibleTextInterface *read =
            QAccessible::queryAccessibleInterface(memo)->textInterface();
        QVERIFY(read != nullptr);
        QCOMPARE(read->text(0, read->characterCount()), kAbout.join(QLatin1Char('\n')));
        // Shown, all eight lines are in view.
        form_->show();
        ShowPage(memo);
        QCOMPARE(Lines(memo), kAbout);
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    }

    // A long castle list loads in one go; the first castle is applied.
    void manyCastlesLoad() {
        QByteArray ini = "[Burgen]\r\n";
        for (int i = 1; i <= 100000; ++i) ini += "01=" + QByteArray::number(i) + ":1:B:0:0:0\r\n";
        Start(ini);
        QCOMPARE(ListRows("ListBox1").size(), 100000);
        QCOMPARE(Text("Edit1"), "1");
    }

    // ---- Shut-down ----------------------------------------------------------

    void shutdownWritesTheFile() {
        Start(kTwoCastlesThreeTargets);
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);  // unchanged, written back
        QVERIFY(QFile::remove(kSettingsFile));
        Start();
        SetEditor({"1", "2", "Mühle", "0", "0", "0"});
        Click("Button1");
        PrepareMarch();
        Check("RadioButton3");
        Click("Button3");
        QCOMPARE(StopAndReadFile(),
                 QByteArray("[Burgen]\r\n01=1:2:M\xFChle:0:0:0\r\n\r\n[Recent]\r\n01=13:14\r\n"));
    }

    void shutdownWithNothingWritesEmptySections() {
        Start();
        QCOMPARE(StopAndReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n"));
    }

    // The user closes the window and the save fails: the box offers to try
    // again (the default), to keep the window open (Escape) or to close
    // without saving.
    void failedSaveAtCloseOffersAWayOut() {
        const QString asked =
            kSaveFailed + Q(qor::FailedCloseQuestion(qor::ClosingFailureMessage(
                              kFile, "Dateizugriff verweigert", {}, qor::kListsWords)));
        QVERIFY(QDir().mkdir(kSettingsFile));  // counts as no file, but cannot be replaced
        Start();
        QCOMPARE(ListRows("ListBox1"), QStringList());
        QStringList buttons;
        QString byDefault;
        QString byEscape;
        UseCloser([&](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons()) buttons << button->text();
            byDefault = box.defaultButton()->objectName();
            byEscape = box.escapeButton()->objectName();
            Choose("choice1")(box);
        });
        form_->close();
        QVERIFY(form_->isVisible());
        QCOMPARE(answerer_->Take(), QStringList{asked});
        QCOMPARE(buttons, (QStringList{"&Erneut versuchen", "Fenster &offen lassen",
                                       "Ohne Speichern &schließen"}));
        QCOMPARE(byDefault, "choice0");
        QCOMPARE(byEscape, "choice1");

        // Tried again after the way was cleared: saved, and the window closes.
        UseCloser([](QMessageBox &box) {
            QVERIFY(QDir().rmdir(kSettingsFile));
            Choose("choice0")(box);
        });
        form_->close();
        QVERIFY(!form_->isVisible());
        QCOMPARE(answerer_->Take(), QStringList{asked});
        QCOMPARE(ReadFile(), QByteArray("[Burgen]\r\n\r\n[Recent]\r\n"));
        form_.reset();

        // Closed without saving: nothing is written, now or when the window goes.
        QVERIFY(QFile::remove(kSettingsFile));
        QVERIFY(QDir().mkdir(kSettingsFile));
        Start();
        UseCloser(Choose("choice2"));
        form_->close();
        QVERIFY(!form_->isVisible());
        form_.reset();
        QCOMPARE(answerer_->Take(), QStringList{asked});
        QVERIFY(QFileInfo(kSettingsFile).isDir());
        QCOMPARE(QDir(TemporaryFolder()).entryList(QDir::Files), QStringList());
    }

    // The program ends (an end signal, the session's end, the window going
    // without a close) and the save fails: nobody is asked; the lists are
    // kept in the temporary folder, and the failure names the copy.
    void failedSaveAtTheEndKeepsAnEmergencyCopy() {
        QVERIFY(QDir().mkdir(kSettingsFile));
        Start();
        SetEditor({"1", "2", "Neu", "0", "0", "0"});
        Click("Button1");
        form_.reset();
        const QStringList copies = QDir(TemporaryFolder()).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies[0].startsWith("qor.ini.") && copies[0].endsWith(".bak"));
        const QString copy = QDir(TemporaryFolder()).filePath(copies[0]);
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Burgen]\r\n01=1:2:Neu:0:0:0\r\n\r\n[Recent]\r\n"));
        // (The box breaks the long name of the copy; the text is the message.)
        const QStringList boxes = answerer_->Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(QString(boxes[0]).remove(QLatin1Char('\n')),
                 kFailure + Q(qor::ClosingFailureMessage(kFile, "Dateizugriff verweigert", {},
                                                         qor::kListsWords) +
                              " Sie liegen jetzt in „" +
                              QDir::toNativeSeparators(copy).toStdString() + "“."));
    }

    // A window that goes without being closed saves all the same.
    void shutdownWithoutACloseWritesTheFile() {
        Start(kTwoCastlesThreeTargets);
        QVERIFY(QFile::remove(kSettingsFile));
        form_.reset();
        QFile file(kSettingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kTwoCastlesThreeTargets);
    }

    // An unreadable file: the window opens with the about text, and says
    // that the file stays as it is unless the lists are changed. Unchanged,
    // nothing is written; changed, the file is not replaced when no copy of
    // it can be kept.
    void posixFailedLoadKeepsTheFile() {
        if (qor::test_platform::OnWindows()) QSKIP("reads a POSIX device that fails");
        QVERIFY(QFile::link("/proc/self/mem", kSettingsFile));
        Start();
        QCOMPARE(answerer_->Take(), QStringList{ReadInPart("E/A-Fehler 5")});
        ShowPage(W<QPlainTextEdit>("Memo2"));
        QCOMPARE(Lines(W<QPlainTextEdit>("Memo2")), kAbout);
        QCOMPARE(Report(), QStringList());
        Close();
        QCOMPARE(answerer_->Take(), QStringList());
        QCOMPARE(QFileInfo(kSettingsFile).symLinkTarget(), "/proc/self/mem");

        Start();
        answerer_->Take();
        SetEditor({"1", "2", "Neu", "0", "0", "0"});
        Click("Button1");
        UseCloser(Choose("choice2"));
        Close();
        // The message names qor.ini, not the copy, and says that nothing was saved.
        QCOMPARE(answerer_->Take(),
                 QStringList{kSaveFailed + Q(qor::FailedCloseQuestion(qor::UnreadFileNotReadMessage(
                                               kFile, "E/A-Fehler 5", qor::kListsWords)))});
        QCOMPARE(QFileInfo(kSettingsFile).symLinkTarget(), "/proc/self/mem");
        QVERIFY(!QFile::exists(kSettingsFile + ".bak"));
    }

    // A pipe as qor.ini: the start does not wait on it and shows its failure,
    // and so does the close after a change. (Every kind of file that is
    // refused, and what stays of it, is the storage's test.)
    void posixPipeFailsAtStartAndClose() {
        if (qor::test_platform::OnWindows()) QSKIP("POSIX pipes");
        QVERIFY(qor::test_platform::MakeFifo(qor::kSettingsFileName));
        Start();
        QCOMPARE(answerer_->Take(), QStringList{ReadInPart("Dateizugriff verweigert")});
        ShowPage(W<QPlainTextEdit>("Memo2"));
        QCOMPARE(Lines(W<QPlainTextEdit>("Memo2")), kAbout);
        Close();
        QCOMPARE(answerer_->Take(), QStringList());  // unchanged lists: nothing is written
        Start();
        answerer_->Take();
        SetEditor({"1", "2", "Neu", "0", "0", "0"});
        Click("Button1");
        UseCloser(Choose("choice2"));
        Close();
        QCOMPARE(
            answerer_->Take(),
            QStringList{kSaveFailed + Q(qor::FailedCloseQuestion(qor::UnreadFileNotReadMessage(
                                          kFile, "Dateizugriff verweigert", qor::kListsWords)))});
    }

    // Another window saved qor.ini meanwhile: the notice that names the kept
    // version reaches the user. (What is kept, and when, is the storage's test.)
    void versionSavedMeanwhileIsKeptAndNamed() {
        Start(kTwoCastlesThreeTargets);
        const QByteArray theirs = "[Burgen]\r\n01=1:1:Andere:0:0:0\r\n\r\n[Recent]\r\n";
        {
            QFile other("other");
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(theirs);
        }
        QVERIFY(QFile::remove(kSettingsFile));
        QVERIFY(QFile::rename("other", kSettingsFile));
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);
        const QStringList kept = QDir().entryList({kSettingsFile + ".*.bak"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(answerer_->Take(),
                 QStringList{kNotice + Q(qor::OtherVersionKeptNotice(kFile, kept[0].toStdString(),
                                                                     qor::kListsWords))});
    }

    // A second window on the same file warns once it shows; saving the same
    // lists again is no change worth a notice.
    void secondWindowIsWarned() {
        Start(kTwoCastlesThreeTargets);
        QCOMPARE(answerer_->Take(), QStringList());
        auto second = std::make_unique<TForm1>();
        second->show();
        const QString warning = kNotice + Q(qor::SharedFileWarning(kFile));
        QStringList seen;
        QTRY_VERIFY(!(seen += answerer_->Take()).isEmpty());
        QCOMPARE(seen, QStringList{warning});
        second->close();
        second.reset();
        QCOMPARE(StopAndReadFile(), kTwoCastlesThreeTargets);
        QCOMPARE(answerer_->Take(), QStringList());
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{kSettingsFile});
    }
};

QOR_WINDOW_TEST_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
