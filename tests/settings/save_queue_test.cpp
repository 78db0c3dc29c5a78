#include "settings/save_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora {
namespace {

// Events, one letter each: 'a', 'b' a save of that value; 's' a flush's
// start of a write; 'l' the close's last start; 'w' the write ended on disk;
// 'k' it found the lock held; 'r' it was refused; 'c' the close.
struct Events {
  SaveQueue queue;
  std::string started;  // the names the last start handed out
  bool again = false;   // what the last refusal said

  void Apply(const std::string& events) {
    for (const char e : events) {
      switch (e) {
        case 'a':
        case 'b':
          queue.Add({"Software\\Velmoth", std::string(1, e), 1, std::nullopt});
          break;
        case 's':
        case 'l':
          started = Names(queue.Start(e == 'l'));
          break;
        case 'w':
          queue.Written();
          break;
        case 'k':
          queue.FoundLocked();
          break;
        case 'r':
          again = queue.Refused();
          break;
        case 'c':
          queue.Close();
          break;
        default:
          ADD_FAILURE() << "no event " << e;
      }
    }
  }

  // The names of the saves, in order, by the first letter of each.
  static std::string Names(const PendingSaves& saves) {
    RegDocument doc;
    std::string names;
    for (const std::string& change : saves.Changes(doc)) names += change.substr(0, 1);
    return names;
  }
};

// Every state, reached from the start by the events of `before`, and what
// one more event makes of it: the state, whether saves are pending, and
// what is not on disk (the saves on their way first).
TEST(SaveQueueTest, EachStateAndItsTransitions) {
  const struct {
    const char* before;
    char event;
    SaveState after;
    bool pending;
    const char* notOnDisk;
  } cases[] = {
      {"", 'a', SaveState::Gathering, true, "a"},   {"", 's', SaveState::Idle, false, ""},
      {"", 'w', SaveState::Idle, false, ""},        {"", 'c', SaveState::Closed, false, ""},
      {"a", 'b', SaveState::Gathering, true, "ab"}, {"a", 's', SaveState::Writing, true, "a"},
      {"a", 'l', SaveState::Writing, true, "a"},    {"a", 'c', SaveState::Closed, false, ""},
      {"as", 'b', SaveState::Writing, true, "ab"},  {"as", 's', SaveState::Writing, true, "a"},
      {"as", 'w', SaveState::Idle, false, ""},      {"asb", 'w', SaveState::Gathering, true, "b"},
      {"as", 'k', SaveState::LockedOut, true, "a"}, {"asb", 'k', SaveState::LockedOut, true, "ab"},
      {"as", 'r', SaveState::Refused, false, "a"},  {"asb", 'r', SaveState::Gathering, true, "ab"},
      {"as", 'c', SaveState::Closed, false, ""},    {"ask", 'b', SaveState::LockedOut, true, "ab"},
      {"ask", 's', SaveState::Writing, true, "a"},  {"ask", 'w', SaveState::LockedOut, true, "a"},
      {"ask", 'c', SaveState::Closed, false, ""},   {"asr", 'b', SaveState::Gathering, true, "ab"},
      {"asr", 's', SaveState::Refused, false, "a"}, {"asr", 'l', SaveState::Writing, true, "a"},
      {"asr", 'w', SaveState::Refused, false, "a"}, {"asr", 'c', SaveState::Closed, false, ""},
      {"ac", 'b', SaveState::Closed, false, ""},    {"ac", 's', SaveState::Closed, false, ""},
      {"ac", 'l', SaveState::Closed, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.event);
    Events events;
    events.Apply(c.before);
    events.Apply(std::string(1, c.event));
    EXPECT_EQ(SaveStateName(events.queue.State()), std::string(SaveStateName(c.after)));
    EXPECT_EQ(events.queue.Pending(), c.pending);
    EXPECT_EQ(Events::Names(events.queue.NotOnDisk()), c.notOnDisk);
  }
}

// What a write is handed: the saves of a write that did not get through go
// again before those made since; a save of a value saved before takes its
// place.
TEST(SaveQueueTest, AWriteTakesTheSavesNotOnDiskOldestFirst) {
  const struct {
    const char* events;
    const char* started;
  } cases[] = {
      {"abs", "ab"},   {"asbws", "b"},   {"askbs", "ab"},
      {"asbks", "ab"}, {"asbaws", "ba"},  // a saved again behind its own write goes after b
      {"asrbs", "ab"},                    // a new save takes the refused one along
      {"asbrs", "ab"},                    // saves made meanwhile go with it at once
      {"asrl", "a"},                      // the close takes the refused ones too
      {"asws", ""},                       // nothing left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    Events events;
    events.Apply(c.events);
    EXPECT_EQ(events.started, c.started);
  }
}

// A refusal repeats one already reported when no save was made since: the
// store's own retry (the close) of the same saves.
TEST(SaveQueueTest, ARefusalRepeatsOnlyWithoutASaveSince) {
  const struct {
    const char* events;
    bool again;
  } cases[] = {
      {"asr", false},     {"asrlr", true},   {"asrbsr", false},
      {"asbr", false},    {"asbrsr", false},  // b's own first refusal
      {"asbrsrlr", true}, {"askslr", false},  // locked out, then refused: never refused before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    Events events;
    events.Apply(c.events);
    EXPECT_EQ(events.again, c.again);
  }
}

}  // namespace
}  // namespace lumora
