#include "Interruption.h"

#include <atomic>

#include <signal.h>

namespace
{
// A lock-free atomic is the one kind of shared value a handler may set; the
// signal can land on any of the OpenMP threads.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free record");

extern "C" void recordSignal(int signal)
{
    pendingSignal.store(signal, std::memory_order_relaxed);
}
} // namespace

void recordInterruptions()
{
    struct sigaction action = {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the writer notices the record between
    // its writes, not through failing calls.
    action.sa_flags = SA_RESTART;
    const int interruptions[] = {SIGINT, SIGTERM};
    for (const int signal : interruptions)
    {
        // A signal ignored from the start (a background job of a script,
        // trap '' INT) was meant not to stop the run: it stays ignored.
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

int interruption()
{
    return pendingSignal.load(std::memory_order_relaxed);
}
