#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/ico_file.h"
#include "app/star_icon.h"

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
  const Raster large = DrawStarIcon(32);
  const Raster small = DrawStarIcon(16);
  EXPECT_TRUE(committed == EncodeIcoFile({&large, &small}))
      << "regenerate it with the make_star_ico tool";
}

// The layout Windows reads: directory, then each image's header and rows,
// bottom-up, with the AND mask after the colours.
TEST(StarIco, EncodesDirectoryAndBottomUpRows) {
  Raster picture(2, 2, clBlack);
  picture.SetPixel(0, 1, MakeColor(0x11, 0x22, 0x33));  // bottom-left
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
  EXPECT_EQ(byte(firstRow + 4 + 3), 0xFF);
}

}  // namespace
}  // namespace lumora
