#pragma once
// Whether the main window's load of the settings would fail, found out
// without a window: the Linux screen saver asks before it opens its own, so
// that such a run can show the designed window with its working panel (which
// only the configuration window's toolkit draws).

namespace lumora {

class RegistryBackend;

// True when a value the load reads exists with a type other than a DWORD,
// which stops the load with "Invalid data type". Writes nothing, and does not
// create the key.
bool SettingsLoadFails(RegistryBackend& registry);

}  // namespace lumora
