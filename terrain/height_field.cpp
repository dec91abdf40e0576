// Filling and smoothing of the height field. All integer arithmetic, in place.
#include "terrain/height_field.h"

#include <bit>
#include <cstring>
#include <utility>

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

// Mean of eight pairs of heights at once (sixteen in a pair of words), each byte of the words
// one height: the same truncated halving of the 9-bit sum as Mean, as
// a + b = 2 (a and b) + (a xor b).
template <typename Word>
Word MeanOfEight(Word a, Word b) {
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
// NOTE: two words at a time as far as they go (a vector register where there is one).
template <typename Word>
void AverageDownIn(Height* upper, Height* lower, int from, int to) {
  for (int c = from; c < to; c += static_cast<int>(sizeof(Word))) {
    Word a;
    Word b;
    std::memcpy(&a, lower + c, sizeof a);
    std::memcpy(&b, upper + c, sizeof b);
    const Word v = MeanOfEight(a, b);
    std::memcpy(upper + c, &v, sizeof v);
    std::memcpy(lower + c, &v, sizeof v);
  }
}

void AverageDown(Height* rows, int stride) {
  using TwoWords = std::uint64_t __attribute__((vector_size(16)));
  static_assert(FieldSize % 8 == 0, "the columns go in words of eight");
  constexpr int InPairs = FieldSize - FieldSize % 16;
  for (int r = 0; r < FieldSize - 1; ++r) {
    Height* upper = rows + r * stride;
    Height* lower = upper + stride;
    AverageDownIn<TwoWords>(upper, lower, 0, InPairs);
    AverageDownIn<std::uint64_t>(upper, lower, InPairs, FieldSize);
  }
}

// Exchanges the parts of two words that a transposition of 8 x 8 heights swaps at one scale:
// the upper `bits` of each 2 * bits of `a` with the lower ones of `b`.
void SwapHalves(std::uint64_t& a, std::uint64_t& b, int bits, std::uint64_t lower) {
  const std::uint64_t t = ((a >> bits) ^ b) & lower;
  b ^= t;
  a ^= t << bits;
}

// Copies the 8 x 8 heights at row r, column c of `from` to column r, row c of `to`, each row of
// the block one word.
void TransposeEight(const Height* from, int fromStride, Height* to, int toStride, int r, int c) {
  static_assert(std::endian::native == std::endian::little, "a word's first height is its lowest byte");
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

#if defined(__SSE2__)
// With a vector unit, blocks of 16 x 16 in sixteen registers of sixteen heights.
constexpr int Block = 16;
using Sixteen = Height __attribute__((vector_size(16)));

inline Sixteen LowerHalves(Sixteen a, Sixteen b) {
  return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline Sixteen UpperHalves(Sixteen a, Sixteen b) {
  return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                 31);
}

// One round of the interleaving: row i of the result the rows i / 2 and i / 2 + 8 interleaved,
// their lower halves for an even i, their upper ones for an odd i.
template <std::size_t... Row>
inline void Interleave(Sixteen (&v)[16], std::index_sequence<Row...>) {
  const Sixteen t[16] = {(Row % 2 == 0 ? LowerHalves(v[Row / 2], v[Row / 2 + 8])
                                       : UpperHalves(v[Row / 2], v[Row / 2 + 8]))...};
  ((v[Row] = t[Row]), ...);
}

// Copies the 16 x 16 heights at row r, column c of `from` to column r, row c of `to`.
// NOTE: interleaving the rows 0..7 with the rows 8..15, byte by byte, four times over
// transposes the block.
void TransposeSixteen(const Height* from, int fromStride, Height* to, int toStride, int r,
                      int c) {
  Sixteen v[16];
  for (int i = 0; i < 16; ++i) std::memcpy(&v[i], from + (r + i) * fromStride + c, 16);
  Interleave(v, std::make_index_sequence<16>());
  Interleave(v, std::make_index_sequence<16>());
  Interleave(v, std::make_index_sequence<16>());
  Interleave(v, std::make_index_sequence<16>());
  for (int i = 0; i < 16; ++i) std::memcpy(to + (c + i) * toStride + r, &v[i], 16);
}
#endif

// Copies the field's 200 x 200 heights, from rows `from` apart, to `to` transposed (row r,
// column c to row c, column r): with a vector unit in blocks of Block x Block as far as they go,
// the rest (and everything without one) in blocks of 8 x 8.
void Transpose(const Height* from, int fromStride, Height* to, int toStride) {
  static_assert(FieldSize % 8 == 0, "the field's edge goes in blocks of eight");
  for (int r = 0; r < FieldSize; r += 8) {
    for (int c = 0; c < FieldSize; c += 8) {
#if defined(__SSE2__)
      constexpr int Whole = FieldSize - FieldSize % Block;
      if (r < Whole && c < Whole) {
        if (r % Block == 0 && c % Block == 0) TransposeSixteen(from, fromStride, to, toStride, r, c);
        continue;
      }
#endif
      TransposeEight(from, fromStride, to, toStride, r, c);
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
