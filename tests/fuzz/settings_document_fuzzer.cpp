// libFuzzer target for the settings file's text and its store. The input is
// eight bytes of instructions followed by the file: which key and value
// names to write and the values. For any file it checks that
//  - a document that was not changed gives back every byte it was read from;
//  - after writes, the written text reads back as exactly the document that
//    was written (re-reading is stable);
//  - each written value reads back, and every other value, key and line
//    (comments, unknown values, unreadable lines) means what it meant;
//  - no unreadable line appears that was not there;
//  - whether a key exists is what the file's sections and deletions say;
//  - saving back the values the file holds, as every start does, leaves
//    every byte as it was;
//  - the file store, given a size bound just below, at or above the file's
//    size, never reads nor replaces a file over the bound nor lets one grow
//    past it, and otherwise puts on disk exactly the document written.
// Any failure aborts with a description, which libFuzzer then reports.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/pending_saves.h"
#include "settings/reg_document.h"
#include "settings/reg_file_backend.h"

namespace {

using lumora::RegDocument;
using lumora::RegNamesEqual;
using lumora::RegValueType;
using Line = RegDocument::Line;
using LineKind = RegDocument::LineKind;

const char* const kKeys[] = {"Software\\Velmoth", "software\\VELMOTH", "Software\\Velmoth\\Sub",
                             "Software\\Other",   "Software",          ""};
const char* const kNames[] = {
    "int",         "num",         "total",        "bgcolor",  "int2",      "drawcolor",
    "fontcolor",   "randomcolor", "shownumber",   "pingpong", "randomnew", "framearound",
    "displaytime", "closeonmove", "closeonclick", "onlyeven", "",          "note",
    "a",           "INT"};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "settings fuzzer: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string Chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool SameValue(const RegDocument::Value& a, const RegDocument::Value& b) {
  return a.type == b.type && (a.type != RegValueType::DWord || a.dword == b.dword);
}

bool SameLine(const Line& a, const Line& b) {
  return a.kind == b.kind && a.text == b.text && a.section == b.section && a.name == b.name &&
         SameValue(a.value, b.value);
}

std::string Describe(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) {
    out += std::to_string(static_cast<int>(l.kind)) + " [" + l.text + "]\n";
  }
  return out;
}

// A warning without its "file:line: " prefix.
std::string WithoutPlace(const std::string& warning) {
  const std::size_t first = warning.find(": ");
  return first == std::string::npos ? warning : warning.substr(first + 2);
}

struct Write {
  const char* key;
  const char* name;
  std::int32_t value;
};

bool IsWritten(const std::vector<Write>& writes, const std::string& key, const std::string& name) {
  for (const Write& w : writes) {
    if (RegNamesEqual(lumora::NormalizeKeyPath(w.key), lumora::NormalizeKeyPath(key)) &&
        RegNamesEqual(w.name, name)) {
      return true;
    }
  }
  return false;
}

// Every line of before that is not blank appears in after, in order, meaning
// the same; the lines after gained are only what a write adds.
void CheckLinesKept(const RegDocument& before, const RegDocument& after,
                    const std::vector<Write>& writes) {
  const std::vector<Line> old = before.Lines();
  const std::vector<Line> now = after.Lines();
  std::vector<bool> matched(now.size(), false);
  std::size_t j = 0;
  for (const Line& o : old) {
    if (o.kind == LineKind::Blank) continue;
    bool found = false;
    for (; j < now.size() && !found; ++j) {
      const Line& n = now[j];
      if (n.kind != o.kind || n.section != o.section) continue;
      if (o.kind == LineKind::Value && RegNamesEqual(o.name, n.name)) {
        // The line a write replaced: the same value name, the new data.
        bool rewritten = false;
        for (const Write& w : writes) rewritten = rewritten || RegNamesEqual(w.name, o.name);
        if (rewritten && n.text != o.text) {
          found = matched[j] = true;
          continue;
        }
      }
      const bool sameText = o.kind == LineKind::Unknown
                                ? n.text.compare(0, Chomp(o.text).size(), Chomp(o.text)) == 0
                                : Chomp(n.text) == Chomp(o.text);
      if (sameText && n.name == o.name && SameValue(n.value, o.value)) found = matched[j] = true;
    }
    if (!found) {
      Fail("a line was lost or changed its meaning", o.text + "\n--- now:\n" + Describe(now));
    }
  }
  for (std::size_t k = 0; k < now.size(); ++k) {
    if (matched[k]) continue;
    const Line& n = now[k];
    const bool added = n.kind == LineKind::Blank || n.kind == LineKind::Header ||
                       n.kind == LineKind::Section ||
                       (n.kind == LineKind::Value && n.value.type == RegValueType::DWord);
    if (!added) {
      Fail("a write added a line it should not have", n.text + "\n--- now:\n" + Describe(now));
    }
  }
}

