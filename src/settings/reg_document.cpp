#include "settings/reg_document.h"

#include <cstdio>
#include <map>
#include <string_view>

#include "base/ascii_text.h"
#include "base/utf16.h"

namespace lumora {
namespace {

bool StartsWithNoCase(const std::string& s, std::size_t pos, const std::string& prefix) {
  return s.size() - pos >= prefix.size() && RegNamesEqual(s.substr(pos, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted name starting at s[pos] == '"', with \\ and \" escapes. Returns
// the position after the closing quote, or npos when it is not closed.
std::size_t ParseQuoted(const std::string& s, std::size_t pos, std::string& out) {
  out.clear();
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else if (s[i] == '"') {
      return i + 1;
    } else {
      out += s[i];
    }
  }
  return std::string::npos;
}

// Name and the start of the data of a value line ("name"=data or @=data).
bool SplitValueLine(const std::string& line, std::string& name, std::size_t& dataPos) {
  std::size_t pos;
  if (line.empty()) return false;
  if (line[0] == '@') {
    name.clear();
    pos = 1;
  } else if (line[0] == '"') {
    pos = ParseQuoted(line, 0, name);
    if (pos == std::string::npos) return false;
  } else {
    return false;
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  dataPos = pos;
  return true;
}

bool ParseHexBytes(const std::string& data, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const std::string all = Trim(data);
  if (all.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = all.find(',', start);
    const std::string token =
        Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (token.empty() || token.size() > 2) return false;
    int value = 0;
    for (char c : token) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      value = value * 16 + d;
    }
    bytes.push_back(static_cast<unsigned char>(value));
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The data after '=': dword:, a quoted string, hex: or hex(N):, or - for a
// removal. False when it is none of these.
bool ParseData(const std::string& raw, RegDocument::Value& value) {
  const std::string data = TrimRight(raw);
  if (data == "-") {
    value = {};
    return true;
  }
  if (!data.empty() && data[0] == '"') {
    std::string text;
    const std::size_t end = ParseQuoted(data, 0, text);
    if (end != data.size()) return false;
    value = {RegValueType::String, 0};
    return true;
  }
  if (StartsWithNoCase(data, 0, "dword:")) {
    const std::string digits = data.substr(6);
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value = {RegValueType::DWord, v};
    return true;
  }
  if (!StartsWithNoCase(data, 0, "hex")) return false;
  std::size_t pos = 3;
  unsigned type = 3;  // REG_BINARY
  if (pos < data.size() && data[pos] == '(') {
    const std::size_t close = data.find(')', pos);
    if (close == std::string::npos || close == pos + 1 || close - pos > 9) return false;
    type = 0;
    for (std::size_t i = pos + 1; i < close; ++i) {
      const int d = HexDigit(data[i]);
      if (d < 0) return false;
      type = type * 16 + static_cast<unsigned>(d);
    }
    pos = close + 1;
  }
  if (pos >= data.size() || data[pos] != ':') return false;
  std::vector<unsigned char> bytes;
  if (!ParseHexBytes(data.substr(pos + 1), bytes)) return false;
  switch (type) {
    case 1:  // REG_SZ
    case 2:  // REG_EXPAND_SZ
      value = {RegValueType::String, 0};
      break;
    case 3:  // REG_BINARY
      value = {RegValueType::Binary, 0};
      break;
    case 4:  // REG_DWORD, little-endian
      if (bytes.size() == 4) {
        value = {RegValueType::DWord, static_cast<std::uint32_t>(bytes[0]) |
                                          static_cast<std::uint32_t>(bytes[1]) << 8 |
                                          static_cast<std::uint32_t>(bytes[2]) << 16 |
                                          static_cast<std::uint32_t>(bytes[3]) << 24};
      } else {
        value = {RegValueType::Other, 0};
      }
      break;
    default:
      value = {RegValueType::Other, 0};
  }
  return true;
}

// Splits a section name (without the brackets and the deletion dash) into
// whether it lies under HKEY_CURRENT_USER and the path below it.
bool SplitHive(const std::string& name, std::string& path) {
  const std::size_t slash = name.find('\\');
  const std::string root = name.substr(0, slash);
  if (!RegNamesEqual(root, "HKEY_CURRENT_USER") && !RegNamesEqual(root, "HKCU")) return false;
  path = slash == std::string::npos ? std::string() : NormalizeKeyPath(name.substr(slash + 1));
  return true;
}

// True when key equals ancestor or lies below it.
bool IsAtOrBelow(const std::string& key, const std::string& ancestor) {
  if (ancestor.empty()) return true;
  if (key.size() < ancestor.size()) return false;
  if (!RegNamesEqual(key.substr(0, ancestor.size()), ancestor)) return false;
  return key.size() == ancestor.size() || key[ancestor.size()] == '\\';
}

// A line as a warning quotes it: printable text only, at most 60 characters.
std::string Excerpt(const std::string& line) { return PrintableText(Trim(line), 60); }

std::string EscapeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

RegDocument RegDocument::Parse(const std::string& bytes, const std::string& fileName) {
  RegDocument doc;
  std::string text;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    doc.encoding_ = Encoding::Utf16Le;
    bool oddByte = false;
    // A lone surrogate is kept as its own three-byte sequence, so that the
    // text written back gives the same units.
    text = Utf16LeToUtf8(std::string_view(bytes).substr(2), oddByte, LoneSurrogates::Keep);
    if (oddByte) {
      doc.warnings_.push_back(fileName + ": UTF-16 text ends in the middle of a character");
      doc.oddByte_ = bytes.substr(bytes.size() - 1);
    }
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    doc.encoding_ = Encoding::Utf8Bom;
    text = bytes.substr(3);
  } else {
    text = bytes;
  }

  // Physical lines, each with its ending.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  if (!lines.empty()) {
    const std::string& first = lines.front();
    if (first.size() >= 2 && first.compare(first.size() - 2, 2, "\r\n") == 0) {
      doc.newline_ = "\r\n";
    } else if (!first.empty() && first.back() == '\n') {
      doc.newline_ = "\n";
    }
  }

  auto warn = [&](std::size_t line, const std::string& what, const std::string& content) {
    doc.warnings_.push_back(fileName + ":" + std::to_string(line) + ": " + what + ": " +
                            Excerpt(content));
  };
  auto strip = [](const std::string& line) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  };

  bool inSection = false;  // a section (known or not) is open
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    Entry e;
    e.text = lines[i];
    std::string content = Trim(strip(lines[i]));

    if (i == 0) {
      if (content == kHeader || content == "REGEDIT4") {
        e.kind = Kind::Header;
        doc.entries_.push_back(std::move(e));
        continue;
      }
      bool allBlank = true;
      for (const std::string& l : lines) allBlank = allBlank && Trim(strip(l)).empty();
      if (!allBlank) warn(lineNo, std::string("missing header \"") + kHeader + "\"", content);
    }

    if (content.empty()) {
      e.kind = Kind::Blank;
    } else if (content[0] == ';') {
      e.kind = Kind::Comment;
    } else if (content[0] == '[') {
      inSection = true;
      if (content.back() != ']' || content.size() < 3) {
        e.kind = Kind::Unknown;
        e.endsSection = true;
        warn(lineNo, "key name not understood", content);
      } else {
        e.kind = Kind::Section;
        std::string name = content.substr(1, content.size() - 2);
        if (!name.empty() && name[0] == '-') {
          e.deletion = true;
          name.erase(0, 1);
        }
        e.hive = SplitHive(name, e.path);
      }
    } else {
      std::string name;
      std::size_t dataPos = 0;
      if (!SplitValueLine(content, name, dataPos)) {
        e.kind = Kind::Unknown;
        warn(lineNo, "line not understood", content);
      } else {
        // Hex data may go on over lines that end in a backslash.
        std::string data = content.substr(dataPos);
        if (StartsWithNoCase(data, 0, "hex")) {
          while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) {
            data.pop_back();
            ++i;
            e.text += lines[i];
            data += Trim(strip(lines[i]));
          }
          // Cut off at the end of the file: whatever line came next would
          // become part of this one.
          e.open = !data.empty() && data.back() == '\\';
        }
        if (!ParseData(data, e.value)) {
          e.kind = Kind::Unknown;
          warn(lineNo, "value data not understood", content);
        } else if (!inSection) {
          e.kind = Kind::Unknown;
          warn(lineNo, "value outside of any key", content);
        } else {
          e.kind = Kind::Value;
          e.name = name;
        }
      }
    }
    doc.entries_.push_back(std::move(e));
  }

