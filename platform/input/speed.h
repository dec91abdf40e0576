// The machine's speed, as an old PC's turbo switch set it: full (the default) or so many of a
// program's steps a second. A step is what a program does between two polls of the keyboard or
// the mouse when it has drawn meanwhile and kept no time of its own (no Delay, no clock read):
// nbody's step. Slowed, each such step lasts at least its share of a second, the screen on
// show meanwhile; what follows the clock (a flight, a flash of 10 ms) keeps its pace.
#pragma once

#include <cstdint>
#include <string>

namespace platform::input {

constexpr int FullSpeed = 0;
// FullSpeed, or steps a second (1 or more).
void SetSpeed(int stepsPerSecond);
int Speed();
// One notch slower or faster: full, 1000, 300, 100, 60, 30 steps a second.
void SlowDown();
void SpeedUp();
// What a window's title or a page says of the speed: empty at full speed.
std::string SpeedText();
// At each poll of the keyboard or the mouse, with the count of drawing operations so far.
void PaceStep(std::uint64_t drawingOperations);
// The program keeps time of its own (a Delay, a clock read): its next step is not paced.
void NoteOwnTime();

}  // namespace platform::input
