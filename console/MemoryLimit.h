#pragma once
// How much memory a run may have: the machine's, a container's limit, or the
// process's address-space limit, whichever is lowest.

#include <cstdint>
#include <string>
#include <vector>

/// The memory limit files of the cgroups that hold the process, innermost first, for each level up to the root:
/// "memory.max" (cgroup v2) and "memory/.../memory.limit_in_bytes" (v1, memory controller). procSelfCgroup is the
/// text of /proc/self/cgroup, root the folder the cgroup file systems are mounted in.
std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup,
                                                const std::string& root = "/sys/fs/cgroup");

/// Bytes of memory a run may use: the lowest of physical memory, the limits written in limitFiles (a file that
/// cannot be read or says "max" sets none) and the address-space limit (RLIMIT_AS); 0 when none is known.
uint64_t memoryLimitBytes(const std::vector<std::string>& limitFiles);

/// memoryLimitBytes for the cgroups of this process, as /proc/self/cgroup names them.
uint64_t memoryLimitBytes();
