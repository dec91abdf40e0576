// Filling and smoothing of the height field. All integer arithmetic, in place.
#include "terrain/height_field.h"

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

void SmoothVertically() {
  for (int c = 0; c < FieldSize; ++c) {
    for (int r = 0; r < FieldSize - 1; ++r) {
      const Height v = Mean(HeightField[r + 1][c], HeightField[r][c]);
      HeightField[r][c] = v;
      HeightField[r + 1][c] = v;
    }
  }
}

void SmoothHorizontally() {
  for (int r = 0; r < FieldSize; ++r) {
    for (int c = 0; c < FieldSize - 1; ++c) {
      const Height v = Mean(HeightField[r][c + 1], HeightField[r][c]);
      HeightField[r][c] = v;
      HeightField[r][c + 1] = v;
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
