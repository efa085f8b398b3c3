/*
 * Runs a real application object in the main thread of the test program and checks which hooks it
 * reaches, in what order and in which thread. TestApplication writes each hook into a list of
 * events and calls an optional function there, which is how a test posts messages or quits from
 * inside the running loop. A test sets these functions first, then calls RunWith, which blocks
 * until the application quits, and compares the lists afterwards. Since there can be only one
 * application at a time, the fixture makes one per test, and a test that needs another deletes
 * that one first.
 */
#include "RecordingLooper.h"
#include "TempFolder.h"

#include <AppDefs.h>
#include <Application.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// AppInfoDescribesThisProcess expects this signature back unchanged.
constexpr char kSignature[] = "application/x-vnd.Vexo-Test";

// Records the hooks it reaches, in order; everything runs in the thread that calls Run.
class TestApplication : public BApplication {
public:
    TestApplication() : BApplication(kSignature) {}
    using BApplication::RunWithArguments;

    // Turns the strings into the argc and argv form of a program start. The pointers lead into the
    // by-value parameter, which lives until the run has ended. No null pointer follows the last
    // argument, so the count alone marks the end.
    thread_id RunWith(std::vector<std::string> arguments) {
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        return RunWithArguments(int32(argv.size()), argv.data());
    }

    // Records the arguments and what ArgumentRef says about each of them, then hands over to the
    // base class. The base call comes last so that "argv" is noted before anything it sets off.
    void ArgvReceived(int32 argc, char** argv) override {
        Note("argv " + std::to_string(argc));
        arguments.assign(argv, argv + argc);
        argument_statuses.clear();
        // Index 0 is the program's name and gets no status, so argument_statuses is one shorter
        // than arguments.
        for (int32 index = 1; index < argc; index++) {
            entry_ref ref;
            argument_statuses.push_back(ArgumentRef(argv[index], &ref));
        }
        BApplication::ArgvReceived(argc, argv);
    }
    void RefsReceived(BMessage* message) override {
        Note("refs");
        entry_ref ref;
        char path[PATH_MAX];
        // The loop ends at the first index for which FindRef finds nothing, so a message without
        // refs adds no path but is still noted as an event.
        for (int32 index = 0; message->FindRef("refs", index, &ref) == B_OK; index++) {
            ref.get_path(path, sizeof(path));
            ref_paths.push_back(path);
        }
    }
    void ReadyToRun() override {
        Note("ready");
        // Calling an empty std::function throws, so a test that leaves a function unset needs this
        // check. The same goes for on_pulse and on_message.
        if (on_ready)
            on_ready();
    }
    void AboutRequested() override { Note("about"); }
    void Pulse() override {
        Note("pulse");
        if (on_pulse)
            on_pulse();
    }
    void MessageReceived(BMessage* message) override {
        Note("message");
        if (on_message)
            on_message(message);
        BApplication::MessageReceived(message);
    }
    bool QuitRequested() override {
        Note("quit requested");
        // With false the application goes on running. A test can change the answer between two
        // requests.
        return agree_to_quit;
    }

    // Each event notes whether the application was launching and which thread it ran in.
    void Note(const std::string& event) {
        // "argv 3" noted during the launch becomes "argv 3 launching", while the same hook reached
        // later stays "argv 3". The expected lists in the tests depend on this suffix.
        events.push_back(event + (IsLaunching() ? " launching" : ""));
        // On Linux the main thread has the same id as the process. Once one event has run
        // elsewhere the flag stays false, whatever follows.
        all_in_main_thread = all_in_main_thread && find_thread(nullptr) == getpid();
    }

    std::vector<std::string> events;
    std::vector<std::string> arguments;
    std::vector<status_t> argument_statuses;
    std::vector<std::string> ref_paths;
    bool all_in_main_thread = true;
    bool agree_to_quit = true;
    std::function<void()> on_ready;
    std::function<void()> on_pulse;
    std::function<void(BMessage*)> on_message;
};

std::string WorkingFolder() {
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) != nullptr ? folder : "";
}

// The same file, named relative to the folder the test program was started in.
std::string RelativeToStart(const std::string& path) {
    // Climbs from the working folder to the root with one "../" per slash, then appends the
    // absolute path without its first slash. From /home/me a path /tmp/a.wav becomes
    // ../../tmp/a.wav. The root itself has a slash but no level to climb, so the loop leaves it
    // out.
    std::string relative;
    const std::string start = WorkingFolder();
    for (size_t slash = start.find('/'); slash != std::string::npos && start != "/";
         slash = start.find('/', slash + 1))
        relative += "../";
    return relative + path.substr(1);
}

