/*
 * Passes a compositor's idle and resumed events on to an IdleListener. The opening function
 * connects, gathers the globals in one roundtrip and builds the source, which from then on owns
 * the connection and what was bound on it. A turn of the event loop must run Prepare, poll Fd for
 * PollEvents, then call Dispatch, because Prepare announces a read that Dispatch carries out or
 * cancels. The listener is called from inside either of them, and both can throw Error when the
 * connection is lost.
 */
#include "platform/idle/wayland_idle_source.h"

#include <ext-idle-notify-v1-client-protocol.h>
#include <idle-client-protocol.h>
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/error.h"

namespace lumora {

namespace {

// What the registry offers, bound.
struct Globals {
  wl_seat* seat = nullptr;
  ext_idle_notifier_v1* notifier = nullptr;
  org_kde_kwin_idle* kdeIdle = nullptr;
};

// Keeps the first global of each of the three kinds, bound at version 1; the null checks let a
// second one of a kind pass by without overwriting the first proxy.
void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  Globals& g = *static_cast<Globals*>(data);
  // The first seat: idle time is a seat's, and sessions have one.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.seat) {
    g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !g.notifier) {
    g.notifier = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !g.kdeIdle) {
    g.kdeIdle = static_cast<org_kde_kwin_idle*>(
        wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name && *name) return name;
  return "wayland-0";
}

class WaylandIdleSource : public IdleSource {
 public:
  WaylandIdleSource(wl_display* display, wl_registry* registry, Globals globals,
                    std::chrono::milliseconds idleTime, IdleListener& listener)
      : display_(display), registry_(registry), globals_(globals), listener_(listener) {
    // Both protocols take 32-bit milliseconds: 5 minutes go out as 300000. idleTime must lie
    // between 0 and 4294967295 ms, about 49 days, or the cast wraps.
    const auto ms = static_cast<std::uint32_t>(idleTime.count());
    // The caller guarantees a seat and one of the protocols. The request made here is only queued;
    // the flush in Prepare sends it.
    if (globals_.notifier) {
      notification_ =
          ext_idle_notifier_v1_get_idle_notification(globals_.notifier, ms, globals_.seat);
      ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
      name_ = "ext-idle-notify-v1";
    } else {
      timeout_ = org_kde_kwin_idle_get_idle_timeout(globals_.kdeIdle, globals_.seat, ms);
      org_kde_kwin_idle_timeout_add_listener(timeout_, &kTimeoutListener, this);
      name_ = "org_kde_kwin_idle";
    }
    name_ += " on Wayland display " + DisplayName();
  }

  // Children go before the objects that made them, and the connection last, since the proxies use
  // it. The flush sends the queued destroy requests, which the disconnect would otherwise drop.
  ~WaylandIdleSource() override {
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (timeout_) org_kde_kwin_idle_timeout_release(timeout_);
    if (globals_.notifier) ext_idle_notifier_v1_destroy(globals_.notifier);
    if (globals_.kdeIdle) org_kde_kwin_idle_destroy(globals_.kdeIdle);
    if (globals_.seat) wl_seat_destroy(globals_.seat);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }

  std::string Name() const override { return name_; }
  int Fd() const override { return wl_display_get_fd(display_); }
  short PollEvents() const override { return wantWrite_ ? POLLIN | POLLOUT : POLLIN; }
  // No timer is needed: the compositor measures the idle time and sends an event.
  std::optional<TimePoint> Deadline() const override { return std::nullopt; }

  // wl_display_prepare_read refuses while events are still queued, so these are dispatched first,
  // which can already call the listener. Once it succeeds, a read is announced and must end in
  // wl_display_read_events or wl_display_cancel_read.
  void Prepare() override {
    while (wl_display_prepare_read(display_) != 0) Check(wl_display_dispatch_pending(display_));
    reading_ = true;
    // A full socket is written once it drains: POLLOUT says when.
    wantWrite_ = wl_display_flush(display_) < 0 && errno == EAGAIN;
  }

