#include "runtime/save_guard.h"

#include <atomic>

namespace qor {

namespace {

// Lock-free atomics, so the signal handler may use them. The request is stored
// before the count is read, and the count lowered before the request is read:
// whichever comes second sees the other, so a request is never lost.
std::atomic<int> runningSaves{0};
std::atomic<int> begunSaves{0};
std::atomic<void (*)(int)> requestedEnd{nullptr};
std::atomic<int> requestedArgument{0};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<void (*)(int)>::is_always_lock_free);

void EndIfRequested() {
    if (void (*end)(int) = requestedEnd.load()) end(requestedArgument.load());
}

}  // namespace

SaveGuard::SaveGuard() noexcept {
    begunSaves.fetch_add(1);
    runningSaves.fetch_add(1);
}

SaveGuard::~SaveGuard() {
    if (runningSaves.fetch_sub(1) == 1) EndIfRequested();
}

void RequestEnd(void (*end)(int), int argument) noexcept {
    requestedArgument.store(argument);
    requestedEnd.store(end);
    if (runningSaves.load() == 0) end(argument);
}

bool SaveRunning() noexcept {
    return runningSaves.load() > 0;
}

int SavesBegun() noexcept {
    return begunSaves.load();
}

}  // namespace qor
