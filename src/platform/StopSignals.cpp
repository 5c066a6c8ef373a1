#include "platform/StopSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt {

namespace {
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// [0] is written by the handler, [1] read on the event loop.
int channel[2] = {-1, -1};

// Only async-signal-safe calls here: the number goes into the socket, and the event loop does the rest.
void onSignal(int signal) {
    const int savedErrno = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] ssize_t written = ::write(channel[0], &number, 1);
    errno = savedErrno;
}
}  // namespace

StopSignals::StopSignals(std::function<void(int)> onStop, QObject* parent) : QObject(parent), onStop_(std::move(onStop)) {
    if (channel[0] >= 0) return;  // one watcher per process
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
    // A flood of signals must never block the handler.
    ::fcntl(channel[0], F_SETFL, ::fcntl(channel[0], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(channel[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { deliver(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    if (!notifier_) return;
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    ::close(channel[0]);
    ::close(channel[1]);
    channel[0] = channel[1] = -1;
}

void StopSignals::deliver() {
    char number = 0;
    if (::read(channel[1], &number, 1) != 1) return;
    if (onStop_) onStop_(number);
}

}  // namespace vt
