#pragma once
// A new empty folder in the system's temporary folder, for one test: made
// when the object is made, removed with all it holds when the object goes,
// also when the test took the folder's write permission away.

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace qor::test {

class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string &prefix = "qor-test-") {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                                 (prefix + std::to_string(random() % 1000000000));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error)) path_ = folder;
        }
    }
    ~TemporaryFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The names in a folder, sorted, so that a test sees what a run left there.
inline std::vector<std::string> NamesIn(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qor::test
