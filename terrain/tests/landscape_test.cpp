// Tests of the landscape: the colour bands, the geometry and order of the drawing, and the
// program's flow from the open screen to the credits.
#include "terrain/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "terrain/height_field.h"

namespace terrain {
namespace {

using Screen = std::vector<std::uint16_t>;

Screen CaptureScreen() {
  Screen pixels;
  pixels.reserve(640 * 480);
  for (std::int16_t y = 0; y < 480; ++y) {
    for (std::int16_t x = 0; x < 640; ++x) pixels.push_back(platform::GetPixel(x, y));
  }
  return pixels;
}

// The base point of a cell: (3u - 400, 2w) with u = r - c div 8 + 150, w = c + r div 8 + 20.
std::pair<int, int> BasePoint(int r, int c) {
  return {3 * (r - c / 8 + 150) - 400, 2 * (c + r / 8 + 20)};
}

class LandscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    for (auto& row : HeightField) row.fill(0);
  }
  void TearDown() override { platform::testing::ResetPlatform(); }

  static void OpenScreen() {
    std::int16_t driver = platform::VGA;
    std::int16_t mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
  }
};

TEST(HeightColorTest, BandsFollowTheColourTable) {
  struct Case {
    int Height;
    int Color;
  };
  const Case cases[] = {
      {0, 1},    {20, 1},    {21, 9},    {41, 9},    {42, 3},    {62, 3},    {63, 11},
      {83, 11},  {84, 2},    {104, 2},   {105, 10},  {125, 10},  {126, 14},  {146, 14},
      {147, 6},  {167, 6},   {168, 4},   {188, 4},   {189, 12},  {209, 12},  {210, 7},
      {230, 7},  {231, 15},  {251, 15},  {252, 15},  {254, 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeightColor(static_cast<std::uint8_t>(c.Height / BandWidth)), c.Color)
        << "height " << c.Height;
  }
}

TEST_F(LandscapeTest, LowCellsSetOnePixelAtTheirBasePoint) {
  // Heights below 8 lift nothing: every cell is the single pixel at its base point.
  const Height heights[] = {0, 7};
  for (const Height h : heights) {
    for (auto& row : HeightField) row.fill(h);
    OpenScreen();
    DrawLandscape();
    const Screen screen = CaptureScreen();
    platform::CloseGraph();

    std::set<std::pair<int, int>> bases;
    for (int r = 0; r < DrawnCells; ++r) {
      for (int c = 0; c < DrawnCells; ++c) bases.insert(BasePoint(r, c));
    }
    int minX = 640, maxX = -640, minY = 480, maxY = -480;
    for (const auto& [x, y] : bases) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, -19);
    EXPECT_EQ(maxX, 617);
    EXPECT_EQ(minY, 40);
    EXPECT_EQ(maxY, 464);
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const auto color = screen[y * 640 + x];
        if (color == 0) continue;
        ++lit;
        ASSERT_EQ(color, 1) << "height " << int(h) << " at " << x << "," << y;
        ASSERT_TRUE(bases.count({x, y})) << "pixel off the base points at " << x << "," << y;
      }
    }
    int onScreen = 0;
    for (const auto& [x, y] : bases) onScreen += (x >= 0 && x < 640 && y >= 0 && y < 480);
    EXPECT_EQ(lit, onScreen) << "height " << int(h);
    EXPECT_EQ(screen[40 * 640 + 50], 1) << "row 0, column 0 at (50, 40)";
    EXPECT_EQ(screen[464 * 640 + 548], 1) << "row 189, column 189 at (548, 464)";
  }
}

TEST_F(LandscapeTest, CornerCellsHaveTheirBasePoints) {
  struct Case {
    int Row, Column, X, Y;
  };
  const Case cases[] = {{0, 0, 50, 40}, {189, 189, 548, 464}, {0, 189, -19, 418}, {189, 0, 617, 86}};
  for (const auto& c : cases) {
    EXPECT_EQ(BasePoint(c.Row, c.Column), std::make_pair(c.X, c.Y)) << c.Row << "," << c.Column;
  }
  // The last cell drawn wins its base point: give it a colour no other cell has.
  HeightField[189][189] = 200;
  OpenScreen();
  DrawLandscape();
  EXPECT_EQ(platform::GetPixel(548, 464), HeightColor(200 / BandWidth));
  EXPECT_EQ(platform::GetPixel(548 + 3 * 25, 464 - 2 * 25), HeightColor(200 / BandWidth))
      << "its top, lifted by 200 div 8";
}

