/*
 * Tests be_roster and messengers by signature against real processes. Peers started from
 * VEXO_INSTANCE_PEER all write to one log in the scratch folder, each line beginning with the
 * writer's team; the tests send them commands and poll that log and the roster's lists to see the
 * effect. One test makes this process a listed application itself, and another replaces the
 * desktop's opener with a script to see which arguments reach it. Since everything happens in
 * other processes, results are waited for with WaitFor, not expected at once.
 */
#include "RecordingLooper.h"
#include "instance/InstanceTestSupport.h"
#include "instance/RuntimeFolder.h"

#include <AppDefs.h>
#include <Application.h>
#include <ChildProcess.h>
#include <InstanceDirectory.h>
#include <Messenger.h>
#include <Roster.h>

#include <List.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kOwnSignature[] = "application/x-vnd.Vexo-RosterTest";

// The list's items are the team ids themselves stored as pointer values, so they are cast back and
// there is nothing to free.
std::vector<team_id> RunningTeams(const char* signature) {
    BList list;
    EXPECT_EQ(be_roster->GetAppList(signature, &list), B_OK);
    std::vector<team_id> teams;
    for (int32 index = 0; index < list.CountItems(); index++)
        teams.push_back(team_id(addr_t(list.ItemAt(index))));
    return teams;
}

// A B_REFS_RECEIVED message for a new file in the folder.
BMessage RefsToNewFile(const TempFolder& folder, const std::string& name) {
    folder.WriteFile(name, "");
    BMessage refs(B_REFS_RECEIVED);
    entry_ref ref;
    EXPECT_EQ(get_ref_for_path(folder.File(name).c_str(), &ref), B_OK);
    refs.AddRef("refs", &ref);
    return refs;
}

// A process that has ended keeps its /proc entry until its parent has waited for it, so this
// becomes true only once the child has been reaped.
bool IsGone(team_id team) {
    return !std::filesystem::exists("/proc/" + std::to_string(team));
}

