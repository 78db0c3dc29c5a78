/*
 * Tracks unsaved settings in two batches, writing_ for the write on its way and waiting_ for what
 * gathers behind it. Add fills waiting_, and Start moves that batch to writing_ and hands out a
 * copy. One of Written, FoundLocked or Refused then ends the write; outside Writing these three do
 * nothing. A failed write's saves go back ahead of the newer ones, so the next write carries both
 * in the order they were made.
 */
#include "settings/save_queue.h"

#include <utility>

namespace lumora {

const char* SaveStateName(SaveState state) {
  switch (state) {
    case SaveState::Idle:
      return "Idle";
    case SaveState::Gathering:
      return "Gathering";
    case SaveState::Writing:
      return "Writing";
    case SaveState::LockedOut:
      return "LockedOut";
    case SaveState::Refused:
      return "Refused";
    case SaveState::Closed:
      return "Closed";
  }
  return "?";
}

bool SaveQueue::Pending() const {
  return state_ == SaveState::Gathering || state_ == SaveState::Writing ||
         state_ == SaveState::LockedOut;
}

void SaveQueue::Add(const SettingSave& save) {
  switch (state_) {
    case SaveState::Closed:
      return;
    case SaveState::Idle:
    case SaveState::Refused:
      state_ = SaveState::Gathering;
      break;
    case SaveState::Gathering:
    case SaveState::Writing:
    case SaveState::LockedOut:
      break;
  }
  waiting_.Add(save);
  ++made_;
}

PendingSaves SaveQueue::Start(bool last) {
  const bool may = state_ == SaveState::Gathering || state_ == SaveState::LockedOut ||
                   (last && state_ == SaveState::Refused);
  if (!may) return {};
  writing_ = std::move(waiting_);
  // A moved-from object need not be empty; without this, saves already on their way could be
  // queued twice.
  waiting_.Clear();
  madeWhenStarted_ = made_;
  state_ = SaveState::Writing;
  return writing_;
}

void SaveQueue::Written() {
  if (state_ != SaveState::Writing) return;
  writing_.Clear();
  state_ = waiting_.empty() ? SaveState::Idle : SaveState::Gathering;
}

void SaveQueue::FoundLocked() {
  if (state_ != SaveState::Writing) return;
  // They go again before the saves made since, which were made against them.
  writing_.AddAll(waiting_);
  waiting_ = std::move(writing_);
  writing_.Clear();
  state_ = SaveState::LockedOut;
}

bool SaveQueue::Refused() {
  if (state_ != SaveState::Writing) return false;
  // Three saves refused set refusedUpTo_ to 3. A retry with nothing added starts at 3 again, and 3
  // <= 3 marks a repeat; a fourth save makes it 4 <= 3, a new refusal.
  const bool again = madeWhenStarted_ <= refusedUpTo_;
  refusedUpTo_ = madeWhenStarted_;
  const bool cameMeanwhile = !waiting_.empty();
  writing_.AddAll(waiting_);
  waiting_ = std::move(writing_);
  writing_.Clear();
  state_ = cameMeanwhile ? SaveState::Gathering : SaveState::Refused;
  return again;
}

PendingSaves SaveQueue::Close() {
  // Collected before the batches are cleared, and includes a write still on its way: once Closed,
  // its outcome is ignored.
  PendingSaves lost = NotOnDisk();
  writing_.Clear();
  waiting_.Clear();
  state_ = SaveState::Closed;
  return lost;
}

PendingSaves SaveQueue::NotOnDisk() const {
  PendingSaves all = writing_;
  all.AddAll(waiting_);
  return all;
}

}  // namespace lumora