void CheckValuesKept(const RegDocument& before, const RegDocument& after,
                     const std::vector<Write>& writes) {
  // The names written plus the first few the file holds: enough to see a
  // value change, without making every run quadratic in the file's size.
  std::set<std::string, lumora::RegNameLess> names(std::begin(kNames), std::end(kNames));
  for (const Line& l : before.Lines()) {
    if (l.kind == LineKind::Value && names.size() < 64) names.insert(l.name);
  }
  for (const char* key : kKeys) {
    for (const std::string& name : names) {
      if (IsWritten(writes, key, name)) continue;
      if (!SameValue(before.Find(key, name), after.Find(key, name))) {
        Fail("another value changed", std::string(key) + " / " + name);
      }
    }
    bool writtenBelow = false;
    for (const Write& w : writes) {
      const std::string k = lumora::NormalizeKeyPath(w.key), probe = lumora::NormalizeKeyPath(key);
      writtenBelow = writtenBelow || probe.empty() ||
                     (k.size() >= probe.size() && RegNamesEqual(k.substr(0, probe.size()), probe) &&
                      (k.size() == probe.size() || k[probe.size()] == '\\'));
    }
    if (!writtenBelow && before.KeyExists(key) != after.KeyExists(key)) {
      Fail("a key came or went", key);
    }
  }
}

void CheckNoNewWarnings(const RegDocument& before, const RegDocument& after) {
  std::map<std::string, int> count;
  for (const std::string& w : before.Warnings()) ++count[WithoutPlace(w)];
  for (const std::string& w : after.Warnings()) {
    if (--count[WithoutPlace(w)] < 0) Fail("a write made a line unreadable", w);
  }
}

// Whether a key exists, straight from the definition: some section at or
// below it that no later deletion at or above that section removes.
bool KeyExistsByDefinition(const RegDocument& doc, const std::string& keyPath) {
  const std::string key = lumora::NormalizeKeyPath(keyPath);
  if (key.empty()) return true;
  auto atOrBelow = [](const std::string& k, const std::string& ancestor) {
    if (ancestor.empty()) return true;
    return k.size() >= ancestor.size() && RegNamesEqual(k.substr(0, ancestor.size()), ancestor) &&
           (k.size() == ancestor.size() || k[ancestor.size()] == '\\');
  };
  // The sections as (deletion, path below HKEY_CURRENT_USER).
  std::vector<std::pair<bool, std::string>> sections;
  for (const Line& l : doc.Lines()) {
    if (l.kind != LineKind::Section) continue;
    std::string name = Chomp(l.text);
    const std::size_t open = name.find('['), close = name.rfind(']');
    name = name.substr(open + 1, close - open - 1);
    const bool deletion = !name.empty() && name[0] == '-';
    if (deletion) name.erase(0, 1);
    const std::size_t slash = name.find('\\');
    const std::string root = name.substr(0, slash);
    if (!RegNamesEqual(root, "HKEY_CURRENT_USER") && !RegNamesEqual(root, "HKCU")) continue;
    sections.emplace_back(deletion, slash == std::string::npos
                                        ? ""
                                        : lumora::NormalizeKeyPath(name.substr(slash + 1)));
  }
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].first || !atOrBelow(sections[i].second, key)) continue;
    bool removed = false;
    for (std::size_t j = i + 1; j < sections.size() && !removed; ++j) {
      removed = sections[j].first && atOrBelow(sections[i].second, sections[j].second);
    }
    if (!removed) return true;
  }
  return false;
}

