#pragma once
// What the settings file's tests share: a fresh folder per test, reading and
// writing its files, the failure message of a call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "runtime/tests/temporary_folder.h"
#include "storage/settings_file.h"

namespace qor::settings_file_test {

namespace fs = std::filesystem;
using List = std::vector<std::string>;

struct Lists {
    List castles;
    List targets;
};

inline EntryList Entries(const List &list) {
    EntryList entries;
    for (const std::string &entry : list) entries.push_back(entry);
    return entries;
}

inline Lists Parse(std::string_view bytes) {
    EntryList castles, targets;
    ParseSettings(bytes, castles, targets);
    return {castles.ToVector(), targets.ToVector()};
}

// LoadSettings into lists; a failure comes after the entries read before it.
inline bool LoadInto(const std::string &path, Lists &lists, SettingsSeen *seen = nullptr) {
    EntryList castles, targets;
    const auto take = [&] {
        for (std::string &entry : castles.ToVector()) lists.castles.push_back(std::move(entry));
        for (std::string &entry : targets.ToVector()) lists.targets.push_back(std::move(entry));
    };
    try {
        const bool existed = LoadSettings(path, castles, targets, seen);
        take();
        return existed;
    } catch (...) {
        take();
        throw;
    }
}

inline std::string SaveLists(const std::string &path, const List &castles, const List &targets,
                             const SettingsSeen *seen = nullptr) {
    return SaveSettings(path, Entries(castles), Entries(targets), seen);
}

inline std::string Format(const List &castles, const List &targets) {
    return FormatSettings(Entries(castles), Entries(targets));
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

// What a failure at the close says when the lists were not saved.
inline std::string NotSaved(const std::string &path) {
    return "Die Listen wurden nicht gespeichert; „" + path + "“ ist unverändert.";
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        path_ = (dir_ / "qor.ini").string();
    }
    // The names in the directory, so a test sees leftovers of a failed save.
    std::vector<std::string> Names() const { return qor::test::NamesIn(dir_); }
    Lists Load(bool expectExisted = true) {
        Lists lists;
        EXPECT_EQ(LoadInto(path_, lists), expectExisted);
        return lists;
    }

    test::TemporaryFolder folder_{"qor-settings-"};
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
