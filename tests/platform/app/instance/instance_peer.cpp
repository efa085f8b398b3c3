// A second application for the roster tests. It writes one line for each thing that happens to
// it into the file named by $VEXO_PEER_LOG, starting with its process id: "ready" once it runs,
// "<code> <text>" for each message it receives (text: its string "text"), "refs <path>" for
// each document it is handed, and the results of the commands it knows (InstanceTestSupport.h).
// It quits on
// B_QUIT_REQUESTED, and by itself once its parent has gone or after a minute, so that a failing
// test leaves nothing running.
#include "InstanceTestSupport.h"

#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Messenger.h>
#include <Roster.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr bigtime_t kWatchInterval = 100000;
constexpr bigtime_t kLifetime = 60000000;

class InstancePeer : public BApplication {
public:
    InstancePeer() : BApplication(kPeerSignature) { SetPulseRate(kWatchInterval); }

    void ReadyToRun() override { Log("ready"); }

    void RefsReceived(BMessage* message) override {
        entry_ref ref;
        char path[PATH_MAX];
        for (int32 index = 0; message->FindRef("refs", index, &ref) == B_OK; index++) {
            ref.get_path(path, sizeof(path));
            Log(std::string("refs ") + path);
        }
    }

    void MessageReceived(BMessage* message) override {
        const char* text = "";
        message->FindString("text", &text);
        Log(CodeText(message->what) + " " + text);
        switch (message->what) {
        case kLaunchCommand:
            Launch(message);
            break;
        case kListCommand:
            List();
            break;
        case kSendCommand:
            Send(message);
            break;
        default:
            BApplication::MessageReceived(message);
        }
    }

    void Pulse() override {
        if (getppid() != parent || system_time() - start_time > kLifetime)
            Quit();
    }

private:
    // Starts another instance of itself with the message in "initial".
    void Launch(const BMessage* command) {
        BMessage initial;
        command->FindMessage("initial", &initial);
        bool ends_at_once = false;
        command->FindBool("ends_at_once", &ends_at_once);
        if (ends_at_once)
            setenv(kPeerEndsAtOnceVariable, "1", 1);
        team_id team = -1;
        const status_t result = be_roster->Launch(kPeerSignature, &initial, &team);
        unsetenv(kPeerEndsAtOnceVariable);
        Log("launched " + std::to_string(team) + " " + std::to_string(result));
    }

    void List() {
        BList teams;
        be_roster->GetAppList(kPeerSignature, &teams);
        std::string line = "list";
        for (int32 index = 0; index < teams.CountItems(); index++)
            line += " " + std::to_string(team_id(addr_t(teams.ItemAt(index))));
        Log(line);
    }

    // Sends kEchoCode with the command's "text" to the application "signature".
    void Send(const BMessage* command) {
        const char* signature = "";
        const char* text = "";
        command->FindString("signature", &signature);
        command->FindString("text", &text);
        BMessage echo(kEchoCode);
        echo.AddString("text", text);
        status_t result = B_OK;
        BMessenger target(signature, -1, &result);
        if (result == B_OK)
            result = target.SendMessage(&echo);
        Log("sent " + std::to_string(result));
    }

    void Log(const std::string& event) const {
        const char* log = getenv(kPeerLogVariable);
        if (log == nullptr)
            return;
        const std::string line = std::to_string(getpid()) + " " + event + "\n";
        const int file = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file < 0)
            return;
        if (write(file, line.data(), line.size()) < 0)
            perror("instance peer log");
        close(file);
    }

    const pid_t parent = getppid();
    const bigtime_t start_time = system_time();
};

} // namespace

int main() {
    if (getenv(kPeerEndsAtOnceVariable) != nullptr)
        return 0;
    InstancePeer peer;
    peer.Run();
    return 0;
}
