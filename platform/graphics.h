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
constexpr std::uint16_t SolidFill = 1;
constexpr std::int16_t CopyPut = 0;
constexpr bool TopOn = true;

// Registration of driver and font images held in the program (see bgi_images.h). The result
// is the driver or font number, or a negative code: grInvalidDriver / grInvalidFont for a
// damaged image, grInvalidVersion for an image of another version.
std::int16_t RegisterBGIdriver(const void* image);
std::int16_t RegisterBGIfont(const void* image);

// Opens the screen. Our drivers are built in: the directory names no folder and is not read.
// Fails (GraphResult grNotDetected) only when no display can be opened.
void InitGraph(std::int16_t& driver, std::int16_t& mode, const std::string& driverDirectory);
void CloseGraph();
std::int16_t GraphResult();  // the last failure code, then reset to grOk
std::string GraphErrorMsg(std::int16_t code);

// Every drawing operation below stops the program with exit code 1 when no screen is open:
// "BGI Error: Graphics not initialized (use InitGraph)", or after CloseGraph
// "BGI Error:  Not in graphics mode".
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
