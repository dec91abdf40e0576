// Tests of the height field: the fill's draws, each smoothing pass and the whole sequence.
#include "terrain/height_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/testing.h"

namespace terrain {
namespace {

// A pass and the direction it runs in: along columns (vertical) or along rows, over whole
// tiles or single cells.
struct PassUnderTest {
  const char* Name;
  void (*Run)();
  int Unit;       // cells per step: 10 for a tile pass, 1 for a cell pass
  bool Vertical;
};

constexpr PassUnderTest Passes[] = {
    {"BlendTilesVertically", BlendTilesVertically, TileSize, true},
    {"BlendTilesHorizontally", BlendTilesHorizontally, TileSize, false},
    {"SmoothVertically", SmoothVertically, 1, true},
    {"SmoothHorizontally", SmoothHorizontally, 1, false},
};

// Sets step `index` along the pass's direction to `value`, on every line across it.
void SetStep(const PassUnderTest& pass, int index, Height value) {
  for (int line = 0; line < FieldSize; ++line) {
    for (int k = index * pass.Unit; k < (index + 1) * pass.Unit; ++k) {
      if (pass.Vertical) {
        HeightField[k][line] = value;
      } else {
        HeightField[line][k] = value;
      }
    }
  }
}

// Checks every cell of step `index` on every line holds `expected`.
void ExpectStep(const PassUnderTest& pass, int index, int expected) {
  for (int line = 0; line < FieldSize; ++line) {
    for (int k = index * pass.Unit; k < (index + 1) * pass.Unit; ++k) {
      const int actual = pass.Vertical ? HeightField[k][line] : HeightField[line][k];
      ASSERT_EQ(actual, expected) << pass.Name << " step " << index << " line " << line;
    }
  }
}

// The generator's formula, kept apart from the platform's: seed * 134775813 + 1, result
// (seed div 65536) mod n.
struct ReferenceGenerator {
  std::uint32_t Seed;
  int Next(int n) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<int>((Seed >> 16) % static_cast<std::uint32_t>(n));
  }
};

class HeightFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    for (auto& row : HeightField) row.fill(0);
  }
};

TEST_F(HeightFieldTest, EachPassIsARunningAverageInPlace) {
  struct Case {
    std::vector<Height> Before;  // the first steps along the direction; the rest stay 0
    std::vector<int> After;      // the first steps after the pass
  };
  const Case cases[] = {
      {{100, 100, 20, 20}, {100, 60, 40}},
      {{10, 20, 30, 40}, {15, 22, 31}},
      {{0, 0, 0, 0}, {0, 0, 0}},
      {{254, 0, 254, 0}, {127, 190, 95}},
  };
  for (const auto& pass : Passes) {
    for (const auto& c : cases) {
      for (auto& row : HeightField) row.fill(0);
      for (int i = 0; i < static_cast<int>(c.Before.size()); ++i) SetStep(pass, i, c.Before[i]);
      pass.Run();
      for (int i = 0; i < static_cast<int>(c.After.size()); ++i) ExpectStep(pass, i, c.After[i]);
    }
  }
}

TEST_F(HeightFieldTest, SumsDoNotWrapAndHalvingTruncates) {
  struct Case {
    Height First, Second;
    int Mean;
  };
  const Case cases[] = {
      {254, 254, 254}, {200, 100, 150}, {255, 255, 255}, {128, 128, 128},
      {3, 4, 3},       {4, 3, 3},       {0, 1, 0},       {1, 0, 0},
  };
  for (const auto& pass : Passes) {
    for (const auto& c : cases) {
      for (auto& row : HeightField) row.fill(0);
      SetStep(pass, 0, c.First);
      SetStep(pass, 1, c.Second);
      pass.Run();
      ExpectStep(pass, 0, c.Mean);
    }
  }
}

TEST_F(HeightFieldTest, LastStepEndsEqualToTheOneBefore) {
  for (const auto& pass : Passes) {
    platform::RandSeed() = 987654321u;
    FillHeightField();
    // Make the last two steps differ before the pass, so the test means something.
    SetStep(pass, FieldSize / pass.Unit - 2, 10);
    SetStep(pass, FieldSize / pass.Unit - 1, 250);
    pass.Run();
    const int last = FieldSize / pass.Unit - 1;
    for (int line = 0; line < FieldSize; ++line) {
      const int before = pass.Vertical ? HeightField[(last - 1) * pass.Unit][line]
                                       : HeightField[line][(last - 1) * pass.Unit];
      const int end = pass.Vertical ? HeightField[last * pass.Unit][line]
                                    : HeightField[line][last * pass.Unit];
      ASSERT_EQ(end, before) << pass.Name << " line " << line;
    }
  }
}

