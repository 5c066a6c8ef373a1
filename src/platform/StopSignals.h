#pragma once
// The ways a desktop ends a program without its Quit command: SIGTERM at logout or shutdown,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C. Each arrives as a call on the event loop.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vt {

class StopSignals : public QObject {
public:
    // onStop runs on the event loop with the signal's number, once for each signal that arrives.
    StopSignals(std::function<void(int)> onStop, QObject* parent);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void deliver();
    std::function<void(int)> onStop_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vt