  void Dispatch(short revents, TimePoint) override {
    if (reading_) {
      reading_ = false;
      // POLLERR and POLLHUP go to the read as well, so that a closed connection comes out as an
      // error. With POLLOUT alone or a timeout (revents 0) the announced read is cancelled
      // instead.
      if (revents & (POLLIN | POLLERR | POLLHUP)) {
        Check(wl_display_read_events(display_));
      } else {
        wl_display_cancel_read(display_);
      }
    }
    // Reading only queues the events; the listener's calls happen here.
    Check(wl_display_dispatch_pending(display_));
  }

 private:
  void Check(int r) const {
    if (r >= 0) return;
    const int error = wl_display_get_error(display_);
    throw Error("lost the Wayland compositor (" + DisplayName() +
                "): " + std::strerror(error ? error : errno));
  }

  static void OnIdled(void* self, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(self)->listener_.SessionIdle();
  }
  static void OnResumed(void* self, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(self)->listener_.SessionActive();
  }
  static void OnIdle(void* self, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(self)->listener_.SessionIdle();
  }
  static void OnKdeResumed(void* self, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(self)->listener_.SessionActive();
  }
  // libwayland keeps the pointer to a listener, not a copy, so these must be static; their
  // functions stand in the order of the protocol's events.
  static constexpr ext_idle_notification_v1_listener kNotificationListener = {OnIdled, OnResumed};
  static constexpr org_kde_kwin_idle_timeout_listener kTimeoutListener = {OnIdle, OnKdeResumed};

  wl_display* display_;
  wl_registry* registry_;
  Globals globals_;
  IdleListener& listener_;
  ext_idle_notification_v1* notification_ = nullptr;
  org_kde_kwin_idle_timeout* timeout_ = nullptr;
  std::string name_;
  bool reading_ = false;
  bool wantWrite_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> OpenWaylandIdleSource(std::chrono::milliseconds idleTime,
                                                  IdleListener& listener, std::string& whyNot) {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* socket = std::getenv("WAYLAND_SOCKET");
  // Without either, libwayland would try wayland-0, and complain of an unset
  // XDG_RUNTIME_DIR on standard error: no session names a compositor.
  if ((!display || !*display) && (!socket || !*socket)) {
    whyNot = "WAYLAND_DISPLAY is not set";
    return nullptr;
  }
  wl_display* connection = wl_display_connect(nullptr);
  if (!connection) {
    whyNot =
        "cannot connect to Wayland display " + DisplayName() + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  wl_registry* registry = wl_display_get_registry(connection);
  Globals globals;
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  // The compositor answers in order, so when the roundtrip returns, its globals have been
  // announced and OnGlobal has kept the ones it wants.
  if (wl_display_roundtrip(connection) < 0) {
    whyNot = "the Wayland display " + DisplayName() + " did not answer";
    wl_display_disconnect(connection);
    return nullptr;
  }
  if (globals.seat && (globals.notifier || globals.kdeIdle)) {
    // ext-idle-notify-v1 first; the older protocol only where it is missing.
    if (globals.notifier && globals.kdeIdle) {
      org_kde_kwin_idle_destroy(globals.kdeIdle);
      // Null, so that the source's destructor does not destroy it again.
      globals.kdeIdle = nullptr;
    }
    return std::make_unique<WaylandIdleSource>(connection, registry, globals, idleTime, listener);
  }
  whyNot =
      "the Wayland display " + DisplayName() +
      (globals.seat ? " offers neither ext-idle-notify-v1 nor org_kde_kwin_idle" : " has no seat");
  // No source took these over, so they are released here, the connection last.
  if (globals.notifier) ext_idle_notifier_v1_destroy(globals.notifier);
  if (globals.kdeIdle) org_kde_kwin_idle_destroy(globals.kdeIdle);
  if (globals.seat) wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(connection);
  return nullptr;
}

}  // namespace lumora
