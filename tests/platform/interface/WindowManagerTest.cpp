#include <WindowDriver.h>

#include <Alert.h>
#include <Button.h>
#include <Window.h>

#include <Autolock.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Status, True…) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

// Real windows under a real window manager. A window manager changes every window of its
// display, so the tests start an X server of their own with openbox on it; the windows are made
// in a child process whose display is that server.
namespace {

// Names the private display to the child processes of the tests; set, the servers run already.
constexpr char kDisplayVariable[] = "VEXO_WINDOW_MANAGER_DISPLAY";
constexpr bigtime_t kPatience = 20000000; // catches a hang only
constexpr uint32 kClicked = 'clkd';

bool IsInstalled(const std::string& program) {
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

pid_t Start(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions,
            char* const* environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), environment) != 0)
        return -1;
    return child;
}

void Stop(pid_t child) {
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

// Runs a program to its end; true when it exited with 0. xdotool's requests have all been
// handled by the X server when it ends, since closing its connection waits for them.
bool RunToEnd(const std::vector<std::string>& arguments) {
    const pid_t child = Start(arguments, nullptr, environ);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// An Xvfb server on a free display number, with openbox managing its windows.
class PrivateDisplay {
public:
    PrivateDisplay() {
        if (StartServer())
            StartWindowManager();
    }

    ~PrivateDisplay() {
        Stop(window_manager);
        Stop(server);
        if (!configuration.empty())
            unlink(configuration.c_str());
    }

    // The display's name once openbox manages it, else empty.
    std::string Name() const { return window_manager > 0 ? name : ""; }

private:
    bool StartServer() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
        // Xvfb writes the display number it chose to descriptor 3, then a newline.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        server =
            Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  &actions, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string number;
        for (char digit = 0; server > 0;) {
            pollfd readable{ends[0], POLLIN, 0};
            if (poll(&readable, 1, int(kPatience / 1000)) != 1 || read(ends[0], &digit, 1) != 1 ||
                digit == '\n')
                break;
            number += digit;
        }
        close(ends[0]);
        name = number.empty() ? "" : ":" + number;
        return !number.empty();
    }

    void StartWindowManager() {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; variable++) {
            if (strncmp(*variable, "DISPLAY=", 8) != 0)
                environment.push_back(*variable);
        }
        environment.push_back("DISPLAY=" + name);
        std::vector<char*> pointers;
        for (std::string& variable : environment)
            pointers.push_back(variable.data());
        pointers.push_back(nullptr);
        std::vector<std::string> arguments = {"openbox", "--sm-disable"};
        if (WriteConfiguration())
            arguments.insert(arguments.end(), {"--config-file", configuration});
        // openbox talks about its menus and themes; none of it matters here.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        window_manager = Start(arguments, &actions, pointers.data());
        posix_spawn_file_actions_destroy(&actions);
        if (!IsManaged())
            Stop(std::exchange(window_manager, -1));
    }

    // openbox's own settings, except that it focuses no new window by itself: a window that
    // comes up active then does so because the program asked for the focus.
    bool WriteConfiguration() {
        std::ifstream system_settings("/etc/xdg/openbox/rc.xml");
        std::string settings{std::istreambuf_iterator<char>(system_settings), {}};
        const std::string focus_new = "<focusNew>yes</focusNew>";
        const size_t found = settings.find(focus_new);
        if (found == std::string::npos)
            return false;
        settings.replace(found, focus_new.size(), "<focusNew>no</focusNew>");
        const char* folder = getenv("TMPDIR");
        configuration = std::string(folder != nullptr ? folder : "/tmp") + "/openbox-" +
                        std::to_string(getpid()) + ".xml";
        std::ofstream(configuration) << settings;
        return true;
    }

    // Waits until the window manager has announced itself on the display.
    bool IsManaged() const {
        Display* display = XOpenDisplay(name.c_str());
        if (display == nullptr)
            return false;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const bool managed = WaitFor(
            [&] {
                int count = 0;
                Atom* properties = XListProperties(display, DefaultRootWindow(display), &count);
                const bool found =
                    std::find(properties, properties + count, check) != properties + count;
                if (properties != nullptr)
                    XFree(properties);
                return found;
            },
            kPatience);
        XCloseDisplay(display);
        return managed;
    }

    pid_t server = -1;
    pid_t window_manager = -1;
    std::string name;
    std::string configuration;
};

