#pragma once
// Every text that the start and the save of a file can show the user, in
// German, written once here: the file error table, what a failed load or save
// says became of the content and the files, and the notices of kept versions,
// of a file put back after a cut write and of a second window. A file is named
// as the program names it (its path), in German quotation marks.

#include <string>

#include "storage/file_system.h"

namespace qor {

// How the messages name what a file holds.
struct ContentWords {
    const char *what;     // with its article, in small letters: "die Listen"
    const char *pronoun;  // "sie"
    bool plural;
};

// What qor.ini holds: the castle list and the recent targets.
inline constexpr ContentWords kListsWords{"die Listen", "sie", true};

// The cause of a save that ran out of memory.
inline constexpr const char *kOutOfMemory = "Zu wenig Arbeitsspeicher";

// What the failure display shows for an exception that carries no message.
inline constexpr const char *kUnknownFailure = "Unbekannter Fehler";

// The German message of a failed file operation, by the file error table.
std::string FileFailureMessage(const FileError &error);

// The German message for a system error number (errno), by the file error table.
std::string IoFailureMessage(int errorNumber);

// „name“
std::string Quoted(const std::string &name);

// That the content was not saved and the file at path is as it was.
std::string NotSavedMessage(const std::string &path, const ContentWords &words);

// The message of a load that failed with cause.
std::string PartlyReadMessage(const std::string &path, const std::string &cause,
                              const ContentWords &words);

// The notice after a save that kept the file that a failed load could not
// read whole under keptName.
std::string UnreadVersionKeptNotice(const std::string &path, const std::string &keptName,
                                    const ContentWords &words);

// The notice after a save that kept another version under keptName.
std::string OtherVersionKeptNotice(const std::string &path, const std::string &keptName,
                                   const ContentWords &words);

// The warning at the start of a second window on the same file.
std::string SharedFileWarning(const std::string &path);

// The cause of a save that found the file changed by somebody else and could
// not keep that version.
std::string OtherVersionNotKeptCause(const std::string &path, const std::string &cause);

// After a failed load: the file could not be read again to be kept, or its
// copy could not be made; nothing was saved.
std::string UnreadFileNotReadMessage(const std::string &path, const std::string &cause,
                                     const ContentWords &words);
std::string UnreadFileNotKeptMessage(const std::string &path, const std::string &cause,
                                     const ContentWords &words);

// At the start: a write in place cut short was undone, or could not be
// undone (its journal, named, stays).
std::string RecoveredNotice(const std::string &path);
std::string NotRecoveredMessage(const std::string &path, const std::string &cause,
                                const std::string &journal);
// At the start: a journal is there but it (or the file) could not be read
// for cause; the journal stays and the next start tries again.
std::string JournalNotReadMessage(const std::string &path, const std::string &cause,
                                  const std::string &journal);

// The cause of a save that had to write the file in place (its folder takes
// no new files) and could not make the journal that this needs: no state
// folder (journal ""), the journal could not be made for cause, or the
// journal of an earlier cut write is still there (inTheWay).
std::string NoJournalCause(const std::string &path, const std::string &journal,
                           const std::string &cause, bool inTheWay);

// The message of a failed save at the close: its cause, and what became of
// the content and the files.
struct SaveOutcome {
    bool damaged = false;  // the file may be cut (a write in place not undone)
    std::string journal;   // then its content before the write, kept for the next start, or ""
    std::string kept;      // another writer's version kept before the failure, or ""
    std::string copy;      // a copy of the file made before the save, or ""
    // The content that was not saved, kept in a copy elsewhere (the
    // temporary folder), or ""; emergencyFailure: why no such copy could be made.
    std::string emergency;
    std::string emergencyFailure;
};
// What a failed save's message adds about the content kept in copy (an
// emergency copy in the temporary folder), or why none could be made; ""
// when neither is given. Starts with a blank.
std::string EmergencyCopyText(const std::string &copy, const std::string &failure,
                              const ContentWords &words);

std::string ClosingFailureMessage(const std::string &path, const std::string &cause,
                                  const SaveOutcome &outcome, const ContentWords &words);

}  // namespace qor
