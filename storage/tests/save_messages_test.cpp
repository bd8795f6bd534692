/*
 * Compares the German texts of the save messages with literals written out in full, so a changed
 * word, quotation mark or full stop fails a test. The builder functions are called with plain
 * strings for file names, causes and kept copies, and no test here creates a file. One table
 * covers the sentences about starting, saving and closing, with the content words passed in so
 * that plural and singular grammar are both exercised. A second table covers the short texts for
 * file errors, which appear inside the longer sentences as their cause.
 */
#include "storage/save_messages.h"

#include <gtest/gtest.h>

#include <string>

// Every text that the start and the save can show, in full, once: the other
// tests of the storage, the window and the program compare with these
// functions.

namespace qor {
namespace {

// Article with noun, pronoun, and false for the singular. The sentences are put together from
// these: „der Plan“ becomes "Der Plan wurde nicht gespeichert" at the start of a sentence but
// stays small in "gespeichert wurde der Plan", „er“ gives "solange er nicht geändert wird" and "Er
// liegt jetzt in", and false selects "wurde", "wird" and "liegt" where the lists have "wurden",
// "werden" and "liegen".
constexpr ContentWords kPlanWords{"der Plan", "er", false};

// The message is built while the table is initialised, so every builder has run before the first
// comparison. One that throws ends the test without any row being compared.
struct MessageCase {
    const char *what;
    std::string message;
    // Adjacent literals are joined without a separator, so the space at the end of each piece
    // belongs to the text.
    std::string expected;
};

// Rows that call the same builder differ in the argument that selects the wording. NoJournalCause
// with an empty journal path says that there is no state folder. With a path, a last argument of
// false gives the reason in brackets, and true reports the journal of an aborted save instead and
// leaves the reason out, although the row passes one.
TEST(SaveMessages, EveryTextInFull) {
    // The expected texts spell this name out again, so a change here has to be made in both rows
    // that use it.
    const std::string kept = "qor.ini.20260101-000000.bak";
    // The braces given to ClosingFailureMessage are positional: whether the file may be cut, the
    // journal, the other window's version, a copy of that version, the emergency copy of the
    // unsaved content, and why no emergency copy could be made. An empty string adds no sentence,
    // and {} leaves just the cause and "ist unverändert". With {true, "/state/j", ...} the ending
    // becomes "womöglich unvollständig", followed by where the previous version lies and when it
    // is written back.
    const MessageCase cases[] = {
        {"not saved", NotSavedMessage("qor.ini", kListsWords),
         "Die Listen wurden nicht gespeichert; „qor.ini“ ist unverändert."},
        {"read in part", PartlyReadMessage("qor.ini", "E/A-Fehler 5", kListsWords),
         "E/A-Fehler 5. Die Listen wurden nur zum Teil gelesen; „qor.ini“ bleibt unverändert, "
         "solange sie nicht geändert werden."},
        {"unread version kept", UnreadVersionKeptNotice("qor.ini", kept, kListsWords),
         "„qor.ini“ konnte beim Start nicht ganz gelesen werden. Diese Fassung liegt jetzt in "
         "„qor.ini.20260101-000000.bak“, gespeichert wurden die Listen dieses Fensters."},
        {"other version kept", OtherVersionKeptNotice("qor.ini", kept, kListsWords),
         "„qor.ini“ wurde seit dem Start von einem anderen Fenster oder Programm geändert. Diese "
         "Fassung liegt jetzt in „qor.ini.20260101-000000.bak“, gespeichert wurden die Listen "
         "dieses Fensters."},
        {"second window", SharedFileWarning("qor.ini"),
         "Ein anderes Fenster dieses Programms benutzt schon „qor.ini“ in diesem Ordner. Wer "
         "zuletzt schließt, ersetzt die Datei; die Fassung des anderen Fensters bleibt dann als "
         "Sicherungskopie daneben erhalten."},
        {"other version not kept", OtherVersionNotKeptCause("qor.ini", "Zu wenig Speicherplatz"),
         "„qor.ini“ wurde inzwischen von einem anderen Fenster oder Programm geändert, und diese "
         "Fassung konnte nicht gesichert werden: Zu wenig Speicherplatz"},
        {"unread file not read again",
         UnreadFileNotReadMessage("qor.ini", "E/A-Fehler 5", kListsWords),
         "„qor.ini“ konnte nicht gelesen werden: E/A-Fehler 5. Die Listen wurden nicht "
         "gespeichert; „qor.ini“ ist unverändert."},
        {"unread file not kept",
         UnreadFileNotKeptMessage("qor.ini", "Dateizugriff verweigert", kListsWords),
         "Von „qor.ini“ konnte keine Sicherungskopie angelegt werden: Dateizugriff verweigert. "
         "Die Listen wurden nicht gespeichert; „qor.ini“ ist unverändert."},
        {"recovered", RecoveredNotice("qor.ini"),
         "„qor.ini“ war unvollständig, weil sein Speichern abgebrochen wurde. Die Fassung davor "
         "wurde wiederhergestellt."},
        {"not recovered",
         NotRecoveredMessage("qor.ini", "Dateizugriff verweigert", "/state/qor/journal-1"),
         "„qor.ini“ ist unvollständig, weil sein Speichern abgebrochen wurde, und konnte nicht "
         "wiederhergestellt werden: Dateizugriff verweigert. Die Fassung davor liegt in "
         "„/state/qor/journal-1“"},
        {"close failed, file whole",
         ClosingFailureMessage("qor.ini", "Zu wenig Speicherplatz", {}, kListsWords),
         "Zu wenig Speicherplatz. Die Listen wurden nicht gespeichert; „qor.ini“ ist "
         "unverändert."},
        {"close failed, file cut, no journal",
         ClosingFailureMessage("qor.ini", "E/A-Fehler 5", {true, "", "", "", "", ""}, kListsWords),
         "E/A-Fehler 5. Die Listen wurden nicht gespeichert; „qor.ini“ ist womöglich "
         "unvollständig."},
        {"close failed, file cut, journal",
         ClosingFailureMessage("qor.ini", "E/A-Fehler 5", {true, "/state/j", "", "", "", ""},
                               kListsWords),
         "E/A-Fehler 5. Die Listen wurden nicht gespeichert; „qor.ini“ ist womöglich "
         "unvollständig. Seine vorige Fassung liegt in „/state/j“; ist die Datei beim nächsten "
         "Start unvollständig, wird sie dann zurückgeschrieben, sonst bleibt die Datei, wie sie "
         "ist."},
        {"close failed, other version and copy kept",
         ClosingFailureMessage("qor.ini", "Zu wenig Speicherplatz",
                               {false, "", "a.bak", "b.bak", "", ""}, kListsWords),
         "Zu wenig Speicherplatz. Die Listen wurden nicht gespeichert; „qor.ini“ ist "
         "unverändert. Die Fassung des anderen Fensters oder Programms liegt in „a.bak“. Eine "
         "Kopie davon liegt in „b.bak“."},
        {"journal not read",
         JournalNotReadMessage("qor.ini", "E/A-Fehler 5", "/state/qor/journal-1"),
         "„qor.ini“ ist womöglich unvollständig, weil sein Speichern abgebrochen wurde; die "
         "Fassung davor in „/state/qor/journal-1“ konnte nicht gelesen werden (E/A-Fehler 5). "
         "Der nächste Start versucht es erneut"},
        {"no state folder", NoJournalCause("qor.ini", "", "", false),
         "Der Ordner von „qor.ini“ nimmt keine neuen Dateien an, und ohne Journal wird die Datei "
         "nicht an Ort und Stelle überschrieben: Es gibt keinen Ordner für den Zustand des "
         "Programms"},
        {"journal not made",
         NoJournalCause("qor.ini", "/state/j", "Dateizugriff verweigert", false),
         "Der Ordner von „qor.ini“ nimmt keine neuen Dateien an, und ohne Journal wird die Datei "
         "nicht an Ort und Stelle überschrieben: Das Journal „/state/j“ konnte nicht angelegt "
         "werden (Dateizugriff verweigert)"},
        {"journal in the way",
         NoJournalCause("qor.ini", "/state/j", "Dateizugriff verweigert", true),
         "Der Ordner von „qor.ini“ nimmt keine neuen Dateien an, und ohne Journal wird die Datei "
         "nicht an Ort und Stelle überschrieben: Das Journal „/state/j“ eines abgebrochenen "
         "Speicherns liegt noch dort und wurde noch nicht zurückgeschrieben"},
        {"close failed, emergency copy",
         ClosingFailureMessage("qor.ini", "Ursache", {false, "", "", "", "/tmp/qor.ini.1.bak", ""},
                               kListsWords),
         "Ursache. Die Listen wurden nicht gespeichert; „qor.ini“ ist unverändert. Sie liegen "
         "jetzt in „/tmp/qor.ini.1.bak“."},
        {"close failed, no emergency copy",
         ClosingFailureMessage("qor.ini", "Ursache",
                               {false, "", "", "", "", "Zu wenig Speicherplatz"}, kListsWords),
         "Ursache. Die Listen wurden nicht gespeichert; „qor.ini“ ist unverändert. Eine Notkopie "
         "von ihnen konnte nicht angelegt werden: Zu wenig Speicherplatz."},
        // Another file names its content in the singular.
        {"one thing not saved", NotSavedMessage("qor-plan.ini", kPlanWords),
         "Der Plan wurde nicht gespeichert; „qor-plan.ini“ ist unverändert."},
        {"one thing read in part", PartlyReadMessage("qor-plan.ini", "E/A-Fehler 5", kPlanWords),
         "E/A-Fehler 5. Der Plan wurde nur zum Teil gelesen; „qor-plan.ini“ bleibt unverändert, "
         "solange er nicht geändert wird."},
        {"one thing kept", OtherVersionKeptNotice("qor-plan.ini", "p.bak", kPlanWords),
         "„qor-plan.ini“ wurde seit dem Start von einem anderen Fenster oder Programm geändert. "
         "Diese Fassung liegt jetzt in „p.bak“, gespeichert wurde der Plan dieses Fensters."},
        {"one thing cut",
         ClosingFailureMessage("qor-plan.ini", "E/A-Fehler 5", {true, "", "", "", "", ""},
                               kPlanWords),
         "E/A-Fehler 5. Der Plan wurde nicht gespeichert; „qor-plan.ini“ ist womöglich "
         "unvollständig."},
        {"one thing in an emergency copy",
         ClosingFailureMessage("qor-plan.ini", "Ursache", {false, "", "", "", "/tmp/p.bak", ""},
                               kPlanWords),
         "Ursache. Der Plan wurde nicht gespeichert; „qor-plan.ini“ ist unverändert. Er liegt "
         "jetzt in „/tmp/p.bak“."},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows all wrong texts. The label tells apart
    // rows that call the same builder.
    for (const MessageCase &c : cases) EXPECT_EQ(c.message, c.expected) << c.what;
}

// The number reaches the text only for kOtherFileError: 77 gives "E/A-Fehler 77", and 0 is printed
// too rather than dropped. For the other kinds it leaves no trace, as {kDiskFull, 28} shows.
TEST(SaveMessages, FileErrorTable) {
    // The inner braces of a row fill the FileError. The texts have no full stop because the longer
    // messages add their own punctuation: "E/A-Fehler 5" becomes "E/A-Fehler 5. Die Listen wurden
    // ..." in PartlyReadMessage.
    const struct {
        FileError error;
        const char *message;
    } cases[] = {
        {{kFileNotFound, 2}, "Datei nicht gefunden"},
        {{kBadFileName, 3}, "Ungültiger Dateiname"},
        {{kTooManyOpenFiles, 4}, "Zu viele geöffnete Dateien"},
        {{kFileAccessDenied, 5}, "Dateizugriff verweigert"},
        {{kDiskFull, 28}, "Zu wenig Speicherplatz"},
        {{kFileEndedEarly, 0}, "Die Datei endete vor ihrer angegebenen Größe"},
        {{kOtherFileError, 77}, "E/A-Fehler 77"},
        {{kOtherFileError, 0}, "E/A-Fehler 0"},
    };
    // The expected text doubles as the label, which works as long as no two rows expect the same
    // one.
    for (const auto &c : cases) EXPECT_EQ(FileFailureMessage(c.error), c.message) << c.message;
}

}  // namespace
}  // namespace qor
