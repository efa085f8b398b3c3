#pragma once

#include <Looper.h>
#include <Messenger.h>
#include <Roster.h>

#include <atomic>
#include <memory>
#include <string>

class BWindow;
class BMessageRunner;
struct entry_ref;
class InstanceListener;
class SignalWatcher;

// The application's looper, whose loop runs in the thread that calls Run (the main thread).
// Run launches the application first: when the process has arguments after the program name it
// calls ArgvReceived, whose default hands the arguments that name plain files (see ArgumentRef)
// to RefsReceived as one B_REFS_RECEIVED message; then ReadyToRun; IsLaunching is true until
// ReadyToRun has returned. From the start of Run until its loop ends, the application is published
// in the user's instance folder, where the roster finds it and other instances send it messages;
// one that cannot be published runs all the same. Over the same time SIGINT, SIGTERM and SIGHUP
// reach the application as B_QUIT_REQUESTED with the signal's number in the int32 field "signal"
// (see SignalWatcher: a second such signal ends the process at once). Unlike other loopers the
// application never deletes itself: whoever made it deletes it after Run has returned.
class BApplication : public BLooper {
public:
    explicit BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    ~BApplication() override;

    // B_BAD_VALUE for a signature that is not an "application/" MIME type, B_NOT_ALLOWED when
    // another application object exists.
    status_t InitCheck() const { return init_status; }

    // Returns, with the loop's thread, once the application has quit.
    thread_id Run() override;
    // Ends the loop after the message being dispatched (from inside it) or as soon as the loop
    // gets the lock (from another thread); before Run, Run returns at once.
    void Quit() override;
    bool QuitRequested() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    virtual void ReadyToRun();
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void RefsReceived(BMessage* message);
    virtual void AboutRequested();
    virtual void Pulse();
    // B_PULSE every `rate` microseconds while the loop runs; 0, the default, sends none.
    void SetPulseRate(bigtime_t rate);

    bool IsLaunching() const { return launching.load(); }
    status_t GetAppInfo(app_info* info) const;
    const char* Signature() const { return signature.c_str(); }
    // The name the user knows the running program by, for the titles of its windows: the
    // application's name in its signature ("application/x-vnd.Vexo-Vexo" gives "Vexo"), or the
    // executable's name while no application exists.
    static std::string NameForUser();

    // The other loopers of the process in the order they were made; the windows are among them.
    // A looper returned here may quit at any time: lock it before use.
    int32 CountLoopers() const;
    BLooper* LooperAt(int32 index) const;
    // The windows among them, in the same order.
    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;

protected:
    // Run with the given arguments instead of the process's own command line.
    thread_id RunWithArguments(int32 argc, const char* const* argv);
    // The reference for a command-line argument of the B_ARGV_RECEIVED message being handled:
    // a relative path is taken from the folder the arguments came with (the sender's working
    // folder). B_OK for a file that can be opened as a document; otherwise the reason it
    // cannot: B_ENTRY_NOT_FOUND, B_IS_A_DIRECTORY, B_PERMISSION_DENIED, or B_BAD_TYPE for what
    // is no plain file (a pipe, a device).
    status_t ArgumentRef(const char* argument, entry_ref* ref) const;

private:
    void StartPulse();

    std::string signature;
    status_t init_status = B_OK;
    std::atomic<thread_id> main_thread{find_thread(nullptr)};
    std::atomic<bool> launching{true};
    std::atomic<bool> running{false};
    std::atomic<bool> quitting{false};
    bool run_called = false;
    bigtime_t pulse_rate = 0;
    std::unique_ptr<BMessageRunner> pulse_runner;
    std::unique_ptr<InstanceListener> listener;
    std::unique_ptr<SignalWatcher> signal_watcher;
};

// The application object, and a messenger to it that is valid from its construction until its
// loop has ended.
extern BApplication* be_app;
extern BMessenger be_app_messenger;
