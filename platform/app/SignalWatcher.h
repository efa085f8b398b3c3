#pragma once

#include <Messenger.h>

#include <signal.h>

#include <array>
#include <thread>

// Turns SIGINT, SIGTERM and SIGHUP into a B_QUIT_REQUESTED message, with the signal's number in
// the int32 field "signal", posted to a target for as long as the watcher lives. The handler
// only writes the number to a pipe, which is all a signal handler may safely do, and a thread of
// the watcher's own turns it into the message. The first of these signals also gives all three
// back their default disposition, so that another one that comes while the first is still being
// handled ends the process at once, as a user who presses Ctrl+C twice expects. A signal the
// process ignores when the watcher starts (SIGHUP under nohup) stays ignored. When the watcher
// goes, each signal gets back the disposition it had before.
//
// One watcher at a time per process: a second one watches nothing while the first lives.
class SignalWatcher {
public:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    static constexpr const char* kSignalField = "signal";

    explicit SignalWatcher(BMessenger target);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // B_OK while watching; B_BUSY when another watcher watches, or the error that kept the pipe
    // from being made.
    status_t InitCheck() const { return status; }

private:
    void Install();
    void Restore();
    void Watch();

    BMessenger target;
    status_t status = B_NO_INIT;
    std::array<struct sigaction, kSignals.size()> old_actions{};
    std::array<bool, kSignals.size()> installed{};
    std::thread watcher;
};
