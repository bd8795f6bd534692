/*
 * Drives SaveAtUserClose and SaveAtEnd with lambdas for the save, the question and the emergency
 * copy, so the cases touch no file and show no window. Each table row scripts how the callbacks
 * behave and what must come out. The first test counts saves and questions, the second compares
 * the message that is finally raised.
 */
#include "storage/close_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/failure.h"
#include "storage/file_system.h"

// The close's way out of a failed save: what is asked, how often the save is
// made, and what is kept when nobody can be asked.

namespace qor {
namespace {

TEST(SaveAtUserClose, AsksUntilSavedOrGivenUp) {
    using C = FailedCloseChoice;
    const struct {
        const char *what;
        // With 5, more than the row's answers allow tries, the save never works.
        int failures;            // saves that fail before one works
        std::vector<C> answers;  // to the questions, in turn
        bool close;
        int saves;
        // Only its size is compared; the wording is checked against FailedCloseQuestion.
        std::vector<std::string> asked;
    } cases[] = {
        {"saved at once", 0, {}, true, 1, {}},
        {"tried again until saved", 2, {C::Retry, C::Retry}, true, 3, {"a", "a"}},
        {"kept open", 5, {C::KeepOpen}, false, 1, {"a"}},
        {"closed without saving", 5, {C::Retry, C::CloseWithoutSaving}, true, 2, {"a", "a"}},
    };
    for (const auto &c : cases) {
        int saves = 0;
        std::vector<std::string> asked;
        const UserCloseResult result = SaveAtUserClose(
            [&] {
                // Failed tries count too: with failures = 2, tries 1 and 2 throw and the third
                // returns, so saves ends at 3.
                if (++saves <= c.failures) throw Failure("Zu wenig Speicherplatz");
                return std::string("gespeichert");
            },
            [&](const std::string &question) {
                asked.push_back(question);
                // The question is already stored, so size() - 1 is the index of its answer; one
                // question too many makes at() throw.
                return c.answers.at(asked.size() - 1);
            });
        EXPECT_EQ(result.close, c.close) << c.what;
        EXPECT_EQ(saves, c.saves) << c.what;
        // Closing alone earns no notice: after Retry and CloseWithoutSaving, saves is 2 and
        // failures 5, so it must be empty.
        EXPECT_EQ(result.notice, c.close && saves > c.failures ? "gespeichert" : "") << c.what;
        ASSERT_EQ(asked.size(), c.asked.size()) << c.what;
        for (const std::string &question : asked) {
            EXPECT_EQ(question, FailedCloseQuestion("Zu wenig Speicherplatz")) << c.what;
        }
    }
    // The reason comes without a full stop; the question adds it.
    EXPECT_EQ(FailedCloseQuestion("Zu wenig Speicherplatz"),
              "Zu wenig Speicherplatz.\n\nDas Fenster bleibt offen, bis die Listen gespeichert "
              "sind oder Sie ohne Speichern schließen.");
}

TEST(SaveAtEnd, KeepsAnEmergencyCopyWhenTheSaveFails) {
    const auto failing = []() -> std::string { throw Failure("Ursache. Nicht gespeichert."); };
    EXPECT_EQ(SaveAtEnd([] { return std::string("gespeichert"); },
                        []() -> std::string { throw FileError{}; }),
              "gespeichert");
    const struct {
        const char *what;
        // Returns the copy's name or "", or throws; each outcome ends the same failure message
        // differently.
        std::function<std::string()> keep;
        std::string message;
    } cases[] = {
        {"kept", [] { return std::string("/tmp/qor.ini.1.bak"); },
         "Ursache. Nicht gespeichert. Sie liegen jetzt in „/tmp/qor.ini.1.bak“."},
        {"kept by the save already", [] { return std::string(); }, "Ursache. Nicht gespeichert."},
        {"not kept",
         []() -> std::string {
             throw FileError{kDiskFull, 28};
         },
         "Ursache. Nicht gespeichert. Eine Notkopie von ihnen konnte nicht angelegt werden: Zu "
         "wenig Speicherplatz."},
    };
    for (const auto &c : cases) {
        // Stays empty if SaveAtEnd returns instead of raising, which then matches no expected
        // message.
        std::string message;
        try {
            SaveAtEnd(failing, c.keep);
        } catch (const Failure &failure) {
            message = failure.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
}

}  // namespace
}  // namespace qor
