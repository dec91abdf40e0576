// The screens of trajectory: the main screen and its boxes, the pointer and the command
// dispatch over the main screen's hit regions, the keyboard number entry and the parameter
// dialogs, the animated flight with its clock, the paged time table, and the program's start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/real.h"

namespace trajectory {

using platform::real;

// ---- Main screen ---------------------------------------------------------------------------
// A solid box in `colour`, outlined in the drawing colour in force, with a 3-D side and top of
// depth 10. Covers x..x + width and y..y + height.
void DrawBox(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
             std::int16_t colour);
// Draws the whole main screen over what is there, and stores Range, PeakHeight and
// KineticEnergy.
void DrawMainScreen();

// ---- Pointer and command dispatch ------------------------------------------------------------
// One pass: draw the pointer, follow the mouse until a click or a key, quit on the back-quote
// key, else run the command of every hit region that holds the pointer.
void DispatchCommand();
void DrawPointer();
void MovePointer();

constexpr char QuitKey = '`';

// The commands a hit region starts.
enum class Command {
  None,
  ViewProjectile,
  AskVelocity,
  AskAngle,
  AskGravity,
  ViewSpreadsheet,
  AskMaxY,
  AskMaxX,
  AskMass,
};
// The command of the hit region `hitTest` (1 to 8, in the order of testing) when it holds the
// cell, else Command::None.
Command HitRegionCommand(int hitTest, std::int16_t column, std::int16_t row);
// The command the eight hit tests start for a still pointer at the cell (at most one).
Command CommandAt(std::int16_t column, std::int16_t row);

// ---- Number entry and dialogs ----------------------------------------------------------------
// Echoes each key typed at (x + 10 * n, y) until a carriage return; the typed text as a real,
// 0 when it is not a valid number.
real ReadNumber(std::int16_t x, std::int16_t y);
// The text-to-number rule of ReadNumber: the value, or 0 when the text is rejected.
real TextToNumber(const std::string& text);

void AskVelocity();
void AskMass();
void AskGravity();
void AskMaxX();   // asks again while the value is 0
void AskMaxY();   // asks again while the value is 0
void AskAngle();
// Asks again while the interval is 0 or less, or too small to move the time on at the landing.
void AskCellInterval();

// ---- Animation -------------------------------------------------------------------------------
// Stores the time of day in ClockHundredths.
void ReadClock();
constexpr std::int32_t HundredthsPerDay = 8640000;
// Plots the flight against the wall clock until its flight time has passed; leaves the screen
// cleared.
void ViewProjectile(real velocity, real angle);

// ---- Time table ------------------------------------------------------------------------------
// A walk through the rows of the time table: the launch velocity components, the flight time,
// the time of the current row (a running sum of intervals) and its top on the page.
struct TableWalk {
  real Vx;
  real Vy;
  real FlightTime;
  real Time;
  std::int16_t Top = 0;
  bool Finished = false;
};
struct TableRow {
  std::int16_t Top = 0;
  real T;
  real X;
  real Y;
};
constexpr std::int16_t TableTimeColumn = 30;
constexpr std::int16_t TableXColumn = 130;
constexpr std::int16_t TableYColumn = 230;
// The first row (t = 0, top 0) for the current settings.
TableWalk BeginTable();
TableRow TableRowAt(const TableWalk& walk);
// Moves on to the next row; true when the row just listed filled its page, so the table waits
// for Enter and clears the screen before the next row. Sets Finished after the last row.
bool NextTableRow(TableWalk& walk);
// Asks for the interval and lists the flight page by page; leaves the screen cleared.
void ViewSpreadsheet();

// ---- Start-up --------------------------------------------------------------------------------
// One registration of a driver or font image, and the context text that names it on failure.
struct Registration {
  enum Kind { Driver, Font } ImageKind;
  const void* Image;
  const char* Context;
};
// The registrations in their order: the nine images, then the EGA/VGA driver and the four
// fonts a second time.
std::vector<Registration> Registrations();
// Registers one image; a negative result stops the program through ReportGraphError.
void Register(const Registration& registration);
// Registers every image, then opens the 640 x 350 screen.
void OpenGraphics();
// The whole program: greeting, wait for a key, graphics, mouse, start values, main loop.
void Main();

}  // namespace trajectory
