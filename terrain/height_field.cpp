// Filling and smoothing of the height field. All integer arithmetic, in place.
#include "terrain/height_field.h"

#include <cstring>

#include "platform/console.h"

namespace terrain {

HeightGrid HeightField{};

namespace {

// NOTE: the sum is formed in 16 bits so that two heights of up to 254 do not wrap around
// before halving; the division truncates, so repeated passes drift slightly downwards.
Height Mean(Height a, Height b) {
  const std::int16_t sum = static_cast<std::int16_t>(a + b);
  return static_cast<Height>(sum / 2);
}

void FillSquare(int top, int left, int size, Height value) {
  for (int r = top; r < top + size; ++r) {
    for (int c = left; c < left + size; ++c) HeightField[r][c] = value;
  }
}

Height TileCorner(int p, int q) { return HeightField[p * TileSize][q * TileSize]; }

void SetTile(int p, int q, Height value) { FillSquare(p * TileSize, q * TileSize, TileSize, value); }

// Mean of eight pairs of heights at once, each byte of the words one height: the same truncated
// halving of the 9-bit sum as Mean, as a + b = 2 (a and b) + (a xor b).
std::uint64_t MeanOfEight(std::uint64_t a, std::uint64_t b) {
  return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7F7F7F7F7Full);
}

}  // namespace

void FillHeightField() {
  for (int i = 0; i < BlocksPerSide; ++i) {
    for (int j = 0; j < BlocksPerSide; ++j) {
      const Height v = static_cast<Height>(platform::Random(255));
      FillSquare(i * BlockSize, j * BlockSize, BlockSize, v);
    }
  }
}

void BlendTilesVertically() {
  for (int q = 0; q < TilesPerSide; ++q) {
    for (int p = 0; p < TilesPerSide - 1; ++p) {
      const Height v = Mean(TileCorner(p + 1, q), TileCorner(p, q));
      SetTile(p, q, v);
      SetTile(p + 1, q, v);
    }
  }
}

void BlendTilesHorizontally() {
  for (int p = 0; p < TilesPerSide; ++p) {
    for (int q = 0; q < TilesPerSide - 1; ++q) {
      const Height v = Mean(TileCorner(p, q + 1), TileCorner(p, q));
      SetTile(p, q, v);
      SetTile(p, q + 1, v);
    }
  }
}

// NOTE: each column is its own running average, from row 0 down, and no column reads another;
// so the rows go outer and a row's columns take their step together, eight to a word.
void SmoothVertically() {
  static_assert(FieldSize % 8 == 0, "the columns go in words of eight");
  for (int r = 0; r < FieldSize - 1; ++r) {
    Height* upper = HeightField[r].data();
    Height* lower = HeightField[r + 1].data();
    for (int c = 0; c < FieldSize; c += 8) {
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      std::memcpy(&a, lower + c, sizeof a);
      std::memcpy(&b, upper + c, sizeof b);
      const std::uint64_t v = MeanOfEight(a, b);
      std::memcpy(upper + c, &v, sizeof v);
      std::memcpy(lower + c, &v, sizeof v);
    }
  }
}

// NOTE: likewise each row is its own running average, from column 0 on: the columns go outer,
// so that the rows' steps are independent of each other rather than each waiting on the last.
void SmoothHorizontally() {
  for (int c = 0; c < FieldSize - 1; ++c) {
    for (int r = 0; r < FieldSize; ++r) {
      HeightRow& row = HeightField[r];
      const Height v = Mean(row[c + 1], row[c]);
      row[c] = v;
      row[c + 1] = v;
    }
  }
}

void SmoothHeightField() {
  constexpr int CellRounds = 6;
  BlendTilesVertically();
  BlendTilesHorizontally();
  for (int round = 0; round < CellRounds; ++round) {
    SmoothVertically();
    SmoothHorizontally();
  }
}

}  // namespace terrain
