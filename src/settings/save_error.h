#pragma once
// A save the store refused, as a value: what failed, where, and the system's
// error number. The sentences a person reads are made from it; nothing reads
// them back.
#include <string>

#include "base/error.h"

namespace lumora {

// Why a store refused a save. Two refusals for the same cause compare equal.
struct SaveRefusal {
  enum class What {
    NoKey,           // the key could not be opened, so no value can be set
    FileNotRegular,  // the settings file is not a regular file: detail says what it is
    FileTooLarge,    // the settings file is over the bound (detail: "1 MiB"), so not read
    FileUnreadable,  // the settings file cannot be read (error)
    WouldGrow,       // the save would take the file over the bound (detail)
    LockNotAFile,    // the lock beside the file is not a regular file: detail says what it is
    LockStaysHeld,   // another program kept the lock for the whole last wait
    OwnerNotKept,    // the file's owner and group cannot be kept (error)
    System,          // the system refused a step (error: errno or the registry's own code;
                     // detail: the system's text where it gives one)
  };
  What what = What::System;
  // The settings file (its lock is this path with ".lock"), or the key.
  std::string path;
  int error = 0;
  std::string detail;

  bool operator==(const SaveRefusal& other) const {
    return what == other.what && path == other.path && error == other.error &&
           detail == other.detail;
  }
  bool operator!=(const SaveRefusal& other) const { return !(*this == other); }

  // What follows "cannot save settings to PATH: ", as standard error says it.
  std::string Brief() const;
  // A sentence naming the file, for a person: "The settings cannot be saved
  // to PATH: No space left on device."
  std::string Sentence() const;
};

// The failed save as the user is told of it: "Failed to set data for 'NAME'",
// NAME being the value the save failed at.
class SaveError : public Error {
 public:
  SaveError(std::string value, SaveRefusal refusal, bool again = false);

  const std::string& Value() const { return value_; }
  const SaveRefusal& Refusal() const { return refusal_; }
  // The store refused the same saves again: no save was made since it last
  // reported them refused (a retry of its own).
  bool Again() const { return again_; }

 private:
  std::string value_;
  SaveRefusal refusal_;
  bool again_;
};

}  // namespace lumora
