// The PNG snapshot: a 4-bit palette image in the 16 colours, read back pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/screen.h"
#include "platform/graphics/device.h"
#include "platform/tests/png_reader.h"

namespace {

using platform::display::Screen;

// Writes screens with WritePng, reads them back with pngtest::ReadPng and compares size, depth,
// palette and pixel indices, then checks the reasons given for refused writes. This helper sizes a
// screen and fills it with a repeatable pattern, so the screen itself serves as the expected
// result.
void Fill(Screen& screen, int width, int height) {
  screen.Width = width;
  screen.Height = height;
  screen.Pixels.resize(static_cast<std::size_t>(width) * height);
  // Values stay in 0 to 15, one 4-bit index each: pixel 4 gets (28 + 1) % 16 = 13. Without the i /
  // 3 term the pattern would repeat every 16 pixels, and all rows of a 640-wide image would be
  // alike, hiding rows out of order.
  for (std::size_t i = 0; i < screen.Pixels.size(); ++i)
    screen.Pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 3) % 16);
}

TEST(Png, WritesEveryPixelInThePalette) {
  struct Case {
    int Width, Height;
  } cases[] = {{640, 350}, {640, 480}, {5, 3} /* odd width: a half-filled last byte */, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    Screen screen;
    Fill(screen, c.Width, c.Height);
    std::string path = ::testing::TempDir() + "png_test.png";
    std::string whyNot;
    ASSERT_TRUE(platform::graphics::WritePng(screen, path, whyNot)) << whyNot;
    pngtest::Image image;
    ASSERT_TRUE(pngtest::ReadPng(path, image));
    EXPECT_EQ(image.Width, c.Width);
    EXPECT_EQ(image.Height, c.Height);
    EXPECT_EQ(image.BitDepth, 4);
    EXPECT_EQ(image.ColourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(image.Indices, screen.Pixels);
    std::remove(path.c_str());
  }
}

TEST(Png, PaletteIsTheSixteenColours) {
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  Screen screen;
  Fill(screen, 4, 4);
  std::string path = ::testing::TempDir() + "png_palette_test.png";
  std::string whyNot;
  ASSERT_TRUE(platform::graphics::WritePng(screen, path, whyNot)) << whyNot;
  pngtest::Image image;
  ASSERT_TRUE(pngtest::ReadPng(path, image));
  // Stops the test on a wrong count, since the loop below indexes all 16 entries.
  ASSERT_EQ(image.Palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(platform::display::Palette[i], expected[i]) << i;
    EXPECT_EQ(image.Palette[i], expected[i]) << i;
  }
  std::remove(path.c_str());
}

TEST(Png, FailuresSayWhy) {
  Screen screen;
  std::string whyNot;
  // The screen is still as constructed, with no pixels filled in, and is refused for that.
  EXPECT_FALSE(platform::graphics::WritePng(screen, ::testing::TempDir() + "empty.png", whyNot));
  EXPECT_EQ(whyNot, "no screen");
  // With a filled screen the next refusal can only come from the path, whose folder does not
  // exist.
  Fill(screen, 2, 2);
  EXPECT_FALSE(platform::graphics::WritePng(screen, "/nonexistent-folder/x.png", whyNot));
  EXPECT_EQ(whyNot, "cannot create the file");
}

}  // namespace
