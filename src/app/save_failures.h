#pragma once
// How a save of the settings that fails reaches the user. A box for every
// failed attempt would trap a screen saver whose store cannot be written:
// every close saves, so every close would bring the box back. So the box
// shows once per cause; while that cause lasts, later saves that fail end
// their handler without a box (the store reports each refusal on standard
// error). Once a save goes through, the next failure shows its box again,
// unless its cause is one that lasts the whole run (see Lasting).
#include <exception>
#include <functional>
#include <set>
#include <string>

namespace lumora {

class SaveFailures {
 public:
  // Runs the writes of one save. An error they throw goes on, as an
  // EShowAgain with the same message (and the error nested), for the
  // application to show when its cause is new; for a cause already shown it
  // becomes an EAbort with the same message, which ends the handler quietly.
  void Write(const std::function<void()>& writes);
  // Runs the flush that hands the writes on to where they last, with
  // failures treated as in Write; flush tells whether every write so far is
  // there now (a store may finish later, on a thread of its own, and report
  // a failure at a later flush). Writes that went through and reached the
  // store's disk end the failure: every cause may show again.
  void Flush(const std::function<bool()>& flush);
  // A cause that lasts the whole run, such as a problem of the store found
  // when it was opened. The notice that told of the problem says what is
  // wrong with the store, not that a save failed: the first save that fails
  // for it shows its box all the same. Its box shows once in the run: saves
  // that go through in between do not bring it back, since a store whose
  // lock cannot be used still takes every save that changes nothing.
  void Lasting(const std::string& cause);

  // What a failed save failed for: the store's reason nested innermost in
  // the error, else the error's own message.
  static std::string CauseOf(const std::exception& error);

 private:
  // Called inside a catch block with the current exception.
  [[noreturn]] void Failed(const std::exception& error);
  // Whether a failure for cause is the first since its box may show again,
  // and so shows it; from now on it counts as shown.
  bool FirstFor(const std::string& cause);

  std::set<std::string> lasting_;
  std::set<std::string> shownForTheRun_;  // lasting causes whose box showed
  std::set<std::string> shown_;           // other causes, until a save goes through
  bool written_ = false;
};

}  // namespace lumora