  return doc;
}

std::string RegDocument::Serialize() const {
  std::string text;
  for (const Entry& e : entries_) text += e.text;
  switch (encoding_) {
    case Encoding::Utf8:
      return text;
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16Le:
      return "\xFF\xFE" + Utf8ToUtf16Le(text, LoneSurrogates::Keep) + oddByte_;
  }
  return text;
}

std::vector<RegDocument::Line> RegDocument::Lines() const {
  std::vector<Line> lines;
  std::string section;
  for (const Entry& e : entries_) {
    if (e.kind == Kind::Section || e.endsSection) {
      section = e.text;
      while (!section.empty() && (section.back() == '\n' || section.back() == '\r')) {
        section.pop_back();
      }
    }
    Line line;
    line.kind = e.kind;
    line.text = e.text;
    line.section = section;
    line.name = e.name;
    line.value = e.value;
    lines.push_back(std::move(line));
  }
  return lines;
}

RegDocument::Scan RegDocument::ScanFor(const std::string& keyPath, const std::string& name) const {
  const std::string key = NormalizeKeyPath(keyPath);
  Scan scan;
  bool inKey = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const int index = static_cast<int>(i);
    if (e.kind == Kind::Section) {
      inKey = false;
      if (!e.hive) continue;
      if (e.deletion) {
        if (IsAtOrBelow(key, e.path)) scan = Scan{};
      } else if (RegNamesEqual(e.path, key)) {
        inKey = true;
        scan.lastSection = scan.insertAfter = index;
      }
    } else if (e.endsSection) {
      inKey = false;
    } else if (inKey && (e.kind == Kind::Value || e.kind == Kind::Unknown)) {
      scan.insertAfter = index;
      if (e.kind == Kind::Value && RegNamesEqual(e.name, name)) scan.lastAssign = index;
    }
  }
  return scan;
}

