#include "app/readme_lines.h"

#include "base/utf16.h"
#include "components/controls.h"

namespace lumora {

const char* const kReadmeNotLoaded =
    "[The rest of the readme was not loaded: only its first 1 MiB is shown.]";

namespace {

// The bytes of the UTF-8 character a lead byte begins (1 for anything else).
std::size_t SequenceLength(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// Drops a last character that the cut left unfinished.
void DropCutCharacter(std::string& text) {
  std::size_t lead = text.size();
  for (std::size_t back = 0; back < 4 && lead > 0; ++back) {
    --lead;
    if (!IsUtf8Continuation(text[lead])) break;
  }
  if (lead < text.size() && !IsUtf8Continuation(text[lead]) &&
      lead + SequenceLength(text[lead]) > text.size()) {
    text.resize(lead);
  }
}

// Where the piece of line that begins at `at` ends.
std::size_t PieceEnd(const std::string& line, std::size_t at) {
  const std::size_t limit = at + kReadmeLineBytes;
  // Only the piece's second half is looked at: a line of a megabyte is
  // looked at once, not once per piece.
  for (std::size_t i = limit; i > at + kReadmeLineBytes / 2; --i) {
    if (line[i - 1] == ' ') return i;
  }
  std::size_t end = limit;
  while (end > at + 1 && IsUtf8Continuation(line[end])) --end;
  return end;
}

}  // namespace

std::vector<std::string> ReadmeLines(std::string text, bool cut) {
  if (cut) DropCutCharacter(text);
  std::vector<std::string> lines;
  for (std::string& line : SplitLines(text)) {
    if (line.size() <= kReadmeLineBytes) {
      lines.push_back(std::move(line));
      continue;
    }
    std::size_t at = 0;
    while (line.size() - at > kReadmeLineBytes) {
      const std::size_t end = PieceEnd(line, at);
      lines.push_back(line.substr(at, end - at));
      at = end;
    }
    lines.push_back(line.substr(at));
  }
  if (cut) lines.push_back(kReadmeNotLoaded);
  return lines;
}

}  // namespace lumora
