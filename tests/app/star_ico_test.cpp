#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "app/ico_file.h"
#include "app/star_icon.h"
#include "base/error.h"

namespace lumora {
namespace {

// The icon file the Windows resources are built from is generated from the
// star the program draws; it must not drift from that drawing.
TEST(StarIco, CommittedIconFileIsTheDrawnStar) {
  const std::string path = std::string(LUMORA_SOURCE_DIR) + "/src/app/main/win32/lumora.ico";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << path;
  const std::string committed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  const ArgbImage large = DrawStarIcon(32);
  const ArgbImage small = DrawStarIcon(16);
  EXPECT_TRUE(committed == EncodeIcoFile({&large, &small}))
      << "regenerate it with the make_star_ico tool";
}

// Every size is a green star on a transparent background: the corners are
// clear, and so is the middle of the larger stars (inside their inner
// polygon); the strokes are lime, some fully opaque, with their dark green
// edge; the star covers a fair part of the picture, not all of it.
TEST(StarIco, StarOnATransparentBackground) {
  for (const std::int32_t size : {16, 32, 48, 256}) {
    const ArgbImage icon = DrawStarIcon(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    const std::int32_t last = size - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
      EXPECT_EQ(AlphaOf(icon.At(x, y)), 0) << size << " px at " << x << "," << y;
    }
    if (size >= 32) {
      EXPECT_EQ(AlphaOf(icon.At(size / 2, size / 2)), 0) << size << " px, middle";
    }
    std::int32_t drawn = 0;
    std::int32_t solidLime = 0;
    for (const std::uint32_t p : icon.Pixels) {
      if (AlphaOf(p) == 0) continue;
      ++drawn;
      EXPECT_EQ(p & 0xFF00FF, 0u) << size << " px: not green";
      solidLime += p == 0xFF00FF00u;
    }
    EXPECT_GT(solidLime, size) << size << " px";
    EXPECT_GT(drawn, size * size / 5) << size << " px";
    EXPECT_LT(drawn, size * size * 2 / 3) << size << " px";
  }
  EXPECT_THROW(DrawStarIcon(0), Error);
  EXPECT_THROW(DrawStarIcon(kMaxIconSize + 1), Error);
}

// The layout Windows reads: directory, then each image's header and rows,
// bottom-up, with the AND mask after the colours, set where a pixel is fully
// transparent.
TEST(StarIco, EncodesDirectoryAndBottomUpRows) {
  ArgbImage picture(2, 2);
  picture.Pixels[2] = 0xFF112233;  // bottom-left, opaque
  picture.Pixels[3] = 0x80445566;  // bottom-right, half transparent
  const std::string ico = EncodeIcoFile({&picture});
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(ico[i]); };
  ASSERT_EQ(ico.size(), 6u + 16 + 40 + 2 * 2 * 4 + 4 * 2);
  EXPECT_EQ(byte(2), 1);                 // type: icon
  EXPECT_EQ(byte(4), 1);                 // one image
  EXPECT_EQ(byte(6), 2);                 // 2 x 2
  EXPECT_EQ(byte(12), 32);               // bits per pixel
  EXPECT_EQ(byte(18), 22);               // image offset
  EXPECT_EQ(byte(22 + 8), 4);            // the header's height covers colours and mask
  const std::size_t firstRow = 22 + 40;  // the bottom row comes first, in BGRA
  EXPECT_EQ(byte(firstRow + 0), 0x33);
  EXPECT_EQ(byte(firstRow + 1), 0x22);
  EXPECT_EQ(byte(firstRow + 2), 0x11);
  EXPECT_EQ(byte(firstRow + 3), 0xFF);
  EXPECT_EQ(byte(firstRow + 4 + 3), 0x80);
  EXPECT_EQ(byte(firstRow + 8 + 3), 0x00);  // the top row: transparent
  const std::size_t mask = firstRow + 16;
  EXPECT_EQ(byte(mask), 0x00);      // bottom row: both pixels show
  EXPECT_EQ(byte(mask + 4), 0xC0);  // top row: both transparent
}

}  // namespace
}  // namespace lumora
