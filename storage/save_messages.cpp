/*
 * Turns file errors and the outcome of a save into German sentences, joined from fixed text and
 * the arguments, with no state kept between calls. FileFailureMessage and the functions that give
 * a cause leave off the final full stop, because the message functions put the cause before ". "
 * or inside a longer sentence. Verbs and pronouns follow the ContentWords passed in, so one
 * sentence fits singular and plural content. ClosingFailureMessage joins these pieces for a failed
 * save and picks its sentences by the fields of SaveOutcome.
 */
#include "storage/save_messages.h"

namespace qor {

namespace {

// The words at the start of a sentence: "Die Listen".
std::string Capitalized(const char *words) {
    // Only a first letter from a to z changes, by the ASCII distance of 32: in "die Listen" 'd'
    // (100) becomes 'D' (68). Anything else, such as an umlaut, stays as it is, and an empty text
    // stays empty.
    std::string text = words;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
    return text;
}

// Agrees with the content, not with the file: "die Listen" is plural and takes "wurden".
const char *Were(const ContentWords &words) {
    return words.plural ? "wurden" : "wurde";
}

// The present form, for a condition that still holds: "solange sie nicht geändert werden".
const char *Are(const ContentWords &words) {
    return words.plural ? "werden" : "wird";
}

}  // namespace

std::string FileFailureMessage(const FileError &error) {
    switch (error.entry) {
        case kFileNotFound:
            return "Datei nicht gefunden";
        case kBadFileName:
            return "Ungültiger Dateiname";
        case kTooManyOpenFiles:
            return "Zu viele geöffnete Dateien";
        case kFileAccessDenied:
            return "Dateizugriff verweigert";
        case kDiskFull:
            return "Zu wenig Speicherplatz";
        case kFileEndedEarly:
            return "Die Datei endete vor ihrer angegebenen Größe";
        default:
            // The system number shows only here; the entries above have a text of their own and
            // drop it. An entry without a case and with system 5 gives "E/A-Fehler 5".
            return "E/A-Fehler " + std::to_string(error.system);
    }
}

std::string IoFailureMessage(int errorNumber) {
    return FileFailureMessage(FileErrorOf(errorNumber));
}

std::string Quoted(const std::string &name) {
    return "„" + name + "“";
}

std::string NotSavedMessage(const std::string &path, const ContentWords &words) {
    // Says that the file is unchanged, so it fits only where no write has touched it. It brings
    // its own full stop, and callers add none.
    return Capitalized(words.what) + " " + Were(words) + " nicht gespeichert; " + Quoted(path) +
           " ist unverändert.";
}

std::string PartlyReadMessage(const std::string &path, const std::string &cause,
                              const ContentWords &words) {
    return cause + ". " + Capitalized(words.what) + " " + Were(words) + " nur zum Teil gelesen; " +
           Quoted(path) + " bleibt unverändert, solange " + words.pronoun + " nicht geändert " +
           Are(words) + ".";
}

std::string UnreadVersionKeptNotice(const std::string &path, const std::string &keptName,
                                    const ContentWords &words) {
    // The verb comes before the content here, "gespeichert wurden die Listen", so words.what stays
    // in small letters.
    return Quoted(path) +
           " konnte beim Start nicht ganz gelesen werden. Diese Fassung liegt jetzt in " +
           Quoted(keptName) + ", gespeichert " + Were(words) + " " + words.what +
           " dieses Fensters.";
}

std::string OtherVersionKeptNotice(const std::string &path, const std::string &keptName,
                                   const ContentWords &words) {
    return Quoted(path) +
           " wurde seit dem Start von einem anderen Fenster oder Programm geändert. Diese "
           "Fassung liegt jetzt in " +
           Quoted(keptName) + ", gespeichert " + Were(words) + " " + words.what +
           " dieses Fensters.";
}

std::string SharedFileWarning(const std::string &path) {
    return "Ein anderes Fenster dieses Programms benutzt schon " + Quoted(path) +
           " in diesem Ordner. Wer zuletzt schließt, ersetzt die Datei; die Fassung des "
           "anderen Fensters bleibt dann als Sicherungskopie daneben erhalten.";
}

std::string OtherVersionNotKeptCause(const std::string &path, const std::string &cause) {
    // The cause ends the text without a full stop, since ClosingFailureMessage adds ". " after it.
    return Quoted(path) +
           " wurde inzwischen von einem anderen Fenster oder Programm geändert, und diese "
           "Fassung konnte nicht gesichert werden: " +
           cause;
}

std::string UnreadFileNotReadMessage(const std::string &path, const std::string &cause,
                                     const ContentWords &words) {
    // A whole message rather than a cause: KeepUnreadFile throws it as it is, and NotSavedMessage
    // closes it with a full stop.
    return Quoted(path) + " konnte nicht gelesen werden: " + cause + ". " +
           NotSavedMessage(path, words);
}

std::string UnreadFileNotKeptMessage(const std::string &path, const std::string &cause,
                                     const ContentWords &words) {
    return "Von " + Quoted(path) + " konnte keine Sicherungskopie angelegt werden: " + cause +
           ". " + NotSavedMessage(path, words);
}

std::string RecoveredNotice(const std::string &path) {
    return Quoted(path) +
           " war unvollständig, weil sein Speichern abgebrochen wurde. Die Fassung davor wurde "
           "wiederhergestellt.";
}

std::string NotRecoveredMessage(const std::string &path, const std::string &cause,
                                const std::string &journal) {
    return Quoted(path) +
           " ist unvollständig, weil sein Speichern abgebrochen wurde, und konnte nicht "
           "wiederhergestellt werden: " +
           cause + ". Die Fassung davor liegt in " + Quoted(journal);
}

std::string JournalNotReadMessage(const std::string &path, const std::string &cause,
                                  const std::string &journal) {
    return Quoted(path) +
           " ist womöglich unvollständig, weil sein Speichern abgebrochen wurde; die Fassung "
           "davor in " +
           Quoted(journal) + " konnte nicht gelesen werden (" + cause +
           "). Der nächste Start versucht es erneut";
}

std::string NoJournalCause(const std::string &path, const std::string &journal,
                           const std::string &cause, bool inTheWay) {
    std::string text = "Der Ordner von " + Quoted(path) +
                       " nimmt keine neuen Dateien an, und ohne Journal wird die Datei nicht an "
                       "Ort und Stelle überschrieben: ";
    // Tested first because both other branches quote the journal's name. cause is used only in the
    // last branch.
    if (journal.empty()) {
        text += "Es gibt keinen Ordner für den Zustand des Programms";
    } else if (inTheWay) {
        text += "Das Journal " + Quoted(journal) +
                " eines abgebrochenen Speicherns liegt noch dort und wurde noch nicht "
                "zurückgeschrieben";
    } else {
        text += "Das Journal " + Quoted(journal) + " konnte nicht angelegt werden (" + cause + ")";
    }
    return text;
}

std::string EmergencyCopyText(const std::string &copy, const std::string &failure,
                              const ContentWords &words) {
    // A copy that exists wins over a failure text. With kListsWords the sentence reads "Sie liegen
    // jetzt in" and the quoted name.
    if (!copy.empty()) {
        return " " + Capitalized(words.pronoun) + (words.plural ? " liegen" : " liegt") +
               " jetzt in " + Quoted(copy) + ".";
    }
    if (!failure.empty()) {
        // The std::string is needed because two C strings cannot be joined with +.
        return " Eine Notkopie " + std::string(words.plural ? "von ihnen" : "davon") +
               " konnte nicht angelegt werden: " + failure + ".";
    }
    return "";
}

std::string ClosingFailureMessage(const std::string &path, const std::string &cause,
                                  const SaveOutcome &outcome, const ContentWords &words) {
    std::string text = cause + ". ";
    // damaged decides what may be said of the file: NotSavedMessage would wrongly call a cut file
    // unchanged.
    if (!outcome.damaged) {
        text += NotSavedMessage(path, words);
    } else {
        text += Capitalized(words.what) + " " + Were(words) + " nicht gespeichert; " +
                Quoted(path) + " ist womöglich unvollständig.";
        // Without a journal there is nothing to put back, so the promise about the next start is
        // left out.
        if (!outcome.journal.empty()) {
            // The next start puts it back only over a file that is cut, not
            // over one that holds the old or the new content whole.
            text += " Seine vorige Fassung liegt in " + Quoted(outcome.journal) +
                    "; ist die Datei beim nächsten Start unvollständig, wird sie dann "
                    "zurückgeschrieben, sonst bleibt die Datei, wie sie ist.";
        }
    }
    // Independent of damaged: the other version was kept before the write began, so it exists
    // however the write failed.
    if (!outcome.kept.empty()) {
        text += " Die Fassung des anderen Fensters oder Programms liegt in " +
                Quoted(outcome.kept) + ".";
    }
    if (!outcome.copy.empty()) text += " Eine Kopie davon liegt in " + Quoted(outcome.copy) + ".";
    // No separator is needed, as the added text starts with a blank or is empty.
    return text + EmergencyCopyText(outcome.emergency, outcome.emergencyFailure, words);
}

}  // namespace qor
