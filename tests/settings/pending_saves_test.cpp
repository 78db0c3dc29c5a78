#include "settings/pending_saves.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumora {
namespace {

const char* const kKey = "Software\\Velmoth";

// The file as another process left it: int missing, of another type, or
// one of a few numbers; num is there to be kept.
RegDocument FileWith(int theirs) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmoth]\r\n";
  if (theirs == -2) text += "\"int\"=\"text\"\r\n";
  if (theirs >= 0) text += "\"int\"=dword:0000000" + std::to_string(theirs) + "\r\n";
  return RegDocument::Parse(text + "\"num\"=dword:00000009\r\n\r\n", "f.reg");
}

// Saves of one value that take each other's place must end as the same
// saves applied one after another would. Every run of three saves of int
// over the values 0..2, made as TRegistry makes them (each against what the
// one before wrote, the first against what was read or nothing), against
// every state of the file.
TEST(PendingSavesTest, SavesThatTakeEachOthersPlaceEndAsTheSavesInTurn) {
  int runs = 0;
  for (int loaded = -1; loaded <= 2; ++loaded) {  // -1: never read
    for (int a = 0; a <= 2; ++a) {
      for (int b = 0; b <= 2; ++b) {
        for (int c = 0; c <= 2; ++c) {
          for (int theirs = -2; theirs <= 2; ++theirs) {  // -2: text, -1: missing
            std::vector<SettingSave> saves;
            std::optional<std::int32_t> base;
            if (loaded >= 0) base = loaded;
            for (int ours : {a, b, c}) {
              saves.push_back({kKey, "int", ours, base});
              saves.push_back({kKey, "num", 9, 9});
              base = ours;
            }
            PendingSaves all;
            RegDocument inTurn = FileWith(theirs);
            for (const SettingSave& s : saves) {
              all.Add(s);
              PendingSaves one;
              one.Add(s);
              one.ApplyTo(inTurn);
            }
            RegDocument together = FileWith(theirs);
            all.ApplyTo(together);
            EXPECT_EQ(together.Serialize(), inTurn.Serialize())
                << "read " << loaded << ", saves " << a << b << c << ", theirs " << theirs;
            EXPECT_EQ(all.size(), 2u) << "one save per value";
            ++runs;
          }
        }
      }
    }
  }
  EXPECT_EQ(runs, 4 * 27 * 5);
}

}  // namespace
}  // namespace lumora
