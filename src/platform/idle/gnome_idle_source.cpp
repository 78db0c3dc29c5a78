/*
 * Turns Mutter's idle watches and gnome-session's inhibitors into calls on an IdleListener, over
 * one sd-bus connection. The constructor subscribes to the signals, adds the idle watch with a
 * blocking call and queues the first question about inhibitors; later calls are asynchronous, and
 * their answers reach handlers run by Dispatch. When the idle watch fires, the source reports
 * idleness and asks for a user-active watch; activity is reported when that one fires, or when the
 * idle time read after adding it is short. An Error in a handler is kept in failure_, and a
 * vanished monitor in lost_, for Dispatch to throw.
 */
#include "platform/idle/gnome_idle_source.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/error.h"

namespace lumora {

namespace {

const char kMonitorName[] = "org.gnome.Mutter.IdleMonitor";
const char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
const char kMonitorInterface[] = "org.gnome.Mutter.IdleMonitor";
const char kSessionName[] = "org.gnome.SessionManager";
const char kSessionPath[] = "/org/gnome/SessionManager";
const char kSessionInterface[] = "org.gnome.SessionManager";
const char kBusName[] = "org.freedesktop.DBus";
const char kBusPath[] = "/org/freedesktop/DBus";
// GsmInhibitorFlag: the session is not to be marked idle.
constexpr std::uint32_t kInhibitIdle = 8;
// Calls to the session's services; a stuck one must not hold the watch.
constexpr std::uint64_t kCallTimeoutUs = 10'000'000;

// sd-bus returns errors as negated errno values, so the sign is turned before strerror can name
// them.
std::string ErrnoText(int negativeErrno) { return std::strerror(-negativeErrno); }

struct BusUnref {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

// Whether name has an owner on the bus now, without starting it.
bool HasOwner(sd_bus* bus, const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(bus, kBusName, kBusPath, kBusName, "NameHasOwner", &error,
                                   &reply, "s", name);
  sd_bus_error_free(&error);
  if (r < 0) return false;
  Message owned(reply);
  int has = 0;
  return sd_bus_message_read(reply, "b", &has) >= 0 && has;
}

class GnomeIdleSource : public IdleSource {
 public:
  GnomeIdleSource(Bus bus, std::chrono::milliseconds idleTime, IdleListener& listener)
      : bus_(std::move(bus)), idleTime_(idleTime), listener_(listener) {
    // The matches are in place before the idle watch is added, so its first firing cannot slip by.
    // A signal that arrives during the blocking AddIdleWatch call is queued by sd-bus and handled
    // in a later Dispatch, when idleWatch_ is already set.
    Watch(kMonitorName, kMonitorPath, kMonitorInterface, "WatchFired",
          &Call<&GnomeIdleSource::OnFired>);
    // A service that goes (the session ends) or comes (gnome-session late).
    WatchOwner(kMonitorName);
    WatchOwner(kSessionName);
    Watch(kSessionName, kSessionPath, kSessionInterface, "InhibitorAdded",
          &Call<&GnomeIdleSource::OnInhibitorsChanged>);
    Watch(kSessionName, kSessionPath, kSessionInterface, "InhibitorRemoved",
          &Call<&GnomeIdleSource::OnInhibitorsChanged>);
    Watch(kSessionName, kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
          &Call<&GnomeIdleSource::OnInhibitorsChanged>);
    idleWatch_ = AddIdleWatch();
    AskInhibited();
  }

  std::string Name() const override {
    return std::string(kMonitorName) + " on the session bus, with " + kSessionName +
           "'s inhibitors";
  }
  int Fd() const override { return sd_bus_get_fd(bus_.get()); }
  short PollEvents() const override {
    const int events = sd_bus_get_events(bus_.get());
    return events < 0 ? POLLIN : static_cast<short>(events);
  }
  std::optional<TimePoint> Deadline() const override {
    std::uint64_t us = 0;
    // The time is absolute, not a span. UINT64_MAX means no time-out; 0 means that messages
    // already read wait in sd-bus's queue, which the descriptor would not show, and gives a time
    // point long past, so that the caller does not wait.
    if (sd_bus_get_timeout(bus_.get(), &us) < 0 || us == UINT64_MAX) return std::nullopt;
    // sd-bus counts on CLOCK_MONOTONIC, as the steady clock does here.
    return TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(us)));
  }
  void Prepare() override { Check(sd_bus_flush(bus_.get()), "cannot write to the session bus"); }
  void Dispatch(short, TimePoint) override {
    int r;
    // Each call handles at most one message, so the loop runs until 0 says nothing is left. Kept
    // failures are looked at only afterwards, lost_ before failure_, so that a monitor that left
    // is named rather than a call that failed because of it.
    while ((r = sd_bus_process(bus_.get(), nullptr)) > 0) {
    }
    Check(r, "lost the session bus");
    if (lost_) throw Error(std::string(kMonitorName) + " left the session bus");
    if (!failure_.empty()) throw Error(failure_);
  }