TEST_F(LandscapeTest, HighCornerCellReachesAboveTheScreenAndIsClipped) {
  // Row 0, column 0 at 254: a white line from (143, -22) down to its base at (50, 40).
  HeightField[0][0] = 254;
  OpenScreen();
  DrawLandscape();
  const int white = HeightColor(254 / BandWidth);
  EXPECT_EQ(platform::GetPixel(50, 40), white) << "base point";
  for (int t = 0; t <= 20; ++t) {
    EXPECT_EQ(platform::GetPixel(50 + 3 * t, 40 - 2 * t), white) << "step " << t << " up the line";
  }
  // The line leaves the screen at y = 0 near x = 110; nothing of it lies further right.
  int topmostX = -1;
  for (int x = 0; x < 640; ++x) {
    if (platform::GetPixel(x, 0) == white) topmostX = x;
  }
  EXPECT_GE(topmostX, 109);
  EXPECT_LE(topmostX, 112);
  for (int y = 0; y < 40; ++y) {
    for (int x = 113; x < 640; ++x) ASSERT_EQ(platform::GetPixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(LandscapeTest, LaterColumnsOverdrawEarlierOnes) {
  // Pairs of cells on one slant, the later one's base a step down-left of the earlier one's:
  // the later, lower line covers the start of the earlier, taller one. Columns go outer, so a
  // cell of a later column wins even when its row comes first.
  struct Case {
    int EarlyRow, EarlyColumn, LateRow, LateColumn;
  };
  const Case cases[] = {
      {0, 7, 0, 8},      // same row, across the 8-column shift
      {1, 0, 0, 1},      // next column, previous row
      {100, 50, 99, 51},
  };
  constexpr Height Tall = 200, Low = 100;  // light red, lift 25; green, lift 12
  for (const auto& c : cases) {
    for (auto& row : HeightField) row.fill(0);
    HeightField[c.EarlyRow][c.EarlyColumn] = Tall;
    HeightField[c.LateRow][c.LateColumn] = Low;
    const auto [lateX, lateY] = BasePoint(c.LateRow, c.LateColumn);
    ASSERT_EQ(BasePoint(c.EarlyRow, c.EarlyColumn), std::make_pair(lateX + 3, lateY - 2));
    OpenScreen();
    DrawLandscape();
    for (int s = 0; s <= Low / 8; ++s) {
      EXPECT_EQ(platform::GetPixel(lateX + 3 * s, lateY - 2 * s), HeightColor(Low / BandWidth))
          << "the later line, step " << s << " of case " << c.LateRow << "," << c.LateColumn;
    }
    for (int s = Low / 8 + 1; s <= Tall / 8 + 1 && lateY - 2 * s >= 0; ++s) {  // above: clipped
      EXPECT_EQ(platform::GetPixel(lateX + 3 * s, lateY - 2 * s), HeightColor(Tall / BandWidth))
          << "the earlier line above it, step " << s << " of case " << c.EarlyRow << ","
          << c.EarlyColumn;
    }
    platform::CloseGraph();
  }
}

TEST_F(LandscapeTest, ClearsTheScreenAndCopiesLinesWhateverTheWriteMode) {
  platform::RandSeed() = 31337u;
  FillHeightField();
  SmoothHeightField();

  OpenScreen();
  DrawLandscape();
  const Screen copied = CaptureScreen();

  // Leave XOR mode and a full screen of colour behind: the drawing must not depend on them.
  platform::SetFillStyle(platform::SolidFill, 5);
  platform::Bar(0, 0, 639, 479);
  platform::SetWriteMode(1);
  DrawLandscape();
  EXPECT_EQ(CaptureScreen(), copied);

  int lit = 0;
  for (const auto color : copied) lit += color != 0;
  EXPECT_GT(lit, 640 * 480 / 4) << "a smoothed landscape covers much of the screen";
}

TEST_F(LandscapeTest, TheLandscapeOfAFixedSeedIsPinned) {
  // The whole screen for fixed seeds, pixel for pixel: any change to the field's passes, the
  // drawing or the line primitive shows here. The digest is FNV-1a over the 640 x 480 colours.
  struct Case {
    std::uint32_t Seed;
    std::uint64_t Digest;
  };
  const Case cases[] = {
      {31337u, 0x04ededcd58223107ull}, {1u, 0xe23345db15732328ull},
      {0xDEADBEEFu, 0xa150b988312106b1ull}};
  for (const auto& c : cases) {
    platform::RandSeed() = c.Seed;
    FillHeightField();
    SmoothHeightField();
    OpenScreen();
    DrawLandscape();
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (const auto color : CaptureScreen()) digest = (digest ^ color) * 0x100000001b3ull;
    EXPECT_EQ(digest, c.Digest) << "seed " << c.Seed << ": 0x" << std::hex << digest;
    platform::CloseGraph();
  }
}

TEST_F(LandscapeTest, MainWaitsForAKeyLeavesItUnreadAndCreditsAfterClosing) {
  platform::testing::UseManualClock(((13 * 60 + 45) * 60 + 7) * 100 + 42);
  std::string writtenWhileOpen;
  bool drewBeforeWaiting = false;
  int polls = 0;
  platform::testing::SetPollHook([&] {
    writtenWhileOpen += platform::testing::TakeConsoleOutput();
    if (++polls == 3) {
      drewBeforeWaiting = platform::GetPixel(50, 40) != 0;
      platform::testing::PushKeys("q");
    }
  });

  const auto stop = platform::testing::RunToStop(Main);
  platform::testing::SetPollHook(nullptr);

  EXPECT_EQ(stop ? stop->ExitCode : -1, 0) << "Main ends the program with Halt(0)";
  EXPECT_TRUE(drewBeforeWaiting);
  EXPECT_EQ(writtenWhileOpen, "");
  const std::string credits = platform::testing::TakeConsoleOutput();
  int lines = 0;
  for (const char ch : credits) lines += ch == '\n';
  EXPECT_EQ(lines, 3) << credits;
  EXPECT_EQ(credits.back(), '\n');
  EXPECT_EQ(credits.find("\n\n"), std::string::npos) << "no empty credit line";
  ASSERT_TRUE(platform::KeyPressed()) << "the key stays in the keyboard buffer";
  EXPECT_EQ(platform::ReadKey(), 'q');

  // The heights came from the clock's seed: second * 256 + hundredths over hour * 256 + minute.
  const HeightGrid drawn = HeightField;
  platform::RandSeed() = (std::uint32_t{7 * 256 + 42} << 16) | (13 * 256 + 45);
  FillHeightField();
  SmoothHeightField();
  EXPECT_EQ(HeightField, drawn);
}

TEST_F(LandscapeTest, InTheWindowTheCreditsStayAtTheTopOfTheTextScreenUntilASecondKey) {
  platform::testing::UseWindowLikeDisplay();
  int keysGiven = 0;
  bool creditsKept = false;
  platform::testing::SetPollHook([&] {
    const bool ended =
        platform::testing::ShownTitle() == "terrain has ended: press a key to close";
    if (ended && !creditsKept) {
      creditsKept = true;
      EXPECT_TRUE(platform::testing::TextScreenShown());
      EXPECT_EQ(platform::testing::TextScreenRow(0),
                "Terrain: a random landscape drawn from a smoothed height field.");
      EXPECT_NE(platform::testing::TextScreenRow(2), "");
      EXPECT_EQ(platform::testing::TextScreenRow(3), "");
      EXPECT_EQ(platform::testing::TextScreenCursorRow(), 3);
    }
    // The first key ends the landscape's wait, the second the credits' show.
    if (keysGiven == 0 || (ended && keysGiven == 1)) {
      ++keysGiven;
      platform::testing::PushKeys("k");
    }
  });
  EXPECT_EQ(platform::RunProgram("terrain", Main, platform::ConsoleKind::TextScreen), 0);
  EXPECT_TRUE(creditsKept);
  EXPECT_EQ(keysGiven, 2);
  EXPECT_FALSE(platform::KeyPressed());
  for (int row = 0; row < 3; ++row)
    EXPECT_LE(platform::testing::TextScreenRow(row).size(), 79u) << "a credit line wraps";
}

}  // namespace
}  // namespace terrain
