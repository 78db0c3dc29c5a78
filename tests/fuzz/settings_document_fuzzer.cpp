// libFuzzer target for the settings file's text. The input is eight bytes of
// instructions followed by the file: which key and value names to write and
// the values. For any file it checks that
//  - a document that was not changed gives back every byte it was read from;
//  - after writes, the written text reads back as exactly the document that
//    was written (re-reading is stable);
//  - each written value reads back, and every other value, key and line
//    (comments, unknown values, unreadable lines) means what it meant;
//  - no unreadable line appears that was not there.
// Any failure aborts with a description, which libFuzzer then reports.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/reg_document.h"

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
  return 0;
}
