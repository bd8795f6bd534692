/*
 * Runs the save of a closing window and handles its failure: SaveAtUserClose loops between save
 * and question until one of them settles the close, while SaveAtEnd tries once, then asks for a
 * copy and raises. Only a Failure counts as a failed save; any other exception from save() passes
 * straight to the caller.
 */
#include "storage/close_policy.h"

#include <exception>

#include "runtime/failure.h"
#include "storage/file_system.h"
#include "storage/save_messages.h"

namespace qor {

std::string FailedCloseQuestion(const std::string &failure) {
    std::string text = failure;
    if (!text.empty() && text.back() != '.') text += '.';
    return text +
           "\n\nDas Fenster bleibt offen, bis die Listen gespeichert sind oder Sie ohne "
           "Speichern schließen.";
}

UserCloseResult SaveAtUserClose(const std::function<std::string()> &save,
                                const std::function<FailedCloseChoice(const std::string &)> &ask) {
    for (;;) {
        try {
            return {true, save()};
        } catch (const Failure &failure) {
            switch (ask(FailedCloseQuestion(failure.what()))) {
                case FailedCloseChoice::Retry:
                    // Continues the for loop, not the switch, so save() runs afresh.
                    continue;
                case FailedCloseChoice::KeepOpen:
                    return {false, ""};
                case FailedCloseChoice::CloseWithoutSaving:
                    return {true, ""};
            }
        }
    }
}

std::string SaveAtEnd(const std::function<std::string()> &save,
                      const std::function<std::string()> &keep) {
    std::string message;
    try {
        return save();
    } catch (const Failure &failure) {
        message = failure.what();
    }
    // Both stay empty when keep() returns "", as FileSession::KeepEmergencyCopy does for content
    // already kept elsewhere.
    std::string copy;
    std::string why;
    try {
        copy = keep();
    } catch (const FileError &error) {
        why = FileFailureMessage(error);
    } catch (const std::exception &failure) {
        why = failure.what();
    }
    throw Failure(message + EmergencyCopyText(copy, why, kListsWords));
}

}  // namespace qor