 private:
  using Handler = int (GnomeIdleSource::*)(sd_bus_message*);

  // A handler that calls a member, for sd-bus's C callbacks. No exception
  // crosses sd-bus: a failure is kept for Dispatch to throw.
  template <Handler handler>
  static int Call(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<GnomeIdleSource*>(data);
    try {
      return (self->*handler)(m);
    } catch (const Error& e) {
      if (self->failure_.empty()) self->failure_ = e.what();
      return 0;
    }
  }

  static void Check(int r, const char* what) {
    if (r < 0) throw Error(std::string(what) + ": " + ErrnoText(r));
  }

  void Watch(const char* sender, const char* path, const char* interface, const char* member,
             sd_bus_message_handler_t handler) {
    sd_bus_slot* slot = nullptr;
    Check(sd_bus_match_signal(bus_.get(), &slot, sender, path, interface, member, handler, this),
          "cannot watch the session bus");
    slots_.emplace_back(slot);
  }

  void WatchOwner(const char* name) {
    // arg0 narrows the rule to one name; without it each connection that joins or leaves the bus
    // would wake the watcher.
    const std::string rule = std::string("type='signal',sender='") + kBusName +
                             "',member='NameOwnerChanged',arg0='" + name + "'";
    sd_bus_slot* slot = nullptr;
    Check(sd_bus_add_match(bus_.get(), &slot, rule.c_str(), &Call<&GnomeIdleSource::OnOwner>, this),
          "cannot watch the session bus");
    slots_.emplace_back(slot);
  }

  // A method call that starts no service, answered to handler.
  void CallAsync(Message m, sd_bus_message_handler_t handler) {
    // With no owner for the name, the call is answered by an error instead of starting the
    // service. A time-out reaches the handler as an error message too, so OnInhibitedAnswer still
    // runs and clears asking_.
    sd_bus_message_set_auto_start(m.get(), 0);
    sd_bus_slot* slot = nullptr;
    Check(sd_bus_call_async(bus_.get(), &slot, m.get(), handler, this, kCallTimeoutUs),
          "cannot call the session bus");
    // The slot lives as long as the call; sd-bus frees it with its reply.
    sd_bus_slot_set_floating(slot, 1);
  }

  Message NewCall(const char* destination, const char* path, const char* interface,
                  const char* member) {
    sd_bus_message* m = nullptr;
    Check(sd_bus_message_new_method_call(bus_.get(), &m, destination, path, interface, member),
          "cannot call the session bus");
    return Message(m);
  }

