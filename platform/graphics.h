// The graphics device: a 16-colour VGA screen of 640 x 350 (mode 1) or 640 x 480 (mode 2),
// drawing operations with clipping, the 8 x 8 bitmap font and the stroked fonts, driver and
// font registration, and the error codes and messages of the graphics library.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Drivers and modes.
constexpr std::int16_t Detect = 0;
constexpr std::int16_t VGA = 9;
constexpr std::int16_t VGALo = 0;   // 640 x 200
constexpr std::int16_t VGAMed = 1;  // 640 x 350
constexpr std::int16_t VGAHi = 2;   // 640 x 480

// Result codes of GraphResult.
constexpr std::int16_t grOk = 0;
constexpr std::int16_t grNoInitGraph = -1;
constexpr std::int16_t grNotDetected = -2;
constexpr std::int16_t grFileNotFound = -3;
constexpr std::int16_t grInvalidDriver = -4;
constexpr std::int16_t grNoLoadMem = -5;
constexpr std::int16_t grInvalidMode = -10;
constexpr std::int16_t grError = -11;
constexpr std::int16_t grIOerror = -12;
constexpr std::int16_t grInvalidFont = -13;
constexpr std::int16_t grInvalidFontNum = -14;
constexpr std::int16_t grInvalidVersion = -18;

// Fonts, text directions, fill styles, write and put modes.
constexpr std::uint16_t DefaultFont = 0;
constexpr std::uint16_t TriplexFont = 1;
constexpr std::uint16_t SmallFont = 2;
constexpr std::uint16_t SansSerifFont = 3;
constexpr std::uint16_t GothicFont = 4;
constexpr std::uint16_t HorizDir = 0;
constexpr std::uint16_t EmptyFill = 0;  // the background colour 0
constexpr std::uint16_t SolidFill = 1;
constexpr std::uint16_t CloseDotFill = 11;  // patterns 2 to 11: 8 x 8 line, hatch and dot patterns
constexpr std::int16_t CopyPut = 0;
constexpr std::int16_t XorPut = 1;  // SetWriteMode: Line XORs the screen; PutImage: XOR
constexpr std::int16_t OrPut = 2;   // PutImage only
constexpr std::int16_t AndPut = 3;  // PutImage only
constexpr std::int16_t NotPut = 4;  // PutImage only: the saved colours inverted
constexpr bool TopOn = true;

// Registration of driver and font images held in the program (see bgi_images.h). The result
// is the driver or font number, or a negative code: grInvalidDriver / grInvalidFont for a
// damaged image, grInvalidVersion for an image of another version.
std::int16_t RegisterBGIdriver(const void* image);
std::int16_t RegisterBGIfont(const void* image);

// Opens the screen (driver VGA or Detect, which picks VGA / VGAHi) black, colour 15, solid white
// fill, font 0 size 1, copy mode, position (0, 0). Our drivers are built in: the directory names
// no folder and is not read. Fails, with driver set to the code, with grNotDetected when no
// display can be opened (one line on standard error says why) or the driver is another
// adapter's, grInvalidDriver for an unknown driver, grInvalidMode for a mode VGA lacks.
// With BGI_SNAPSHOT=FILE.png the screen is written to that file when it closes, also when the
// program stops while it is open.
void InitGraph(std::int16_t& driver, std::int16_t& mode, const std::string& driverDirectory);
void CloseGraph();
std::int16_t GraphResult();  // the last failure code, then reset to grOk
std::string GraphErrorMsg(std::int16_t code);

// Every drawing operation below stops the program with exit code 1 when no screen is open:
// "BGI Error: Graphics not initialized (use InitGraph)", or after CloseGraph
// "BGI Error:  Not in graphics mode".
//
// Colours: 0 to 15. A higher colour number c shows as ((c - 1) mod 15) + 1, so that nbody's
// bodies 16 to 60 stay visible (never black): 16 as 1, 30 as 15, 31 as 1 and so on.
// Drawing is clipped to the screen. Circle corrects for the tall pixels of 640 x 350 shown at
// 4:3: its vertical radius there is the radius x 0.729 (rounded), so circles look round.
// Bar3D's 3-D side and top are offset by (depth, depth * 3 / 4).
// Text: font 0 is the 8 x 8 bitmap font of code page 437, size n drawing 8n x 8n cells; fonts
// 1 to 4 are stroked (Triplex, Small, SansSerif, Gothic), size n being n times size 1. Text is
// drawn horizontally whatever the direction, its top-left corner at the point (for the stroked
// fonts the top of the tallest glyphs, capitals starting 2 pixels lower at size 1); characters
// without a glyph draw and advance nothing. TextHeight: the cell, or top to lowest descender.
// ImageSize / GetImage / PutImage: the buffer holds width - 1 and height - 1 (16 bits each)
// and one byte per pixel; a rectangle whose buffer would exceed 65535 bytes gives size 0 and
// grError, and GetImage then stores nothing.
std::int16_t GetMaxX();
std::int16_t GetMaxY();
void ClearViewPort();  // the whole screen to colour 0
void SetColor(std::uint16_t color);
std::uint16_t GetColor();
void SetFillStyle(std::uint16_t pattern, std::uint16_t color);
void SetWriteMode(std::int16_t mode);
void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t charSize);
void MoveTo(std::int16_t x, std::int16_t y);
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color);
std::uint16_t GetPixel(std::int16_t x, std::int16_t y);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius);
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Bar3D(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
           std::uint16_t depth, bool top);
void OutTextXY(std::int16_t x, std::int16_t y, const std::string& text);
std::uint16_t TextWidth(const std::string& text);
std::uint16_t TextHeight(const std::string& text);
std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* bitmap);
void PutImage(std::int16_t x, std::int16_t y, const void* bitmap, std::int16_t mode);

}  // namespace platform
