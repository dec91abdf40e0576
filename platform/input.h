// Keyboard, clock, random numbers and mouse: the program's input and time.
#pragma once

#include <cstdint>

namespace platform {

// ---- Keyboard ------------------------------------------------------------------------------
// One queue of keys, fed by the window and the terminal (raw, no echo); in the off-screen
// display, by the standard input when it is not a terminal. Function and cursor keys arrive as character 0 followed
// by their scan code.
bool KeyPressed();  // a key waits; it is not removed
char ReadKey();     // removes and returns the next key's character, waiting for one

// ---- Clock ---------------------------------------------------------------------------------
void Delay(unsigned milliseconds);
// Local time of day.
void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths);

// ---- Random numbers --------------------------------------------------------------------------
// Seed = seed * 134775813 + 1 (mod 2^32); result (seed div 65536) mod n. The seed starts at 0.
std::uint16_t Random(std::uint16_t n);
// Seed high half = second * 256 + hundredths, low half = hour * 256 + minute.
void Randomize();
std::uint32_t& RandSeed();

// ---- Mouse ---------------------------------------------------------------------------------
struct MouseCell {
  std::int16_t X = 0;  // column 0..79
  std::int16_t Y = 0;  // row 0..24
};
void InitEvents();               // mouse tracking starts
void HideMouse();                // the desktop's pointer is hidden over the window
std::uint16_t MouseButtons();    // bits: 1 left, 2 right, 4 middle; 0 without a mouse
MouseCell MouseWhere();          // the mouse position in 8 x 8 cells; (0, 0) without a mouse
// The program's one mouse setting: where it draws the centre of its own pointer for a cell
// (centre = origin + cell * step, in screen pixels). The window then maps the spot the person
// points at to the cell whose drawn pointer lies nearest to it. Without it, cells are the
// pointer's position on a 640 x 200 text screen divided by 8.
void SetMousePointerGeometry(int originX, int originY, int stepX, int stepY);

}  // namespace platform
