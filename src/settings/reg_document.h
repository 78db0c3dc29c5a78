#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/registry.h"

// The text of a registry export file (the format regedit writes and imports)
// holding keys of HKEY_CURRENT_USER. Parsing never fails: what cannot be read
// is kept verbatim and reported, and serialising an unchanged document gives
// back the bytes it was parsed from. Changing a value rewrites only that
// value's line, so comments, other keys and values of any type stay where
// they were.
namespace lumora {

class RegDocument {
 public:
  enum class Encoding { Utf8, Utf8Bom, Utf16Le };

  struct Value {
    RegValueType type = RegValueType::None;
    std::uint32_t dword = 0;  // for DWord values
  };

  // An empty document: serialises to an empty string until a value is set.
  RegDocument() = default;

  // fileName is used in the warnings only.
  static RegDocument Parse(const std::string& bytes, const std::string& fileName);
  std::string Serialize() const;

  enum class LineKind { Header, Blank, Comment, Section, Value, Unknown };
  // One line as read, or a value line together with its continuation lines.
  struct Line {
    LineKind kind = LineKind::Unknown;
    std::string text;     // with its line endings
    std::string section;  // the text of the section line it comes under, if any
    std::string name;     // Value
    Value value;          // Value
  };
  // What the document reads as, line by line: for checking that a change
  // left every other line meaning what it meant.
  std::vector<Line> Lines() const;

  // keyPath is below HKEY_CURRENT_USER ("Software\Velmoth"). A key exists
  // when it or one of its subkeys has a section that no later deletion
  // removes.
  bool KeyExists(const std::string& keyPath) const;
  // The value as importing the file would leave it: the last assignment in
  // the key's sections wins, a "name"=- assignment or a later deletion of the
  // key removes it. Type None when there is none.
  Value Find(const std::string& keyPath, const std::string& name) const;
  // Replaces the value's effective line, or adds one to the key's last
  // section, or adds the section at the end. Adds the header line when the
  // document has none.
  void SetDWord(const std::string& keyPath, const std::string& name, std::int32_t value);

  // "file:line: what" for every line that was not understood.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  Encoding encoding() const { return encoding_; }
  // The line ending new lines get: the one of the first line, CRLF for a
  // document without one.
  const std::string& newline() const { return newline_; }

  static constexpr const char* kHeader = "Windows Registry Editor Version 5.00";
  // Ends a line cut off in its hex data at the end of the file before
  // anything is added after it. Read as part of that line, it keeps the line
  // unreadable whatever came before: hex data cannot hold a semicolon, it
  // closes no parenthesis, and it does not end in a backslash.
  static constexpr const char* kCutOffGuard = "; end of a line that was cut off";

 private:
  using Kind = LineKind;
  struct Entry {
    Kind kind = Kind::Unknown;
    std::string text;  // as in the file (UTF-8), with its line endings
    // Section: whether it is a [-...] deletion and whether it lies under
    // HKEY_CURRENT_USER; path below the root.
    bool deletion = false;
    bool hive = false;
    std::string path;
    // Value.
    std::string name;
    Value value;
    // An unreadable line that started like a section: the values after it
    // belong to no known key.
    bool endsSection = false;
    // Hex data that ended with a continuation backslash at the end of the
    // file: a line put after it would be read as part of it.
    bool open = false;
  };
  struct Scan {
    int lastAssign = -1;   // entry of the value's effective line
    int lastSection = -1;  // last live section of the key
    int insertAfter = -1;  // last non-blank, non-comment entry of that section
  };

  Scan ScanFor(const std::string& keyPath, const std::string& name) const;
  void EnsureEndsWithNewline(std::size_t index);
  Entry ValueEntry(const std::string& name, std::int32_t value) const;

  std::vector<Entry> entries_;
  std::vector<std::string> warnings_;
  Encoding encoding_ = Encoding::Utf8;
  std::string newline_ = "\r\n";
  // The odd last byte of a UTF-16 file, kept so that it is written back.
  std::string oddByte_;
};

}  // namespace lumora
