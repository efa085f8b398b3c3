/*
 * Runs the process's main looper from launch to exit and keeps the global pointer and messenger
 * that lead to it. Run reads the command line and passes it to RunWithArguments, which starts
 * signal watching and publishing, dispatches the launch messages itself and then enters the loop.
 * Both launch messages pass through DispatchMessage, which turns message codes into calls of the
 * virtual hooks. The atomic quitting flag ties the stages together: Quit sets it, and the later
 * launch stages test it before they start. Looper and window lookups walk the shared
 * LooperRegistry anew on each call, so no list is kept here.
 */
#include <Application.h>

#include <InstanceListener.h>
#include <LooperRegistry.h>
#include <MessageRunner.h>
#include <SignalWatcher.h>
#include <Window.h>

#include <AppDefs.h>
#include <EntryRef.h>
#include <Errors.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

BApplication* be_app = nullptr;
// constinit guarantees initialization at compile time, so static constructors in other source
// files find a constructed messenger whatever order they run in.
constinit BMessenger be_app_messenger;

namespace {

std::string WorkingFolder() {
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) != nullptr ? folder : "";
}

// Relative file arguments name files in the folder the program was started in, even when the
// program changes its working folder before it runs.
const std::string kStartupFolder = WorkingFolder();

// The kernel ends each argument with a null byte, so "prog\0a\0\0b\0" gives "prog", "a", "" and
// "b": an empty argument keeps its place. A file that cannot be read gives an empty list.
std::vector<std::string> CommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\0', start);
        if (end == std::string::npos)
            end = contents.size();
        arguments.push_back(contents.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// The length must exceed the prefix's 12 characters, so a bare "application/" without a subtype is
// refused. The prefix is compared without regard to case.
bool IsApplicationSignature(const char* signature) {
    constexpr char kPrefix[] = "application/";
    constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    return signature != nullptr && strlen(signature) > kPrefixLength &&
           strlen(signature) < B_MIME_TYPE_LENGTH &&
           strncasecmp(signature, kPrefix, kPrefixLength) == 0;
}

} // namespace

BApplication::BApplication(const char* signature) : BApplication(signature, nullptr) {}

BApplication::BApplication(const char* signature, status_t* error) : BLooper("application") {
    if (signature != nullptr)
        this->signature = signature;
    // The signature is judged first, so a malformed one gives B_BAD_VALUE even when another
    // application exists.
    if (!IsApplicationSignature(signature))
        init_status = B_BAD_VALUE;
    else if (be_app != nullptr)
        init_status = B_NOT_ALLOWED;
    // A caller that passes no error pointer has no other notice of the failure at this point, so
    // it gets a debugger call instead.
    if (error != nullptr)
        *error = init_status;
    else if (init_status != B_OK)
        debugger(init_status == B_NOT_ALLOWED ? "only one BApplication may exist at a time"
                                              : "BApplication needs an application signature");
    // The globals are set only on success; a rejected second object must leave them pointing to
    // the first.
    if (init_status == B_OK) {
        be_app = this;
        be_app_messenger = BMessenger(this);
    }
}

BApplication::~BApplication() {
    pulse_runner.reset();
    // be_app_messenger turns invalid on its own as the looper leaves the registry.
    if (be_app == this)
        be_app = nullptr;
}

thread_id BApplication::Run() {
    // argv holds pointers into these strings, so the vector must stay alive and unchanged until
    // RunWithArguments returns.
    const std::vector<std::string> arguments = CommandLine();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return RunWithArguments(int32(argv.size()), argv.data());
}