// Starts instance peers and reads what they log; every peer still running at the end is told to
// quit.
class RosterTest : public testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so no peer is left for the next test to find.
    // It waits for the peers to go because the fixture's folders are destroyed right after.
    void TearDown() override {
        for (team_id team : RunningTeams(kPeerSignature))
            BMessenger(kPeerSignature, team).SendMessage(B_QUIT_REQUESTED);
        EXPECT_TRUE(WaitFor([] { return RunningTeams(kPeerSignature).empty(); }));
    }

    // Returns once the peer has logged "ready", so the caller can send to it straight away. The
    // path is given twice, as the program to start and as its argv[0].
    team_id StartPeer() {
        team_id team = -1;
        EXPECT_EQ(ChildProcess::Start(VEXO_INSTANCE_PEER, {VEXO_INSTANCE_PEER},
                                      ProgramLookup::kExactPath, &team),
                  B_OK);
        EXPECT_TRUE(WaitForLine(team, "ready"));
        return team;
    }

    std::vector<std::string> LogLines() const {
        std::istringstream log(scratch.ReadFile("peer.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    // Compares whole lines, such as "4711 ready", so a line that is only partly written does not
    // match yet, and the team number keeps apart the peers that share the log.
    bool WaitForLine(team_id team, const std::string& event) const {
        const std::string wanted = std::to_string(team) + " " + event;
        return WaitFor([&] {
            const std::vector<std::string> lines = LogLines();
            return std::find(lines.begin(), lines.end(), wanted) != lines.end();
        });
    }

    // What follows the prefix on each line of the team that starts with it, in order.
    std::vector<std::string> LinesStarting(team_id team, const std::string& event_start) const {
        // For team 4711 and "launched ", the line "4711 launched 4720 0" gives "4720 0". The space
        // after the number keeps team 47 from matching the lines of 4711.
        const std::string wanted = std::to_string(team) + " " + event_start;
        std::vector<std::string> rests;
        for (const std::string& line : LogLines()) {
            if (line.starts_with(wanted))
                rests.push_back(line.substr(wanted.size()));
        }
        return rests;
    }

    // Tells the peer `launcher` to launch another peer with the initial message; the new
    // peer's team and the launch's result.
    std::pair<team_id, status_t> LaunchThrough(team_id launcher, const BMessage& initial,
                                               bool ends_at_once = false) {
        BMessage command(kLaunchCommand);
        command.AddMessage("initial", &initial);
        command.AddBool("ends_at_once", ends_at_once);
        // The launcher may have logged earlier launches, so the wait is for one line more than
        // before, and the last line is then this launch's. Two launches through the same launcher
        // must therefore not overlap.
        const size_t launched_before = LinesStarting(launcher, "launched ").size();
        EXPECT_EQ(BMessenger(kPeerSignature, launcher).SendMessage(&command), B_OK);
        EXPECT_TRUE(
            WaitFor([&] { return LinesStarting(launcher, "launched ").size() > launched_before; }));
        const std::vector<std::string> launched = LinesStarting(launcher, "launched ");
        // "4720 0" reads as team 4720 and status B_OK. If no line came, the stream is empty and -1
        // and B_ERROR stay.
        std::istringstream result(launched.empty() ? "" : launched.back());
        team_id team = -1;
        status_t status = B_ERROR;
        result >> team >> status;
        return {team, status};
    }

    RuntimeFolder runtime;
    // Must be declared before `log`, whose initialiser asks it for the path of the log file.
    TempFolder scratch;
    ScopedVariable log{kPeerLogVariable, scratch.File("peer.log").c_str()};
};

// The steps build on each other: each list comparison depends on which peers are running at that
// point. First starts second, second quits, a third comes and goes, a short-lived one never gets
// listed, and first quits last.
TEST_F(RosterTest, TwoInstancesFindEachOtherAndExchangeMessages) {
    ASSERT_TRUE(RunningTeams(kPeerSignature).empty());
    EXPECT_FALSE(be_roster->IsRunning(kPeerSignature));
    const team_id first = StartPeer();
    ASSERT_EQ(RunningTeams(kPeerSignature), std::vector<team_id>{first});
    EXPECT_TRUE(be_roster->IsRunning(kPeerSignature));

    BMessage initial(kEchoCode);
    initial.AddString("text", "sent with the launch");
    const auto [second, launched] = LaunchThrough(first, initial);
    ASSERT_EQ(launched, B_OK);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(WaitForLine(second, "echo sent with the launch"));
    std::vector<team_id> both{first, second};
    // The roster lists teams in ascending order, while a later process may have been given a lower
    // number.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(RunningTeams(kPeerSignature), both);
    // Signatures are matched without regard to case.
    EXPECT_EQ(RunningTeams("APPLICATION/X-VND.VEXO-INSTANCEPEER"), both);
    BList everyone;
    ASSERT_EQ(be_roster->GetAppList(&everyone), B_OK);
    // Two and not three: this process has no running application, so it is not listed.
    EXPECT_EQ(everyone.CountItems(), 2);

    // Each instance sees both, itself included.
    ASSERT_EQ(BMessenger(kPeerSignature, first).SendMessage(kListCommand), B_OK);
    std::string expected_list;
    for (team_id team : both)
        expected_list += " " + std::to_string(team);
    EXPECT_TRUE(WaitForLine(first, "list" + expected_list));

    app_info info;
    ASSERT_EQ(be_roster->GetAppInfo(second, &info), B_OK);
    EXPECT_EQ(info.team, second);
    // On Linux the main thread has the same id as its process.
    EXPECT_EQ(info.thread, second);
    EXPECT_STREQ(info.signature, kPeerSignature);
    char executable[PATH_MAX];
    ASSERT_EQ(info.ref.get_path(executable, sizeof(executable)), B_OK);
    EXPECT_EQ(std::filesystem::path(executable), std::filesystem::canonical(VEXO_INSTANCE_PEER));
    ASSERT_EQ(be_roster->GetAppInfo(kPeerSignature, &info), B_OK);
    // Asked by signature alone, the roster answers with the lowest team of those running.
    EXPECT_EQ(info.team, both.front());

    status_t result = B_ERROR;
    BMessenger to_second(kPeerSignature, second, &result);
    ASSERT_EQ(result, B_OK);
    EXPECT_TRUE(to_second.IsValid());
    EXPECT_EQ(to_second.Team(), second);
    // A handler in another process has no address here, so there is nothing to return or to lock,
    // although the messenger is valid and can send.
    EXPECT_EQ(to_second.Target(nullptr), nullptr);
    EXPECT_FALSE(to_second.LockTarget());
    EXPECT_NE(to_second, BMessenger(kPeerSignature, first));
    EXPECT_EQ(to_second, BMessenger(kPeerSignature, second));
    BMessage across(kEchoCode);
    across.AddString("text", "across processes");
    EXPECT_EQ(to_second.SendMessage(&across), B_OK);
    EXPECT_TRUE(WaitForLine(second, "echo across processes"));

    EXPECT_EQ(to_second.SendMessage(B_QUIT_REQUESTED), B_OK);
    EXPECT_TRUE(WaitFor([&] { return RunningTeams(kPeerSignature) == std::vector{first}; }));
    EXPECT_FALSE(to_second.IsValid());
    EXPECT_EQ(to_second.SendMessage(kEchoCode), B_BAD_HANDLER);
    // The messenger keeps the team it was made for after that team has ended, whereas making a new
    // one for the same team fails below.
    EXPECT_EQ(to_second.Team(), second);
    BMessenger gone(kPeerSignature, second, &result);
    EXPECT_EQ(result, B_BAD_TEAM_ID);
    EXPECT_FALSE(gone.IsValid());
    EXPECT_EQ(be_roster->GetAppInfo(second, &info), B_BAD_TEAM_ID);

    // Documents handed to a new instance reach its RefsReceived.
    const auto [third, launched_with_refs] =
        LaunchThrough(first, RefsToNewFile(scratch, "dropped file.wav"));
    EXPECT_EQ(launched_with_refs, B_OK);
    EXPECT_TRUE(WaitForLine(third, "refs " + scratch.File("dropped file.wav")));
    EXPECT_EQ(BMessenger(kPeerSignature, third).SendMessage(B_QUIT_REQUESTED), B_OK);
    EXPECT_TRUE(WaitFor([&] { return RunningTeams(kPeerSignature) == std::vector{first}; }));

    // A launch whose instance ends before it runs fails as soon as it has ended.
    const auto [short_lived, not_launched] = LaunchThrough(first, initial, true);
    // The process was started, so the launcher reports its team, but it ended before it ran as an
    // instance. The result is therefore a failure together with a positive team.
    EXPECT_EQ(not_launched, B_LAUNCH_FAILED);
    EXPECT_GT(short_lived, 0);
    EXPECT_EQ(RunningTeams(kPeerSignature), std::vector{first});

    // Without a team, the messenger goes to the instance there is.
    EXPECT_EQ(BMessenger(kPeerSignature).SendMessage(B_QUIT_REQUESTED), B_OK);
    EXPECT_TRUE(WaitFor([&] { return RunningTeams(kPeerSignature).empty(); }));
    EXPECT_FALSE(be_roster->IsRunning(kPeerSignature));
    EXPECT_EQ(be_roster->GetAppInfo(kPeerSignature, &info), B_ERROR);
    // Only the result matters here. Team -1 stands for any instance, and with none left the error
    // is B_BAD_VALUE, unlike the B_BAD_TEAM_ID for a given team that is gone.
    BMessenger(kPeerSignature, -1, &result);
    EXPECT_EQ(result, B_BAD_VALUE);
    // `first` is checked because it is this process's own child; the others were started by it.
    EXPECT_TRUE(WaitFor([&] { return IsGone(first); })) << "the ended child is reaped";
    EXPECT_TRUE(std::filesystem::is_empty(runtime.InstanceFolder())) << "every socket removed";
}

// An application that runs a test's scenario in a second thread once it is ready. The scenario
// waits for a message to arrive, which would never happen if it blocked the application's own
// thread. Set `on_ready` before running, and join `scenario` before the object is destroyed, since
// destroying a joinable std::thread ends the program.
class ListedApplication : public BApplication {
public:
    ListedApplication() : BApplication(kOwnSignature) {}
    using BApplication::RunWithArguments;

    void ReadyToRun() override { scenario = std::thread(on_ready); }
    void MessageReceived(BMessage* message) override {
        // Only the echo is logged, so the test can count on a single delivery; every message still
        // goes on to the base class.
        if (message->what == kEchoCode)
            log->Add(message, this);
        BApplication::MessageReceived(message);
    }

    std::function<void()> on_ready;
    std::thread scenario;
    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
};

TEST_F(RosterTest, ARunningApplicationIsListedAndReachedByAnother) {
    auto application = std::make_unique<ListedApplication>();
    EXPECT_TRUE(RunningTeams(kOwnSignature).empty()) << "published only while it runs";
    std::vector<team_id> while_running;
    BMessenger to_itself;
    // Runs in the scenario thread and writes to the locals above by reference; they are read only
    // after the join.
    application->on_ready = [&] {
        while_running = RunningTeams(kOwnSignature);
        to_itself = BMessenger(kOwnSignature);
        const team_id peer = StartPeer();
        BMessage send(kSendCommand);
        send.AddString("signature", kOwnSignature);
        send.AddString("text", "from the peer");
        BMessenger(kPeerSignature, peer).SendMessage(&send);
        // The results of both waits are ignored on purpose: the quit request below must be posted
        // even after a timeout, or RunWithArguments would not return. "sent 0" is the peer's
        // report that its send gave B_OK.
        WaitFor([&] { return application->log->Count() > 0; });
        WaitForLine(peer, "sent 0");
        application->PostMessage(B_QUIT_REQUESTED);
    };
    const char* const argv[] = {"roster test"};
    application->RunWithArguments(1, argv);
    application->scenario.join();

    EXPECT_EQ(while_running, std::vector<team_id>{getpid()});
    EXPECT_EQ(to_itself, be_app_messenger) << "this application is reached directly";
    EXPECT_EQ(to_itself.Team(), getpid());
    const std::vector<Delivery> deliveries = application->log->Deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    const char* text = nullptr;
    deliveries[0].message.FindString("text", &text);
    EXPECT_STREQ(text, "from the peer");
    // The message was handled in the main thread, the one that called RunWithArguments.
    EXPECT_EQ(deliveries[0].thread, getpid());
    EXPECT_TRUE(RunningTeams(kOwnSignature).empty()) << "gone once it has quit";
}

// A stand-in for the desktop's opener that writes each argument it gets on a line of its own.
class FakeOpener {
public:
    FakeOpener() {
        // The script fills arguments.tmp and then renames it, so once "arguments" exists it is
        // complete. Each argument gets one line, which shows whether one with spaces was split.
        folder.WriteFile("xdg-open", "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' "
                                     "\"$argument\"; done > '" +
                                         folder.File("arguments.tmp") + "'\nmv '" +
                                         folder.File("arguments.tmp") + "' '" +
                                         folder.File("arguments") + "'\n");
        std::filesystem::permissions(folder.File("xdg-open"), std::filesystem::perms::owner_all);
    }

    std::string ReceivedArguments() const {
        WaitFor([&] { return folder.Exists("arguments"); });
        return folder.ReadFile("arguments");
    }

    TempFolder folder;
    // The script's folder comes first so that it is found before any real xdg-open; the system
    // folders stay on the path because the script needs mv.
    ScopedVariable path{"PATH", (folder.Path() + ":/usr/bin:/bin").c_str()};
};

TEST_F(RosterTest, OtherTypesOpenWithTheDesktopOpenerAndNoShell) {
    // This file comes into being only if a shell interprets one of the arguments below: the first
    // tries a semicolon, the second command substitution, mixed quotes and a trailing backslash.
    const std::string injected = scratch.File("injected");
    const std::string tricky = "/help folder/help.html; touch " + injected;
    const std::string quoted = "$(touch " + injected + ") `id` 'single' \"double\" \\";
    {
        FakeOpener opener;
        const char* const args[] = {tricky.c_str(), quoted.c_str()};
        team_id team = -1;
        ASSERT_EQ(be_roster->Launch("text/html", 2, args, &team), B_OK);
        EXPECT_GT(team, 0);
        EXPECT_EQ(opener.ReceivedArguments(), tricky + "\n" + quoted + "\n");
        EXPECT_TRUE(WaitFor([&] { return IsGone(team); })) << "the ended child is reaped";
    }
    {
        // A new opener has a new folder; in the old one, the "arguments" file of the first launch
        // would end the wait at once.
        FakeOpener opener;
        BMessage refs = RefsToNewFile(scratch, "page with spaces.html");
        ASSERT_EQ(be_roster->Launch("text/html", &refs), B_OK);
        EXPECT_EQ(opener.ReceivedArguments(), scratch.File("page with spaces.html") + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(injected));

    const char* const page[] = {"https://example.org/"};
    const char* const missing[] = {nullptr};
    BMessage no_refs('none');
    struct Case {
        const char* what;
        status_t expected;
        std::function<status_t()> launch;
    };
    const TempFolder empty;
    // With only an empty folder on the path, no opener can be found. The rows after the first
    // still expect B_BAD_VALUE, so a bad request must be reported as such even when the opener is
    // missing too.
    ScopedVariable no_opener("PATH", empty.Path().c_str());
    const Case cases[] = {
        {"no opener on the path", B_ENTRY_NOT_FOUND,
         [&] { return be_roster->Launch("text/html", 1, page); }},
        {"nothing to open", B_BAD_VALUE, [&] { return be_roster->Launch("text/html", &no_refs); }},
        {"no message either", B_BAD_VALUE, [&] { return be_roster->Launch("text/html"); }},
        {"a missing argument", B_BAD_VALUE,
         [&] { return be_roster->Launch("text/html", 1, missing); }},
        {"no type", B_BAD_VALUE, [&] { return be_roster->Launch(nullptr, 1, page); }},
        {"not a type", B_BAD_VALUE, [&] { return be_roster->Launch("text/h tml", 1, page); }},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.launch(), test.expected) << test.what;
}

TEST_F(RosterTest, QuestionsWithoutAnAnswerFail) {
    app_info info;
    EXPECT_EQ(be_roster->GetAppList(nullptr), B_BAD_VALUE);
    EXPECT_EQ(be_roster->GetAppList(kPeerSignature, nullptr), B_BAD_VALUE);
    BList list;
    EXPECT_EQ(be_roster->GetAppList(nullptr, &list), B_BAD_VALUE);
    EXPECT_EQ(be_roster->GetAppInfo(kPeerSignature, nullptr), B_BAD_VALUE);
    // The cast selects the overload that takes a signature; a bare null would not say which one is
    // meant.
    EXPECT_EQ(be_roster->GetAppInfo(static_cast<const char*>(nullptr), &info), B_BAD_VALUE);
    EXPECT_EQ(be_roster->GetRunningAppInfo(getpid(), nullptr), B_BAD_VALUE);
    // This process exists but runs no application here, so the roster does not know its team.
    EXPECT_EQ(be_roster->GetRunningAppInfo(getpid(), &info), B_BAD_TEAM_ID) << "not running";
    EXPECT_FALSE(be_roster->IsRunning(nullptr));
    // Starts as B_OK so that the failure has to be written by the constructor.
    status_t result = B_OK;
    BMessenger nothing(static_cast<const char*>(nullptr), -1, &result);
    EXPECT_EQ(result, B_BAD_VALUE);
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_EQ(nothing.Team(), -1);
    EXPECT_EQ(nothing.SendMessage(kEchoCode), B_BAD_HANDLER);
}

} // namespace
