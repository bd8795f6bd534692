/*
 * Stores all entries back to back in one string and remembers only where each one ends, an entry
 * beginning where its predecessor ends. Each change therefore has to keep the text and the end
 * offsets in step.
 */
#include "places/entry_list.h"

#include "runtime/cp1252.h"

namespace qor {

void EntryList::push_back(std::string_view entry) {
    text_.append(entry);
    ends_.push_back(text_.size());
}

void EntryList::PushBackCp1252(std::string_view bytes) {
    AppendCp1252AsUtf8(text_, bytes);
    ends_.push_back(text_.size());
}

void EntryList::replace(std::size_t index, std::string_view entry) {
    const std::size_t begin = index == 0 ? 0 : ends_.at(index - 1);
    const std::size_t end = ends_.at(index);
    // Both at() calls come first, so a bad index throws before the text changes.
    text_.replace(begin, end - begin, entry);
    // The entries behind move by the difference in length.
    const std::size_t grown = entry.size() - (end - begin);  // modulo: may wrap
    // Shrinking from 5 bytes to 3 makes grown wrap to 2 below zero, and adding it wraps back: an
    // end of 9 becomes 7.
    for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] += grown;
}

void EntryList::erase(std::size_t index, std::size_t count) {
    if (count == 0) return;
    const std::size_t begin = index == 0 ? 0 : ends_.at(index - 1);
    const std::size_t end = ends_.at(index + count - 1);
    text_.erase(begin, end - begin);
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(index),
                ends_.begin() + static_cast<std::ptrdiff_t>(index + count));
    // After the removal, index is the first entry behind the gap. Ends 2, 5, 9 without entry 1
    // become 2, 9 and then 2, 6.
    for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= end - begin;
}

void EntryList::clear() {
    text_.clear();
    ends_.clear();
}

std::vector<std::string> EntryList::ToVector() const {
    std::vector<std::string> entries;
    entries.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) entries.emplace_back((*this)[i]);
    return entries;
}

}  // namespace qor