class ApplicationTest : public testing::Test {
protected:
    // The thread checks compare with the process id, which holds only when the tests run in the
    // main thread.
    void SetUp() override { ASSERT_EQ(find_thread(nullptr), getpid()) << "tests run in main"; }
    void TearDown() override {
        // A test that deletes the application itself sets app to nullptr, which makes this delete
        // do nothing. In both cases be_app has to be cleared by then.
        delete app;
        EXPECT_EQ(be_app, nullptr);
    }

    TestApplication* app = new TestApplication;
};

TEST_F(ApplicationTest, LaunchHandsExistingFilesToRefsReceivedBeforeReadyToRun) {
    TempFolder folder;
    folder.WriteFile("first.wav", "RIFF");
    folder.WriteFile("second.aiff", "FORM");
    folder.WriteFile("inner/third.wav", "RIFF");
    // Adds one "/deeper" for each slash in the working folder. A name that climbs to the root from
    // the start folder climbs only back to the temporary folder from here, so resolving it after
    // the move would miss the file.
    std::string deep_folder = folder.Path();
    for (char component : WorkingFolder()) {
        if (component == '/')
            deep_folder += "/deeper";
    }
    // Writing a marker is a way to have the whole chain of folders made. WriteFile takes a name
    // inside the temporary folder, so that folder's path and the slash after it are cut off.
    folder.WriteFile(deep_folder.substr(folder.Path().size() + 1) + "/marker", "");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> events;
        std::vector<std::string> refs;
    };
    // The program name alone brings no argv event. A missing file and an unknown option bring argv
    // but no refs. In the last case four arguments leave two refs, because the folder and the
    // missing file are dropped and the order of the rest is kept.
    const std::vector<Case> cases = {
        {{"vexo"}, {"ready launching"}, {}},
        {{"vexo", "--no-such-option", folder.File("missing.wav")},
         {"argv 3 launching", "ready launching"},
         {}},
        {{"vexo", folder.File("first.wav"), folder.File("inner"), folder.File("missing.wav"),
          RelativeToStart(folder.File("second.aiff"))},
         {"argv 5 launching", "refs launching", "ready launching"},
         {folder.File("first.wav"), folder.File("second.aiff")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        // The old application has to go before the new one is made, as a second one beside it
        // would be refused.
        delete app;
        app = new TestApplication;
        // Quitting from ReadyToRun ends the run as soon as the launch is over, so RunWith returns
        // with just the launch events recorded.
        app->on_ready = [this] { app->Quit(); };
        // Relative names stay relative to the start-up folder when the program moves, here to a
        // folder deeper than the start-up folder, where the same name means something else.
        const std::string start = WorkingFolder();
        // The move comes after the application was made and before it runs, so the start-up folder
        // has to be known from before this point.
        ASSERT_EQ(chdir(deep_folder.c_str()), 0);
        EXPECT_EQ(app->RunWith(test.arguments), getpid());
        // The next pass reads the working folder again as its start, so it has to be restored
        // here.
        ASSERT_EQ(chdir(start.c_str()), 0);
        EXPECT_EQ(app->events, test.events);
        EXPECT_EQ(app->ref_paths, test.refs);
        // Without arguments ArgvReceived is not reached and the recorded list stays empty, so it
        // could not equal the one that was passed in.
        if (test.arguments.size() > 1) {
            EXPECT_EQ(app->arguments, test.arguments);
        }
        EXPECT_FALSE(app->IsLaunching());
        EXPECT_TRUE(app->all_in_main_thread);
    }
}

// What cannot be opened as a document is told apart, so that the editor can say why it was
// not opened; a pipe is never handed on, as reading it could wait for ever.
TEST_F(ApplicationTest, AnArgumentThatIsNoPlainFileSaysWhatItIs) {
    TempFolder folder;
    folder.WriteFile("sound.wav", "RIFF");
    folder.WriteFile("inner/other.wav", "RIFF");
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    app->on_ready = [this] { app->Quit(); };
    app->RunWith({"vexo", folder.File("sound.wav"), folder.File("inner"), folder.File("missing"),
                  folder.File("pipe"), ""});
    // There are five statuses, one for each argument after the program name. The empty argument at
    // the end counts as a missing file.
    EXPECT_EQ(app->argument_statuses,
              (std::vector<status_t>{B_OK, B_IS_A_DIRECTORY, B_ENTRY_NOT_FOUND, B_BAD_TYPE,
                                     B_ENTRY_NOT_FOUND}));
    EXPECT_EQ(app->ref_paths, std::vector<std::string>{folder.File("sound.wav")});
}

TEST_F(ApplicationTest, LaterMessagesReachTheirHooks) {
    TempFolder folder;
    folder.WriteFile("late.wav", "RIFF");
    // Posting from ReadyToRun puts the messages in the queue of an application that is already
    // running, so they are handled after the launch.
    app->on_ready = [&] {
        BMessage refs(B_REFS_RECEIVED);
        entry_ref ref;
        get_ref_for_path(folder.File("late.wav").c_str(), &ref);
        refs.AddRef("refs", &ref);
        app->PostMessage(&refs);
        app->PostMessage(B_ABOUT_REQUESTED);
        app->PostMessage('user');
    };
    // The message 'user' was posted last, so the refs and the about request are already in the
    // queue ahead of the quit request that its arrival sets off.
    app->on_message = [&](BMessage*) { app->PostMessage(B_QUIT_REQUESTED); };
    app->RunWith({"vexo"});
    // Drops "ready launching" and sorts the rest, so the test fixes which hooks were reached and
    // how often, but not their order. The names carry no " launching", which shows that the launch
    // was over.
    std::vector<std::string> after_launch(app->events.begin() + 1, app->events.end());
    std::sort(after_launch.begin(), after_launch.end());
    EXPECT_EQ(after_launch,
              (std::vector<std::string>{"about", "message", "quit requested", "refs"}));
    EXPECT_EQ(app->ref_paths, std::vector<std::string>{folder.File("late.wav")});
}

TEST_F(ApplicationTest, QuitRequestedDecidesWhetherTheApplicationQuits) {
    app->agree_to_quit = false;
    // The message 'next' is queued behind a quit request that is refused. That it still arrives
    // proves the application went on running, and its handler then agrees and asks again.
    app->on_ready = [&] {
        app->PostMessage(B_QUIT_REQUESTED);
        app->PostMessage('next');
    };
    app->on_message = [&](BMessage* message) {
        if (message->what == 'next') {
            app->agree_to_quit = true;
            app->PostMessage(B_QUIT_REQUESTED);
        }
    };
    app->RunWith({"vexo"});
    EXPECT_EQ(app->events, (std::vector<std::string>{"ready launching", "quit requested", "message",
                                                     "quit requested"}));
}

// The tool-tip watcher polls be_app_messenger to learn when the application runs and when it
// has quit; global objects may still lock it after main deleted it.
TEST_F(ApplicationTest, QuitFromAnotherThreadEndsRunAndTheMessenger) {
    EXPECT_EQ(be_app, app);
    EXPECT_TRUE(be_app_messenger.IsValid()) << "valid from construction, as on the platform";
    Event ready;
    app->on_ready = [&] { ready.Set(); };
    bool valid_while_running = false;
    status_t sent = B_ERROR;
    // The thread waits for ReadyToRun, since before that the messenger would say nothing about a
    // running application.
    std::thread quitter([&] {
        ASSERT_TRUE(ready.Wait());
        valid_while_running = be_app_messenger.IsValid();
        sent = be_app_messenger.SendMessage('sent');
        // Quit must not overtake the message 'sent', or "message" could be missing from the events
        // below.
        ASSERT_TRUE(app->WaitUntilIdle(kPatience));
        // Quit is called with the looper locked. Unlocking afterwards works because quitting does
        // not delete the application, which the test checks again further down.
        ASSERT_TRUE(be_app->Lock());
        be_app->Quit();
        be_app->Unlock();
    });
    EXPECT_EQ(app->RunWith({"vexo"}), getpid());
    // The two results are plain variables written by the other thread, so they may be read only
    // after the join.
    quitter.join();

    EXPECT_TRUE(valid_while_running);
    EXPECT_EQ(sent, B_OK);
    EXPECT_EQ(app->events, (std::vector<std::string>{"ready launching", "message"}))
        << "Quit does not ask QuitRequested";
    EXPECT_FALSE(be_app_messenger.IsValid());
    EXPECT_EQ(be_app_messenger.SendMessage('late'), B_BAD_HANDLER);
    EXPECT_TRUE(app->Lock()) << "the object lives until it is deleted";
    app->Unlock();

    // Keeps the bare address after the delete. It is never followed here, only handed to
    // lock_looper, which has to recognise that no looper lives there any more.
    BApplication* gone = app;
    delete app;
    app = nullptr;
    EXPECT_FALSE(be_app_messenger.IsValid());
    EXPECT_EQ(lock_looper(gone), B_BAD_VALUE);
}

TEST_F(ApplicationTest, QuitBeforeRunMakesRunReturnAtOnce) {
    ASSERT_TRUE(app->Lock());
    app->Quit();
    app->Unlock();
    // Although "file" is passed, not even ArgvReceived is reached, so the list of events stays
    // empty.
    EXPECT_EQ(app->RunWith({"vexo", "file"}), getpid());
    EXPECT_TRUE(app->events.empty());
}

TEST_F(ApplicationTest, PulsesArriveWhileTheApplicationRuns) {
    // The rate is in microseconds, so a pulse is due every 2 milliseconds and the test ends
    // quickly.
    app->SetPulseRate(2000);
    int pulses = 0;
    app->on_pulse = [&] {
        // Exactly three pulses are expected below, so this also checks that none follows once Quit
        // was called.
        if (++pulses == 3)
            app->Quit();
    };
    app->RunWith({"vexo"});
    EXPECT_EQ(app->events,
              (std::vector<std::string>{"ready launching", "pulse", "pulse", "pulse"}));
    EXPECT_TRUE(app->all_in_main_thread);
}

TEST_F(ApplicationTest, AppInfoDescribesThisProcess) {
    app_info info;
    ASSERT_EQ(app->GetAppInfo(&info), B_OK);
    EXPECT_EQ(info.thread, getpid());
    EXPECT_EQ(info.team, getpid());
    EXPECT_EQ(info.flags & B_LAUNCH_MASK, uint32(B_MULTIPLE_LAUNCH));
    EXPECT_STREQ(info.signature, kSignature);
    EXPECT_STREQ(app->Signature(), kSignature);

    char executable[PATH_MAX] = {};
    // readlink adds no terminating null. One byte of the zeroed buffer is held back, so the path
    // ends properly even when it fills the rest.
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof(executable) - 1), 0);
    char path[PATH_MAX];
    ASSERT_EQ(info.ref.get_path(path, sizeof(path)), B_OK);
    EXPECT_STREQ(path, executable);
    EXPECT_EQ(app->GetAppInfo(nullptr), B_BAD_VALUE);
}

