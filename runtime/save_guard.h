#pragma once
// Keeps a request to end the process from cutting a save of the lists short.
// Plain C++; the requests come from a signal handler, so RequestEnd is
// async-signal-safe.

namespace qor {

// Marks a save in progress for as long as it lives. When the last guard goes
// and an end was requested meanwhile, the end is carried out then.
class SaveGuard {
  public:
    SaveGuard() noexcept;
    ~SaveGuard();
    SaveGuard(const SaveGuard &) = delete;
    SaveGuard &operator=(const SaveGuard &) = delete;
};

// Asks for end(argument) to be called as soon as no save runs: right here when
// none does, else by the guard of the running save when it goes. end may be
// called more than once and is expected not to return. Async-signal-safe.
void RequestEnd(void (*end)(int), int argument) noexcept;

// Whether a save runs. Async-signal-safe.
bool SaveRunning() noexcept;

// How many saves have begun (guards made) in this process. Async-signal-safe.
int SavesBegun() noexcept;

}  // namespace qor
