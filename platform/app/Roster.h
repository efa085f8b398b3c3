#pragma once

#include <EntryRef.h>
#include <StorageDefs.h>

#include <OS.h>

class BList;
class BMessage;

// Launch flags of an application.
enum : uint32 {
    B_SINGLE_LAUNCH = 0x0,
    B_MULTIPLE_LAUNCH = 0x1,
    B_EXCLUSIVE_LAUNCH = 0x2,
    B_LAUNCH_MASK = 0x3,
    B_BACKGROUND_APP = 0x4,
    B_ARGV_ONLY = 0x8,
};

// What is known about a running application. `thread` runs its message loop (the main thread,
// whose id is the process id), `team` is the process id and `ref` the executable's entry.
struct app_info {
    thread_id thread = -1;
    team_id team = -1;
    port_id port = -1;
    uint32 flags = 0;
    entry_ref ref;
    char signature[B_MIME_TYPE_LENGTH] = {};
};

// The running applications of this user, and what goes between them. Every application that
// runs publishes a socket in the user's private instance folder, so the roster lists the running
// instances by signature and team (the process id), and a BMessenger made from a signature
// reaches them. It also starts programs and keeps the list of recent documents.
class BRoster {
public:
    // Teams go into the list as (void*)(addr_t)team, in the order of their ids; this application
    // is among them while it runs. B_BAD_VALUE for a null list or signature.
    status_t GetAppList(BList* team_list) const;
    status_t GetAppList(const char* signature, BList* team_list) const;
    // The first running instance with the signature (B_ERROR when none runs), or the instance
    // that is that team (B_BAD_TEAM_ID when it does not run). `thread` is the team, whose main
    // thread runs its message loop; `ref` is its executable.
    status_t GetAppInfo(const char* signature, app_info* info) const;
    status_t GetAppInfo(team_id team, app_info* info) const;
    status_t GetRunningAppInfo(team_id team, app_info* info) const;
    bool IsRunning(const char* signature) const;

    // This application's own signature starts another instance of its executable, which runs
    // with the arguments, or receives the initial message once it has published itself (the
    // launch waits a few seconds for that: B_TIMED_OUT when it does not come, B_LAUNCH_FAILED
    // when the instance ends first). Any other type is opened with the desktop's opener,
    // xdg-open, given the arguments, or the paths of the "refs" of the initial message
    // (B_BAD_VALUE when there are none). Programs are started with an argument vector, never
    // through a shell; B_ENTRY_NOT_FOUND when the program is missing. The new process's id goes
    // to `app_team`.
    status_t Launch(const char* mime_type, BMessage* initial_message = nullptr,
                    team_id* app_team = nullptr) const;
    status_t Launch(const char* mime_type, int argc, const char* const* args,
                    team_id* app_team = nullptr) const;

    // The user's recent documents, most recent first, at most 20 kept. Every document in the
    // list was opened by an application of this system, so the applications' signatures are not
    // kept and `opened_by_signature` selects nothing. `of_type` keeps the files of that type (a
    // supertype alone, such as "audio", stands for all its types); the references go to the
    // field "refs" of `refs`, leaving out files that are gone.
    void AddToRecentDocuments(const entry_ref* document, const char* app_signature = nullptr) const;
    void GetRecentDocuments(BMessage* refs, int32 max_count, const char* of_type = nullptr,
                            const char* opened_by_signature = nullptr) const;
};

extern const BRoster* be_roster;
