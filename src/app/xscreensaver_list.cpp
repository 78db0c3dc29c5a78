#include "app/xscreensaver_list.h"

#include <cstring>
#include <vector>

#include "base/ascii_text.h"

namespace lumora {

const char kXScreenSaverCommand[] = "lumora --root";

namespace {

// The start of a file made from the defaults.
const char* const kNewFileHeader[] = {
    "# XScreenSaver Preferences File",
    "# Written by lumora --add-to-xscreensaver: XScreenSaver's own list of display",
    "# modes with Lumora at its end. Every other setting keeps XScreenSaver's",
    "# default until xscreensaver-settings saves this file.",
    "",
};

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

// A line ending in an unescaped backslash goes on in the next one.
bool Continues(const std::string& line) {
  std::size_t run = 0;
  while (run < line.size() && line[line.size() - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

// A file's lines, each without its line end, and the end each had: a file
// with CR LF line ends keeps them, and its new lines get them too.
struct Lines {
  std::vector<std::string> all;
  std::vector<bool> crlf;  // the line ended in CR LF (else in LF, or not at all)
  bool endsWithNewline = false;

  // The line end of the file's new lines: that of its first line.
  bool Crlf() const { return !crlf.empty() && crlf.front(); }
  void Insert(std::size_t at, std::string line, bool cr) {
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    crlf.insert(crlf.begin() + static_cast<std::ptrdiff_t>(at), cr);
  }
  void Append(std::string line, bool cr) { Insert(all.size(), std::move(line), cr); }
  // A last line without a newline gets one, in the file's own kind; the
  // line ends already there stay as they are.
  void EndLastLine() {
    if (all.empty() || endsWithNewline) return;
    crlf.back() = Crlf();
    endsWithNewline = true;
  }
};

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.Append(text.substr(at), false);
      return lines;
    }
    const bool cr = end > at && text[end - 1] == '\r';
    lines.Append(text.substr(at, end - at - (cr ? 1 : 0)), cr);
    at = end + 1;
  }
  lines.endsWithNewline = !text.empty();
  return lines;
}

std::string JoinLines(const Lines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.all.size(); ++i) {
    text += lines.all[i];
    if (i + 1 < lines.all.size() || lines.endsWithNewline) text += lines.crlf[i] ? "\r\n" : "\n";
  }
  return text;
}

// The lines one resource spans: its name's line and the continuations.
struct Resource {
  std::size_t first = 0;
  std::size_t last = 0;
};

// "programs", and the spellings of the app-defaults file ("*programs",
// "XScreenSaver.programs", ...).
bool IsProgramsName(const std::string& name) {
  static const std::string kName = "programs";
  if (name == kName) return true;
  if (name.size() <= kName.size()) return false;
  const char before = name[name.size() - kName.size() - 1];
  return (before == '*' || before == '.') &&
         name.compare(name.size() - kName.size(), kName.size(), kName) == 0;
}

// Every resource of a file whose name passes isName, in file order (the last
// one counts).
std::vector<Resource> ResourcesNamed(const std::vector<std::string>& lines,
                                     bool (*isName)(const std::string&)) {
  std::vector<Resource> found;
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '!' || line[start] == '#') {
      ++i;
      continue;
    }
    Resource resource;
    resource.first = i;
    while (Continues(lines[i]) && i + 1 < lines.size()) ++i;
    resource.last = i;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && isName(Trim(line.substr(0, colon)))) {
      found.push_back(resource);
    }
    ++i;
  }
  return found;
}

std::vector<Resource> ProgramsResources(const std::vector<std::string>& lines) {
  return ResourcesNamed(lines, IsProgramsName);
}

// The resource's value, its entries split at the "\n" escapes ("\\" is a
// backslash). The last piece is what follows the last "\n": blank in a list
// whose last entry ends with one.
std::vector<std::string> Pieces(const std::vector<std::string>& lines, const Resource& resource) {
  std::string value;
  for (std::size_t i = resource.first; i <= resource.last; ++i) {
    std::string part = lines[i];
    if (i == resource.first) part = part.substr(part.find(':') + 1);
    if (Continues(part)) part.pop_back();
    value += part;
  }
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      ++i;
      if (value[i] == 'n') {
        pieces.emplace_back();
        continue;
      }
    }
    pieces.back() += value[i];
  }
  return pieces;
}

