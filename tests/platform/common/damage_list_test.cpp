#include "platform/common/damage_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "drawing/line_boxes.h"
#include "drawing/line_stepper.h"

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
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(DamageList::kMaxBoxes); ++i)
    damage.Add({i * 2, 0, i * 2 + 1, 1});
  EXPECT_EQ(damage.Boxes().size(), DamageList::kMaxBoxes);
  damage.Add({0, 50, 1, 51});
  ASSERT_EQ(damage.Boxes().size(), 1u);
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
       {{false, {1, 1, 3, 3}, 0}, {true, {0, 0, 8, 8}, 7}},
       1,
       0},
      {"a drawing on a fill keeps both", {{true, {0, 0, 8, 8}, 7}, {false, {2, 2, 4, 4}, 0}}, 1, 1},
      {"two fills that overlap, in their order",
       {{true, {0, 0, 6, 6}, 7}, {true, {3, 3, 8, 8}, 9}},
       2,
       0},
      {"a later fill hides a fill it covers",
       {{true, {2, 2, 4, 4}, 7}, {true, {0, 0, 8, 8}, 9}},
       1,
       0},
      {"a box over a fill it covers replaces it",
       {{true, {2, 2, 4, 4}, 7}, {false, {1, 1, 5, 5}, 0}},
       0,
       1},
      {"a fill inside an earlier box", {{false, {0, 0, 8, 8}, 0}, {true, {2, 2, 4, 4}, 7}}, 1, 1},
      {"a box, a fill across it, a box inside the first",
       {{false, {0, 0, 6, 6}, 0}, {true, {2, 2, 8, 8}, 7}, {false, {3, 3, 5, 5}, 0}},
       1,
       1},
      {"a scene reset: a fill, its border, text and an edge",
       {{true, {0, 0, 8, 8}, 7},
        {true, {0, 0, 8, 1}, 9},
        {true, {0, 7, 8, 8}, 9},
        {true, {0, 0, 1, 8}, 9},
        {true, {7, 0, 8, 8}, 9},
        {false, {1, 1, 3, 2}, 0},
        {false, {2, 3, 6, 4}, 0}},
       5,
       2},
  };
  for (const Case& c : cases) {
    Model model;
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
  for (std::size_t i = 0; i <= DamageList::kMaxBoxes; ++i) {
    const std::int32_t x = static_cast<std::int32_t>(i % kSide);
    const std::int32_t y = static_cast<std::int32_t>(i / kSide % kSide);
    model.Draw({true, {x, y, x + 1, y + 1}, static_cast<std::uint32_t>(i)}, 0);
  }
  EXPECT_TRUE(model.damage.Fills().empty());
  model.Show(screen);
  EXPECT_EQ(screen, model.picture);
}

// A larger picture drawn on by lines (kept as tiles), fills and boxes in
// random order: shown, the screen is the picture, and the lines cost their
// tiles.
TEST(DamageListTest, LinesAreShownFromTheirTilesAmongFillsAndBoxes) {
  constexpr std::int32_t W = 150, H = 100;
  const TRect bounds{0, 0, W, H};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> x(-20, W + 20), y(-20, H + 20), kind(0, 5);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::uint32_t> picture(W * H, 1), screen(W * H, 1);
    DamageList damage;
    for (int op = 0; op < 12; ++op) {
      const std::uint32_t colour = std::uint32_t(round * 100 + op + 2);
      const TPoint a{x(rng), y(rng)}, b{x(rng), y(rng)};
      const TRect rect = Intersect(
          {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, bounds);
      const int k = kind(rng);
      if (k <= 3) {  // most often a line
        ForEachLinePixel(a, b, bounds,
                         [&](std::int32_t px, std::int32_t py) { picture[py * W + px] = colour; });
        damage.AddLine(a, b, bounds);
      } else if (k == 4) {
        for (std::int32_t py = rect.top; py < rect.bottom; ++py)
          for (std::int32_t px = rect.left; px < rect.right; ++px) picture[py * W + px] = colour;
        damage.AddFill(rect, colour);
      } else {
        for (std::int32_t py = rect.top; py < rect.bottom; ++py)
          for (std::int32_t px = rect.left; px < rect.right; ++px)
            picture[py * W + px] = colour + 7;
        damage.Add(rect);
      }
    }
    for (const DamageFill& fill : damage.TakeFills())
      for (std::int32_t py = fill.Rect.top; py < fill.Rect.bottom; ++py)
        for (std::int32_t px = fill.Rect.left; px < fill.Rect.right; ++px)
          screen[py * W + px] = fill.Native;
    for (const TRect& box : damage.Take()) {
      ASSERT_EQ(Intersect(box, bounds), box);
      for (std::int32_t py = box.top; py < box.bottom; ++py)
        for (std::int32_t px = box.left; px < box.right; ++px)
          screen[py * W + px] = picture[py * W + px];
    }
    ASSERT_EQ(screen, picture) << "round " << round;
    EXPECT_TRUE(damage.Empty());
  }
}

// The edges of a frame at a fast pace of a star of many points lie almost
// on one another: their tiles cost about one edge's pixels, a small part
// of the boxes the canvas would report; a steep line's tiles stack up into
// few boxes; a fill drops the tiles it covers.
TEST(DamageListTest, ManyEdgesOfAFrameCostAboutTheirPixels) {
  const TRect bounds{0, 0, 1920, 1080};
  DamageList damage;
  std::int64_t canvasArea = 0;
  for (int edge = 0; edge < 16; ++edge) {
    const TPoint from{440 + edge / 2, 40 + edge % 2}, to{1480 - edge / 2, 1040 - edge % 3};
    damage.AddLine(from, to, bounds);
    WalkLineInBoxes(
        from, to, bounds, [](std::int32_t, std::int32_t) {},
        [&](const TRect& r) { canvasArea += std::int64_t(r.Width()) * r.Height(); });
  }
  std::int64_t area = 0;
  for (const TRect& r : damage.Take()) area += std::int64_t(r.Width()) * r.Height();
  EXPECT_LT(area * 10, canvasArea);
  EXPECT_LT(area, 1040 * 2 * DamageList::kTile * 2);

  damage.AddLine({700, 10}, {705, 1000}, bounds);
  EXPECT_LE(damage.Take().size(), 2u);

  damage.AddLine({0, 5}, {1919, 5}, bounds);
  damage.AddFill({0, 0, 1920, 1080}, 3);
  EXPECT_TRUE(damage.Take().empty());
  EXPECT_EQ(damage.TakeFills().size(), 1u);
}

// A line on a picture of another size: what the old one's lines marked is
// still shown.
TEST(DamageListTest, APictureOfAnotherSizeKeepsTheTilesMarkedBefore) {
  DamageList damage;
  damage.AddLine({0, 0}, {40, 0}, {0, 0, 100, 50});
  damage.AddLine({0, 90}, {10, 90}, {0, 0, 200, 100});
  std::vector<TRect> boxes = damage.Take();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (TRect{0, 0, 48, 16}));
  EXPECT_EQ(boxes[1], (TRect{0, 80, 16, 96}));
}

}  // namespace
}  // namespace lumora
