#pragma once
// A process of the test's own in which the system itself refuses some calls, as a file system that
// cannot do what they ask refuses them (renameat2 with RENAME_NOREPLACE on some network file
// systems, say): the code under test meets the refusal where it would meet it on such a disk.
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A system call by its number, and the error the system answers it with.
using RefusedCall = std::pair<long, int>;

// Runs `check` in a child process in which each of the calls is answered with its error and not
// made; the child's children are refused the same. What `check` answered, or kRefusedCallsKilled
// when the child was killed (SIGKILL), or else why it could not run or ended early.
std::string InAProcessRefusing(const std::vector<RefusedCall>& refused, const std::function<std::string()>& check);

inline constexpr char kRefusedCallsKilled[] = "killed";