// What the test asks the X server and the window manager, on a connection of its own.
class XQuery {
public:
    XQuery() : display(XOpenDisplay(nullptr)) {}
    ~XQuery() {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    bool IsOpen() const { return display != nullptr; }
    ::Window Root() const { return DefaultRootWindow(display); }
    Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

    // A property of 32-bit items (windows, atoms, cardinals).
    std::vector<unsigned long> Property(::Window window, const char* name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        if (XGetWindowProperty(display, window, Intern(name), 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &left, &data) == Success &&
            format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        if (data != nullptr)
            XFree(data);
        return items;
    }

    bool HasAtom(::Window window, const char* property, const char* atom) const {
        const std::vector<unsigned long> atoms = Property(window, property);
        return std::find(atoms.begin(), atoms.end(), Intern(atom)) != atoms.end();
    }

    // The managed window with the title; 0 until the window manager has taken it on.
    ::Window ClientNamed(const std::string& title) const {
        for (unsigned long client : Property(Root(), "_NET_CLIENT_LIST")) {
            char* name = nullptr;
            const bool named =
                XFetchName(display, client, &name) != 0 && name != nullptr && title == name;
            if (name != nullptr)
                XFree(name);
            if (named)
                return client;
        }
        return 0;
    }

    ::Window Focus() const {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus;
    }

    bool IsActive(::Window client) const {
        const std::vector<unsigned long> active = Property(Root(), "_NET_ACTIVE_WINDOW");
        return client != 0 && Focus() == client && active.size() == 1 && active[0] == client;
    }

    // Which window has the focus, for a failure's message.
    std::string DescribeFocus(::Window client) const {
        const std::vector<unsigned long> active = Property(Root(), "_NET_ACTIVE_WINDOW");
        return "window " + std::to_string(client) + ", focus " + std::to_string(Focus()) +
               ", active " + (active.empty() ? "none" : std::to_string(active[0]));
    }

    // Where a point of a window's content lies on the screen.
    BPoint OnScreen(::Window client, BPoint where) const {
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, client, Root(), int(where.x), int(where.y), &x, &y, &child);
        return BPoint(float(x), float(y));
    }

    BRect Geometry(::Window client) const {
        ::Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(display, client, &root, &x, &y, &width, &height, &border, &depth);
        const BPoint origin = OnScreen(client, BPoint(0, 0));
        return BRect(origin.x, origin.y, origin.x + float(width) - 1, origin.y + float(height) - 1);
    }

    // Asks the window manager to add states to a window, as a pager or wmctrl does.
    void AddStates(::Window client, const char* first, const char* second = nullptr) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = Intern("_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = long(Intern(first));
        event.xclient.data.l[2] = second != nullptr ? long(Intern(second)) : 0;
        event.xclient.data.l[3] = 2; // from a pager, which the window manager obeys
        XSendEvent(display, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
    }

private:
    Display* display;
};

// What the window thinks; false for none.
bool IsActiveWindow(BWindow* window) {
    if (window == nullptr)
        return false;
    BAutolock lock(window);
    return window->IsActive();
}

// A window with one button, which counts the button's messages.
class ButtonWindow : public BWindow {
public:
    ButtonWindow(const char* title, BRect frame, uint32 flags = B_ASYNCHRONOUS_CONTROLS,
                 window_look look = B_TITLED_WINDOW_LOOK, window_feel feel = B_NORMAL_WINDOW_FEEL)
        : BWindow(frame, title, look, feel, flags) {
        AddChild(new BButton(kButtonFrame, "button", "Apply", new BMessage(kClicked)));
    }

    void MessageReceived(BMessage* message) override {
        if (message->what == kClicked)
            clicks++;
        else
            BWindow::MessageReceived(message);
    }

    bool Active() { return IsActiveWindow(this); }

    static constexpr BRect kButtonFrame = BRect(20, 20, 99, 43);
    std::atomic<int> clicks = 0;
};

// Shows a window and waits until the window manager has taken it on; 0 when it never did.
::Window ShowManaged(const XQuery& query, BWindow* window) {
    window->Show();
    ::Window client = 0;
    WaitFor([&] { return (client = query.ClientNamed(window->Title())) != 0; }, kPatience);
    return client;
}

class WindowManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A test's child process finds the servers of its parent running.
        if (getenv(kDisplayVariable) != nullptr || !IsInstalled("Xvfb") ||
            !IsInstalled("openbox") || !IsInstalled("xdotool"))
            return;
        servers = new PrivateDisplay;
        setenv(kDisplayVariable, servers->Name().c_str(), 1);
    }