thread_id BApplication::RunWithArguments(int32 argc, const char* const* argv) {
    if (init_status != B_OK)
        return init_status;
    if (run_called)
        return B_ALREADY_RUNNING;
    // The flag is never reset, so an application object runs once; a later call gets
    // B_ALREADY_RUNNING even after the loop has ended.
    run_called = true;
    main_thread.store(find_thread(nullptr));
    // As any looper, the application is locked by the thread that made it until it runs.
    if (IsLocked())
        Unlock();
    // Watching first: once other instances can find this one, a signal ends it cleanly.
    signal_watcher = std::make_unique<SignalWatcher>(BMessenger(this));
    // Quit may have come before Run, from another thread or from a launch hook, so the flag is
    // read again before each remaining stage instead of once at the top.
    if (!quitting.load())
        listener = InstanceListener::Start(signature.c_str(), BMessenger(this));

    // The program's name alone does not count as arguments: with argc 1, ReadyToRun is the first
    // hook called.
    if (!quitting.load() && argc > 1) {
        auto message = std::make_unique<BMessage>(B_ARGV_RECEIVED);
        message->AddInt32("argc", argc);
        for (int32 index = 0; index < argc; index++)
            message->AddString("argv", argv[index] != nullptr ? argv[index] : "");
        message->AddString("cwd", kStartupFolder.c_str());
        DispatchNow(std::move(message), this);
    }
    if (!quitting.load())
        DispatchNow(std::make_unique<BMessage>(B_READY_TO_RUN), this);
    launching.store(false);

    if (!quitting.load()) {
        // Set before StartPulse so that SetPulseRate acts at once from here on; until then it just
        // stores the rate that StartPulse picks up.
        running.store(true);
        StartPulse();
        RunLoop();
        running.store(false);
    }
    // Teardown mirrors the start: the listener goes before the signal watcher, so signals are
    // still watched for as long as the instance is published.
    pulse_runner.reset();
    listener.reset();
    signal_watcher.reset();
    StopAccepting();
    return main_thread.load();
}

void BApplication::Quit() {
    // Only a lock taken here is released here, so a caller that already holds it still does when
    // Quit returns.
    const bool locked_here = !IsLocked();
    if (locked_here && !Lock())
        return;
    // Before Run there is no loop to stop; this flag is what then makes RunWithArguments skip the
    // launch messages and the loop.
    quitting.store(true);
    StopLoop();
    if (locked_here)
        Unlock();
}

// Each window is asked in turn: the application quits only when every window agrees, and each
// window that agrees is quit at once.
bool BApplication::QuitRequested() {
    int32 index = 0;
    while (BWindow* window = WindowAt(index)) {
        // A window that cannot be locked is on its way out already.
        if (!window->Lock()) {
            // Stepping past it is needed to go on, since the same index could return the same
            // window again.
            index++;
            continue;
        }
        // With windows A, B and C where B refuses, A has already quit, while B and C stay open and
        // the application goes on.
        if (!window->QuitRequested()) {
            window->Unlock();
            return false;
        }
        // The index stays as it is: the loop relies on the window leaving the registry, which
        // moves the next one into its position.
        window->Quit();
    }
    return true;
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
    if (message == nullptr || handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
    case B_ARGV_RECEIVED: {
        // Copied because ArgvReceived takes writable strings. The count comes from the strings
        // found, not from the "argc" field, so it always matches the array, and the pointers last
        // only for the call.
        std::vector<std::string> arguments;
        const char* argument = nullptr;
        for (int32 index = 0; message->FindString("argv", index, &argument) == B_OK; index++)
            arguments.push_back(argument);
        std::vector<char*> argv;
        for (std::string& each : arguments)
            argv.push_back(each.data());
        // Added for hooks that expect the null-terminated argv of main; the argument count leaves
        // it out.
        argv.push_back(nullptr);
        ArgvReceived(int32(arguments.size()), argv.data());
        break;
    }
    case B_REFS_RECEIVED:
        RefsReceived(message);
        break;
    case B_READY_TO_RUN:
        ReadyToRun();
        break;
    case B_ABOUT_REQUESTED:
        AboutRequested();
        break;
    case B_PULSE:
        Pulse();
        break;
    default:
        BLooper::DispatchMessage(message, handler);
    }
}

void BApplication::ReadyToRun() {}

void BApplication::ArgvReceived(int32 argc, char** argv) {
    auto refs = std::make_unique<BMessage>(B_REFS_RECEIVED);
    // Index 0 is the program's name. Arguments that ArgumentRef rejects are skipped without
    // notice, and when none is left RefsReceived is not called.
    for (int32 index = 1; index < argc; index++) {
        entry_ref ref;
        if (ArgumentRef(argv[index], &ref) == B_OK)
            refs->AddRef("refs", &ref);
    }
    if (!refs->IsEmpty())
        DispatchNow(std::move(refs), this);
}

