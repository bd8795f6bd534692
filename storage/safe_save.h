#pragma once
// The save of any file of the program: its bytes replace the file's content
// so that nothing is ever lost (the policy opens safe_save.cpp). What the
// bytes mean is the business of the file's format; FileSession (in
// file_session.h) uses this for the life of a file in one window.

#include <string>
#include <string_view>
#include <utility>

#include "runtime/failure.h"
#include "storage/file_system.h"
#include "storage/save_messages.h"
#include "storage/whole_read.h"

namespace qor {

// A save that failed: why (what(), the cause without what became of the
// content), and what became of the files.
class SaveFailure : public Failure {
  public:
    explicit SaveFailure(const std::string &cause, SaveOutcome outcome = {})
        : Failure(cause), outcome_(std::move(outcome)) {}
    const SaveOutcome &outcome() const { return outcome_; }

  private:
    SaveOutcome outcome_;
};

// The two ways a save writes a file.
enum class SaveMethod {
    Replace,  // a new file beside it, flushed, renamed over it: atomic
    InPlace,  // over its own bytes, the old ones kept in a journal meanwhile
};

// Whether a write in place keeps the old content in a journal (a recovery
// that writes the journal's content back keeps none).
enum class Journaling { On, Off };

// Which way target, at which now is, gets saved, once the save has tried to
// make a new file in its folder (refused: why that failed; none when the new
// file was made). Replace when the file was made; InPlace only when the
// folder takes no new files from this process and target is a regular file;
// else the refusal is raised.
SaveMethod ChooseSaveMethod(const FileStamp &now, const std::string &folder,
                            const FileError *refused);

// Writes bytes as the new content of target, the name links lead to, which
// holds what now describes, by the method ChooseSaveMethod gives. A
// directory, pipe or device in the way and a read-only file are refused
// ("access denied") and left alone. Earlier temporary files of killed saves
// are removed on the way. A failure raises FileError (the earlier file is
// whole) or InPlaceDamage.
void ReplaceRegularFile(const std::string &target, std::string_view bytes, const FileStamp &now,
                        Journaling journaling);

// Keeps bytes, a version of target, under a name that no file has: target +
// "." + local time + ".bak", with "-2", "-3" ... added when that is taken. It
// is written like a save (a new file, flushed, then named), so a copy cut
// short never bears that name. Returns the name.
std::string KeepVersion(const std::string &target, std::string_view bytes);

// Saves bytes as the file's new content at path by the policy of
// safe_save.cpp. Given what a load saw, a file that somebody else changed
// since (or made, where there was none) is first kept beside it: the result
// is that name, "" when nothing had to be kept. A symbolic link is followed
// and stays. A failure raises a SaveFailure.
std::string SaveFile(const std::string &path, std::string_view bytes,
                     const FileSeen *seen = nullptr);

// After a failed load: keeps the file at path, byte for byte, under a name
// that no file has (as KeepVersion) and returns that name; "" when there is
// no file. Raises a Failure that names the file, the cause and that the
// content was not saved.
std::string KeepUnreadFile(const std::string &path, const ContentWords &words);

// Keeps bytes, the content that a save of target could not write, in the
// temporary folder under target's name + "." + local time + ".bak" (as
// KeepVersion). Returns the name.
std::string KeepEmergencyCopy(const std::string &target, std::string_view bytes);

// The prefix of the temporary files that saves of target make beside it.
std::string TemporaryPrefix(const std::string &target);

}  // namespace qor
