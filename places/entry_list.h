#pragma once
// A list of entries (UTF-8 texts) kept in one buffer: the texts one after the
// other, and where each ends. A list of millions of short entries costs little
// more than its text, with no allocation per entry.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class EntryList {
  public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    // The texts of all entries together, in order.
    std::size_t textSize() const { return text_.size(); }

    void push_back(std::string_view entry);
    // Appends an entry given in Windows-1252 bytes, converted to UTF-8.
    void PushBackCp1252(std::string_view bytes);
    void replace(std::size_t index, std::string_view entry);
    // Removes count entries from index on.
    void erase(std::size_t index, std::size_t count = 1);
    void clear();
    // Room for text bytes of entries, so that a list of about that size is
    // filled without moving its text.
    void reserveText(std::size_t bytes) { text_.reserve(bytes); }

    std::vector<std::string> ToVector() const;

    friend bool operator==(const EntryList &, const EntryList &) = default;

  private:
    std::string text_;
    std::vector<std::size_t> ends_;  // the end of entry i in text_
};

}  // namespace qor
