/*
 * Exercises the X11 window system against a real Xvfb server, once bare and once under openbox. A
 * Client opens, titles, maps and destroys windows through its own Xlib connection. The helpers
 * ours and listed build a fresh X11WindowSystem for each query, so every check sees the server's
 * current stack. eventually polls these checks because a window manager answers asynchronously.
 * Each fixture instance starts its server, then points DISPLAY at it, then connects the client, in
 * the order the members are declared. The last tests cover a reparenting layout without a client
 * list, a missing display, and the fake window system that callers' tests use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "common/WindowPosModule.h"
#include "platform/WindowSystem.h"
#include "platform/XvfbServer.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

// Last, and without the macros that clash with test framework names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool
#undef None

namespace vtl::platform {
namespace {

using test::ScopedEnv;
using test::XvfbServer;

// Polls the condition every 10 ms for about five seconds and checks it once more after the last
// wait, so a condition that turns true right at the deadline still passes; it returns false only
// when all 501 checks fail.
bool eventually(const std::function<bool()>& condition) {
    for (int waited = 0; waited < 5000; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A program's side of the server: opens windows the way toolkits do.
class Client {
public:
    // If the connection fails, display_ stays null; SetUp asserts against that, and the destructor
    // then skips closing it.
    explicit Client(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~Client() {
        if (display_) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }

    // Creates an unmapped 200x100 window at (10,10), under the root or under parent when one is
    // given; a parent of 0 means the root. The caller must map and sync it before anything sees it
    // shown.
    Window create(Window parent = 0) {
        XSetWindowAttributes attributes{};
        Window window =
            XCreateWindow(display_, parent ? parent : DefaultRootWindow(display_), 10, 10, 200, 100,
                          0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
        return window;
    }
    void setClass(Window window, const char* instance, const char* className) {
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(display_, window, &hint);
    }
    // The modern title in UTF-8, with an older one beside it that must not win.
    void setUtf8Title(Window window, const std::string& title) {
        // Writes WM_NAME first and _NET_WM_NAME after, so a listing that reports "old title" shows
        // it read the wrong property.
        XStoreName(display_, window, "old title");
        // With format 8 the length is the UTF-8 byte count, so multibyte characters such as those
        // in the first test's title are stored whole.
        XChangeProperty(display_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
    // Only the old title property, in Latin-1.
    void setLatin1Title(Window window, const std::string& latin1) {
        XStoreName(display_, window, latin1.c_str());
    }
    void setWmState(Window window, long state) {
        // WM_STATE holds two 32-bit items, the state and an icon window; the second is left 0.
        long items[2] = {state, 0};
        XChangeProperty(display_, window, atom("WM_STATE"), atom("WM_STATE"), 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(items), 2);
    }
    // Syncs after mapping, so the server has processed the class, title and map before the caller
    // starts polling.
    Window open(const std::string& title, const char* instance, const char* className) {
        Window window = create();
        setClass(window, instance, className);
        setUtf8Title(window, title);
        XMapWindow(display_, window);
        XSync(display_, False);
        return window;
    }
    void destroy(Window window) {
        XDestroyWindow(display_, window);
        XSync(display_, False);
    }
    // Reads up to 64 atoms of _NET_WM_STATE. Without a window manager the property is absent, data
    // stays null and the result is false.
    bool hasAboveState(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data);
        // Xlib returns format-32 properties as arrays of long, hence the unsigned long view.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        bool above = atoms && std::count(atoms, atoms + count, atom("_NET_WM_STATE_ABOVE")) > 0;
        if (data) XFree(data);
        return above;
    }
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

private:
    Display* display_;
};

// Our windows among all listed, in the listed order.
std::vector<WindowHandle> ours(const std::vector<Window>& windows) {
    std::vector<WindowHandle> result;
    // A new X11WindowSystem on each call rather than one shared instance, so the order is the
    // server's order at this moment.
    for (const TopLevelWindow& w : X11WindowSystem().topLevelWindows()) {
        if (std::find(windows.begin(), windows.end(), w.handle) != windows.end()) {
            result.push_back(w.handle);
        }
    }
    return result;
}

// Returns a copy of the listed entry for this handle, or nullopt. Tests use it both to wait for a
// window to appear and to check that one is not listed.
std::optional<TopLevelWindow> listed(Window window) {
    for (const TopLevelWindow& w : X11WindowSystem().topLevelWindows()) {
        if (w.handle == window) return w;
    }
    return std::nullopt;
}

}  // namespace
}  // namespace vtl::platform

namespace vtl::test {
// Lets gtest print the parameter by name in failure messages; it must sit in the parameter type's
// namespace for gtest to find it.
void PrintTo(XvfbServer::Manager manager, std::ostream* out) {
    *out << (manager == XvfbServer::Manager::Bare ? "bare Xvfb" : "openbox");
}
}  // namespace vtl::test

namespace vtl::platform {
namespace {

// Each test runs once on bare Xvfb and once under openbox; managed() tells which.
class X11Windows : public ::testing::TestWithParam<XvfbServer::Manager> {
protected:
    void SetUp() override {
        // A server that did not start leaves an empty display name, and the test is then skipped
        // rather than failed.
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb or openbox did not start";
        ASSERT_NE(client_.display(), nullptr);
    }
    bool managed() const { return GetParam() == XvfbServer::Manager::Openbox; }
    // Opens windows and waits until the window manager (if any) lists them.
    std::vector<Window> openAll(const std::vector<std::string>& titles) {
        std::vector<Window> windows;
        for (const std::string& title : titles) {
            windows.push_back(client_.open(title, "vtltest", "VtlTest"));
            // Waits for each window in turn, so the next window opens only after the previous one
            // is listed. A timeout is recorded, but the window is still returned.
            EXPECT_TRUE(eventually([&] { return listed(windows.back()).has_value(); }));
        }
        return windows;
    }

    // Declaration order matters: the server must exist before DISPLAY is set from it and before
    // the client connects. Members are destroyed in reverse, so the client disconnects before the
    // server stops.
    XvfbServer server_{GetParam()};
    ScopedEnv display_{"DISPLAY", server_.display()};
    Client client_{server_.display()};
    X11WindowSystem x11_;
};

TEST_P(X11Windows, ListsClientWindowsTopmostFirstWithTitleAndClass) {
    Window overview = client_.open("Übersicht – 4711.dgn", "mstntop", "MSTNTop");
    Window legacy = client_.create();
    client_.setClass(legacy, "piping", "Piping");
    client_.setLatin1Title(legacy, "Equipment \xC9tage");  // "É" in Latin-1
    XMapWindow(client_.display(), legacy);
    XSync(client_.display(), False);
    // Both windows must be listed before order or titles are read; under openbox this waits for
    // the manager to adopt them.
    ASSERT_TRUE(eventually([&] { return ours({overview, legacy}).size() == 2; }));

    // The handles are the clients the programs created, not a window manager's frames. Without
    // a window manager the later window lies on top; a manager stacks new windows by its own
    // rules (the order under it is checked through topmost below).
    if (!managed()) {
        EXPECT_EQ(ours({overview, legacy}),
                  (std::vector<WindowHandle>{WindowHandle(legacy), WindowHandle(overview)}));
    }
    // The wait above saw both windows listed, so the optional is filled here.
    TopLevelWindow first = *listed(overview);
    EXPECT_EQ(first.title, "Übersicht – 4711.dgn");
    EXPECT_EQ(first.className, "MSTNTop");
    EXPECT_EQ(first.instanceName, "mstntop");
    // legacy has only WM_NAME in Latin-1, so this checks that the text is converted to UTF-8.
    EXPECT_EQ(listed(legacy)->title, "Equipment Étage");
}

TEST_P(X11Windows, HiddenWindowsMenusAndTooltipsAreNotListed) {
    // Created but never mapped, so it must not be listed.
    Window hidden = client_.create();
    client_.setClass(hidden, "hidden", "Hidden");
    // Override-redirect windows, as menus and tooltips use, bypass the window manager; even
    // mapped, this one must not be listed.
    XSetWindowAttributes popupAttributes{};
    popupAttributes.override_redirect = True;
    Window popup = XCreateWindow(client_.display(), DefaultRootWindow(client_.display()), 0, 0, 50,
                                 50, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect, &popupAttributes);
    client_.setClass(popup, "popup", "Popup");
    XMapWindow(client_.display(), popup);
    // Opening and waiting for a normal window gives the server and any manager time to process the
    // popup's map before the negative checks.
    openAll({"shown"});
    EXPECT_FALSE(listed(hidden));
    EXPECT_FALSE(listed(popup));
    EXPECT_EQ(x11_.findByClass("Popup"), 0u);
}

TEST_P(X11Windows, FindsByEitherClassPartIgnoringCase) {
    // Instance and class differ here, so each name can be matched on its own.
    Window mstn = client_.open("MicroStation", "ustation", "MSTNTop");
    client_.open("other", "other", "Other");
    ASSERT_TRUE(eventually([&] { return x11_.findByClass("MSTNTop") != 0; }));
    EXPECT_EQ(x11_.findByClass("MSTNTop"), mstn);
    EXPECT_EQ(x11_.findByClass("mstntop"), mstn);
    EXPECT_EQ(x11_.findByClass("ustation"), mstn);
    // A class prefix finds nothing, and neither does an empty name: only whole names match.
    EXPECT_EQ(x11_.findByClass("MSTN"), 0u);
    EXPECT_EQ(x11_.findByClass(""), 0u);

    // After the destroy, lookup must stop finding the window once the server has removed it.
    client_.destroy(mstn);
    EXPECT_TRUE(eventually([&] { return x11_.findByClass("MSTNTop") == 0; }));
}

TEST_P(X11Windows, TopMostRaisesTheWindowAndKeepsItAbove) {
    std::vector<Window> windows = openAll({"first", "second"});
    // The last of ours is the lower of the two in the stack, so raising it shows as it moving to
    // front().
    const Window lower = ours(windows).back();

    // Goes through WindowPosModule, the entry point callers use, rather than x11_. A nonzero
    // result is what success looks like in these tests.
    EXPECT_NE(WindowPosModule::SetTopMost(lower, true), 0);
    EXPECT_TRUE(eventually([&] { return ours(windows).front() == lower; }));
    // Only under a manager is _NET_WM_STATE_ABOVE checked, together with staying above a window
    // opened later.
    if (managed()) {
        EXPECT_TRUE(eventually([&] { return client_.hasAboveState(lower); }));
        // A window opened later stays below the one kept on top.
        windows.push_back(client_.open("third", "vtltest", "VtlTest"));
        ASSERT_TRUE(eventually([&] { return ours(windows).size() == 3; }));
        EXPECT_EQ(ours(windows).front(), lower);
    }

    // Clearing topmost must succeed in both modes; under openbox the above state must also go
    // away.
    EXPECT_NE(WindowPosModule::SetTopMost(lower, false), 0);
    if (managed()) {
        EXPECT_TRUE(eventually([&] { return !client_.hasAboveState(lower); }));
    }
}

// A toolkit that places its windows by their inside asks for the static gravity, by which a
// window manager reads the window's own moves: the frame still goes where it is asked to, its
// title bar on the screen.
TEST_P(X11Windows, MovesTheFrameToThePlaceAskedAndSizesTheInside) {
    // The static gravity hint is set after the window is mapped and listed, then synced, so the
    // manager has it before the move.
    const Window window = openAll({"placed"})[0];
    XSizeHints hints{};
    hints.flags = PWinGravity;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(client_.display(), window, &hints);
    XSync(client_.display(), False);
    // moveWindow takes the frame's position and the inside's size: the frame goes to (100,60) and
    // the inside becomes 300x200.
    ASSERT_NE(x11_.moveWindow(window, 100, 60, 300, 200), 0);
    auto placed = [&] {
        const std::optional<WindowGeometry> g = x11_.geometry(window);
        return g && g->frame.x == 100 && g->frame.y == 60 && g->inside.width == 300 &&
               g->inside.height == 200;
    };
    EXPECT_TRUE(eventually(placed));
    const WindowGeometry g = *x11_.geometry(window);
    if (managed()) {
        // Under openbox the frame includes decorations, so the inside starts below the frame's
        // top. Bare Xvfb has no frame, so both rectangles are equal.
        EXPECT_GT(g.inside.y, g.frame.y) << "the title bar above the inside";
    } else {
        EXPECT_EQ(g.inside, g.frame);
    }
    // A handle the test never created gives no geometry rather than an error.
    EXPECT_FALSE(x11_.geometry(0x1FFFFFF0).has_value());
}

TEST_P(X11Windows, TopMostOfAnUnknownWindowFailsWithoutHarm) {
    // An unknown handle and 0 both return 0.
    EXPECT_EQ(x11_.setTopMost(0x1FFFFFF0, true), 0);
    EXPECT_EQ(x11_.setTopMost(0, true), 0);
    // The process and the connection both survived the error.
    EXPECT_NE(x11_.setTopMost(openAll({"still here"})[0], true), 0);
}

// The third argument names the instantiations BareXvfb and Openbox in test names.
INSTANTIATE_TEST_SUITE_P(Desktops, X11Windows,
                         ::testing::Values(XvfbServer::Manager::Bare, XvfbServer::Manager::Openbox),
                         [](const auto& param) {
                             return param.param == XvfbServer::Manager::Bare ? "BareXvfb"
                                                                             : "Openbox";
                         });

// A reparenting window manager without the client list: the client that carries WM_STATE below
// each frame is the top-level window.
TEST(X11WindowsWithoutClientList, FramesStandForTheClientsBelowThem) {
    // A bare server, because the test builds the frames itself and no manager may adopt or list
    // them.
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    ScopedEnv display("DISPLAY", server.display());
    Client client(server.display());
    // Builds frame, inner and app as three nested windows. Only app carries a class, a title and
    // WM_STATE. Children are mapped before their parents, so the whole tree becomes viewable when
    // the frame is mapped.
    auto frameWith = [&](const char* className, long state) {
        Window frame = client.create();
        Window inner = client.create(frame);
        Window app = client.create(inner);
        client.setClass(app, "app", className);
        client.setUtf8Title(app, className);
        client.setWmState(app, state);
        XMapWindow(client.display(), app);
        XMapWindow(client.display(), inner);
        XMapWindow(client.display(), frame);
        XSync(client.display(), False);
        return std::make_pair(frame, app);
    };
    auto [frame, app] = frameWith("Framed", NormalState);
    // A client in WithdrawnState below a frame must not be listed, so that frame is not listed
    // either.
    auto [gone, goneApp] = frameWith("Withdrawn", WithdrawnState);

    X11WindowSystem x11;
    // The lookup descends through the frame and the middle window to the client that has WM_STATE,
    // and returns the client's handle, not the frame's.
    EXPECT_EQ(x11.findByClass("Framed"), app);
    EXPECT_FALSE(listed(frame));
    EXPECT_EQ(x11.findByClass("Withdrawn"), 0u);
    EXPECT_FALSE(listed(gone));
}

TEST(X11WindowsWithoutDisplay, ThereAreNoWindows) {
    // Runs once with DISPLAY unset and once naming a display where no server in this test listens.
    // Both must give empty results rather than errors.
    for (std::optional<std::string> value :
         {std::optional<std::string>(), std::optional<std::string>(":31999")}) {
        ScopedEnv display("DISPLAY", value);
        X11WindowSystem x11;
        EXPECT_TRUE(x11.topLevelWindows().empty());
        EXPECT_EQ(x11.findByClass("MSTNTop"), 0u);
        EXPECT_EQ(x11.setTopMost(0x200001, true), 0);
    }
}

// --- The fake that tests of callers use --------------------------------------------------------

TEST(FakeWindows, KeepsTopmostWindowsAboveNewOnes) {
    // ScopedWindows puts the fake behind windows() for this scope, as the checks through windows()
    // and WindowPosModule below show.
    test::FakeWindowSystem fake;
    ScopedWindows scoped(fake);
    WindowHandle tool = fake.open("Tarnwell", "ThunderRT6FormDC");
    EXPECT_NE(WindowPosModule::SetTopMost(tool, true), 0);
    // Opened after tool was made topmost, yet tool must still list first. The class lookup below
    // ignores case.
    WindowHandle mstn = fake.open("MicroStation - a.dgn", "MSTNTop");

    EXPECT_TRUE(fake.isTopMost(tool));
    EXPECT_EQ(windows().topLevelWindows().front().handle, tool);
    EXPECT_EQ(windows().findByClass("mstntop"), mstn);

    EXPECT_NE(WindowPosModule::SetTopMost(tool, false), 0);
    EXPECT_FALSE(fake.isTopMost(tool));
    // After closing, the handle is unknown: lookup finds nothing, and SetTopMost on it returns 0.
    fake.close(mstn);
    EXPECT_EQ(windows().findByClass("MSTNTop"), 0u);
    EXPECT_EQ(WindowPosModule::SetTopMost(mstn, true), 0);
}

}  // namespace
}  // namespace vtl::platform
