// The time table: the flight listed as rows of time, horizontal and vertical position, one row
// per interval from the launch to the landing, in pages that wait for Enter.
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

constexpr std::uint16_t TimeColour = 4;  // red
constexpr std::uint16_t XColour = 2;     // green
constexpr std::uint16_t YColour = 7;     // light grey
constexpr std::int16_t RowSpacing = 15;
constexpr std::int16_t LastRowTop = 300;
constexpr std::int16_t LaterPageTop = 30;

void DrawRow(const TableRow& row) {
  platform::SetColor(TimeColour);
  platform::OutTextXY(TableTimeColumn, row.Top, FormatReal(row.T));
  platform::SetColor(XColour);
  platform::OutTextXY(TableXColumn, row.Top, FormatReal(row.X));
  platform::SetColor(YColour);
  platform::OutTextXY(TableYColumn, row.Top, FormatReal(row.Y));
}

// Keeps the page on the screen until Enter; what is typed is echoed at the top-left and unused.
void WaitForEnter() {
  ReadNumber(0, 0);
  platform::ClearViewPort();
}

}  // namespace

TableWalk BeginTable() {
  platform::RoutineName routine("ViewSpreadsheet");
  TableWalk walk;
  walk.Vx = CosDeg(LaunchParameters.Angle) * LaunchParameters.Velocity;
  walk.Vy = SinDeg(LaunchParameters.Angle) * LaunchParameters.Velocity;
  walk.FlightTime = (2 * LaunchParameters.Velocity * SinDeg(LaunchParameters.Angle)) /
                    LaunchParameters.Gravity;
  walk.Time = 0;
  walk.Top = 0;
  walk.Finished = false;
  return walk;
}

TableRow TableRowAt(const TableWalk& walk) {
  platform::RoutineName routine("ViewSpreadsheet");
  return TableRow{walk.Top, walk.Time, PositionX(walk.Vx, walk.Time),
                  PositionY(walk.Vy, walk.Time)};
}

bool NextTableRow(TableWalk& walk) {
  platform::RoutineName routine("ViewSpreadsheet");
  walk.Top = static_cast<std::int16_t>(walk.Top + RowSpacing);
  const bool pageFull = walk.Top > LastRowTop;
  if (pageFull) walk.Top = LaterPageTop;
  // NOTE: row times are running sums, so an interval that a real cannot hold exactly carries
  // its rounding error from row to row.
  walk.Time = walk.Time + LaunchParameters.CellInterval;
  if (walk.Time > walk.FlightTime) walk.Finished = true;
  return pageFull;
}

void ViewSpreadsheet() {
  AskCellInterval();
  TableWalk walk = BeginTable();
  do {
    DrawRow(TableRowAt(walk));
    if (NextTableRow(walk)) WaitForEnter();
  } while (!walk.Finished);
  WaitForEnter();
}

}  // namespace trajectory
