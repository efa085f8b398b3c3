/*
 * Answers questions about running applications, starts programs and passes recent documents on to
 * RecentDocuments. The roster holds no state: each query scans the instance folder anew, so its
 * answer may be outdated soon after. Launch takes one of two ways: the own signature starts this
 * executable again and may then deliver a message through the new instance's socket, and other
 * types go to the desktop's opener.
 */
#include <Roster.h>

#include <Application.h>
#include <ChildProcess.h>
#include <InstanceConnection.h>
#include <InstanceDirectory.h>
#include <Message.h>
#include <RecentDocuments.h>

#include <List.h>
#include <MimeType.h>

#include <csignal>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Constant initialisation makes the roster usable from constructors of global objects, whatever
// order they run in.
constinit const BRoster kRoster;

// How long a launch waits for the new instance to publish itself.
constexpr bigtime_t kLaunchPatience = 5000000;
constexpr bigtime_t kLaunchPollInterval = 10000;
constexpr char kOwnExecutable[] = "/proc/self/exe";
constexpr char kOpener[] = "xdg-open";

typedef std::vector<std::string> Arguments;

bool IsOwnSignature(const char* signature) {
    return be_app != nullptr && strcasecmp(be_app->Signature(), signature) == 0;
}

std::string ExecutableOf(const std::string& link) {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // gives an empty string.
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

status_t FillAppInfo(const InstanceDirectory::Instance& instance, app_info* info) {
    *info = app_info();
    info->thread = instance.team;
    info->team = instance.team;
    info->flags = B_MULTIPLE_LAUNCH;
    // When the link cannot be read, `ref` stays empty and the rest of the information is still
    // delivered.
    const std::string executable = ExecutableOf("/proc/" + std::to_string(instance.team) + "/exe");
    if (!executable.empty())
        get_ref_for_path(executable.c_str(), &info->ref);
    snprintf(info->signature, sizeof(info->signature), "%s", instance.signature.c_str());
    return B_OK;
}

status_t FillTeamList(const std::vector<InstanceDirectory::Instance>& instances, BList* list) {
    for (const InstanceDirectory::Instance& instance : instances) {
        // The item is the number itself stored as a pointer, so there is nothing to free or
        // dereference. If adding fails, the earlier items remain in the list.
        if (!list->AddItem(reinterpret_cast<void*>(addr_t(instance.team))))
            return B_NO_MEMORY;
    }
    return B_OK;
}

std::vector<InstanceDirectory::Instance> RunningInstances(const char* signature = nullptr) {
    const InstanceDirectory folder;
    return folder.RunningInstances(signature);
}

// Hands the message to the instance `team` of this application as soon as it has published
// itself.
status_t DeliverOnceRunning(team_id team, const BMessage& message) {
    // Needs be_app, which holds here because Launch comes this way only after IsOwnSignature has
    // found it.
    const std::string name = InstanceDirectory::SocketName(be_app->Signature(), team);
    const bigtime_t deadline = system_time() + kLaunchPatience;
    for (;;) {
        const status_t result = InstanceConnection::Send(name, message, deadline);
        // Only a missing socket means "not yet"; success and every other error end the wait at
        // once.
        if (result != B_ENTRY_NOT_FOUND)
            return result;
        // Signal 0 delivers nothing and only tests whether the process exists. An ended child
        // gives ESRCH only once it has been reaped.
        if (kill(team, 0) != 0 && errno == ESRCH)
            return B_LAUNCH_FAILED;
        // Checked after the attempt, so the message is tried at least once. With 10000
        // microseconds between tries, 5000000 allow roughly 500 of them.
        if (system_time() >= deadline)
            return B_TIMED_OUT;
        snooze(kLaunchPollInterval);
    }
}

status_t LaunchOwnInstance(const Arguments& arguments, const BMessage* initial_message,
                           team_id* app_team) {
    // The first argument is the real path of the executable, while the process is started through
    // the link.
    Arguments argv{ExecutableOf(kOwnExecutable)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    team_id team = -1;
    const status_t result =
        ChildProcess::Start(kOwnExecutable, argv, ProgramLookup::kExactPath, &team);
    if (result != B_OK)
        return result;
    // Set before the delivery, so the caller learns the process id even when the message then
    // fails or times out.
    if (app_team != nullptr)
        *app_team = team;
    return initial_message != nullptr ? DeliverOnceRunning(team, *initial_message) : B_OK;
}

status_t LaunchOpener(const Arguments& arguments, team_id* app_team) {
    // Without a path or argument there is nothing to open, so no process is started.
    if (arguments.empty())
        return B_BAD_VALUE;
    Arguments argv{kOpener};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ChildProcess::Start(kOpener, argv, ProgramLookup::kSearchPath, app_team);
}

Arguments PathsOfRefs(const BMessage* message) {
    Arguments paths;
    entry_ref ref;
    char path[PATH_MAX];
    // A null message yields no paths, which LaunchOpener then rejects. References without a path
    // are skipped and the index moves on.
    for (int32 index = 0; message != nullptr && message->FindRef("refs", index, &ref) == B_OK;
         index++) {
        if (ref.get_path(path, sizeof(path)) == B_OK && path[0] != '\0')
            paths.push_back(path);
    }
    return paths;
}

} // namespace

const BRoster* be_roster = &kRoster;

status_t BRoster::GetAppList(BList* team_list) const {
    if (team_list == nullptr)
        return B_BAD_VALUE;
    return FillTeamList(RunningInstances(), team_list);
}

status_t BRoster::GetAppList(const char* signature, BList* team_list) const {
    if (signature == nullptr || team_list == nullptr)
        return B_BAD_VALUE;
    return FillTeamList(RunningInstances(signature), team_list);
}

status_t BRoster::GetAppInfo(const char* signature, app_info* info) const {
    if (signature == nullptr || info == nullptr)
        return B_BAD_VALUE;
    const std::vector<InstanceDirectory::Instance> instances = RunningInstances(signature);
    return instances.empty() ? B_ERROR : FillAppInfo(instances.front(), info);
}

status_t BRoster::GetAppInfo(team_id team, app_info* info) const {
    return GetRunningAppInfo(team, info);
}

status_t BRoster::GetRunningAppInfo(team_id team, app_info* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    for (const InstanceDirectory::Instance& instance : RunningInstances()) {
        if (instance.team == team)
            return FillAppInfo(instance, info);
    }
    return B_BAD_TEAM_ID;
}

bool BRoster::IsRunning(const char* signature) const {
    return signature != nullptr && !RunningInstances(signature).empty();
}

status_t BRoster::Launch(const char* mime_type, BMessage* initial_message,
                         team_id* app_team) const {
    if (!BMimeType::IsValid(mime_type))
        return B_BAD_VALUE;
    if (IsOwnSignature(mime_type))
        return LaunchOwnInstance({}, initial_message, app_team);
    // The type only decides between the two ways and is not handed to the opener: "text/plain"
    // with two references runs xdg-open with just their two paths.
    return LaunchOpener(PathsOfRefs(initial_message), app_team);
}

status_t BRoster::Launch(const char* mime_type, int argc, const char* const* args,
                         team_id* app_team) const {
    if (!BMimeType::IsValid(mime_type) || argc < 0 || (argc > 0 && args == nullptr))
        return B_BAD_VALUE;
    Arguments arguments;
    for (int index = 0; index < argc; index++) {
        // A null entry within `argc` is refused, since a std::string cannot be made from it.
        if (args[index] == nullptr)
            return B_BAD_VALUE;
        arguments.push_back(args[index]);
    }
    if (IsOwnSignature(mime_type))
        return LaunchOwnInstance(arguments, nullptr, app_team);
    return LaunchOpener(arguments, app_team);
}

void BRoster::AddToRecentDocuments(const entry_ref* document, const char*) const {
    // The status is dropped, so a document that could not be recorded goes unnoticed by the
    // caller.
    RecentDocuments().Add(document);
}

void BRoster::GetRecentDocuments(BMessage* refs, int32 max_count, const char* of_type,
                                 const char*) const {
    RecentDocuments().Get(refs, max_count, of_type);
}
