#pragma once
// What the settings file's tests share: a fresh folder per test, reading and
// writing its files, the failure message of a call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "places/settings_file.h"
#include "runtime/failure.h"

namespace qor::settings_file_test {

namespace fs = std::filesystem;
using List = std::vector<std::string>;

struct Lists {
    List castles;
    List targets;
};

inline SettingsSink SinkInto(Lists &lists) {
    return {[&lists](std::string e) { lists.castles.push_back(std::move(e)); },
            [&lists](std::string e) { lists.targets.push_back(std::move(e)); }};
}

inline Lists Parse(std::string_view bytes) {
    Lists lists;
    ParseSettings(bytes, SinkInto(lists));
    return lists;
}

inline void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string TwoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// The failure message of f, or "" when it does not fail.
template <typename F>
std::string FailureOf(F f) {
    try {
        f();
    } catch (const Failure &failure) {
        return failure.what();
    }
    return "";
}

inline const std::string kNotSaved =
    "Die Listen wurden nicht gespeichert, die Datei bleibt unverändert";

// A new empty folder in the system's temporary folder; empty when none could be made.
inline fs::path NewTemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            fs::temp_directory_path() / ("qor-settings-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (fs::create_directory(folder, error)) return folder;
    }
    return {};
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = NewTemporaryFolder();
        ASSERT_FALSE(dir_.empty());
        path_ = (dir_ / "qor.ini").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }
    // The names in the directory, so a test sees leftovers of a failed save.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    Lists Load(bool expectExisted = true) {
        Lists lists;
        EXPECT_EQ(LoadSettings(path_, SinkInto(lists)), expectExisted);
        return lists;
    }

    fs::path dir_;
    std::string path_;
};

inline std::string FixtureFile() {
    // 99 castles and 10 targets as this program writes them, umlauts as single bytes.
    std::string bytes = "[Burgen]\r\n";
    for (int i = 1; i <= 99; ++i) {
        bytes += TwoDigits(i) + "=" + std::to_string(i * 7) + ":" + std::to_string(1000 - i) +
                 ":Burg \xE4\xF6\xFC\xDF\xC4\xD6\xDC " + std::to_string(i) + ":" +
                 std::to_string(i % 10) + "::" + (i % 3 ? "1" : "") + "\r\n";
    }
    bytes += "\r\n[Recent]\r\n";
    for (int i = 1; i <= 10; ++i) {
        bytes += TwoDigits(i) + "=" + std::to_string(500 + i) + ":" + TwoDigits(i) + "\r\n";
    }
    return bytes;
}

}  // namespace qor::settings_file_test
