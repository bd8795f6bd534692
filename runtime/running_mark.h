#pragma once
// A mark that the program runs, for the Windows installer and uninstaller:
// they must not replace or remove qor.exe while it runs. On Windows a named
// mutex in the user's session (kRunningMarkName); nothing on other systems.
// One implementation per platform.

namespace qor {

// The mutex's name, as the installer looks for it.
inline constexpr const wchar_t *kRunningMarkName = L"Local\\qor-running";

// Marks the program as running for as long as it lives.
class RunningMark {
  public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

  private:
    void *handle_ = nullptr;
};

}  // namespace qor
