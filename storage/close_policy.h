#pragma once
// What the close of a window does when its save fails. The user's close
// offers a way out: try again, keep the window open, or close without
// saving; the first keeps the content, and so does the answer that closes
// the question (Escape) by keeping the window open. The end of the program
// (an end signal, the end of the desktop session, the window going without a
// close) asks nothing: a failed save keeps the content in an emergency copy
// and the message names it.

#include <functional>
#include <string>

namespace qor {

// The answers to a failed save at the user's close, in the order the box
// shows them.
enum class FailedCloseChoice { Retry, KeepOpen, CloseWithoutSaving };
inline constexpr const char *kFailedCloseChoiceTexts[] = {
    "&Erneut versuchen", "Fenster &offen lassen", "Ohne Speichern &schließen"};
inline constexpr FailedCloseChoice kFailedCloseDefault = FailedCloseChoice::Retry;
inline constexpr FailedCloseChoice kFailedCloseEscape = FailedCloseChoice::KeepOpen;

// The text of the question after a failed save with the message failure.
std::string FailedCloseQuestion(const std::string &failure);

struct UserCloseResult {
    bool close = false;  // the window may close: saved, or the user gave up the changes
    std::string notice;  // of the save that worked; "" for none
};

// The user closes the window: save() (which returns a notice or raises a
// Failure) until it works, or ask (given the question) says to keep the
// window open or to close without saving.
UserCloseResult SaveAtUserClose(const std::function<std::string()> &save,
                                const std::function<FailedCloseChoice(const std::string &)> &ask);

// The program ends: save() once; the notice it returns. When it fails, keep()
// makes an emergency copy of the content and returns its name (or raises a
// Failure or FileError: why none); then a Failure is raised with save's
// message and where the content went.
std::string SaveAtEnd(const std::function<std::string()> &save,
                      const std::function<std::string()> &keep);

}  // namespace qor
