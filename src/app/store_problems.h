#pragma once
// What keeps the settings store from working as it should (a file too large
// to read, a lock that is no regular file, ...), told at start-up whatever
// the run mode, in one box. Standard error is the store's own: it prints each
// problem there once, when it finds it, so the box adds no second line.
// The box tells what is wrong with the store, not which save it cost: a save
// a problem refuses shows its own box.
#include <string>
#include <vector>

namespace lumora {

class Backend;

// Nothing when problems is empty. The box has caption as its title and an
// information icon; it waits for the user like every box.
void ShowStoreProblems(const std::vector<std::string>& problems, Backend& backend,
                       const std::string& caption);

}  // namespace lumora
