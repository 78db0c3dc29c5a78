/*
 * Checks a list that gathers the changed parts of a picture as plain boxes and as fills of one
 * colour. The first two tests look at the list alone: what it drops, and what it does past its
 * limit. The later ones go through Model, which draws on a picture, reports each drawing as damage
 * and then repaints a second buffer from that damage; the two buffers must end up equal. Taking
 * the damage empties the list, so the counts are read before it is shown.
 */
#include "platform/x11/damage_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumora {
namespace {

TEST(DamageListTest, KeepsSeparateBoxesAndDropsCoveredOnes) {
  DamageList damage;
  damage.Add({0, 0, 0, 5});  // empty
  EXPECT_TRUE(damage.Empty());
  damage.Add({0, 0, 10, 10});
  damage.Add({100, 100, 110, 110});
  damage.Add({2, 2, 5, 5});  // inside the first
  ASSERT_EQ(damage.Boxes().size(), 2u);
  // A scene reset covers everything: one box is left.
  damage.Add({0, 0, 1920, 1080});
  ASSERT_EQ(damage.Boxes().size(), 1u);
  EXPECT_TRUE(damage.Boxes()[0] == (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(damage.Take().size(), 1u);
  EXPECT_TRUE(damage.Empty());
}

TEST(DamageListTest, TooManyBoxesCollapseIntoTheirBounds) {
  DamageList damage;
  // The boxes are one pixel wide with a free pixel between them, so none covers another and the
  // list reaches exactly its limit, which it may still hold.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(DamageList::kMaxBoxes); ++i)
    damage.Add({i * 2, 0, i * 2 + 1, 1});
  EXPECT_EQ(damage.Boxes().size(), DamageList::kMaxBoxes);
  damage.Add({0, 50, 1, 51});
  ASSERT_EQ(damage.Boxes().size(), 1u);
  // The last box of the row ends at 2 * (kMaxBoxes - 1) + 1 = 2 * kMaxBoxes - 1; the box that went
  // over the limit brings the bottom to 51.
  EXPECT_TRUE(damage.Boxes()[0] ==
              (TRect{0, 0, static_cast<std::int32_t>(DamageList::kMaxBoxes) * 2 - 1, 51}));
}

// A picture of kSide x kSide pixels (more than DamageList::kMaxBoxes) drawn
// on by fills and by drawings of other kinds (each pixel of a box gets a
// colour of its own), with the damage they report; what the screen shows
// after the damage is shown on it.
constexpr std::int32_t kSide = 17;

struct Op {
  bool fill;
  TRect rect;
  std::uint32_t colour;  // of a fill
};

struct Model {
  std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(kSide * kSide, 1);
  DamageList damage;

  void Draw(const Op& op, std::uint32_t seed) {
    // y * kSide + x stays below 289, so boxes drawn with different seeds share no value, and a
    // pixel left from an earlier drawing shows up as a difference.
    for (std::int32_t y = op.rect.top; y < op.rect.bottom; ++y)
      for (std::int32_t x = op.rect.left; x < op.rect.right; ++x)
        picture[y * kSide + x] = op.fill ? op.colour : seed * 1000 + y * kSide + x;
    if (op.fill) {
      damage.AddFill(op.rect, op.colour);
    } else {
      damage.Add(op.rect);
    }
  }

  // The fills in their order, then the boxes from the picture as it is.
  void Show(std::vector<std::uint32_t>& screen) {
    // A box copies the finished picture, so it is right over a fill whichever was drawn first. A
    // fill put on after the boxes could paint over a newer drawing.
    for (const DamageFill& fill : damage.TakeFills())
      for (std::int32_t y = fill.Rect.top; y < fill.Rect.bottom; ++y)
        for (std::int32_t x = fill.Rect.left; x < fill.Rect.right; ++x)
          screen[y * kSide + x] = fill.Native;
    for (const TRect& box : damage.Take())
      for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
          screen[y * kSide + x] = picture[y * kSide + x];
  }
};

TEST(DamageListTest, FillsInTheirOrderThenBoxesShowThePicture) {
  struct Case {
    const char* name;
    std::vector<Op> ops;
    std::size_t fillsLeft;
    std::size_t boxesLeft;
  };
  const Case cases[] = {
      {"a fill paints over an earlier box",
       {{false, {1, 1, 3, 3}, 0}, {true, {0, 0, 8, 8}, 7}}, 1, 0},
      {"a drawing on a fill keeps both",
       {{true, {0, 0, 8, 8}, 7}, {false, {2, 2, 4, 4}, 0}}, 1, 1},
      {"two fills that overlap, in their order",
       {{true, {0, 0, 6, 6}, 7}, {true, {3, 3, 8, 8}, 9}}, 2, 0},
      {"a later fill hides a fill it covers",
       {{true, {2, 2, 4, 4}, 7}, {true, {0, 0, 8, 8}, 9}}, 1, 0},
      {"a box over a fill it covers replaces it",
       {{true, {2, 2, 4, 4}, 7}, {false, {1, 1, 5, 5}, 0}}, 0, 1},
      {"a fill inside an earlier box",
       {{false, {0, 0, 8, 8}, 0}, {true, {2, 2, 4, 4}, 7}}, 1, 1},
      {"a box, a fill across it, a box inside the first",
       {{false, {0, 0, 6, 6}, 0}, {true, {2, 2, 8, 8}, 7}, {false, {3, 3, 5, 5}, 0}}, 1, 1},
      {"a scene reset: a fill, its border, text and an edge",
       {{true, {0, 0, 8, 8}, 7},
        {true, {0, 0, 8, 1}, 9},
        {true, {0, 7, 8, 8}, 9},
        {true, {0, 0, 1, 8}, 9},
        {true, {7, 0, 8, 8}, 9},
        {false, {1, 1, 3, 2}, 0},
        {false, {2, 3, 6, 4}, 0}},
       5, 2},
  };
  for (const Case& c : cases) {
    Model model;
    // Copied before the first drawing, so a changed pixel that no damage reports keeps its old
    // value here and fails the comparison.
    std::vector<std::uint32_t> screen = model.picture;
    std::uint32_t seed = 1;
    for (const Op& op : c.ops) model.Draw(op, ++seed);
    EXPECT_EQ(model.damage.Fills().size(), c.fillsLeft) << c.name;
    EXPECT_EQ(model.damage.Boxes().size(), c.boxesLeft) << c.name;
    model.Show(screen);
    EXPECT_EQ(screen, model.picture) << c.name;
    EXPECT_TRUE(model.damage.Empty()) << c.name;
  }
}

TEST(DamageListTest, TooManyFillsAreShownFromThePicture) {
  Model model;
  std::vector<std::uint32_t> screen = model.picture;
  // One fill more than the limit, each on a pixel of its own: i = 18 lands on (1, 1).
  for (std::size_t i = 0; i <= DamageList::kMaxBoxes; ++i) {
    const std::int32_t x = static_cast<std::int32_t>(i % kSide);
    const std::int32_t y = static_cast<std::int32_t>(i / kSide % kSide);
    model.Draw({true, {x, y, x + 1, y + 1}, static_cast<std::uint32_t>(i)}, 0);
  }
  EXPECT_TRUE(model.damage.Fills().empty());
  model.Show(screen);
  EXPECT_EQ(screen, model.picture);
}

}  // namespace
}  // namespace lumora
