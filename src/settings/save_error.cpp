/*
 * Turns a refused save into the words a person reads. Brief gives a clause for the cause and
 * Sentence a full sentence naming the key or file; causes without a sentence of their own leave
 * its switch for a general one built around Brief. The SaveError constructor puts only the value's
 * name in its message and carries the refusal along as data.
 */
#include "settings/save_error.h"

#include <cstring>
#include <utility>

namespace lumora {

namespace {

// Returning a std::string copies the text out of a buffer that a later strerror call may
// overwrite.
std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

std::string SaveRefusal::Brief() const {
  switch (what) {
    case What::NoKey:
      return "the key cannot be opened";
    case What::FileNotRegular:
      return "not a regular file but " + detail;
    case What::FileTooLarge:
      return "it is too large (over " + detail + ")";
    case What::FileUnreadable:
      return "it cannot be read (" + ErrnoText(error) + ")";
    case What::WouldGrow:
      return "it would grow over " + detail;
    case What::LockNotAFile:
      return "the lock file is not a regular file but " + detail;
    case What::LockStaysHeld:
      return path + ".lock stayed locked by another program";
    case What::OwnerNotKept:
      return "its owner and group cannot be kept (" + ErrnoText(error) + ")";
    case What::System:
      break;
  }
  // Only System gets here. Its detail wins over the number, since a registry status is not an
  // errno and strerror would word it wrongly.
  return detail.empty() ? ErrnoText(error) : detail;
}

std::string SaveRefusal::Sentence() const {
  switch (what) {
    case What::NoKey:
      return "The settings key " + path + " cannot be opened: the settings are not saved.";
    case What::FileNotRegular:
      return "The settings file " + path + " is not a regular file but " + detail +
             ": it is not read and not changed.";
    case What::FileTooLarge:
      return "The settings file " + path + " is too large (over " + detail +
             "): it is not read and not changed.";
    case What::FileUnreadable:
      return "The settings file " + path + " cannot be read (" + ErrnoText(error) +
             "): it is not changed.";
    case What::LockNotAFile:
      return "The lock file " + path + ".lock is not a regular file but " + detail +
             ": the settings are not saved.";
    // With WouldGrow, path "a.reg" and detail "1 MiB", the general sentence reads: The settings
    // cannot be saved to a.reg: it would grow over 1 MiB.
    case What::WouldGrow:
    case What::LockStaysHeld:
    case What::OwnerNotKept:
    case What::System:
      break;
  }
  return "The settings cannot be saved to " + path + ": " + Brief() + ".";
}

// The base is initialised before the members, so the message is built before value is moved away.
SaveError::SaveError(std::string value, SaveRefusal refusal, bool again)
    : Error("Failed to set data for '" + value + "'"),
      value_(std::move(value)),
      refusal_(std::move(refusal)),
      again_(again) {}

}  // namespace lumora
