#pragma once
// The user's settings as a run in a host's window takes them when it is
// asked to (--settings): read once, never written, and never a reason to
// stop. The host has no settings window of its own, so the settings the
// configuration window saved are the only ones the user can choose.
#include <string>
#include <vector>

#include "app/command_line.h"

namespace lumora {

class RegistryBackend;

struct StoredSettings {
  // Every setting: its stored value, or its default where the store holds
  // none or one of another type.
  SettingsOverrides Values;
  // The settings that took their defaults, each as "name (why)", in the
  // order of the settings table; empty when the store held them all.
  std::vector<std::string> FellBack;
  bool KeyMissing = false;  // the store holds no settings at all
};

// Reads the settings key of store, opened without creating it. A switch is
// on for any value but 0, as the main window's load reads it.
StoredSettings ReadStoredSettings(RegistryBackend& store);

// The one line that says what fell back to the defaults, for standard error
// (without "lumora: "); empty when nothing did. where names the store.
std::string StoredSettingsNote(const StoredSettings& stored, const std::string& where);

}  // namespace lumora
