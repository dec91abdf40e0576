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
// Wakes a poll that waits idle (new key, mouse change, window closed).
void NotifyInput();

// Polling loops call this on every poll with the graphics screen's drawing counter; when polls
// repeat with nothing drawn and no input, it waits briefly for input (1 ms, up to 4 ms after a
// long idle; new input ends the wait at once) instead of spinning, so a waiting program costs
// almost nothing and still sees input in time.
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