    static void TearDownTestSuite() {
        delete servers;
        servers = nullptr;
        unsetenv(kDisplayVariable);
    }

    void SetUp() override {
        const char* name = getenv(kDisplayVariable);
        if (name == nullptr)
            GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
        ASSERT_NE(name[0], '\0') << "Xvfb or openbox did not start";
    }

    // Runs the check in a child process on the private display, with real windows; the check
    // gives what went wrong, or nothing.
    template <typename Check> static void OnPrivateDisplay(Check check) {
        EXPECT_EXIT(
            {
                setenv("DISPLAY", getenv(kDisplayVariable), 1);
                unsetenv("WAYLAND_DISPLAY");
                unsetenv("VEXO_DISPLAY");
                XQuery query;
                std::string failure = "the private display cannot be opened";
                if (query.IsOpen())
                    failure = check(query);
                if (!failure.empty())
                    fprintf(stderr, "%s\n", failure.c_str());
                _exit(failure.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }

    static PrivateDisplay* servers;
};

PrivateDisplay* WindowManagerTest::servers = nullptr;

// The window manager gives the focus to every kind of window the user opens, also while another
// window of the program has it, and the window that loses it knows.
TEST_F(WindowManagerTest, AShownWindowComesUpActive) {
    OnPrivateDisplay([](const XQuery& query) -> std::string {
        const BRect frame(100, 100, 399, 299);
        BWindow* const windows[] = {
            new ButtonWindow("document", frame),
            new ButtonWindow("panel", frame, B_NOT_ZOOMABLE | B_NOT_RESIZABLE,
                             B_FLOATING_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL),
            new ButtonWindow("preferences", frame, B_NOT_ZOOMABLE | B_NOT_RESIZABLE),
            new BAlert("", "The document has changed.", "Save", "Discard"),
        };
        BWindow* before = nullptr;
        for (BWindow* window : windows) {
            const std::string title = window->Title();
            const ::Window client = ShowManaged(query, window);
            if (!WaitFor([&] { return query.IsActive(client); }, kPatience))
                return title + " did not come up active: " + query.DescribeFocus(client);
            if (!WaitFor([&] { return IsActiveWindow(window) && !IsActiveWindow(before); },
                         kPatience))
                return title + ": the windows disagree with the window manager about which one "
                               "is active";
            before = window;
        }
        return "";
    });
}

// The click that activates a window presses the button under it, also in an effect's window,
// which floats and avoids the focus.
TEST_F(WindowManagerTest, TheFirstClickOnAnInactiveWindowPressesItsButton) {
    OnPrivateDisplay([](const XQuery& query) -> std::string {
        struct Case {
            const char* title;
            window_look look;
            window_feel feel;
            uint32 flags;
        };
        const Case cases[] = {
            {"titled", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0},
            {"effect", B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
             B_AVOID_FOCUS | B_NOT_ZOOMABLE | B_NOT_RESIZABLE},
        };
        for (const Case& test : cases) {
            const std::string title = test.title;
            auto* behind =
                new ButtonWindow(title.c_str(), BRect(100, 100, 399, 299),
                                 test.flags | B_ASYNCHRONOUS_CONTROLS, test.look, test.feel);
            const ::Window behind_client = ShowManaged(query, behind);
            auto* front = new ButtonWindow((title + " front").c_str(), BRect(500, 100, 799, 299));
            const ::Window front_client = ShowManaged(query, front);
            if (!WaitFor([&] { return query.IsActive(front_client) && !behind->Active(); },
                         kPatience))
                return title + ": the window shown last did not become the active one";
            const BPoint button =
                query.OnScreen(behind_client, MiddleOf(ButtonWindow::kButtonFrame));
            if (!RunToEnd({"xdotool", "mousemove", std::to_string(int(button.x)),
                           std::to_string(int(button.y)), "click", "1"}))
                return "xdotool could not click";
            if (!WaitFor([&] { return behind->clicks.load() == 1; }, kPatience))
                return title + ": the first click did not press the button";
            if ((test.flags & B_AVOID_FOCUS) == 0 &&
                !WaitFor([&] { return query.IsActive(behind_client); }, kPatience))
                return title + ": the clicked window did not become active";
            for (ButtonWindow* window : {behind, front}) {
                window->Lock();
                window->Quit();
            }
        }
        return "";
    });
}

// Tries to maximise a window and tells whether it worked. The window manager handles what
// reaches it in order: once the window is above the others, which is asked for afterwards, the
// attempt before has been granted or refused.
bool Maximises(const XQuery& query, ::Window client, const std::function<void()>& attempt) {
    const BRect before = query.Geometry(client);
    attempt();
    query.AddStates(client, "_NET_WM_STATE_ABOVE");
    if (!WaitFor([&] { return query.HasAtom(client, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); },
                 kPatience))
        return false;
    return query.HasAtom(client, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") ||
           query.HasAtom(client, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ") ||
           query.Geometry(client) != before;
}

// A window that may not grow is neither resizable nor maximisable for the window manager: the
// maximise button is gone, and neither a double click on the title nor a pager's request
// maximises it. A resizable window shows that both attempts work. Every such window tells the
// window manager in the Motif hints what the user may do with it.
TEST_F(WindowManagerTest, FixedSizeWindowsCannotBeMaximisedOrResized) {
    OnPrivateDisplay([](const XQuery& query) -> std::string {
        constexpr unsigned long kMove = 4;
        constexpr unsigned long kMinimise = 8;
        constexpr unsigned long kResize = 2;
        constexpr unsigned long kClose = 32;
        struct Case {
            const char* title;
            uint32 flags;
            bool resizable;
            bool maximisable;
            // The functions of the Motif hints; 0 for a window that leaves them to SDL.
            unsigned long functions;
        };
        // openbox lets the Motif hints take no button away, so a window that is only not
        // zoomable stays maximisable there; other window managers read the hints.
        const Case cases[] = {
            {"resizable", 0, true, true, 0},
            {"not resizable", B_NOT_RESIZABLE, false, false, kMove | kMinimise | kClose},
            {"neither way", B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE, false, false,
             kMove | kMinimise | kClose},
            {"not zoomable", B_NOT_ZOOMABLE, true, true, kMove | kMinimise | kResize | kClose},
            {"fixed alert", B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_CLOSABLE, false, false,
             kMove | kMinimise},
        };
        const std::pair<const char*, std::function<void(::Window)>> attempts[] = {
            {"a double click on the title",
             [&](::Window client) {
                 const std::vector<unsigned long> extents =
                     query.Property(client, "_NET_FRAME_EXTENTS");
                 const float title = extents.size() == 4 ? float(extents[2]) / 2 : 0;
                 const BPoint where = query.OnScreen(client, BPoint(60, -title));
                 RunToEnd({"xdotool", "mousemove", std::to_string(int(where.x)),
                           std::to_string(int(where.y)), "click", "--repeat", "2", "1"});
             }},
            {"a pager's request",
             [&](::Window client) {
                 query.AddStates(client, "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ");
             }},
        };
        std::string failures;
        for (const Case& test : cases) {
            for (const auto& entry : attempts) {
                const auto& attempt = entry.second;
                const std::string title = std::string(test.title) + ", " + entry.first;
                auto* window =
                    new ButtonWindow(title.c_str(), BRect(200, 200, 439, 379), test.flags);
                const ::Window client = ShowManaged(query, window);
                const char* const kAllowed = "_NET_WM_ALLOWED_ACTIONS";
                const bool resizable = query.HasAtom(client, kAllowed, "_NET_WM_ACTION_RESIZE");
                const bool maximisable =
                    query.HasAtom(client, kAllowed, "_NET_WM_ACTION_MAXIMIZE_HORZ") ||
                    query.HasAtom(client, kAllowed, "_NET_WM_ACTION_MAXIMIZE_VERT");
                const std::vector<unsigned long> motif = query.Property(client, "_MOTIF_WM_HINTS");
                const unsigned long functions = motif.size() == 5 && (motif[0] & 1) ? motif[1] : 0;
                const bool maximised = Maximises(query, client, [&] { attempt(client); });
                if (client == 0 || resizable != test.resizable || maximisable != test.maximisable ||
                    maximised != test.maximisable || functions != test.functions)
                    failures += title + ": resizable " + std::to_string(resizable) +
                                ", maximisable " + std::to_string(maximisable) + ", maximised " +
                                std::to_string(maximised) + ", functions " +
                                std::to_string(functions) + "; ";
                window->Lock();
                window->Quit();
            }
        }
        return failures;
    });
}

} // namespace
