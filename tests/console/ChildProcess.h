#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test
// process: signal handlers and their record, resource limits, the user id.

#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

/// Runs body in a forked child and returns its exit status, or minus the signal that ended it. The child has a
/// single thread, so a signal it raises is handled before raise() returns.
inline int inChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int status = body();
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// For the body of inChild: returns 1 from it, naming the check, when the condition fails.
#define CHILD_CHECK(condition)                                                                   \
    do                                                                                           \
    {                                                                                            \
        if (!(condition))                                                                        \
        {                                                                                        \
            std::fprintf(stderr, "%s:%d: check failed in child: %s\n", __FILE__, __LINE__, #condition); \
            return 1;                                                                            \
        }                                                                                        \
    } while (0)
