// Filling and smoothing of the height field. All integer arithmetic, in place.
#include "terrain/height_field.h"

#include <bit>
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

namespace {

// The running average down the columns of `rows` rows, `stride` heights apart, in place.
// NOTE: each column is its own running average, from row 0 down, and no column reads another;
// so the rows go outer and a row's columns take their step together, eight to a word.
void AverageDown(Height* rows, int stride) {
  static_assert(FieldSize % 8 == 0, "the columns go in words of eight");
  for (int r = 0; r < FieldSize - 1; ++r) {
    Height* upper = rows + r * stride;
    Height* lower = upper + stride;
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

// Exchanges the parts of two words that a transposition of 8 x 8 heights swaps at one scale:
// the upper `bits` of each 2 * bits of `a` with the lower ones of `b`.
void SwapHalves(std::uint64_t& a, std::uint64_t& b, int bits, std::uint64_t lower) {
  const std::uint64_t t = ((a >> bits) ^ b) & lower;
  b ^= t;
  a ^= t << bits;
}

// Copies the field's 200 x 200 heights, from rows `from` apart, to `to` transposed (row r,
// column c to row c, column r), in blocks of 8 x 8, each row of a block one word.
void Transpose(const Height* from, int fromStride, Height* to, int toStride) {
  static_assert(std::endian::native == std::endian::little, "a word's first height is its lowest byte");
  for (int r = 0; r < FieldSize; r += 8) {
    for (int c = 0; c < FieldSize; c += 8) {
      std::uint64_t w[8];
      for (int i = 0; i < 8; ++i) std::memcpy(&w[i], from + (r + i) * fromStride + c, 8);
      // NOTE: written out, so that the words stay in registers.
      constexpr std::uint64_t Bytes = 0x00FF00FF00FF00FFull;
      constexpr std::uint64_t Pairs = 0x0000FFFF0000FFFFull;
      constexpr std::uint64_t Quads = 0x00000000FFFFFFFFull;
      SwapHalves(w[0], w[1], 8, Bytes);
      SwapHalves(w[2], w[3], 8, Bytes);
      SwapHalves(w[4], w[5], 8, Bytes);
      SwapHalves(w[6], w[7], 8, Bytes);
      SwapHalves(w[0], w[2], 16, Pairs);
      SwapHalves(w[1], w[3], 16, Pairs);
      SwapHalves(w[4], w[6], 16, Pairs);
      SwapHalves(w[5], w[7], 16, Pairs);
      SwapHalves(w[0], w[4], 32, Quads);
      SwapHalves(w[1], w[5], 32, Quads);
      SwapHalves(w[2], w[6], 32, Quads);
      SwapHalves(w[3], w[7], 32, Quads);
      for (int i = 0; i < 8; ++i) std::memcpy(to + (c + i) * toStride + r, &w[i], 8);
    }
  }
}

}  // namespace

void SmoothVertically() { AverageDown(HeightField[0].data(), RowCells); }

// NOTE: each row is likewise its own running average, from column 0 on; on the field
// transposed the rows are columns, which take their steps together as in the vertical pass.
void SmoothHorizontally() {
  static std::array<std::array<Height, FieldSize>, FieldSize> columns;
  Transpose(HeightField[0].data(), RowCells, columns[0].data(), FieldSize);
  AverageDown(columns[0].data(), FieldSize);
  Transpose(columns[0].data(), FieldSize, HeightField[0].data(), RowCells);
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
