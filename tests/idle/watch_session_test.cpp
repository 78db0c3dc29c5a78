/*
 * Checks how WatchSessionFor turns the values of WAYLAND_DISPLAY and DISPLAY and a runtime
 * directory into a display text and a lock file name. The text keeps the spelling given, while the
 * lock name is brought to one form, so that watches on the same display meet at the same lock. A
 * Wayland name is taken before an X one, and without either there is no session.
 */
#include "idle/watch_session.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora {
namespace {

const char kRuntime[] = "/run/user/1000";

// A Wayland path loses the runtime directory only when that matches as a whole folder:
// /run/user/10000 begins with the same characters as /run/user/1000 but stays, with its slashes
// escaped. An X name loses its screen number, so :0.1 and :0 share a lock.
TEST(WatchSession, EachDisplayHasOneLockWhateverItsSpelling) {
  const struct {
    const char* wayland;
    const char* x;
    const char* display;
    const char* lock;
  } cases[] = {
      {"wayland-0", ":0", "Wayland display wayland-0", "lumora-idle.wayland.wayland-0.lock"},
      {"wayland-0", nullptr, "Wayland display wayland-0", "lumora-idle.wayland.wayland-0.lock"},
      {"/run/user/1000/wayland-0", ":0", "Wayland display /run/user/1000/wayland-0",
       "lumora-idle.wayland.wayland-0.lock"},
      {"wayland-1", ":0", "Wayland display wayland-1", "lumora-idle.wayland.wayland-1.lock"},
      {"/tmp/w/sock", nullptr, "Wayland display /tmp/w/sock",
       "lumora-idle.wayland.%2Ftmp%2Fw%2Fsock.lock"},
      {"/run/user/10000/wayland-0", nullptr, "Wayland display /run/user/10000/wayland-0",
       "lumora-idle.wayland.%2Frun%2Fuser%2F10000%2Fwayland-0.lock"},
      // No name leaves the folder, nor starts a path of its own.
      {"../../etc/x", nullptr, "Wayland display ../../etc/x",
       "lumora-idle.wayland...%2F..%2Fetc%2Fx.lock"},
      {"", ":0", "X display :0", "lumora-idle.x11.:0.lock"},
      {nullptr, ":0", "X display :0", "lumora-idle.x11.:0.lock"},
      {nullptr, ":0.0", "X display :0.0", "lumora-idle.x11.:0.lock"},
      {nullptr, ":0.1", "X display :0.1", "lumora-idle.x11.:0.lock"},
      {nullptr, "unix:0", "X display unix:0", "lumora-idle.x11.:0.lock"},
      {nullptr, ":10", "X display :10", "lumora-idle.x11.:10.lock"},
      {nullptr, "localhost:10.0", "X display localhost:10.0", "lumora-idle.x11.localhost:10.lock"},
      {nullptr, "[::1]:3", "X display [::1]:3", "lumora-idle.x11.%5B::1%5D:3.lock"},
      // Not of Xlib's form: kept as it stands.
      {nullptr, "display", "X display display", "lumora-idle.x11.display.lock"},
      {nullptr, ":x.0", "X display :x.0", "lumora-idle.x11.:x.0.lock"},
      {nullptr, "a b", "X display a b", "lumora-idle.x11.a%20b.lock"},
  };
  for (const auto& c : cases) {
    // A null must not reach std::string, so an unset variable is written out as a word.
    const std::string what = std::string("WAYLAND_DISPLAY=") + (c.wayland ? c.wayland : "(unset)") +
                             " DISPLAY=" + (c.x ? c.x : "(unset)");
    const std::optional<WatchSession> session = WatchSessionFor(c.wayland, c.x, kRuntime);
    // ASSERT, because the lines below dereference the session.
    ASSERT_TRUE(session) << what;
    EXPECT_EQ(session->Display, c.display) << what;
    EXPECT_EQ(session->LockName, c.lock) << what;
  }
}

TEST(WatchSession, RuntimeDirectoryWithATrailingSlash) {
  EXPECT_EQ(WatchSessionFor("/run/user/1000/wayland-0", nullptr, "/run/user/1000/")->LockName,
            "lumora-idle.wayland.wayland-0.lock");
}

TEST(WatchSession, NoDisplayNoSession) {
  EXPECT_FALSE(WatchSessionFor(nullptr, nullptr, kRuntime));
  EXPECT_FALSE(WatchSessionFor("", "", kRuntime));
}

// The two names differ only in their last character, far past the 255 bytes a file name may
// usually have on Linux, so cutting them short alone would make them equal.
TEST(WatchSession, LongNamesStayFileNamesAndApart) {
  const std::string stem(400, 'w');
  const std::string a = WatchSessionFor((stem + "a").c_str(), nullptr, kRuntime)->LockName;
  const std::string b = WatchSessionFor((stem + "b").c_str(), nullptr, kRuntime)->LockName;
  EXPECT_LE(a.size(), 255U);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find('/'), std::string::npos);
}

}  // namespace
}  // namespace lumora