struct Entry {
  bool disabled = false;
  std::string program;  // the command's program, without its folder
};

// [-] [VISUAL:] ["Name"] COMMAND
Entry ParseEntry(const std::string& piece) {
  Entry entry;
  std::string text = Trim(piece);
  if (!text.empty() && text[0] == '-') {
    entry.disabled = true;
    text = Trim(text.substr(1));
  }
  std::size_t word = 0;
  while (word < text.size() && text[word] != ' ' && text[word] != '\t' && text[word] != ':' &&
         text[word] != '"') {
    ++word;
  }
  if (word < text.size() && text[word] == ':') text = Trim(text.substr(word + 1));
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    text = close == std::string::npos ? std::string() : Trim(text.substr(close + 1));
  }
  const std::string command = text.substr(0, text.find_first_of(" \t"));
  entry.program = command.substr(command.find_last_of('/') + 1);
  return entry;
}

// Lumora's entry laid out as XScreenSaver lays out its own: the command at
// the fourth tab, the "\n" near the 80th column. separator: the entry before
// has no "\n" of its own yet.
std::string EntryLine(bool separator, bool continues) {
  std::string line = separator ? "\\n" : "";
  line += "\t\t\t\t";
  line += kXScreenSaverCommand;
  std::size_t column = 32 + std::strlen(kXScreenSaverCommand);
  do {
    column = (column / 8 + 1) * 8;
    line += '\t';
  } while (column < 72);
  line += "    \\n";
  if (continues) line += '\\';
  return line;
}

// Lumora's entry after the last one of the list.
void AppendEntry(Lines& file, const Resource& list, bool separator) {
  std::vector<std::string>& lines = file.all;
  if (list.last > list.first && Blank(lines[list.last])) {
    // XScreenSaver's own ending: the last continuation runs on into an empty
    // line, which stays the end. The new line ends as the one before it.
    file.Insert(list.last, EntryLine(separator, true), file.crlf[list.last - 1]);
    return;
  }
  // A new last line; a file that ended without a newline gets one there.
  if (list.last + 1 == lines.size()) file.EndLastLine();
  const bool cr = file.crlf[list.last];
  // Unless the value runs on already (to the end of the file), the old last
  // line leads on to the new one; the backslash goes before its line end.
  if (!Continues(lines[list.last])) lines[list.last] += '\\';
  file.Insert(list.last + 1, EntryLine(separator, false), cr);
}

// The app-defaults' list as the user's file writes it: named "programs", and
// ended by a continuation into an empty line.
std::vector<std::string> DefaultList(const std::string& appDefaults) {
  const Lines defaults = SplitLines(appDefaults);
  const std::vector<Resource> found = ProgramsResources(defaults.all);
  if (found.empty()) throw Error("XScreenSaver's app-defaults file holds no list of display modes");
  const Resource list = found.back();
  std::vector<std::string> block(defaults.all.begin() + static_cast<std::ptrdiff_t>(list.first),
                                 defaults.all.begin() + static_cast<std::ptrdiff_t>(list.last) + 1);
  block.front() = "programs" + block.front().substr(block.front().find(':'));
  if (block.size() == 1 || !Blank(block.back())) {
    if (!Continues(block.back())) block.back() += '\\';
    block.emplace_back();
  }
  return block;
}

// A resource's value with the place in the file of each of its characters:
// the text after the name's colon and of each continuation line, without the
// backslashes that continue them.
struct PlacedValue {
  std::string text;
  std::vector<std::size_t> line;    // of each character
  std::vector<std::size_t> column;  // in its line
};

PlacedValue Placed(const std::vector<std::string>& lines, const Resource& resource) {
  PlacedValue value;
  for (std::size_t i = resource.first; i <= resource.last; ++i) {
    const std::string& text = lines[i];
    const std::size_t begin = i == resource.first ? text.find(':') + 1 : 0;
    const std::size_t end = text.size() - (Continues(text) ? 1 : 0);
    for (std::size_t c = begin; c < end; ++c) {
      value.text += text[c];
      value.line.push_back(i);
      value.column.push_back(c);
    }
  }
  return value;
}

