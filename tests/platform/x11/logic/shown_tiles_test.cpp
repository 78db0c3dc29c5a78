/*
 * Tests the record of which colour each tile of a window shows, which lets a fill send only the
 * tiles that may show something else. Each case replays some fills and forgets on a new
 * ShownTiles, then compares the rectangles returned by one last fill with the expected ones. A
 * tile becomes known when a fill covers it whole; where that knowledge is missing or lost, the
 * tile is sent again.
 */
#include "platform/x11/logic/shown_tiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// In pixels, the first coordinate past the tiles that are remembered.
constexpr std::int32_t kFar = ShownTiles::kMaxTiles * ShownTiles::kTile;

struct Step {
  bool fill;  // else a forget
  TRect rect;
  // Not read for a forget; the cases put 0 there.
  std::uint32_t colour;
};

struct Case {
  const char* name;
  std::vector<Step> before;
  TRect area;
  std::uint32_t colour;
  // The order counts: rows from top to bottom, and from left to right within one. Neighbouring
  // tiles of a row are joined, but rows are not, so 32 x 32 pixels give two rectangles.
  std::vector<TRect> fills;  // what the last fill must send
};

TEST(ShownTilesTest, FillsOnlyTheTilesThatMayShowAnotherColour) {
  // The expected rectangles follow a grid of 16 pixels. The box from 30,10 to 34,20 touches
  // columns 1 and 2 in rows 0 and 1, so 16 to 48 is sent in both. The area from 8 to 40 contains
  // just one whole tile, 16 to 32 each way; leaving it out splits the middle row in two.
  const Case cases[] = {
      {"nothing known: all of it, a row of tiles at a time",
       {},
       {0, 0, 32, 32},
       kBlack,
       {{0, 0, 32, 16}, {0, 16, 32, 32}}},
      {"filled with the same colour before: nothing",
       {{true, {0, 0, 32, 32}, kBlack}},
       {0, 0, 32, 32},
       kBlack,
       {}},
      {"filled with another colour before: all",
       {{true, {0, 0, 32, 32}, kWhite}},
       {0, 0, 32, 32},
       kBlack,
       {{0, 0, 32, 16}, {0, 16, 32, 32}}},
      {"one pixel put since: its tile only",
       {{true, {0, 0, 48, 16}, kBlack}, {false, {20, 5, 21, 6}, 0}},
       {0, 0, 48, 16},
       kBlack,
       {{16, 0, 32, 16}}},
      {"a box put since across two rows: the tiles it touches",
       {{true, {0, 0, 48, 32}, kBlack}, {false, {30, 10, 34, 20}, 0}},
       {0, 0, 48, 32},
       kBlack,
       {{16, 0, 48, 16}, {16, 16, 48, 32}}},
      {"a part of a tile is filled every time",
       {{true, {0, 0, 40, 16}, kBlack}},
       {0, 0, 40, 16},
       kBlack,
       {{32, 0, 40, 16}}},
      {"an area off the grid is known in its whole tiles only",
       {{true, {8, 8, 40, 40}, kBlack}},
       {8, 8, 40, 40},
       kBlack,
       {{8, 8, 40, 16}, {8, 16, 16, 32}, {32, 16, 40, 32}, {8, 32, 40, 40}}},
      {"a fill over part of a known tile makes it unknown",
       {{true, {0, 0, 16, 16}, kBlack}, {true, {0, 0, 8, 8}, kWhite}},
       {0, 0, 16, 16},
       kBlack,
       {{0, 0, 16, 16}}},
      {"left of and above the window nothing is known",
       {{true, {-16, -16, 16, 16}, kBlack}},
       {-16, -16, 16, 16},
       kBlack,
       {{-16, -16, 16, 0}, {-16, 0, 0, 16}}},
      {"beyond the largest window nothing is known",
       {{true, {kFar - 16, 0, kFar + 16, 16}, kBlack}},
       {kFar - 16, 0, kFar + 16, 16},
       kBlack,
       {{kFar, 0, kFar + 16, 16}}},
      {"a forget beyond what is known changes nothing",
       {{true, {0, 0, 16, 16}, kBlack}, {false, {5000, 5000, 6000, 6000}, 0}},
       {0, 0, 16, 16},
       kBlack,
       {}},
  };
  for (const Case& c : cases) {
    ShownTiles tiles;
    for (const Step& step : c.before) {
      if (step.fill) {
        // The returned rectangles are dropped here, as this fill matters only for what it leaves
        // known.
        tiles.Fill(step.rect, step.colour);
      } else {
        tiles.Forget(step.rect);
      }
    }
    const std::vector<TRect> fills = tiles.Fill(c.area, c.colour);
    // Equal counts make the index below valid for both lists; a mismatch ends the test, later
    // cases included.
    ASSERT_EQ(fills.size(), c.fills.size()) << c.name;
    for (std::size_t i = 0; i < fills.size(); ++i) {
      EXPECT_TRUE(fills[i] == c.fills[i])
          << c.name << ": fill " << i << " is " << fills[i].left << "," << fills[i].top << ","
          << fills[i].right << "," << fills[i].bottom;
    }
  }
}

}  // namespace
}  // namespace lumora
