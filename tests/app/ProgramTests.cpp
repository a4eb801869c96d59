// The real program on the tests' X display, driven like a user would: through its window's
// close request, its keys and its resize corner. Plain Xlib here; JUCE's headers would clash.
#include "support/LibraryTestRecordings.h"
#include "support/OwnXServer.h"
#include "support/StandInXdgOpen.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
// after gtest and JUCE, whose own names the X headers' macros would hit
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;
const char* const programName = "TAVRO Halvora";
// the main view's 640 pixels and the menu bar's 24 above them
constexpr int minimumWindowHeight = 640 + 24;

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeOut = 10s)
{
    const auto end = std::chrono::steady_clock::now() + timeOut;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (20ms);
    }
    return true;
}

/** A home folder of its own, with an optional settings file. */
struct Home
{
    Home()
    {
        char pattern[] = "/tmp/halvora-program-XXXXXX";
        path = mkdtemp (pattern);
    }
    ~Home() { std::filesystem::remove_all (path); }

    std::filesystem::path settingsFile() const { return path / ".TAVRO Halvora" / "TAVRO Halvora.settings"; }

    void writeSettings (const std::string& values) const
    {
        std::filesystem::create_directories (settingsFile().parent_path());
        std::ofstream (settingsFile()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       << values << "</PROPERTIES>\n";
    }

    std::string settingsText() const { return contentOf (settingsFile()); }

    std::filesystem::path libraryFolder() const { return path / "library"; }
    std::filesystem::path libraryFile() const { return libraryFolder() / "Assets.db"; }

    /** Settings that name libraryFolder() and skip the update check. */
    void useLibraryFolder() const
    {
        writeSettings ("  <VALUE name=\"libraryPath\" val=\"" + libraryFolder().string() + "/\"/>\n"
                       "  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    }

    static void write (const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories (file.parent_path());
        std::ofstream (file, std::ios::binary) << bytes;
    }

    static std::string contentOf (const std::filesystem::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path path;
};

/** The program started with the given HOME (and DISPLAY, unless told otherwise). */
class Program
{
public:
    Program (const Home& home, std::vector<std::string> arguments = {}, const char* display = nullptr,
             bool withoutDisplay = false, std::string executable = HALVORA_PROGRAM)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable (*entry);
            if (variable.rfind ("HOME=", 0) != 0 && variable.rfind ("DISPLAY=", 0) != 0)
                environment.push_back (variable);
        }
        environment.push_back ("HOME=" + home.path.string());
        if (display != nullptr)
            environment.push_back (std::string ("DISPLAY=") + display);
        else if (! withoutDisplay && std::getenv ("DISPLAY") != nullptr)
            environment.push_back (std::string ("DISPLAY=") + std::getenv ("DISPLAY"));

        arguments.insert (arguments.begin(), executable);
        // a file, not a pipe: a program that writes much would stall on a full pipe
        errorFile = home.path / ("errors-" + std::to_string (++launches) + ".txt");
        const int errorOutput = open (errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errorOutput < 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2 (errorOutput, STDERR_FILENO);
            std::vector<char*> argv, envp;
            for (auto& a : arguments)
                argv.push_back (a.data());
            argv.push_back (nullptr);
            for (auto& e : environment)
                envp.push_back (e.data());
            envp.push_back (nullptr);
            execve (executable.c_str(), argv.data(), envp.data());
            _exit (127);
        }
        close (errorOutput);
    }

    ~Program()
    {
        if (isRunning())
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool isRunning()
    {
        if (pid <= 0 || exited)
            return false;
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            exited = true;
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        return ! exited;
    }

    /** The exit code once the program has ended within the time, else -1. */
    int waitForExit (std::chrono::milliseconds timeOut = 15s)
    {
        return waitUntil ([this] { return ! isRunning(); }, timeOut) ? exitCode : -1;
    }

    std::string errors() const
    {
        std::ifstream in (errorFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static inline int launches = 0;
    pid_t pid = -1;
    std::filesystem::path errorFile;
    bool exited = false;
    int exitCode = -1;
};

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

/** The tests' own connection to the X display. */
class Screen
{
public:
    /** Makes the atoms a window manager would have made: JUCE sets up its close request and
        window states only with atoms that exist. The connection stays open while the program
        runs, so the server keeps them. */
    Screen() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        // a window may go while it is looked at; Xlib's default would end the tests
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        for (const auto* name : { "WM_STATE", "WM_CHANGE_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_ICON", "_NET_WM_PID", "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS",
                                  "_MOTIF_WM_HINTS", "_NET_SUPPORTED", "_NET_WORKAREA" })
            XInternAtom (display, name, False);
        XFlush (display);
    }
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }
    int width() const { return DisplayWidth (display, DefaultScreen (display)); }
    int height() const { return DisplayHeight (display, DefaultScreen (display)); }

    /** Mapped top-level windows with exactly this title. */
    std::vector<Window> windowsNamed (const std::string& name)
    {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            XTextProperty title;
            if (XGetWMName (display, children[i], &title) != 0 && title.value != nullptr)
            {
                if (std::string (reinterpret_cast<const char*> (title.value), title.nitems) == name)
                    found.push_back (children[i]);
                XFree (title.value);
            }
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    /** The window with this title once it has settled and been drawn: JUCE draws it only
        once its message loop runs. */
    Window waitForWindow (const std::string& name)
    {
        Window settled = 0;
        Geometry last;
        auto since = std::chrono::steady_clock::now();
        waitUntil ([&] {
            auto windows = windowsNamed (name);
            const Window window = windows.size() == 1 ? windows.front() : 0;
            const auto now = window != 0 ? geometry (window) : Geometry {};
            if (window != settled || now.x != last.x || now.y != last.y || now.width != last.width
                || now.height != last.height)
            {
                settled = window;
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return settled != 0 && std::chrono::steady_clock::now() - since > 300ms
                && capture (settled, 4, 4, 1, 1) != std::vector<unsigned long> { 0 };
        }, 20s);
        return settled;
    }

    Geometry geometry (Window window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes (display, window, &attributes);
        Window child = 0;
        Geometry g { 0, 0, attributes.width, attributes.height };
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &g.x, &g.y, &child);
        return g;
    }

    std::pair<int, int> minimumSize (Window window)
    {
        XSizeHints hints {};
        long supplied = 0;
        if (XGetWMNormalHints (display, window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0)
            return { 0, 0 };
        return { hints.min_width, hints.min_height };
    }

    /** The window's pixels in an area, as 0xRRGGBB values, row by row. */
    std::vector<unsigned long> capture (Window window, int x, int y, int width, int height)
    {
        std::vector<unsigned long> pixels;
        if (auto* image = XGetImage (display, window, x, y, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
        {
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    pixels.push_back (XGetPixel (image, column, row) & 0xffffff);
            XDestroyImage (image);
        }
        return pixels;
    }

    /** What a window manager does when the user drags the window's frame. */
    void resize (Window window, int width, int height)
    {
        XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
        XFlush (display);
    }

    /** What a window manager sends when the user clicks the title bar's close button. */
    void requestClose (Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }

private:
    Display* display;
};

/** Every top-level window that is mapped on the display while this listens, with the place it
    had at that moment: the X server reports each creation, move and mapping of a child of the
    root window to a connection that selects them there. */
class TopLevelWindowWatch
{
public:
    struct Shown
    {
        Window window = 0;
        Geometry at;
    };

    TopLevelWindowWatch() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
        XSync (display, False);
    }
    ~TopLevelWindowWatch()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    /** The windows mapped so far, in order (a window mapped twice counts twice). */
    const std::vector<Shown>& mapped()
    {
        const Window root = DefaultRootWindow (display);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root)
            {
                const auto& c = event.xcreatewindow;
                places[c.window] = { c.x, c.y, c.width, c.height };
            }
            else if (event.type == ConfigureNotify && event.xconfigure.event == root)
            {
                const auto& c = event.xconfigure;
                places[c.window] = { c.x, c.y, c.width, c.height };
            }
            else if (event.type == MapNotify && event.xmap.event == root)
            {
                shown.push_back ({ event.xmap.window, places[event.xmap.window] });
            }
        }
        return shown;
    }

private:
    Display* display;
    std::map<Window, Geometry> places;
    std::vector<Shown> shown;
};

/** Whether a TAVRO Halvora runs anywhere on this machine: JUCE's single-instance lock. */
bool anotherInstanceHoldsTheLock()
{
    const int file = open ("/var/tmp/juceAppLock_TAVRO Halvora", O_RDWR);
    if (file < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fcntl (file, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close (file);
    return held;
}

struct ProgramTest : ::testing::Test
{
    // a display of this process's own: other tests' windows would take the keys and the pointer
    const bool ownDisplay = startOwnXServer();

    void SetUp() override
    {
        ASSERT_TRUE (ownDisplay && screen.isOpen()) << "these tests need Xvfb";
        ASSERT_FALSE (anotherInstanceHoldsTheLock()) << "another " << programName << " is running on this machine";
    }

    Home home;
    Screen screen;
};
} // namespace

TEST_F (ProgramTest, OpensCentredAtItsMinimumSizeKeepsItAndQuitsOnClose)
{
    Program program (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << program.errors();

    // 1024 x 640 below the menu bar
    const auto opened = screen.geometry (window);
    EXPECT_EQ (opened.width, 1024);
    EXPECT_EQ (opened.height, minimumWindowHeight);
    EXPECT_EQ (opened.x, (screen.width() - 1024) / 2);
    EXPECT_EQ (opened.y, (screen.height() - minimumWindowHeight) / 2);
    // the native title bar leaves resizing to the window manager, which keeps to these hints
    const auto minimum = std::make_pair (1024, minimumWindowHeight);
    EXPECT_TRUE (waitUntil ([&] { return screen.minimumSize (window) == minimum; }, 2s));

    // JUCE rewrites the hints at every resize; the limits must survive that
    screen.resize (window, 1200, 700);
    EXPECT_TRUE (waitUntil ([&] { return screen.geometry (window).width == 1200; }, 3s));
    EXPECT_TRUE (waitUntil ([&] { return screen.minimumSize (window) == minimum; }, 2s));

    screen.requestClose (window);
    EXPECT_EQ (program.waitForExit(), 0) << program.errors();

    // first start: the settings file holds the defaults
    const auto settings = home.settingsText();
    EXPECT_NE (settings.find ("name=\"libraryPath\" val=\"" + (home.path / "Documents").string() + "/TAVRO Halvora/\""),
               std::string::npos)
        << settings;
    EXPECT_NE (settings.find ("name=\"language\" val=\"en\""), std::string::npos) << settings;
}

TEST_F (ProgramTest, StartsWithOneWindowCentredFromItsFirstFrame)
{
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    TopLevelWindowWatch watch;
    ASSERT_TRUE (watch.isOpen());
    Program program (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << program.errors();
    std::this_thread::sleep_for (500ms);

    const auto& shown = watch.mapped();
    std::ostringstream seen;
    for (const auto& s : shown)
        seen << " window " << s.window << " at " << s.at.x << "," << s.at.y << " " << s.at.width << "x" << s.at.height;
    ASSERT_EQ (shown.size(), 1u) << seen.str();
    EXPECT_EQ (shown[0].window, window);
    EXPECT_EQ (shown[0].at.x, (screen.width() - 1024) / 2) << seen.str();
    EXPECT_EQ (shown[0].at.y, (screen.height() - minimumWindowHeight) / 2) << seen.str();
    EXPECT_EQ (shown[0].at.width, 1024) << seen.str();
    EXPECT_EQ (shown[0].at.height, minimumWindowHeight) << seen.str();

    screen.requestClose (window);
    EXPECT_EQ (program.waitForExit(), 0) << program.errors();
}

TEST_F (ProgramTest, QuitWithTheDialogOpenClosesItAndQuitsOnTheRetry)
{
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    Program program (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << program.errors();

    xdotool ({ "windowfocus", "--sync", juce::String (window), "key", "ctrl+comma" });
    ASSERT_NE (screen.waitForWindow ("Preferences"), 0u);

    screen.requestClose (window);
    EXPECT_TRUE (waitUntil ([&] { return screen.windowsNamed ("Preferences").empty(); }, 2s));
    EXPECT_EQ (program.waitForExit (5s), 0) << program.errors();
}

TEST_F (ProgramTest, SecondLaunchEndsAndTheFirstKeepsRunning)
{
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    Program first (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << first.errors();

    Program second (home, { "--open", (home.path / "recording.wav").string() });
    EXPECT_EQ (second.waitForExit(), 0) << second.errors();

    std::this_thread::sleep_for (300ms);
    EXPECT_TRUE (first.isRunning());
    EXPECT_EQ (screen.windowsNamed (programName), std::vector<Window> { window });

    screen.requestClose (window);
    EXPECT_EQ (first.waitForExit(), 0) << first.errors();
}

TEST_F (ProgramTest, WithoutADisplayItSaysSoInOneLineAndFails)
{
    for (const char* display : { static_cast<const char*> (nullptr), ":4242" })
    {
        Program program (home, {}, display, display == nullptr);
        EXPECT_EQ (program.waitForExit (5s), 1) << (display ? display : "no DISPLAY");
        const auto errors = program.errors();
        EXPECT_NE (errors.find ("needs an X display"), std::string::npos) << errors;
        EXPECT_EQ (std::count (errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    EXPECT_FALSE (std::filesystem::exists (home.settingsFile()));
}

TEST_F (ProgramTest, InstalledProgramFindsItsTranslationForTheHelpMenu)
{
    const auto prefix = home.path / "prefix";
    ASSERT_EQ (std::system (("cmake --install \"" HALVORA_BUILD_DIR "\" --prefix \"" + prefix.string() + "\" >/dev/null").c_str()), 0);
    for (const auto* installed : { "bin/tavro-halvora", "share/tavro-halvora/Localize/strings.trans",
                                   "share/applications/tavro-halvora.desktop",
                                   "share/icons/hicolor/256x256/apps/tavro-halvora.png" })
        EXPECT_TRUE (std::filesystem::exists (prefix / installed)) << installed;

    // the menu bar as drawn, with the pointer away from it
    auto menuBar = [&] (const char* language) {
        home.writeSettings (std::string ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n  <VALUE name=\"language\" val=\"")
                            + language + "\"/>\n");
        Program program (home, {}, nullptr, false, (prefix / "bin/tavro-halvora").string());
        const auto window = screen.waitForWindow (programName);
        xdotool ({ "mousemove", "0", "0" });
        std::this_thread::sleep_for (500ms);
        auto pixels = window != 0 ? screen.capture (window, 0, 0, 400, 24) : std::vector<unsigned long> {};
        screen.requestClose (window);
        EXPECT_EQ (program.waitForExit(), 0) << program.errors();
        return pixels;
    };
    const auto english = menuBar ("en");
    const auto japanese = menuBar ("ja");
    ASSERT_FALSE (english.empty());
    EXPECT_NE (japanese, english);
    // without the file the titles stay English, in the Japanese default typeface
    std::filesystem::remove (prefix / "share/tavro-halvora/Localize/strings.trans");
    const auto untranslated = menuBar ("ja");
    ASSERT_FALSE (untranslated.empty());
    EXPECT_NE (untranslated, japanese);
}

// Under a window manager, which answers the size hints JUCE rewrites at each mouse release
TEST_F (ProgramTest, MenuBarOpensOnAQuickClickAndSwitchesMenusOnHover)
{
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    struct WindowManager
    {
        pid_t pid = fork();
        WindowManager()
        {
            if (pid == 0)
            {
                execlp ("openbox", "openbox", (char*) nullptr);
                _exit (127);
            }
        }
        ~WindowManager()
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    } windowManager;
    Program program (home);
    // the window manager puts the window into a frame of its own
    Window window = 0;
    waitUntil ([&] {
        if (auto* found = popen ("xdotool search --onlyvisible --name '^TAVRO Halvora$' 2>/dev/null", "r"))
        {
            unsigned long id = 0;
            if (fscanf (found, "%lu", &id) == 1)
                window = (Window) id;
            pclose (found);
        }
        // wait until the program has drawn it
        const auto pixel = window != 0 ? screen.capture (window, 4, 4, 1, 1) : std::vector<unsigned long> {};
        return pixel.size() == 1 && pixel[0] != 0;
    }, 20s);
    ASSERT_NE (window, 0u) << program.errors();
    std::this_thread::sleep_for (1s);
    const auto id = juce::String (window);
    xdotool ({ "mousemove", "--window", id, "600", "500", "click", "1" });
    std::this_thread::sleep_for (3s);
    const auto closed = screen.capture (window, 30, 45, 1, 1);
    ASSERT_EQ (closed.size(), 1u) << "the window could not be read";

    // press and release within milliseconds, as xdotool does
    xdotool ({ "mousemove", "--window", id, "65", "10", "click", "1" });
    std::this_thread::sleep_for (1s);
    EXPECT_NE (screen.capture (window, 30, 45, 1, 1), closed) << "the application menu is not open";

    xdotool ({ "mousemove", "--window", id, "160", "10" });
    std::this_thread::sleep_for (3s);
    xdotool ({ "mousemove", "--window", id, "60", "10" });
    std::this_thread::sleep_for (1s);
    EXPECT_NE (screen.capture (window, 30, 45, 1, 1), closed) << "moving back to the application menu closed the menus";

    xdotool ({ "key", "Escape" });
    screen.requestClose (window);
    EXPECT_EQ (program.waitForExit(), 0) << program.errors();
}

TEST_F (ProgramTest, TheHelpKeyTheMenuShowsOpensTheDocumentationPage)
{
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n");
    StandInXdgOpen opener;
    Program program (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << program.errors();

    // the Help menu shows Shift + /; X11 reports that key as the character '?'
    xdotool ({ "windowfocus", "--sync", juce::String (window), "key", "shift+slash" });
    const auto opened = opener.arguments (5000);
    ASSERT_EQ (opened.size(), 1) << opened.joinIntoString (" ");
    EXPECT_TRUE (opened[0].startsWith ("https://"));
    EXPECT_TRUE (opened[0].endsWith ("/docs/t8-qs/"));

    screen.requestClose (window);
    EXPECT_EQ (program.waitForExit(), 0) << program.errors();
}

TEST_F (ProgramTest, CtrlQInADialogClosesItAndQuitsOnTheRetry)
{
    // a recording in the library, so that File Info has something to show
    const auto library = home.path / "library";
    std::filesystem::create_directories (library);
    const juce::File recording ((library / "take.wav").string());
    ASSERT_TRUE (writeLibraryTestRecording (recording, "FuMa"));
    juce::ValueTree assets ("AssetLibrary"), asset ("FileAsset");
    asset.setProperty ("path", recording.getFullPathName(), nullptr);
    asset.setProperty ("filename", "take", nullptr);
    asset.setProperty ("format", "FuMa", nullptr);
    assets.appendChild (asset, nullptr);
    {
        juce::FileOutputStream out (juce::File ((library / "Assets.db").string()));
        assets.writeToStream (out);
    }
    home.writeSettings ("  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n  <VALUE name=\"libraryPath\" val=\""
                        + library.string() + "/\"/>\n");

    const auto press = [] (const char* keys) {
        return [keys] (Window window) { xdotool ({ "windowfocus", "--sync", juce::String (window), "key", keys }); };
    };
    struct Dialog
    {
        const char* title;
        std::function<void (Window)> open;
    };
    const Dialog dialogs[] = {
        { "Preferences", press ("ctrl+comma") },
        { "File Info", press ("ctrl+i") },
        { "About", [&] (Window window) {
             // the application menu's first item; the menu opens inside the window
             xdotool ({ "windowfocus", "--sync", juce::String (window) });
             const auto closed = screen.capture (window, 30, 45, 1, 1);
             xdotool ({ "mousemove", "--window", juce::String (window), "65", "10", "click", "1" });
             waitUntil ([&] { return screen.capture (window, 30, 45, 1, 1) != closed; }, 5s);
             xdotool ({ "key", "Down", "Return" });
         } },
    };
    for (const auto& dialog : dialogs)
    {
        SCOPED_TRACE (dialog.title);
        Program program (home);
        const auto window = screen.waitForWindow (programName);
        ASSERT_NE (window, 0u) << program.errors();
        // on a busy machine the recording may not be open yet when the first key comes
        for (int attempt = 0; attempt < 3 && screen.windowsNamed (dialog.title).empty(); ++attempt)
        {
            dialog.open (window);
            waitUntil ([&] { return ! screen.windowsNamed (dialog.title).empty(); }, 3s);
        }
        const auto opened = screen.waitForWindow (dialog.title);
        ASSERT_NE (opened, 0u);

        xdotool ({ "windowfocus", "--sync", juce::String (opened), "key", "ctrl+q" });
        EXPECT_TRUE (waitUntil ([&] { return screen.windowsNamed (dialog.title).empty(); }, 2s));
        EXPECT_EQ (program.waitForExit (5s), 0) << program.errors();
        if (program.isRunning())
            screen.requestClose (window);
    }
}

namespace
{
std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

/** The bytes of a string literal, zero bytes included, without its terminator. */
template <size_t size>
std::string bytes (const char (&literal)[size])
{
    return std::string (literal, size - 1);
}

/** A library entry as the value-tree stream holds it; name is one character. */
std::string libraryEntry (const char* name)
{
    return bytes ("FileAsset\0\x01\x03") + "path" + bytes ("\0\x01\x0a\x05/r/") + name + bytes (".wav\0")
         + bytes ("filename\0\x01\x03\x05") + name + bytes ("\0") + bytes ("format\0\x01\x06\x05" "FuMa\0\0");
}
} // namespace

// JUCE's reader trusts the depth and the counts of the library stream.
TEST_F (ProgramTest, AHostileLibraryNeitherStopsTheStartNorIsOverwritten)
{
    const std::pair<const char*, std::string> libraries[] = {
        { "60,000 nested levels", repeated (bytes ("a\0\0\x01\x01"), 60000) + bytes ("a\0\0\0") },
        { "a child count of INT_MAX", bytes ("AssetLibrary\0\0\x04\xff\xff\xff\x7f") + libraryEntry ("a") },
    };
    home.useLibraryFolder();
    for (const auto& [what, library] : libraries)
    {
        SCOPED_TRACE (what);
        Home::write (home.libraryFile(), library);
        Program program (home);
        const auto window = screen.waitForWindow (programName);
        ASSERT_NE (window, 0u) << program.errors();
        screen.requestClose (window);
        EXPECT_EQ (program.waitForExit(), 0) << program.errors();
        EXPECT_EQ (Home::contentOf (home.libraryFile()), library);
    }
}

// A library that JUCE reads only part of, edited through the program: the whole file is kept.
TEST_F (ProgramTest, ADamagedLibraryIsKeptAsideAtTheFirstEdit)
{
    const auto root = bytes ("AssetLibrary\0\0\x01\x03");
    auto damaged = root + libraryEntry ("a") + libraryEntry ("b") + libraryEntry ("c");
    damaged[root.size() + libraryEntry ("a").size() + 3] = '\0';  // inside the second entry's type name
    home.useLibraryFolder();
    Home::write (home.libraryFile(), damaged);

    Program program (home);
    const auto window = screen.waitForWindow (programName);
    ASSERT_NE (window, 0u) << program.errors();
    // the first row of the list, then the delete key
    xdotool ({ "mousemove", "--window", juce::String (window), "60", "150", "click", "1" });
    std::this_thread::sleep_for (500ms);
    xdotool ({ "key", "Delete" });
    const auto kept = home.libraryFolder() / "Assets.db.unreadable";
    EXPECT_TRUE (waitUntil ([&] { return std::filesystem::exists (kept); }, 5s));
    EXPECT_EQ (Home::contentOf (kept), damaged);
    EXPECT_NE (Home::contentOf (home.libraryFile()), damaged);

    screen.requestClose (window);
    EXPECT_EQ (program.waitForExit(), 0) << program.errors();
}

// The settings file is a flat list of a few values; whatever else it holds is kept, not reset.
TEST_F (ProgramTest, ADamagedSettingsFileIsKeptAsideAndNamedAtStart)
{
    const std::string values = "  <VALUE name=\"language\" val=\"en\"/>\n  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n";
    const auto file = [] (const std::string& inside) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + inside + "</PROPERTIES>\n";
    };
    auto badByte = file (values);
    badByte[badByte.find ("/>")] = '<';
    std::string manyValues;
    for (int i = 0; i < 3000; ++i)
        manyValues += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"1\"/>\n";

    const std::pair<const char*, std::string> settings[] = {
        { "30,000 nested elements", file (values + repeated ("<a>", 30000) + repeated ("</a>", 30000)) },
        { "one bad byte", badByte },
        { "3,000 values", file (values + manyValues) },
    };
    const auto kept = home.settingsFile().string() + ".unreadable";
    for (const auto& [what, damaged] : settings)
    {
        SCOPED_TRACE (what);
        Home::write (home.settingsFile(), damaged);
        Program program (home);
        const auto window = screen.waitForWindow (programName);
        ASSERT_NE (window, 0u) << program.errors();
        EXPECT_NE (screen.waitForWindow ("Settings"), 0u) << "no message at start";
        EXPECT_EQ (Home::contentOf (kept), damaged);

        // the defaults run the update check, whose thread may take its time-outs to end
        screen.requestClose (window);
        EXPECT_EQ (program.waitForExit (30s), 0) << program.errors();
        const auto now = home.settingsText();
        EXPECT_NE (now.find ("name=\"libraryPath\" val=\"" + (home.path / "Documents").string() + "/TAVRO Halvora/\""),
                   std::string::npos) << now;
        std::filesystem::remove (kept);
    }
}