TEST_F(ApplicationTest, OnlyOneApplicationWithAnApplicationSignature) {
    struct Case {
        const char* signature;
        status_t result;
    };
    // The first five signatures are malformed and get B_BAD_VALUE. The last one is well formed and
    // is refused just because the fixture's application exists.
    const Case cases[] = {
        {nullptr, B_BAD_VALUE},           {"", B_BAD_VALUE},
        {"application/", B_BAD_VALUE},    {"text/plain", B_BAD_VALUE},
        {"x-vnd.Vexo-Vexo", B_BAD_VALUE}, {"application/x-vnd.Other", B_NOT_ALLOWED},
    };
    for (const Case& test : cases) {
        status_t result = B_OK;
        BApplication second(test.signature, &result);
        EXPECT_EQ(result, test.result) << (test.signature ? test.signature : "null");
        EXPECT_EQ(second.InitCheck(), test.result);
        // Neither making nor destroying a refused application may change be_app. The destructor
        // runs at the end of each pass, so the next pass and the check in TearDown would notice.
        EXPECT_EQ(be_app, app);
    }
    // With the fixture's application gone, the long signature can be refused only for its length,
    // and the valid one below can be accepted.
    delete app;
    app = nullptr;
    // The part after the slash alone has B_MIME_TYPE_LENGTH characters, so with the prefix the
    // whole is over that length whatever its value.
    const std::string too_long = "application/" + std::string(B_MIME_TYPE_LENGTH, 'x');
    status_t result = B_OK;
    { BApplication refused(too_long.c_str(), &result); }
    EXPECT_EQ(result, B_BAD_VALUE);
    {
        // Upper case is allowed in a signature. The block ends this application before TearDown
        // expects be_app to be null.
        BApplication accepted("Application/X-Mixed-Case", &result);
        EXPECT_EQ(result, B_OK);
        EXPECT_EQ(be_app, &accepted);
    }
}

TEST_F(ApplicationTest, KnowsTheOtherLoopersInTheOrderTheyWereMade) {
    // Other loopers may already exist, so the expected positions are counted from here: with 2
    // before, the new ones are at 2 and 3, and 4 gives null.
    const int32 before = app->CountLoopers();
    auto* first = new RecordingLooper;
    QuitGuard first_guard(first);
    auto* second = new RecordingLooper;
    QuitGuard second_guard(second);
    EXPECT_EQ(app->CountLoopers(), before + 2);
    EXPECT_EQ(app->LooperAt(before), first);
    EXPECT_EQ(app->LooperAt(before + 1), second);
    EXPECT_EQ(app->LooperAt(before + 2), nullptr);
    for (int32 index = 0; index < app->CountLoopers(); index++)
        EXPECT_NE(app->LooperAt(index), app);
}

} // namespace
