#pragma once
// The saves of one store that are not on disk yet, and where they stand, in
// one state. It decides nothing on disk and waits for nothing: the store
// hands its writes out and tells it how each ended.
#include <cstdint>

#include "settings/pending_saves.h"

namespace lumora {

enum class SaveState {
  Idle,       // every save is on disk (or none was made)
  Gathering,  // saves made since the last write, none on its way: the next flush writes them
  Writing,    // a write is on its way; saves made meanwhile gather behind it
  LockedOut,  // the last write found another program's lock: its saves go again at the next
              // flush, before those made since
  Refused,    // the last write was refused: its saves wait for the next save (or the close)
  Closed,     // the store has closed: what was not written is lost
};

const char* SaveStateName(SaveState state);

class SaveQueue {
 public:
  SaveState State() const { return state_; }
  // Whether saves are on their way or will be without a further save
  // (Gathering, Writing, LockedOut).
  bool Pending() const;

  // A save made by this process. In Refused it takes the refused saves along
  // again; in Writing it waits behind the write. Ignored once Closed.
  void Add(const SettingSave& save);

  // The saves to write now, when a write may start (Gathering, LockedOut;
  // with last, Refused too, as the close's last chance): the queue is then
  // Writing. Empty, and the state unchanged, otherwise.
  PendingSaves Start(bool last = false);

  // How the write on its way ended (only in Writing):
  // on disk, or not needed (the file held them already): Idle, or Gathering
  // when saves came meanwhile;
  void Written();
  // another program held the lock: LockedOut;
  void FoundLocked();
  // refused: Refused, or Gathering when saves came meanwhile (theirs is a
  // write of its own). Returns whether the same saves were refused before
  // with no save made since: the refusal repeats one already reported.
  bool Refused();

  // The store closes: Closed. Returns the saves that never reached the disk.
  PendingSaves Close();

  // What is not on disk, oldest first: the write on its way, then the saves
  // made since. What reads see on top of the file.
  PendingSaves NotOnDisk() const;

 private:
  SaveState state_ = SaveState::Idle;
  PendingSaves writing_;  // Writing: the saves on their way
  PendingSaves waiting_;  // every other state: the saves not on disk; Writing: those behind
  // Saves made so far, and how many of them a refusal has covered: a
  // refusal repeats when no save came since the last one.
  std::uint64_t made_ = 0;
  std::uint64_t madeWhenStarted_ = 0;
  std::uint64_t refusedUpTo_ = 0;
};

}  // namespace lumora
