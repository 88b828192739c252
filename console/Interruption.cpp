#include "Interruption.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <time.h>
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

namespace
{
// Unpredictable bytes from the kernel; where it cannot give them, the clock and
// the process id, which still make clashes rare: O_EXCL keeps even a clash safe.
void randomBytes(unsigned char* bytes, size_t count)
{
    size_t got = 0;
    while (got < count)
    {
        const ssize_t drawn = getrandom(bytes + got, count - got, GRND_NONBLOCK);
        if (drawn > 0)
            got += size_t(drawn);
        else if (drawn < 0 && errno != EINTR)
            break;
    }
    if (got == count)
        return;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    static uint64_t calls = 0;
    uint64_t mixed = (uint64_t(now.tv_sec) * 1000000007u) ^ uint64_t(now.tv_nsec) ^ (uint64_t(getpid()) << 32) ^
                     (++calls * 0x9E3779B97F4A7C15u);
    for (size_t k = got; k < count; ++k)
    {
        // One step of splitmix64 a byte.
        mixed += 0x9E3779B97F4A7C15u;
        uint64_t z = mixed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        bytes[k] = (unsigned char)(z ^ (z >> 31));
    }
}
} // namespace

void drawPartialName(std::string& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t count = 6;
    unsigned char bytes[count];
    randomBytes(bytes, count);
    for (size_t k = 0; k < count; ++k)
        name[name.size() - count + k] = letters[bytes[k] % (sizeof letters - 1)];
}

int createPartialFile(std::string& name, void (*draw)(std::string& name))
{
    const std::string suffix = "XXXXXX";
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    {
        errno = EINVAL;
        return -1;
    }
    if (name.size() >= sizeof partialName)
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::string candidate = name;
    InterruptionsHeld held;
    // Made as any new file is, with 0666 at creation, so that the kernel applies
    // the umask or the folder's default ACL; a later chmod would override the
    // ACL, and some file systems refuse it. The file exists from here on, and is
    // published before any interruption can be handled.
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt)
    {
        draw(candidate);
        descriptor = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            return -1;
    }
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