  std::uint32_t AddIdleWatch() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus_.get(), kMonitorName, kMonitorPath, kMonitorInterface,
                                     "AddIdleWatch", &error, &reply, "t",
                                     static_cast<std::uint64_t>(idleTime_.count()));
    if (r < 0) {
      const std::string why = error.message ? error.message : ErrnoText(r);
      sd_bus_error_free(&error);
      throw Error(std::string(kMonitorName) + " refused an idle watch: " + why);
    }
    Message owned(reply);
    std::uint32_t id = 0;
    Check(sd_bus_message_read(reply, "u", &id), "a bad answer of AddIdleWatch");
    return id;
  }

  void AddUserActiveWatch() {
    Message m = NewCall(kMonitorName, kMonitorPath, kMonitorInterface, "AddUserActiveWatch");
    CallAsync(std::move(m), &Call<&GnomeIdleSource::OnActiveWatchAdded>);
  }

  // Keeps at most one question in flight. A change that comes meanwhile sets askAgain_, since the
  // answer under way may be older than the change: of three signals in a row the first sends a
  // call, and its answer sends one more for the other two.
  void AskInhibited() {
    if (asking_) {
      askAgain_ = true;
      return;
    }
    Message m = NewCall(kSessionName, kSessionPath, kSessionInterface, "IsInhibited");
    Check(sd_bus_message_append(m.get(), "u", kInhibitIdle), "cannot call the session bus");
    asking_ = true;
    CallAsync(std::move(m), &Call<&GnomeIdleSource::OnInhibitedAnswer>);
  }

  int OnFired(sd_bus_message* m) {
    std::uint32_t id = 0;
    if (sd_bus_message_read(m, "u", &id) < 0) return 0;
    // The idle watch is added once and serves each idle period; idle_ drops a repeated firing
    // until activity was reported. The user-active watch is asked for anew each time, and 0 in
    // activeWatch_ means there is none yet.
    if (id == idleWatch_ && !idle_) {
      idle_ = true;
      activeWatch_ = 0;
      listener_.SessionIdle();
      AddUserActiveWatch();
    } else if (idle_ && activeWatch_ != 0 && id == activeWatch_) {
      // Mutter removes a user-active watch once it fired.
      activeWatch_ = 0;
      BecomeActive();
    }
    return 0;
  }

  void BecomeActive() {
    idle_ = false;
    listener_.SessionActive();
  }

  int OnActiveWatchAdded(sd_bus_message* m) {
    std::uint32_t id = 0;
    if (sd_bus_message_is_method_error(m, nullptr) || sd_bus_message_read(m, "u", &id) < 0) {
      const sd_bus_error* error = sd_bus_message_get_error(m);
      // Without this watch the end of idleness could go unnoticed, so a refusal is fatal: Dispatch
      // throws it.
      failure_ = std::string(kMonitorName) + " refused a user-active watch" +
                 (error && error->message ? std::string(": ") + error->message : "");
      return 0;
    }
    if (!idle_) {
      RemoveWatch(id);
      return 0;
    }
    activeWatch_ = id;
    // Input that came between the idle watch and this one would go unseen:
    // the idle time tells.
    Message call = NewCall(kMonitorName, kMonitorPath, kMonitorInterface, "GetIdletime");
    CallAsync(std::move(call), &Call<&GnomeIdleSource::OnIdleTime>);
    return 0;
  }

  int OnIdleTime(sd_bus_message* m) {
    std::uint64_t idleMs = 0;
    if (sd_bus_message_is_method_error(m, nullptr) || sd_bus_message_read(m, "t", &idleMs) < 0)
      return 0;
    // With an idle time of 300000 ms, an answer of 1200 means input came 1.2 s ago, after the idle
    // watch fired, so activity is reported here. An answer of 300450 means no input yet, and the
    // user-active watch stays to report it. If that watch fired first, idle_ is false and nothing
    // is reported twice.
    if (idle_ && activeWatch_ != 0 && idleMs < static_cast<std::uint64_t>(idleTime_.count())) {
      RemoveWatch(activeWatch_);
      activeWatch_ = 0;
      BecomeActive();
    }
    return 0;
  }

  void RemoveWatch(std::uint32_t id) {
    Message m = NewCall(kMonitorName, kMonitorPath, kMonitorInterface, "RemoveWatch");
    Check(sd_bus_message_append(m.get(), "u", id), "cannot call the session bus");
    CallAsync(std::move(m), &Call<&GnomeIdleSource::OnIgnoredAnswer>);
  }

  int OnIgnoredAnswer(sd_bus_message*) { return 0; }

  int OnInhibitorsChanged(sd_bus_message*) {
    AskInhibited();
    return 0;
  }

  int OnInhibitedAnswer(sd_bus_message* m) {
    asking_ = false;
    // No session manager, or one that cannot tell: nothing holds the saver.
    int inhibited = 0;
    if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read(m, "b", &inhibited) < 0)
      inhibited = 0;
    const bool on = inhibited != 0;
    // Only changes are reported, and inhibited_ starts as false, so a first answer of no stays
    // silent. If the session manager goes while it holds the saver off, the error answer counts as
    // false and lifts the hold.
    if (on != inhibited_) {
      inhibited_ = on;
      listener_.InhibitedChanged(on);
    }
    if (askAgain_) {
      askAgain_ = false;
      AskInhibited();
    }
    return 0;
  }

  int OnOwner(sd_bus_message* m) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0) return 0;
    if (std::strcmp(name, kMonitorName) == 0) {
      // An empty new owner means the name was given up. Losing the monitor ends the source, as its
      // watches went with it; when the session manager comes or goes, the question is just asked
      // again.
      if (!after || !*after) lost_ = true;
    } else {
      AskInhibited();
    }
    return 0;
  }

  // Declared before slots_, so destroyed after it: the matches, which carry a pointer to this
  // object, are released while the connection is still open.
  Bus bus_;
  std::chrono::milliseconds idleTime_;
  IdleListener& listener_;
  std::vector<Slot> slots_;
  std::uint32_t idleWatch_ = 0;
  std::uint32_t activeWatch_ = 0;
  bool idle_ = false;
  bool inhibited_ = false;
  bool asking_ = false;
  bool askAgain_ = false;
  bool lost_ = false;
  std::string failure_;
};

}  // namespace

std::unique_ptr<IdleSource> OpenGnomeIdleSource(std::chrono::milliseconds idleTime,
                                                IdleListener& listener, std::string& whyNot) {
  sd_bus* raw = nullptr;
  const int r = sd_bus_open_user(&raw);
  if (r < 0) {
    whyNot = "no session bus (" + ErrnoText(r) + ")";
    return nullptr;
  }
  Bus bus(raw);
  // Asked first because the constructor throws when AddIdleWatch fails, and an Error would end the
  // caller's search, where nullptr lets it go on to the next kind of source.
  if (!HasOwner(bus.get(), kMonitorName)) {
    whyNot = std::string("no ") + kMonitorName + " on the session bus";
    return nullptr;
  }
  return std::make_unique<GnomeIdleSource>(std::move(bus), idleTime, listener);
}

}  // namespace lumora
