// Does with qor.ini in the current folder what the window does, for the fault
// tests: opens it at the start, changes the lists or not, saves them at the
// close, and writes what the user was told, one line each.
//   settings_fault_driver keep|change [another-version]
// With another version, that file replaces qor.ini between the start and the
// close, as another window saves it. For windows that close together:
// QOR_DRIVER_CASTLE names the castle that "change" adds, and with
// QOR_DRIVER_GO the driver says "opened" after the start and waits for that
// file to appear before it saves.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "storage/settings_session.h"

namespace {

// Stops the fault library, when there is one, from counting what this does itself.
void PauseFaults(int paused) {
    using Pause = void (*)(int);
    if (const auto pause = reinterpret_cast<Pause>(dlsym(RTLD_DEFAULT, "qor_fault_pause"))) {
        pause(paused);
    }
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc < 2) return 2;
    qor::SettingsSession session(qor::kSettingsFileName);
    qor::OpenedSettings opened = session.Open();
    if (!opened.failure.empty()) std::printf("start failure: %s\n", opened.failure.c_str());
    for (const std::string &notice : opened.notices)
        std::printf("start notice: %s\n", notice.c_str());
    const char *castle = std::getenv("QOR_DRIVER_CASTLE");
    if (std::string(argv[1]) == "change")
        opened.castles.push_back(castle ? castle : "1:1:Neu:0:0:0");
    if (const char *go = std::getenv("QOR_DRIVER_GO")) {
        std::printf("opened\n");
        std::fflush(stdout);
        PauseFaults(1);
        while (!std::filesystem::exists(go)) ::usleep(1000);
        PauseFaults(0);
    }
    if (argc > 2) {
        PauseFaults(1);
        std::filesystem::copy_file(argv[2], "other.tmp");
        std::filesystem::rename("other.tmp", qor::kSettingsFileName);
        PauseFaults(0);
    }
    try {
        const std::string notice = session.Save(opened.castles, opened.targets);
        if (!notice.empty()) std::printf("close notice: %s\n", notice.c_str());
    } catch (const std::exception &failure) {
        std::printf("close failure: %s\n", failure.what());
    }
    return 0;
}
