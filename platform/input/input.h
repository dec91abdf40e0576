// The input the displays and the terminal feed to the program: the key queue and the mouse
// state, and the brief idle wait of the polling loops.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::input {

void PushKey(char key);
void PushKeys(std::string_view keys);
// Called from the display thread, as a mouse driver's callback would.
void SetMouseState(std::uint16_t buttons, std::int16_t column, std::int16_t row);
// Wakes a poll that waits idle (new key, mouse change, window closed, a frame asked for).
// PushKey, PushKeys and SetMouseState wake it themselves.
void NotifyInput();

// While the window shows the program and the standard input is a file: the controlling
// terminal's keys join the queue, when the program has a terminal and is in its foreground.
// Started once; the terminal is raw from then on and restored on every way out.
void StartTerminalKeys();
// The terminal raw again for keys after a stop put it back in its own mode (the ended
// program's text kept on show until a key); nothing when the keys were never started.
void TerminalKeysAgain();

// Polling loops call this on every poll with the graphics screen's drawing counter. A poll that
// finds something new (input, drawing) returns at once, taking no lock; when polls repeat with
// nothing drawn and no input, it sleeps until the next input or notice, or until a timer the
// program needs is due (the clock's next hundredth when it reads the clock, a lone Esc), so a
// waiting program costs nothing and still sees input at once.
void IdlePoll(std::uint64_t drawingCounter);

// The program's pointer geometry from SetMousePointerGeometry, for the window's mapping of the
// spot pointed at to a cell. Set is false until the program gives one.
struct PointerGeometrySetting {
  bool Set = false;
  int OriginX = 0;
  int OriginY = 0;
  int StepX = 8;
  int StepY = 8;
};
PointerGeometrySetting PointerGeometry();

}  // namespace platform::input
