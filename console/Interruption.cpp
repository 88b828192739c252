#include "Interruption.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace
{
// A lock-free atomic is the one kind of shared value a handler may set.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free record");

// The partial file, by name in a fixed buffer because the handler may neither
// allocate nor lock. Only the main thread changes it, with the interruptions
// held back (InterruptionsHeld), and only the main thread acts on a second
// interruption, so the handler never sees a name half written, nor a file that
// is being made, renamed or removed.
enum PartialState : int
{
    noPartialFile = 0,
    partialFileOpen = 1, // a second interruption removes it
    partialFileStuck = 2 // could not be removed
};
char partialName[PATH_MAX];
std::atomic<int> partialState{noPartialFile};
int partialError = 0;

pthread_t mainThread;

const int interruptions[] = {SIGHUP, SIGINT, SIGTERM};

void addInterruptions(sigset_t& set)
{
    sigemptyset(&set);
    for (const int signal : interruptions)
        sigaddset(&set, signal);
}

// Holds the interruptions back on the calling thread for its lifetime; one that
// comes meanwhile is handled when it ends.
class InterruptionsHeld
{
public:
    InterruptionsHeld()
    {
        sigset_t set;
        addInterruptions(set);
        pthread_sigmask(SIG_BLOCK, &set, &previous);
    }
    ~InterruptionsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previous;
};

// Async-signal-safe calls only.
extern "C" void onInterruption(int signal)
{
    const int savedErrno = errno;
    int first = 0;
    if (pendingSignal.compare_exchange_strong(first, signal))
    {
        errno = savedErrno;
        return;
    }
    // A second interruption: the user wants out now, not after the frame. The
    // signal may land on any OpenMP or FFT thread; it is acted on in the main
    // thread, which holds it back while it changes the partial file.
    if (!pthread_equal(pthread_self(), mainThread))
    {
        pthread_kill(mainThread, signal);
        errno = savedErrno;
        return;
    }
    if (partialState.load() == partialFileOpen)
        unlink(partialName);
    // The status names the first signal, the one the run was ending for in any case.
    _exit(128 + first);
}
} // namespace

void recordInterruptions()
{
    mainThread = pthread_self();
    struct sigaction action = {};
    action.sa_handler = onInterruption;
    // On each thread one handler at a time: a second signal waits for the first.
    addInterruptions(action.sa_mask);
    // Interrupted system calls resume: the writer notices the record between
    // its writes, not through failing calls.
    action.sa_flags = SA_RESTART;
    for (const int signal : interruptions)
    {
        // A signal ignored from the start (nohup, a background job of a
        // script, trap '' INT) was meant not to stop the run: it stays ignored.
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

const char* interruptionName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

int createPartialFile(std::string& name)
{
    if (name.size() >= sizeof partialName)
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::string candidate = name;
    InterruptionsHeld held;
    // The file exists from here on, and is published before any interruption
    // can be handled.
    const int descriptor = mkstemp(&candidate[0]);
    if (descriptor < 0)
        return -1;
    std::memcpy(partialName, candidate.c_str(), candidate.size() + 1);
    partialState.store(partialFileOpen);
    name = candidate;
    return descriptor;
}

int renamePartialFile(const std::string& target)
{
    InterruptionsHeld held;
    if (partialState.load() != partialFileOpen)
        return ENOENT;
    if (rename(partialName, target.c_str()) != 0)
        return errno;
    // The old name is free now and may soon be another run's partial file.
    partialState.store(noPartialFile);
    return 0;
}

int removePartialFile()
{
    InterruptionsHeld held;
    if (partialState.load() != partialFileOpen)
        return 0;
    if (unlink(partialName) != 0 && errno != ENOENT)
    {
        partialError = errno;
        partialState.store(partialFileStuck);
        return partialError;
    }
    partialState.store(noPartialFile);
    return 0;
}

bool partialFileLeft(std::string& name, int& error)
{
    if (partialState.load() != partialFileStuck)
        return false;
    name = partialName;
    error = partialError;
    return true;
}
