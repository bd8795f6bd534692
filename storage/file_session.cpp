#include "storage/file_session.h"

#include <exception>
#include <new>

#include "runtime/failure.h"
#include "runtime/save_guard.h"
#include "storage/in_place_write.h"
#include "storage/safe_save.h"

namespace qor {

namespace {

// The message of any exception, as the failure display shows it.
template <class Action>
std::string FailureOf(Action action) {
    try {
        action();
    } catch (const std::exception &failure) {
        return failure.what();
    } catch (...) {
        return kUnknownFailure;
    }
    return "";
}

}  // namespace

FileSession::FileSession(std::string path, ContentWords words)
    : path_(std::move(path)), words_(words) {}

FileSession::~FileSession() = default;

FileOpening FileSession::Open(ContentReader &reader) {
    FileOpening opening;
    // A write in place that was cut short is undone before the file is read.
    std::string notice;
    const std::string recovery = FailureOf([&] { notice = RecoverInPlaceWrite(path_); });
    if (!notice.empty()) opening.notices.push_back(notice);
    const std::string failure = FailureOf([&] {
        opening.existed = LoadFile(
            path_, [&reader](std::string_view piece) { reader.Feed(piece); }, &seen_,
            [&reader](std::uint64_t size) { reader.Size(size); });
        reader.Finish();
    });
    if (!failure.empty() || !recovery.empty()) {
        loadFailed_ = true;
        opening.failure = PartlyReadMessage(path_, failure.empty() ? recovery : failure, words_);
    }
    // Another window on the same file is worth a word.
    useMark_ = std::make_unique<UseMark>(path_);
    if (useMark_->shared()) opening.notices.push_back(SharedFileWarning(path_));
    return opening;
}

std::string FileSession::Save(const std::function<std::string()> &bytes,
                              const std::function<bool()> &changed) {
    std::string kept;
    {
        const SaveGuard saving;  // an end signal now waits until the file is written
        if (loadFailed_) return changed() ? SaveAfterFailedLoad(bytes) : std::string();
        try {
            kept = SaveFile(path_, bytes(), &seen_);
        } catch (const SaveFailure &failure) {
            keptElsewhere_ = !failure.outcome().emergency.empty();
            throw Failure(ClosingFailureMessage(path_, failure.what(), failure.outcome(), words_));
        } catch (const std::bad_alloc &) {
            // Before the file was touched: while the content was put into bytes.
            throw Failure(ClosingFailureMessage(path_, kOutOfMemory, {}, words_));
        }
    }
    return kept.empty() ? std::string() : OtherVersionKeptNotice(path_, kept, words_);
}

// The file could not be read whole: it is kept under a new name before the
// content replaces it.
std::string FileSession::SaveAfterFailedLoad(const std::function<std::string()> &bytes) {
    std::string copy;
    try {
        copy = KeepUnreadFile(path_, words_);
        SaveFile(path_, bytes());
    } catch (const SaveFailure &failure) {
        SaveOutcome outcome = failure.outcome();
        keptElsewhere_ = !outcome.emergency.empty();
        outcome.copy = copy;
        throw Failure(ClosingFailureMessage(path_, failure.what(), outcome, words_));
    } catch (const std::bad_alloc &) {
        SaveOutcome outcome;
        outcome.copy = copy;
        throw Failure(ClosingFailureMessage(path_, kOutOfMemory, outcome, words_));
    }
    return copy.empty() ? std::string() : UnreadVersionKeptNotice(path_, copy, words_);
}

std::string FileSession::KeepEmergencyCopy(const std::function<std::string()> &bytes) {
    if (keptElsewhere_) return "";
    return qor::KeepEmergencyCopy(ResolveLinks(path_), bytes());
}

}  // namespace qor