// One entry of a placed value: its text is [begin, end), and its "\n"
// escape, when it has one, [end, end + 2).
struct PlacedPiece {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool ended = false;
};

std::vector<PlacedPiece> PlacedPieces(const std::string& text) {
  std::vector<PlacedPiece> pieces(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) continue;
    if (text[i + 1] == 'n') {
      pieces.back().end = i;
      pieces.back().ended = true;
      pieces.push_back({i + 2, i + 2, false});
    }
    ++i;
  }
  pieces.back().end = text.size();
  return pieces;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Whether the characters [from, to) of the value are blank.
bool BlankRange(const std::string& text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (!IsSpace(text[i])) return false;
  }
  return true;
}

bool IsSelectedName(const std::string& name) { return name == "selected"; }
bool IsModeName(const std::string& name) { return name == "mode"; }

// The value of the file's last resource that isName passes, trimmed; empty
// when there is none.
std::string ValueNamed(const std::vector<std::string>& lines, bool (*isName)(const std::string&)) {
  const std::vector<Resource> found = ResourcesNamed(lines, isName);
  if (found.empty()) return {};
  std::string value;
  for (const std::string& piece : Pieces(lines, found.back())) value += piece;
  return Trim(value);
}

// Takes the first entry of the list that runs lumora out of the file;
// returns its place among the entries, from 0, or -1 when there is none.
std::int32_t RemoveOneLumoraEntry(Lines& file) {
  const std::vector<Resource> lists = ProgramsResources(file.all);
  if (lists.empty()) return -1;
  const Resource list = lists.back();
  const PlacedValue value = Placed(file.all, list);
  const std::vector<PlacedPiece> pieces = PlacedPieces(value.text);
  std::int32_t index = 0;
  std::size_t k = 0;
  for (; k < pieces.size(); ++k) {
    const std::string entry = value.text.substr(pieces[k].begin, pieces[k].end - pieces[k].begin);
    if (Blank(entry)) continue;
    if (ParseEntry(entry).program == "lumora") break;
    ++index;
  }
  if (k == pieces.size()) return -1;
  const PlacedPiece& piece = pieces[k];
  bool last = true;
  for (std::size_t later = k + 1; later < pieces.size(); ++later) {
    if (!BlankRange(value.text, pieces[later].begin, pieces[later].end)) last = false;
  }

  // What goes: the entry and its "\n". Its first and last visible
  // characters tell the lines it spans.
  std::size_t from = piece.begin;
  while (IsSpace(value.text[from])) ++from;
  const std::size_t to = piece.ended ? piece.end + 2 : piece.end;
  const std::size_t first = value.line[from];
  const std::size_t lastLine = value.line[to - 1];
  // What stays on those lines: before it on its first line (the list's
  // name, another entry, or the "\n" that ends the entry before), after it
  // on its last one.
  std::size_t before = from;
  while (before > 0 && value.line[before - 1] == first) --before;
  std::size_t after = to;
  while (after < value.text.size() && value.line[after] == lastLine) ++after;
  const bool nothingAfter = BlankRange(value.text, to, after);
  const bool nothingBefore = first != list.first && BlankRange(value.text, before, from);
  // Lumora's line as it was added after an entry without a "\n": that "\n"
  // led on to Lumora alone.
  const bool separatorBefore = first != list.first && last && k > 0 && piece.begin >= before + 2 &&
                               BlankRange(value.text, before, piece.begin - 2) &&
                               BlankRange(value.text, piece.begin, from);

  std::vector<std::string>& lines = file.all;
  if (nothingAfter && (nothingBefore || separatorBefore)) {
    // Alone on its lines: they go, and when they ended the list, the line
    // before no longer leads on to them.
    const auto begin = static_cast<std::ptrdiff_t>(first);
    const auto end = static_cast<std::ptrdiff_t>(lastLine) + 1;
    lines.erase(lines.begin() + begin, lines.begin() + end);
    file.crlf.erase(file.crlf.begin() + begin, file.crlf.begin() + end);
    if (lastLine == list.last && Continues(lines[first - 1])) lines[first - 1].pop_back();
    return index;
  }
  // Sharing a line with others: only its own characters go.
  const std::size_t fromColumn = value.column[from];
  const std::size_t toColumn = value.column[to - 1] + 1;
  lines[first] = lines[first].substr(0, fromColumn) + lines[lastLine].substr(toColumn);
  file.crlf[first] = file.crlf[lastLine];
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
              lines.begin() + static_cast<std::ptrdiff_t>(lastLine) + 1);
  file.crlf.erase(file.crlf.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  file.crlf.begin() + static_cast<std::ptrdiff_t>(lastLine) + 1);
  return index;
}

