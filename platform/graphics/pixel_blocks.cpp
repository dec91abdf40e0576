// Saving and restoring rectangles of pixels: ImageSize, GetImage and PutImage. The buffer holds
// width - 1 and height - 1 as 16-bit little-endian numbers, then one byte per pixel, row by row.
#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/graphics/device.h"

namespace platform {
namespace {

constexpr std::size_t BlockHeaderSize = 4;

struct Rectangle {
  int Left, Top, Width, Height;
};

// The corners may come in any order and both belong to the rectangle, hence the + 1: x from 10 to
// 3 gives Left 3 and Width 8. A single point is 1 x 1, so neither side is ever 0.
Rectangle Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

std::size_t BlockSize(const Rectangle& r) {
  return BlockHeaderSize + static_cast<std::size_t>(r.Width) * r.Height;
}

// The operands widen to int, so ~ also sets the high bits; & 15 brings the result back to a colour
// number: under NotPut a saved 5 gives 10. CopyPut and any mode not listed store the saved byte as
// it is.
std::uint8_t Combine(std::uint8_t screen, std::uint8_t saved, std::int16_t mode) {
  switch (mode) {
    case XorPut: return static_cast<std::uint8_t>((screen ^ saved) & 15);
    case OrPut: return static_cast<std::uint8_t>((screen | saved) & 15);
    case AndPut: return static_cast<std::uint8_t>(screen & saved & 15);
    case NotPut: return static_cast<std::uint8_t>(~saved & 15);
    default: return saved;
  }
}

}  // namespace

std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // Called only for its check that a screen is open; the size depends on the coordinates alone.
  graphics::OpenScreen();
  std::size_t size = BlockSize(Normalised(x1, y1, x2, y2));
  // The largest size the 16-bit result can hold: a strip 640 pixels wide fits up to 102 rows
  // (65284 bytes), while 103 rows need 65924.
  if (size > 0xFFFF) {
    graphics::SetGraphResult(grError);
    return 0;
  }
  return static_cast<std::uint16_t>(size);
}

void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* bitmap) {
  const display::Screen& screen = graphics::OpenScreen();
  Rectangle r = Normalised(x1, y1, x2, y2);
  // NOTE: a block larger than ImageSize can report would overrun the caller's buffer.
  if (BlockSize(r) > 0xFFFF) {
    graphics::SetGraphResult(grError);
    return;
  }
  auto* out = static_cast<std::uint8_t*>(bitmap);
  // Low byte first, as PutImage reads it back: a width of 640 is kept as 639, stored as 0x7F,
  // 0x02.
  out[0] = static_cast<std::uint8_t>((r.Width - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((r.Width - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((r.Height - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((r.Height - 1) >> 8);
  std::uint8_t* pixels = out + BlockHeaderSize;
  for (int row = 0; row < r.Height; ++row)
    for (int column = 0; column < r.Width; ++column) {
      int x = r.Left + column;
      int y = r.Top + row;
      // A pixel off the screen still takes its byte, as colour 0, so each row keeps the full width
      // by which PutImage finds its pixels.
      bool onScreen = x >= 0 && y >= 0 && x < screen.Width && y < screen.Height;
      *pixels++ = onScreen ? screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x] : 0;
    }
}

void PutImage(std::int16_t x, std::int16_t y, const void* bitmap, std::int16_t mode) {
  display::Screen& screen = graphics::OpenScreen();
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  int width = (in[0] | (in[1] << 8)) + 1;
  int height = (in[2] | (in[3] << 8)) + 1;
  const std::uint8_t* pixels = in + BlockHeaderSize;
  for (int row = 0; row < height; ++row) {
    int screenY = y + row;
    for (int column = 0; column < width; ++column) {
      int screenX = x + column;
      // Indexed by row and column, so skipping a clipped pixel does not shift those after it: with
      // x = -2, column 2 lands on screen column 0.
      std::uint8_t saved = pixels[static_cast<std::size_t>(row) * width + column];
      if (screenX < 0 || screenY < 0 || screenX >= screen.Width || screenY >= screen.Height)
        continue;
      // A reference, since Combine needs the old colour before it is replaced. Putting the same
      // block twice with XorPut brings the old colours back.
      std::uint8_t& pixel = screen.Pixels[static_cast<std::size_t>(screenY) * screen.Width + screenX];
      pixel = Combine(pixel, saved, mode);
    }
  }
  graphics::CountDrawing();
}

}  // namespace platform
