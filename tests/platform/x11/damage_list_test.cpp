#include "platform/x11/damage_list.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumora
