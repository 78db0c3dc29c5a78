#pragma once
// What keeps the settings store from working as it should (a file too large
// to read, a lock that is no regular file, ...), told at start-up whatever
// the run mode: on standard error, a line each, and in one box.
#include <iosfwd>
#include <string>
#include <vector>

namespace lumora {

class Backend;

// Nothing when problems is empty. The box has caption as its title and an
// information icon; it waits for the user like every box.
void ShowStoreProblems(const std::vector<std::string>& problems, Backend& backend,
                       const std::string& caption, std::ostream& errors);

}  // namespace lumora