// The number of the file's last "selected" setting set to selected, every
// other character of its line kept.
void SetSelected(Lines& file, std::int32_t selected) {
  const std::vector<Resource> found = ResourcesNamed(file.all, IsSelectedName);
  std::string& line = file.all[found.back().first];
  const std::size_t digits = line.find_first_of("-0123456789", line.find(':') + 1);
  // A number continued onto another line is left as it is.
  if (digits == std::string::npos) return;
  const std::size_t end = line.find_first_not_of("-0123456789", digits);
  line = line.substr(0, digits) + std::to_string(selected) +
         (end == std::string::npos ? std::string() : line.substr(end));
}

}  // namespace

XScreenSaverList AddLumoraToXScreenSaverList(const std::optional<std::string>& userFile,
                                             const std::optional<std::string>& appDefaults) {
  Lines file;
  if (userFile) file = SplitLines(*userFile);
  std::vector<Resource> lists = ProgramsResources(file.all);
  if (lists.empty()) {
    if (!appDefaults) throw NoXScreenSaverDefaults();
    const std::vector<std::string> block = DefaultList(*appDefaults);
    const bool cr = file.Crlf();
    file.EndLastLine();
    if (!userFile) {
      for (const char* line : kNewFileHeader) file.Append(line, false);
    } else if (!file.all.empty() && !Blank(file.all.back())) {
      file.Append("", cr);
    }
    Resource list;
    list.first = file.all.size();
    for (const std::string& line : block) file.Append(line, cr);
    list.last = file.all.size() - 1;
    file.endsWithNewline = true;
    lists.push_back(list);
  }
  const Resource list = lists.back();
  const std::vector<std::string> pieces = Pieces(file.all, list);

  XScreenSaverList result;
  std::int32_t position = 0;
  for (const std::string& piece : pieces) {
    if (Blank(piece)) continue;
    ++position;
    const Entry entry = ParseEntry(piece);
    if (entry.program == "lumora" && result.Position == 0) {
      result.Position = position;
      result.Disabled = entry.disabled;
    }
  }
  if (result.Position != 0) {
    // Already listed (by the user's file, or by the defaults themselves).
    result.Text = userFile.value_or(std::string());
    return result;
  }
  AppendEntry(file, list, !Blank(pieces.back()));
  result.Text = JoinLines(file);
  result.Changed = true;
  result.Position = position + 1;
  return result;
}

XScreenSaverRemoval RemoveLumoraFromXScreenSaverList(const std::string& userFile) {
  Lines file = SplitLines(userFile);
  XScreenSaverRemoval removal;
  // XScreenSaver counts its entries from 0 here.
  const std::string selectedText = ValueNamed(file.all, IsSelectedName);
  const bool one = ValueNamed(file.all, IsModeName) == "one";
  std::optional<std::int32_t> selected;
  if (!selectedText.empty() && selectedText.size() < 10 &&
      selectedText.find_first_not_of("0123456789") == std::string::npos) {
    selected = std::stoi(selectedText);
  }
  // Where the selected entry is as Lumora's go, unless it was one of them.
  std::optional<std::int32_t> now = selected;
  bool selectedLumora = false;
  while (true) {
    const std::int32_t index = RemoveOneLumoraEntry(file);
    if (index < 0) break;
    removal.Changed = true;
    if (!now || selectedLumora) continue;
    if (*now == index) {
      selectedLumora = true;
      now = selected;
    } else if (*now > index) {
      now = *now - 1;
    }
  }
  removal.WasTheOneSelected = one && selectedLumora;
  if (now && now != selected) SetSelected(file, *now);
  removal.Text = removal.Changed ? JoinLines(file) : userFile;
  return removal;
}

}  // namespace lumora