status_t BApplication::ArgumentRef(const char* argument, entry_ref* ref) const {
    if (argument == nullptr || argument[0] == '\0')
        return B_ENTRY_NOT_FOUND;
    // Arguments sent from another process come with the folder they are relative to.
    std::string folder = kStartupFolder;
    const char* message_folder = nullptr;
    // The folder sent along is used only while a B_ARGV_RECEIVED message is current; at other
    // times the startup folder applies. With "cwd" as "/home/u", "a.txt" becomes "/home/u/a.txt",
    // while "/b.txt" is used unchanged.
    const BMessage* current = CurrentMessage();
    if (current != nullptr && current->what == B_ARGV_RECEIVED &&
        current->FindString("cwd", &message_folder) == B_OK)
        folder = message_folder;
    const std::string path = argument[0] == '/' ? std::string(argument) : folder + "/" + argument;
    struct stat status;
    // stat follows symbolic links, so a link to a plain file is accepted as that file.
    if (stat(path.c_str(), &status) != 0)
        return status_from_errno(errno);
    if (S_ISDIR(status.st_mode))
        return B_IS_A_DIRECTORY;
    if (!S_ISREG(status.st_mode))
        return B_BAD_TYPE;
    if (access(path.c_str(), R_OK) != 0)
        return status_from_errno(errno);
    return get_ref_for_path(path.c_str(), ref);
}

void BApplication::RefsReceived(BMessage* /*message*/) {}

void BApplication::AboutRequested() {}

void BApplication::Pulse() {}

void BApplication::SetPulseRate(bigtime_t rate) {
    // A negative rate counts as 0, which turns the pulse off.
    pulse_rate = rate > 0 ? rate : 0;
    if (running.load())
        StartPulse();
}

std::string BApplication::NameForUser() {
    if (be_app == nullptr)
        return program_invocation_short_name;
    // The subtype; a vendor's signature ("x-vnd.Vendor-Name") names the vendor first.
    std::string name = be_app->signature.substr(be_app->signature.find('/') + 1);
    // Only the first hyphen ends the vendor: "x-vnd.A-B-C" gives "B-C". Without a hyphen, or with
    // nothing after it, the rest stays whole, so "x-vnd.A" gives "A" and no name is cut to
    // nothing.
    constexpr char kVendorPrefix[] = "x-vnd.";
    constexpr size_t kVendorPrefixLength = sizeof(kVendorPrefix) - 1;
    if (strncasecmp(name.c_str(), kVendorPrefix, kVendorPrefixLength) == 0) {
        name.erase(0, kVendorPrefixLength);
        const size_t vendor_end = name.find('-');
        if (vendor_end != std::string::npos && vendor_end + 1 < name.size())
            name.erase(0, vendor_end + 1);
    }
    return name;
}

status_t BApplication::GetAppInfo(app_info* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    info->thread = main_thread.load();
    info->team = getpid();
    info->port = -1;
    info->flags = B_MULTIPLE_LAUNCH;
    char executable[PATH_MAX];
    // readlink adds no terminating null, so one byte is held back for it. If the link cannot be
    // read, info->ref keeps what the caller had in it.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length > 0) {
        executable[length] = '\0';
        get_ref_for_path(executable, &info->ref);
    }
    snprintf(info->signature, sizeof(info->signature), "%s", signature.c_str());
    return B_OK;
}

int32 BApplication::CountLoopers() const {
    const LooperRegistry& registry = LooperRegistry::Default();
    int32 count = 0;
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        if (looper != this)
            count++;
    }
    return count;
}

BLooper* BApplication::LooperAt(int32 wanted) const {
    const LooperRegistry& registry = LooperRegistry::Default();
    for (int32 index = 0; BLooper* looper = registry.LooperAt(index); index++) {
        // The countdown moves only for other loopers. With the registry holding this application,
        // A and B, LooperAt(1) skips the application, lowers 1 to 0 at A and returns B.
        if (looper != this && wanted-- == 0)
            return looper;
    }
    return nullptr;
}

int32 BApplication::CountWindows() const {
    int32 count = 0;
    for (int32 index = 0; BLooper* looper = LooperAt(index); index++)
        count += dynamic_cast<BWindow*>(looper) != nullptr;
    return count;
}

BWindow* BApplication::WindowAt(int32 wanted) const {
    for (int32 index = 0; BLooper* looper = LooperAt(index); index++) {
        auto* window = dynamic_cast<BWindow*>(looper);
        // As in LooperAt, the test for a window comes first so that other loopers do not use up
        // the count.
        if (window != nullptr && wanted-- == 0)
            return window;
    }
    return nullptr;
}

void BApplication::StartPulse() {
    if (pulse_rate <= 0) {
        pulse_runner.reset();
        return;
    }
    // A working runner is kept and only given the new interval; it is replaced when there is none
    // yet or it refuses the change.
    if (pulse_runner != nullptr && pulse_runner->SetInterval(pulse_rate) == B_OK)
        return;
    const BMessage pulse(B_PULSE);
    pulse_runner = std::make_unique<BMessageRunner>(BMessenger(this), &pulse, pulse_rate);
}
