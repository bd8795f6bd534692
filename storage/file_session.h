#pragma once
// The life of one file of the program in one window: read whole once at the
// start, written once at the end by the safe save (storage/safe_save.h), with
// what the start saw kept in between. Everything that keeps qor.ini safe
// serves any file by its name and its format: the whole read, the atomic
// replace, the write in place with its journal, the kept versions of other
// writers, the copy after a failed load, calls made again after a signal
// (EINTR), the end signals held off while the file is written, and the
// warning when a second window uses the same file. The messages name the
// file by its path and its content by its ContentWords.
//
// A file of its own, for example a UTF-8 text file "qor-plan.ini" beside
// qor.ini, needs only its format: a content type that compares with ==, and
// a pair of functions from bytes to content and back.
//
//   struct Plan {
//       std::vector<std::string> lines;
//       friend bool operator==(const Plan &, const Plan &) = default;
//   };
//   struct PlanFormat {
//       using Content = Plan;
//       Plan Parse(std::string_view bytes) const;  // any bytes, also a file cut short
//       std::string Format(const Plan &plan) const;
//   };
//   inline constexpr qor::ContentWords kPlanWords{"der Plan", "er", false};
//
//   qor::SafeFile<PlanFormat> file("qor-plan.ini", kPlanWords);
//   qor::OpenedFile<Plan> opened = file.Open();  // at the start; never raises
//   // opened.failure: a message to show (the content holds what was read);
//   // opened.notices: to show once the window shows.
//   const std::string notice = file.Save(plan);  // at the end; raises a qor::Failure
//   // notice: to show when not empty (another writer's version was kept).
//
// Each file has its own temporary files, kept versions ("<name>.<date>-<time>.bak"),
// journal and use mark, so files in one folder never meet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/file_system.h"
#include "storage/save_messages.h"
#include "storage/whole_read.h"

namespace qor {

// How a format takes a file's bytes: in pieces cut anywhere, after its size.
class ContentReader {
  public:
    virtual ~ContentReader() = default;
    // Before the first piece: the file's size (to make room, if at all).
    virtual void Size(std::uint64_t) {}
    virtual void Feed(std::string_view piece) = 0;
    // After the last piece of a file read whole; not after a failure.
    virtual void Finish() {}
};

// What the start read of a file, and what the window is to show about it.
struct FileOpening {
    bool existed = false;  // whether there was a file
    // The load failed: the message to show. The reader had what was read
    // before the failure.
    std::string failure;
    // Notices to show once the window shows (another window uses the file,
    // the file was put back after a write that was cut short).
    std::vector<std::string> notices;
};

class FileSession {
  public:
    FileSession(std::string path, ContentWords words);
    ~FileSession();
    FileSession(const FileSession &) = delete;
    FileSession &operator=(const FileSession &) = delete;

    const std::string &path() const { return path_; }
    // Whether the start could not read the file whole.
    bool loadFailed() const { return loadFailed_; }

    // Reads the file into reader; never raises. A write in place that was
    // cut short is undone first. Called once, at the start.
    FileOpening Open(ContentReader &reader);
    // Writes bytes() as the file's new content; returns a notice to show, ""
    // for none. A failure raises a Failure whose message says what became of
    // the content and names every copy made. After a failed start nothing is
    // written unless changed() (whether the content differs from what the
    // start read); then the file is first kept under a new name. Called once,
    // at the end; an end signal waits until it is done.
    std::string Save(const std::function<std::string()> &bytes,
                     const std::function<bool()> &changed);

    // Keeps bytes() in the temporary folder (when a save failed and the
    // program ends) and returns the copy's name; "" when the failed save has
    // kept them there already. Raises a FileError.
    std::string KeepEmergencyCopy(const std::function<std::string()> &bytes);

  private:
    std::string SaveAfterFailedLoad(const std::function<std::string()> &bytes);

    std::string path_;
    ContentWords words_;
    bool loadFailed_ = false;
    FileSeen seen_;                     // what the start saw of the file
    bool keptElsewhere_ = false;        // the last failed save kept the content elsewhere
    std::unique_ptr<UseMark> useMark_;  // the file in use by this window
};

// What the start read of a file of Content.
template <class Content>
struct OpenedFile {
    Content content{};
    bool existed = false;
    std::string failure;
    std::vector<std::string> notices;
};

// A file whose format turns all its bytes into Content and back: see the
// example above.
template <class Format>
class SafeFile {
  public:
    using Content = typename Format::Content;

    SafeFile(std::string path, ContentWords words, Format format = {})
        : session_(std::move(path), words), format_(std::move(format)) {}

    OpenedFile<Content> Open() {
        WholeBytes bytes;
        FileOpening opening = session_.Open(bytes);
        OpenedFile<Content> opened{format_.Parse(bytes.text), opening.existed,
                                   std::move(opening.failure), std::move(opening.notices)};
        if (session_.loadFailed()) read_ = opened.content;
        return opened;
    }

    std::string Save(const Content &content) {
        return session_.Save([&] { return format_.Format(content); },
                             [&] { return !(content == read_); });
    }

  private:
    struct WholeBytes : ContentReader {
        void Feed(std::string_view piece) override { text.append(piece); }
        std::string text;
    };

    FileSession session_;
    Format format_;
    Content read_{};  // after a failed start: what it gave
};

}  // namespace qor
