/*
 * Forks a child that installs a seccomp filter refusing the listed system calls, runs the check
 * there and writes its answer into a pipe. The parent reads the whole answer, then reaps the child
 * and reports how it ended.
 */
#include "support/RefusedCalls.h"

#include <csignal>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A system-call filter: each refused call answers its error, everything else runs.
bool refuse(const std::vector<RefusedCall>& refused) {
    // The filter loads the call number, then for each refused call compares it: on a match the
    // next instruction returns the error, otherwise that return is skipped; a call matching none
    // falls through to allow.
    std::vector<sock_filter> program = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const auto& [call, error] : refused) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // No-new-privileges must be set first, or an unprivileged process may not install the filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

std::string InAProcessRefusing(const std::vector<RefusedCall>& refused, const std::function<std::string()>& check) {
    int answer[2];
    if (::pipe(answer) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        ::alarm(120);  // a check that hangs ends with another signal, and says so
        const std::string said = refuse(refused) ? check() : "no system call filter here";
        const ssize_t written = ::write(answer[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(answer[1]);
    std::string said;
    char chunk[512];
    // Reads until the child's end of the pipe closes at its exit, so the answer is whole before
    // waitpid.
    for (ssize_t n; (n = ::read(answer[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(n));
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return kRefusedCallsKilled;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the check ended early: " + std::to_string(status);
}
