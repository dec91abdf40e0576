// The parameter dialogs: a cleared screen with a prompt, a row of red boxes like a row of the
// main screen and an entry box into which a number is typed. The dialogs set no colour or text
// style of their own; they draw in what is in force (the pointer's blue, the main screen's
// Triplex).
#include <optional>

#include "platform/graphics.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

constexpr std::int16_t BoxRed = 4;
const std::string SquaredSign = "\xFD";

struct Box {
  std::int16_t X, Y, Width, Height;
};
struct Point {
  std::int16_t X, Y;
};
struct Labelled {
  Box Frame;
  Point TextAt;
  std::string Text;
};

struct DialogLayout {
  std::string Prompt;
  Point PromptAt;
  std::optional<Labelled> Label;
  Box Entry;
  std::optional<Labelled> Unit;
  Point ReadAt;
};

// The layout of the dialogs whose row sits at y 50: label, entry and unit boxes.
DialogLayout RowDialog(std::string prompt, std::string label, std::optional<std::string> unit) {
  DialogLayout layout{std::move(prompt), {100, 100}, Labelled{{15, 50, 85, 25}, {20, 50}, std::move(label)},
                      {100, 50, 150, 25}, std::nullopt, {105, 50}};
  if (unit) layout.Unit = Labelled{{250, 50, 65, 25}, {254, 50}, *unit};
  return layout;
}

void DrawLabelled(const Labelled& part) {
  DrawBox(part.Frame.X, part.Frame.Y, part.Frame.Width, part.Frame.Height, BoxRed);
  platform::OutTextXY(part.TextAt.X, part.TextAt.Y, part.Text);
}

// Clears the screen, draws the dialog, reads the number and clears the screen again.
real RunDialog(const DialogLayout& layout) {
  platform::ClearViewPort();
  platform::OutTextXY(layout.PromptAt.X, layout.PromptAt.Y, layout.Prompt);
  if (layout.Label) DrawLabelled(*layout.Label);
  DrawBox(layout.Entry.X, layout.Entry.Y, layout.Entry.Width, layout.Entry.Height, BoxRed);
  if (layout.Unit) DrawLabelled(*layout.Unit);
  const real value = ReadNumber(layout.ReadAt.X, layout.ReadAt.Y);
  platform::ClearViewPort();
  return value;
}

// Runs the dialog into `setting` until the flight formulas hold for the value stored.
// NOTE: a value that would make a later formula divide by zero or leave the range of a real
// (a gravity of 0, a velocity of 1E20) is asked for again rather than stopping the program at
// the next screen.
void AskUntilFormulasHold(const DialogLayout& layout, real& setting) {
  do {
    setting = RunDialog(layout);
  } while (!FlightFormulasHold());
}

// NOTE: the table's row times are running sums of the interval, so an interval of 0 or less,
// or one too small to change the flight time when added to it, would never carry the time
// past the landing and the listing would not end.
bool IntervalEndsTheTable() {
  const real interval = LaunchParameters.CellInterval;
  if (interval <= real(0)) return false;
  const real flightTime = TimeOfFlight();
  return flightTime <= real(0) || flightTime + interval > flightTime;
}

}  // namespace

void AskVelocity() {
  AskUntilFormulasHold(
      RowDialog("Please enter new velocity", "Velocity", LengthUnitLabel() + "/S"),
      LaunchParameters.Velocity);
}

void AskMass() {
  AskUntilFormulasHold(RowDialog("Please enter new mass", "Mass", "kg"), LaunchParameters.Mass);
}

void AskGravity() {
  AskUntilFormulasHold(
      RowDialog("Please enter new Gravity", "Gravity", LengthUnitLabel() + "/S" + SquaredSign),
      LaunchParameters.Gravity);
}

void AskMaxX() {
  const DialogLayout layout = RowDialog("Please enter maximum X", "Max x", LengthUnitLabel());
  do {
    LaunchParameters.MaxX = RunDialog(layout);
  } while (LaunchParameters.MaxX == real(0));
}

void AskMaxY() {
  const DialogLayout layout = RowDialog("Please enter maximum Y", "Max Y", LengthUnitLabel());
  do {
    LaunchParameters.MaxY = RunDialog(layout);
  } while (LaunchParameters.MaxY == real(0));
}

void AskAngle() {
  const DialogLayout layout{"Please enter new Angle",
                            {100, 50},
                            Labelled{{15, 90, 85, 25}, {20, 90}, "Angle"},
                            {100, 90, 210, 25},
                            std::nullopt,
                            {105, 90}};
  AskUntilFormulasHold(layout, LaunchParameters.Angle);
}

void AskCellInterval() {
  const DialogLayout layout{"What is the interval between data cells  in seconds ?",
                            {100, 100},
                            std::nullopt,
                            {100, 50, 150, 25},
                            std::nullopt,
                            {105, 50}};
  do {
    LaunchParameters.CellInterval = RunDialog(layout);
  } while (!IntervalEndsTheTable());
}

}  // namespace trajectory
