#include "app/store_problems.h"

#include <ostream>

#include "components/backend.h"

namespace lumora {

void ShowStoreProblems(const std::vector<std::string>& problems, Backend& backend,
                       const std::string& caption, std::ostream& errors) {
  if (problems.empty()) return;
  std::string text;
  for (const std::string& problem : problems) {
    errors << "lumora: " << problem << '\n';
    if (!text.empty()) text += '\n';
    text += problem;
  }
  errors << std::flush;
  backend.ShowMessageBox(caption, text, TMessageIcon::Information);
}

}  // namespace lumora
