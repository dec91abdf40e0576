// The program's own pointer, a small blue circle over the main screen that keeps the pixels
// under it, and the dispatch of a click or key to the command of the hit region under it.
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

// Each pass draws a circle at the mouse's cell, moves it as the mouse moves and, once a click or
// key ends the wait, puts the mouse's cell through eight region tests. PointerCell and
// PointerImage carry the state between steps: where the circle stands and the pixels it hides.
// DrawPointer must come before MovePointer, which restores from that image, and it needs a freshly
// drawn screen because it restores nothing itself.
constexpr std::uint16_t PointerBlue = 1;
constexpr std::uint16_t PointerRadius = 3;

// Cell to pixel: column 79 gives 7 * 79 + 10 = 563 and row 24 gives 11 * 24 + 50 = 314. Main
// passes the same 10, 50, 7 and 11 to SetMousePointerGeometry, so change both together.
std::int16_t CentreX(const Cell& cell) { return static_cast<std::int16_t>(7 * cell.X + 10); }
std::int16_t CentreY(const Cell& cell) { return static_cast<std::int16_t>(11 * cell.Y + 50); }

Cell MouseCell() {
  const platform::MouseCell where = platform::MouseWhere();
  return Cell{where.X, where.Y};
}

// Saves the square under the pointer at `cell` and draws the circle there.
void SaveSquareAndDrawCircle(const Cell& cell) {
  const std::int16_t cx = CentreX(cell);
  const std::int16_t cy = CentreY(cell);
  platform::GetImage(static_cast<std::int16_t>(cx - 3), static_cast<std::int16_t>(cy - 3),
                     static_cast<std::int16_t>(cx + 3), static_cast<std::int16_t>(cy + 3),
                     PointerImage);
  platform::SetColor(PointerBlue);
  platform::Circle(cx, cy, PointerRadius);
}

void RunCommand(Command command) {
  switch (command) {
    case Command::None: break;
    case Command::ViewProjectile:
      ViewProjectile(LaunchParameters.Velocity, LaunchParameters.Angle);
      break;
    case Command::AskVelocity: AskVelocity(); break;
    case Command::AskAngle: AskAngle(); break;
    case Command::AskGravity: AskGravity(); break;
    case Command::ViewSpreadsheet: ViewSpreadsheet(); break;
    case Command::AskMaxY: AskMaxY(); break;
    case Command::AskMaxX: AskMaxX(); break;
    case Command::AskMass: AskMass(); break;
  }
}

}  // namespace

// The bounds are strict, so row > 4 && row < 6 means row 5 alone, whose centre y of 105 falls
// inside the Angle box. No two regions share a cell, and columns 30 to 50 belong to none.
Command HitRegionCommand(int hitTest, std::int16_t column, std::int16_t row) {
  switch (hitTest) {
    case 1: return column > 50 && row > 22 ? Command::ViewProjectile : Command::None;
    case 2: return column < 30 && row < 4 ? Command::AskVelocity : Command::None;
    case 3: return column < 30 && row > 4 && row < 6 ? Command::AskAngle : Command::None;
    case 4: return column < 30 && row > 7 && row < 9 ? Command::AskGravity : Command::None;
    case 5: return column > 50 && row > 18 && row < 22 ? Command::ViewSpreadsheet : Command::None;
    case 6: return column > 50 && row > 13 && row < 17 ? Command::AskMaxY : Command::None;
    case 7: return column > 50 && row > 10 && row < 13 ? Command::AskMaxX : Command::None;
    case 8: return column > 50 && row > 3 && row < 7 ? Command::AskMass : Command::None;
    default: return Command::None;
  }
}

Command CommandAt(std::int16_t column, std::int16_t row) {
  for (int hitTest = 1; hitTest <= 8; ++hitTest) {
    const Command command = HitRegionCommand(hitTest, column, row);
    if (command != Command::None) return command;
  }
  return Command::None;
}

void DrawPointer() {
  PointerCell = MouseCell();
  if (PointerImage == nullptr) {
    const std::int16_t cx = CentreX(PointerCell);
    const std::int16_t cy = CentreY(PointerCell);
    // Every pointer square is 7 by 7 pixels, so the size worked out at the first cell fits all
    // later ones.
    const std::uint16_t size =
        platform::ImageSize(static_cast<std::int16_t>(cx - 3), static_cast<std::int16_t>(cy - 3),
                            static_cast<std::int16_t>(cx + 3), static_cast<std::int16_t>(cy + 3));
    PointerImage = platform::GetMem(size);
  }
  SaveSquareAndDrawCircle(PointerCell);
}

void MovePointer() {
  const Cell next = MouseCell();
  if (next.X == PointerCell.X && next.Y == PointerCell.Y) return;
  // The old square goes back before the next is saved, since saving overwrites the one buffer that
  // holds it.
  platform::PutImage(static_cast<std::int16_t>(CentreX(PointerCell) - 3),
                     static_cast<std::int16_t>(CentreY(PointerCell) - 3), PointerImage,
                     platform::CopyPut);
  SaveSquareAndDrawCircle(next);
  PointerCell = next;
}

void DispatchCommand() {
  DrawPointer();
  for (;;) {
    MovePointer();
    if (platform::MouseButtons() == 1) break;
    if (platform::KeyPressed()) break;
  }
  // A waiting key is taken even if a click ended the loop; one other than QuitKey falls through
  // and runs commands just as a click does.
  if (platform::KeyPressed()) {
    if (platform::ReadKey() == QuitKey) {
      LaunchParameters.QuitRequested = true;
      return;
    }
  }
  // NOTE: each test reads the mouse anew, so a mouse moved while one command ran can start a
  // later command in the same pass.
  for (int hitTest = 1; hitTest <= 8; ++hitTest) {
    const Cell cell = MouseCell();
    RunCommand(HitRegionCommand(hitTest, cell.X, cell.Y));
  }
}

}  // namespace trajectory
