// A small fixture for the graphics device's tests: the platform reset, the off-screen display,
// a screen opened in a chosen mode, and helpers that read the pixels back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics/device.h"
#include "platform/graphics/seams.h"
#include "platform/testing.h"

namespace graphicstest {

struct Box {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::ResetPlatform(); }
  void TearDown() override { platform::graphics::ResetGraphicsForTesting(); }

  static void Open(std::int16_t mode = platform::VGAHi) {
    std::int16_t driver = platform::VGA;
    platform::InitGraph(driver, mode, "");
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
  }

  // The box around every pixel that is not colour 0.
  static Box LitBox() {
    Box box;
    const platform::display::Screen& screen = platform::graphics::Graphics().Screen;
    for (int y = 0; y < screen.Height; ++y)
      for (int x = 0; x < screen.Width; ++x)
        if (screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x] != 0) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x);
          box.Bottom = std::max(box.Bottom, y);
        }
    return box;
  }

  static int LitCount() {
    const auto& pixels = platform::graphics::Graphics().Screen.Pixels;
    return static_cast<int>(pixels.size() - std::count(pixels.begin(), pixels.end(), 0));
  }

  static std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y <= platform::GetMaxY(); ++y)
      for (int x = 0; x <= platform::GetMaxX(); ++x)
        pixels.push_back(static_cast<std::uint8_t>(platform::GetPixel(x, y)));
    return pixels;
  }
};

}  // namespace graphicstest
