/*
 * Joins the store's problems into one text, a line for each, and shows it in a single box, or none
 * without problems.
 */
#include "app/store_problems.h"

#include "components/backend.h"

namespace lumora {

void ShowStoreProblems(const std::vector<std::string>& problems, Backend& backend,
                       const std::string& caption) {
  if (problems.empty()) return;
  std::string text;
  for (const std::string& problem : problems) {
    if (!text.empty()) text += '\n';
    text += problem;
  }
  backend.ShowMessageBox(caption, text, TMessageIcon::Information);
}

}  // namespace lumora
