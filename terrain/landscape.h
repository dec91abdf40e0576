// The landscape on the screen and the program's flow: opening the 640 x 480 screen, the colour
// bands of the heights, the oblique drawing of the height field, the wait and the credits.
#pragma once

#include <cstdint>

namespace terrain {

constexpr int BandWidth = 21;     // heights per colour band: band = height div 21
constexpr int DrawnCells = 190;   // rows and columns 0..189 are drawn

// Colour number of a height band (0..12).
std::uint8_t HeightColor(std::uint8_t band);

// Clears the screen and draws one slanted line per cell, in the painter's order.
void DrawLandscape();

// Registers the linked-in EGA/VGA driver, opens the 640 x 480 screen and seeds the generator.
void OpenGraphics();

// The three lines written to the console once the screen is closed.
void WriteCredits();

// The whole program: screen, field, drawing, wait for a key, credits, Halt(0).
void Main();

}  // namespace terrain