// Saves of every DWORD value of the known names with the value it holds,
// made as a start makes them (against what it read, or against nothing):
// the text must not change.
void CheckSavingBackChangesNothing(const RegDocument& original, const std::string& bytes) {
  for (bool againstRead : {true, false}) {
    lumora::PendingSaves saves;
    for (const char* key : kKeys) {
      for (const char* name : kNames) {
        const RegDocument::Value v = original.Find(key, name);
        if (v.type != RegValueType::DWord) continue;
        const std::int32_t value = static_cast<std::int32_t>(v.dword);
        saves.Add({lumora::NormalizeKeyPath(key), name, value,
                   againstRead ? std::optional<std::int32_t>(value) : std::nullopt});
      }
    }
    RegDocument doc = original;
    saves.ApplyTo(doc);
    if (doc.Serialize() != bytes)
      Fail("saving back the stored values changed the text", doc.Serialize());
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file store over the input, with a bound of the file's size plus
// slack (-1, 0 or +1): one save of the first write's value, then a flush.
void CheckStoreKeepsTheBound(const std::string& bytes, const Write& w, int slack) {
  // In memory where there is a file system there; removed at the end.
  static const struct Dir {
    Dir() {
      const char* shm = "/dev/shm";
      path = std::string(::access(shm, W_OK) == 0 ? shm : "/tmp") + "/lumora-fuzz-XXXXXX";
      if (!::mkdtemp(&path[0])) Fail("cannot make a directory", path);
    }
    ~Dir() {
      ::unlink((path + "/settings.reg").c_str());
      ::unlink((path + "/settings.reg.lock").c_str());
      ::rmdir(path.c_str());
    }
    std::string path;
  } dir;
  const std::string path = dir.path + "/settings.reg";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) Fail("cannot write the file", path);
  }
  if (bytes.empty() && slack < 0) slack = 0;
  const std::size_t bound = static_cast<std::size_t>(static_cast<long long>(bytes.size()) + slack);
  lumora::RegFileOptions options;
  options.maxBytes = bound;
  std::ostringstream warnings;
  bool refused = false;
  std::vector<std::string> problems;
  {
    lumora::RegFileBackend backend(path, warnings, options);
    std::unique_ptr<lumora::RegistryKey> key = backend.OpenCurrentUserKey(w.key, true);
    problems = key->Problems();
    try {
      key->WriteDWord(w.name, w.value);
      key->Flush();
    } catch (const lumora::SaveError&) {
      refused = true;
    }
  }
  const std::string now = ReadFile(path);
  if (bytes.size() > bound) {
    if (now != bytes) Fail("a file over the bound was rewritten", bytes);
    if (!refused || problems.empty())
      Fail("a file over the bound was not refused and named", bytes);
    return;
  }
  RegDocument expected = RegDocument::Parse(bytes, path);
  lumora::PendingSaves save;
  save.Add({lumora::NormalizeKeyPath(w.key), w.name, w.value, std::nullopt});
  save.ApplyTo(expected);
  const std::string text = expected.Serialize();
  if (text.size() > bound) {
    if (now != bytes || !refused) Fail("a save let the file grow over the bound", bytes);
  } else if (refused || now != text) {
    Fail("the store did not put the document on disk", bytes + "\n--- on disk:\n" + now);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kOps = 8;
  if (size < kOps) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (RegDocument::Parse(bytes, "f.reg").Serialize() != bytes) Fail("round trip", bytes);
    return 0;
  }
  const std::string bytes(reinterpret_cast<const char*>(data) + kOps, size - kOps);
  const RegDocument original = RegDocument::Parse(bytes, "f.reg");
  if (original.Serialize() != bytes) {
    Fail("an unchanged document did not give back its bytes", bytes);
  }

  // One or two writes, as a save writes several values in a row.
  std::vector<Write> writes;
  const std::size_t nKeys = sizeof kKeys / sizeof *kKeys, nNames = sizeof kNames / sizeof *kNames;
  const std::int32_t value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(data[2]) | static_cast<std::uint32_t>(data[3]) << 8 |
      static_cast<std::uint32_t>(data[4]) << 16 | static_cast<std::uint32_t>(data[5]) << 24);
  writes.push_back({kKeys[data[0] % nKeys], kNames[data[1] % nNames], value});
  if (data[6] & 1) {
    const Write second{kKeys[(data[6] >> 1) % nKeys], kNames[data[7] % nNames], ~value};
    if (!IsWritten(writes, second.key, second.name)) writes.push_back(second);
  }

  RegDocument doc = original;
  for (const Write& w : writes) doc.SetDWord(w.key, w.name, w.value);
  const std::string written = doc.Serialize();
  const RegDocument reread = RegDocument::Parse(written, "f.reg");
  if (reread.Serialize() != written) Fail("written text does not round-trip", written);
  const std::vector<Line> mine = doc.Lines(), theirs = reread.Lines();
  bool same = mine.size() == theirs.size();
  for (std::size_t i = 0; same && i < mine.size(); ++i) same = SameLine(mine[i], theirs[i]);
  if (!same)
    Fail("the written text reads back differently",
         Describe(mine) + "--- read back:\n" + Describe(theirs));

  for (const Write& w : writes) {
    const RegDocument::Value v = reread.Find(w.key, w.name);
    if (v.type != RegValueType::DWord || v.dword != static_cast<std::uint32_t>(w.value)) {
      Fail("a written value does not read back",
           std::string(w.key) + " / " + w.name + "\n" + written);
    }
  }
  CheckValuesKept(original, reread, writes);
  CheckLinesKept(original, reread, writes);
  CheckNoNewWarnings(original, reread);
  for (const char* key : kKeys) {
    if (original.KeyExists(key) != KeyExistsByDefinition(original, key))
      Fail("whether a key exists", key);
  }
  CheckSavingBackChangesNothing(original, bytes);
  CheckStoreKeepsTheBound(bytes, writes[0], data[6] % 3 - 1);
  return 0;
}