namespace {

// Keys deleted below one key, as a tree of their path components (in lower
// case, as names compare), so that whether a key lies at or below one of
// them costs one walk down its own path.
class DeletedKeys {
 public:
  void Add(const std::string& relative) {
    std::size_t node = 0;
    ForEachComponent(relative, [&](const std::string& c) {
      auto it = nodes_[node].children.find(c);
      if (it == nodes_[node].children.end()) {
        it = nodes_[node].children.emplace(c, nodes_.size()).first;
        nodes_.emplace_back();
      }
      node = it->second;
      return true;
    });
    nodes_[node].deleted = true;
  }
  // Whether the key at relative, or one above it, was deleted.
  bool Covers(const std::string& relative) const {
    std::size_t node = 0;
    bool covered = nodes_[0].deleted;
    ForEachComponent(relative, [&](const std::string& c) {
      const auto it = nodes_[node].children.find(c);
      if (it == nodes_[node].children.end()) return false;
      node = it->second;
      covered = covered || nodes_[node].deleted;
      return !covered;
    });
    return covered;
  }

 private:
  struct Node {
    bool deleted = false;
    std::map<std::string, std::size_t> children;
  };
  template <typename F>
  static void ForEachComponent(const std::string& path, F&& f) {
    std::string component;
    for (std::size_t i = 0; i <= path.size(); ++i) {
      if (i == path.size() || path[i] == '\\') {
        if (!component.empty() && !f(component)) return;
        component.clear();
      } else {
        const char c = path[i];
        component += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
  }
  std::vector<Node> nodes_{1};
};

}  // namespace

bool RegDocument::KeyExists(const std::string& keyPath) const {
  const std::string key = NormalizeKeyPath(keyPath);
  if (key.empty()) return true;
  // From the end back: a section at or below the key makes it exist unless
  // a deletion after it removed it. A deletion of the key or of one above
  // it removes every section before it.
  DeletedKeys below;
  for (std::size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    if (e.kind != Kind::Section || !e.hive) continue;
    if (e.deletion && IsAtOrBelow(key, e.path)) return false;
    if (!IsAtOrBelow(e.path, key)) continue;
    const std::string relative = e.path.size() > key.size() ? e.path.substr(key.size() + 1) : "";
    if (e.deletion) {
      below.Add(relative);
    } else if (!below.Covers(relative)) {
      return true;
    }
  }
  return false;
}

RegDocument::Value RegDocument::Find(const std::string& keyPath, const std::string& name) const {
  const Scan scan = ScanFor(keyPath, name);
  if (scan.lastAssign < 0) return {};
  return entries_[static_cast<std::size_t>(scan.lastAssign)].value;
}

RegDocument::Entry RegDocument::ValueEntry(const std::string& name, std::int32_t value) const {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  Entry e;
  e.kind = Kind::Value;
  e.name = name;
  e.value = {RegValueType::DWord, static_cast<std::uint32_t>(value)};
  e.text = (name.empty() ? std::string("@") : "\"" + EscapeName(name) + "\"") + "=dword:" + hex +
           newline_;
  return e;
}

void RegDocument::EnsureEndsWithNewline(std::size_t index) {
  std::string& text = entries_[index].text;
  if (text.empty() || text.back() != '\n') text += newline_;
}

void RegDocument::SetDWord(const std::string& keyPath, const std::string& name,
                           std::int32_t value) {
  // A file of nothing but blank lines is written afresh.
  bool allBlank = true;
  for (const Entry& e : entries_) allBlank = allBlank && e.kind == Kind::Blank;
  if (allBlank) entries_.clear();
  if (entries_.empty() || entries_.front().kind != Kind::Header) {
    Entry header;
    header.kind = Kind::Header;
    header.text = kHeader + newline_;
    Entry blank;
    blank.kind = Kind::Blank;
    blank.text = newline_;
    entries_.insert(entries_.begin(), {header, blank});
  }

  const Scan scan = ScanFor(keyPath, name);
  if (scan.lastAssign >= 0) {
    entries_[static_cast<std::size_t>(scan.lastAssign)] = ValueEntry(name, value);
    return;
  }
  if (scan.lastSection >= 0) {
    std::size_t at = static_cast<std::size_t>(scan.insertAfter);
    if (entries_[at].open) {
      // A line cut off at the end of the file would take the new line in:
      // the new value goes before it, still in the same key.
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), ValueEntry(name, value));
      return;
    }
    EnsureEndsWithNewline(at);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    ValueEntry(name, value));
    return;
  }

  if (entries_.back().open) {
    // A new key cannot go before the cut-off line without taking it in, so
    // that line is ended with a comment it takes in instead: it stays a
    // line nobody can read, and nothing after it is swallowed.
    EnsureEndsWithNewline(entries_.size() - 1);
    entries_.back().text += std::string(kCutOffGuard) + newline_;
    entries_.back().open = false;
  }
  EnsureEndsWithNewline(entries_.size() - 1);
  Entry blank;
  blank.kind = Kind::Blank;
  blank.text = newline_;
  if (entries_.back().kind != Kind::Blank) entries_.push_back(blank);
  Entry section;
  section.kind = Kind::Section;
  section.hive = true;
  section.path = NormalizeKeyPath(keyPath);
  section.text = "[HKEY_CURRENT_USER" +
                 (section.path.empty() ? std::string() : "\\" + section.path) + "]" + newline_;
  entries_.push_back(section);
  entries_.push_back(ValueEntry(name, value));
  entries_.push_back(blank);
}

}  // namespace lumora
