// The height field of the landscape: a square of 8-bit heights, filled block by block with
// random heights and smoothed by running averages over tiles and then over cells.
#pragma once

#include <array>
#include <cstdint>

namespace terrain {

constexpr int FieldSize = 200;    // rows and columns 0..199 are generated, smoothed and drawn
constexpr int RowCells = 201;     // NOTE: each row carries one spare cell (column 200), never read
constexpr int BlockSize = 20;     // one random height per block
constexpr int TileSize = 10;      // the tile passes blend whole tiles
constexpr int BlocksPerSide = FieldSize / BlockSize;
constexpr int TilesPerSide = FieldSize / TileSize;

using Height = std::uint8_t;
using HeightRow = std::array<Height, RowCells>;
using HeightGrid = std::array<HeightRow, FieldSize>;

// The program-wide field, indexed [row][column]; written only by the routines below.
extern HeightGrid HeightField;

// Gives every 20 x 20 block one draw of Random(255), block rows outer, block columns inner.
void FillHeightField();

// Tile passes: the corners of neighbouring 10 x 10 tiles averaged, both tiles set to the mean.
void BlendTilesVertically();
void BlendTilesHorizontally();

// Cell passes: neighbouring cells averaged down each column / along each row, in place.
void SmoothVertically();
void SmoothHorizontally();

// Both tile passes, then six rounds of the vertical and the horizontal cell pass.
void SmoothHeightField();

}  // namespace terrain
