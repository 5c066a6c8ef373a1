#pragma once
// A process of the test's own in which the system itself refuses some calls, as a file system that
// cannot do what they ask refuses them (renameat2 with RENAME_NOREPLACE on some network file
// systems, say): the code under test meets the refusal where it would meet it on such a disk.
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/syscall.h>

// A system call by its number, and the error the system answers it with.
using RefusedCall = std::pair<long, int>;

// Runs `check` in a child process in which each of the calls is answered with its error and not
// made; the child's children are refused the same. What `check` answered, or kRefusedCallsKilled
// when the child was killed (SIGKILL), or else why it could not run or ended early.
std::string InAProcessRefusing(const std::vector<RefusedCall>& refused, const std::function<std::string()>& check);

inline constexpr char kRefusedCallsKilled[] = "killed";

// The two kinds of disk as the game's writes meet them: one that renames without replacing, and one
// that cannot (vfat, and exFAT through FUSE, answer EINVAL).
inline const std::pair<const char*, std::vector<RefusedCall>> kRenamingDisks[] = {
    {"renames without replacing made", {}},
    {"renames without replacing refused (EINVAL)", {{SYS_renameat2, EINVAL}}},
};
