#include <SignalWatcher.h>

#include <AppDefs.h>
#include <Message.h>

#include <Errors.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// Written by a watcher that goes, to end its thread; no signal has this number.
constexpr unsigned char kStop = 0;

// The pipe lives as long as the process: a handler that runs on another thread while a watcher
// goes may still be writing, and must never find its descriptor closed, or reused by a file.
struct SignalPipe {
    status_t status = B_NO_INIT;
    int read_end = -1;
    int write_end = -1;
};

const SignalPipe& Pipe() {
    static const SignalPipe pipe = [] {
        SignalPipe made;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            made.status = status_from_errno(errno);
            return made;
        }
        // A handler never waits on a full pipe; the watcher's thread waits for bytes.
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        made.status = B_OK;
        made.read_end = ends[0];
        made.write_end = ends[1];
        return made;
    }();
    return pipe;
}

// What the handler may read: a lock-free atomic, set before any handler is installed.
std::atomic<int> handler_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> watching{false};

void WriteByte(int descriptor, unsigned char byte) {
    while (write(descriptor, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Only async-signal-safe calls: sigaction and write.
void Caught(int number) {
    const int saved_errno = errno;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    for (int each : SignalWatcher::kSignals) {
        struct sigaction current = {};
        if (sigaction(each, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == Caught)
            sigaction(each, &fallback, nullptr);
    }
    WriteByte(handler_pipe.load(std::memory_order_relaxed), static_cast<unsigned char>(number));
    errno = saved_errno;
}

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

} // namespace

SignalWatcher::SignalWatcher(BMessenger target) : target(target) {
    if (watching.exchange(true)) {
        status = B_BUSY;
        return;
    }
    const SignalPipe& pipe = Pipe();
    if (pipe.status != B_OK) {
        status = pipe.status;
        watching.store(false);
        return;
    }
    handler_pipe.store(pipe.write_end);
    watcher = std::thread([this] { Watch(); });
    Install();
    status = B_OK;
}

SignalWatcher::~SignalWatcher() {
    if (status != B_OK)
        return;
    Restore();
    WriteByte(Pipe().write_end, kStop);
    watcher.join();
    watching.store(false);
}

// Every handled signal is held back while the handler runs, so that a second one on the same
// thread comes only after the handler has put back the default disposition.
void SignalWatcher::Install() {
    struct sigaction action = {};
    action.sa_handler = Caught;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int each : kSignals)
        sigaddset(&action.sa_mask, each);
    for (size_t index = 0; index < kSignals.size(); index++) {
        if (sigaction(kSignals[index], nullptr, &old_actions[index]) != 0 ||
            IsIgnored(old_actions[index]))
            continue;
        installed[index] = sigaction(kSignals[index], &action, nullptr) == 0;
    }
}

void SignalWatcher::Restore() {
    for (size_t index = 0; index < kSignals.size(); index++) {
        if (installed[index])
            sigaction(kSignals[index], &old_actions[index], nullptr);
    }
}

void SignalWatcher::Watch() {
    pthread_setname_np(pthread_self(), "signal watcher");
    for (;;) {
        unsigned char number = kStop;
        const ssize_t count = read(Pipe().read_end, &number, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 1 || number == kStop)
            return;
        BMessage request(B_QUIT_REQUESTED);
        request.AddInt32(kSignalField, number);
        target.SendMessage(&request);
    }
}
