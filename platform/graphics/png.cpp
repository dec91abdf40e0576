// The screen as a PNG: a palette image of 4 bits per pixel in the 16 EGA/VGA colours.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics/device.h"

namespace platform::graphics {

using display::Palette;
using display::Screen;

namespace {

// libpng does not allow its error handler to return, so this one keeps the message in the caller's
// whyNot, which WritePng registered as the error pointer, and jumps back to the setjmp there.
void OnPngError(png_structp png, png_const_charp message) {
  auto* whyNot = static_cast<std::string*>(png_get_error_ptr(png));
  *whyNot = message;
  png_longjmp(png, 1);
}

// Does nothing, so a warning neither stops the writing nor ends up in whyNot; without a handler
// libpng would print it on standard error.
void OnPngWarning(png_structp, png_const_charp) {}

// Rows of two pixels per byte, the left one in the high nibble.
std::vector<png_byte> PackedRows(const Screen& screen) {
  // Rounded up, so that an odd width gets a byte for its last pixel: 5 pixels take 3 bytes.
  const int rowBytes = (screen.Width + 1) / 2;
  std::vector<png_byte> rows(static_cast<std::size_t>(rowBytes) * screen.Height, 0);
  for (int y = 0; y < screen.Height; ++y)
    for (int x = 0; x < screen.Width; ++x) {
      // Masked to 4 bits so that a value cannot spill into its neighbour's nibble. The |= below
      // relies on the rows starting as zeros: pixels 3 and 10 make 0x3A.
      png_byte pixel = screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x] & 15;
      rows[static_cast<std::size_t>(y) * rowBytes + x / 2] |=
          static_cast<png_byte>(x % 2 == 0 ? pixel << 4 : pixel);
    }
  return rows;
}

}  // namespace

bool WritePng(const Screen& screen, const std::string& path, std::string& whyNot) {
  // PackedRows reads Pixels by Width and Height without checking, so they must agree first. Tested
  // before fopen, which would empty an existing file.
  if (screen.Width <= 0 || screen.Height <= 0 ||
      screen.Pixels.size() != static_cast<std::size_t>(screen.Width) * screen.Height) {
    whyNot = "no screen";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    whyNot = "cannot create the file";
    return false;
  }
  // Both vectors are built before setjmp, so a jump out of libpng skips no destructor of theirs;
  // rowPointers points into rows, which must live until the image is written.
  std::vector<png_byte> rows = PackedRows(screen);
  std::vector<png_bytep> rowPointers(screen.Height);
  const int rowBytes = (screen.Width + 1) / 2;
  for (int y = 0; y < screen.Height; ++y)
    rowPointers[y] = rows.data() + static_cast<std::size_t>(y) * rowBytes;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &whyNot, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    whyNot = "out of memory";
    return false;
  }
  // The first pass returns 0 and goes on; an error in the libpng calls below comes back here with
  // 1, whyNot already filled by OnPngError.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screen.Width, screen.Height, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the cast drops the higher bits.
    colours[i].red = static_cast<png_byte>(Palette[i] >> 16);
    colours[i].green = static_cast<png_byte>(Palette[i] >> 8);
    colours[i].blue = static_cast<png_byte>(Palette[i]);
  }
  png_set_PLTE(png, info, colours, 16);
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a full disk may show only here.
  if (std::fclose(file) != 0) {
    whyNot = "cannot finish the file";
    return false;
  }
  return true;
}

}  // namespace platform::graphics
