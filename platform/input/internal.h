// Inside the input room: what the key polls, the clock and the standard input share.
#pragma once

#include <cstddef>
#include <string>

namespace platform::input {

// The program reads the clock: its idle waits end by the clock's next hundredth.
void NoteClockRead();
// Whether a test's manual clock stands in for the system's.
bool ManualClockInUse();
// Without a lock or a system call: whether bytes may be waiting for a key poll.
bool ConsoleKeysMayWait();
// Takes up to `limit` bytes that have arrived, without waiting (never a test's text).
std::string ConsoleTakeAvailable(std::size_t limit);

}  // namespace platform::input