TEST_F(HeightFieldTest, TilePassesKeepEveryTileUniform) {
  platform::RandSeed() = 4242u;
  FillHeightField();
  BlendTilesVertically();
  BlendTilesHorizontally();
  for (int r = 0; r < FieldSize; ++r) {
    for (int c = 0; c < FieldSize; ++c) {
      const int corner = HeightField[r / TileSize * TileSize][c / TileSize * TileSize];
      ASSERT_EQ(HeightField[r][c], corner) << r << "," << c;
    }
  }
  for (int i = 0; i < FieldSize; ++i) {
    ASSERT_EQ(HeightField[190][i], HeightField[180][i]) << "tile row 19 against 18, column " << i;
    ASSERT_EQ(HeightField[i][190], HeightField[i][180]) << "tile column 19 against 18, row " << i;
  }
}

TEST_F(HeightFieldTest, FillDrawsOneHeightPerBlockInBlockOrder) {
  const std::uint32_t seeds[] = {0u, 1u, 0x12345678u, 0xFFFFFFFFu};
  for (const std::uint32_t seed : seeds) {
    platform::RandSeed() = seed;
    FillHeightField();
    ReferenceGenerator reference{seed};
    for (int i = 0; i < BlocksPerSide; ++i) {
      for (int j = 0; j < BlocksPerSide; ++j) {
        const int expected = reference.Next(255);
        for (int r = i * BlockSize; r < (i + 1) * BlockSize; ++r) {
          for (int c = j * BlockSize; c < (j + 1) * BlockSize; ++c) {
            ASSERT_EQ(HeightField[r][c], expected) << "seed " << seed << " block " << i << "," << j;
          }
        }
      }
    }
    EXPECT_EQ(platform::RandSeed(), reference.Seed) << "exactly 100 draws from seed " << seed;
  }
}

TEST_F(HeightFieldTest, UniformFieldStaysUniform) {
  const Height heights[] = {0, 1, 127, 253, 254};
  for (const Height h : heights) {
    for (auto& row : HeightField) row.fill(h);
    SmoothHeightField();
    for (int r = 0; r < FieldSize; ++r) {
      for (int c = 0; c < FieldSize; ++c) ASSERT_EQ(HeightField[r][c], h) << r << "," << c;
    }
  }
}

TEST_F(HeightFieldTest, SequenceIsBothTilePassesThenSixRoundsOfCellPasses) {
  platform::RandSeed() = 20240601u;
  FillHeightField();
  const HeightGrid filled = HeightField;

  BlendTilesVertically();
  BlendTilesHorizontally();
  for (int round = 0; round < 6; ++round) {
    SmoothVertically();
    SmoothHorizontally();
  }
  const HeightGrid expected = HeightField;

  HeightField = filled;
  SmoothHeightField();
  EXPECT_EQ(HeightField, expected);
}

TEST_F(HeightFieldTest, SmoothedFieldKeepsItsRangeAndItsLastRowAndColumn) {
  const std::uint32_t seeds[] = {1u, 77u, 0xCAFEBABEu};
  for (const std::uint32_t seed : seeds) {
    for (auto& row : HeightField) row[FieldSize] = 199;  // the spare column, never touched
    platform::RandSeed() = seed;
    FillHeightField();
    SmoothHeightField();
    bool varied = false;
    for (int r = 0; r < FieldSize; ++r) {
      ASSERT_EQ(HeightField[r][FieldSize], 199) << "spare cell of row " << r;
      for (int c = 0; c < FieldSize; ++c) {
        ASSERT_LE(HeightField[r][c], 254);
        varied = varied || HeightField[r][c] != HeightField[0][0];
      }
      ASSERT_EQ(HeightField[r][199], HeightField[r][198]) << "seed " << seed << " row " << r;
      ASSERT_EQ(HeightField[199][r], HeightField[198][r]) << "seed " << seed << " column " << r;
    }
    EXPECT_TRUE(varied) << "a random field keeps some relief, seed " << seed;
  }
}

TEST_F(HeightFieldTest, TheSmoothedFieldOfAFixedSeedIsPinned) {
  // Every smoothed height for fixed seeds, including those the drawing hides: any change to
  // the fill or a pass shows here. The digest is FNV-1a over the 200 x 200 heights, by rows.
  struct Case {
    std::uint32_t Seed;
    std::uint64_t Digest;
  };
  const Case cases[] = {{31337u, 0xc1e5fcba1f274edaull},
                         {1u, 0x8653d2d0900a07f1ull},
                         {0xDEADBEEFu, 0xb8596c1fe85ec5acull}};
  for (const auto& c : cases) {
    platform::RandSeed() = c.Seed;
    FillHeightField();
    SmoothHeightField();
    std::uint64_t digest = 0xcbf29ce484222325ull;
    for (int r = 0; r < FieldSize; ++r) {
      for (int col = 0; col < FieldSize; ++col) {
        digest = (digest ^ HeightField[r][col]) * 0x100000001b3ull;
      }
    }
    EXPECT_EQ(digest, c.Digest) << "seed " << c.Seed << ": 0x" << std::hex << digest;
  }
}

}  // namespace
}  // namespace terrain
