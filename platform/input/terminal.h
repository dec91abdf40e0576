// The terminal on the standard input (or the controlling terminal, see below): its raw mode for keys, its own mode back on every way
// out, and the decoding of the byte sequences its function and cursor keys send.
#pragma once

#include <string>

namespace platform::terminal {

// Whether the standard input is a terminal (asked once, until Redetect).
bool IsTerminal();
// Asks again (the standard input has changed, as in a child process of a test).
void Redetect();
// For keys while the standard input is a file: opens the controlling terminal, when the
// program has one and is in its foreground, and makes it the terminal whose mode the calls
// below set. Its descriptor, or -1.
int OpenControllingTerminal();

// Keys one by one as they are typed, without echo; Ctrl+C still interrupts. The terminal's own
// mode is saved the first time. A program in the background of the terminal leaves its mode
// alone (the terminal would stop it) and asks again at a later call.
void UseRawMode();
// Whether UseRawMode has nothing to do now; no lock, for every key poll.
bool RawModeSettled();
// Whether the program was outside the terminal's foreground when UseRawMode last asked: it
// must not read the terminal then either.
bool InBackground();
// The terminal's own mode back (line editing and echo), for reading a line and at the end.
// Safe to call at any time, from any thread, more than once.
void UseCookedMode();
// The terminal's own mode back for good: the program is ending, and a poll of another thread
// must not put raw mode back before the process is gone. Until Redetect.
void EndRawMode();
// Around a stop by Ctrl+Z: the terminal's own mode while the program is stopped (polls do not
// put raw mode back meanwhile), raw mode again when it continues, if it was raw before.
void SuspendRawMode();
void ResumeRawMode();

// Turns the bytes of raw terminal input into keys: function and cursor keys become character 0
// and their scan code, Enter 13, Backspace 8; a letter in UTF-8 as its code page 437 byte
// (none when the code page lacks it); other bytes stay as they are. Consumes what it decodes
// from `pending` and leaves an unfinished escape sequence or letter there, unless
// `escapeTimedOut` says no more of it is coming, when its escape counts as the Esc key and its
// bytes as they are.
std::string DecodeKeys(std::string& pending, bool escapeTimedOut);

}  // namespace platform::terminal
