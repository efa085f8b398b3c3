/*
 * Starts a program with posix_spawn and leaves a low-priority thread waiting for its end. The
 * spawn attributes keep this process's signal settings from leaking into the child, and the
 * process id is handed to the waiting thread as its argument.
 */
#include <ChildProcess.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace {

// Signals this process may ignore or handle that the child should meet as usual.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD};

// The attributes of every child: no blocked signals, the usual reactions, a session of its own.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes);
        // One set serves twice: empty, it is the child's signal mask; filled from the list, it
        // names the signals to reset. An ignored signal would otherwise stay ignored in the new
        // program.
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        for (int signal : kDefaultSignals)
            sigaddset(&signals, signal);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        // Without its flag, an attribute set above would have no effect.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSID);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &attributes; }

private:
    posix_spawnattr_t attributes;
};

} // namespace

status_t ChildProcess::Start(const char* program, const std::vector<std::string>& arguments,
                             ProgramLookup lookup, team_id* team) {
    if (program == nullptr || program[0] == '\0' || arguments.empty())
        return B_BAD_VALUE;
    // The pointers refer to the caller's strings, which outlive the spawn call; argv must end with
    // a null.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    pid_t child = -1;
    // The posix_spawn functions return the error number itself and do not report it through errno.
    const int error =
        lookup == ProgramLookup::kSearchPath
            ? posix_spawnp(&child, program, nullptr, attributes.Get(), argv.data(), environ)
            : posix_spawn(&child, program, nullptr, attributes.Get(), argv.data(), environ);
    if (error != 0)
        return status_from_errno(error);
    // The process id travels inside the pointer value, so there is no memory for Reap to free.
    const thread_id reaper = spawn_thread(Reap, "child reaper", B_LOW_PRIORITY,
                                          reinterpret_cast<void*>(uintptr_t(child)));
    if (reaper >= 0)
        resume_thread(reaper);
    if (team != nullptr)
        *team = child;
    return B_OK;
}

status_t ChildProcess::Reap(void* data) {
    const auto child = pid_t(reinterpret_cast<uintptr_t>(data));
    // A signal can interrupt waitpid before the child has ended, so that case waits again.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return B_OK;
}
