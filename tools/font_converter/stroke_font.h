// A stroked font's payload for the font images, made from a Hershey font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hershey_font.h"

namespace fontconverter {

// Pixels per Hershey unit at size 1: NumeratorX / Denominator across, NumeratorY / Denominator
// down.
struct StrokeScale {
  int NumeratorX = 17;
  int NumeratorY = 18;
  int Denominator = 32;
};

// Characters 32 to 126 from the font, plus the degree sign (code 0xF8, the font's 'o' at half
// size, raised to the top of the capitals) and the superscript two (0xFD, its '2' likewise).
// False, with the reason in whyNot, when a coordinate does not fit a signed byte or the strokes
// do not fit the glyph table's offsets.
bool MakeStrokeFontPayload(const std::vector<StrokeGlyph>& hershey, int fontNumber,
                           StrokeScale scale, std::vector<std::uint8_t>& payload,
                           std::string& whyNot);

}  // namespace fontconverter
