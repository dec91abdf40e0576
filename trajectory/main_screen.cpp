// The main screen: a light-grey panel with the title and fourteen rows of red boxes showing the
// settings and the derived flight values. Each box covers the 3-D side of the box drawn before
// it on its row, so the drawing order is part of the picture.
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

constexpr std::int16_t Panel = 7;   // light grey
constexpr std::int16_t BoxRed = 4;  // every other box
constexpr std::uint16_t TitleBlue = 1;
constexpr std::uint16_t White = 15;
constexpr std::int16_t RowHeight = 25;

const std::string DegreeSign = "\xF8";
const std::string SquaredSign = "\xFD";

void DrawText(std::int16_t x, std::int16_t y, const std::string& text) {
  platform::OutTextXY(x, y, text);
}

// A row of the left column: label, value and unit boxes with their texts.
void DrawLeftRow(std::int16_t y, const std::string& label, const std::string& value,
                 const std::string& unit) {
  DrawBox(15, y, 85, RowHeight, BoxRed);
  DrawText(20, y, label);
  DrawBox(100, y, 150, RowHeight, BoxRed);
  DrawText(105, y, value);
  DrawBox(250, y, 65, RowHeight, BoxRed);
  DrawText(254, y, unit);
}

// A row of the right column; the Energy row's unit box is wider than the others.
void DrawRightRow(std::int16_t y, const std::string& label, const std::string& value,
                  const std::string& unit, std::int16_t unitWidth = 65) {
  DrawBox(350, y, 85, RowHeight, BoxRed);
  DrawText(355, y, label);
  DrawBox(435, y, 100, RowHeight, BoxRed);
  DrawText(440, y, value);
  DrawBox(535, y, unitWidth, RowHeight, BoxRed);
  DrawText(539, y, unit);
}

void DrawCommandRow(std::int16_t y, const std::string& label) {
  DrawBox(350, y, 200, RowHeight, BoxRed);
  DrawText(355, y, label);
}

}  // namespace

void DrawBox(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
             std::int16_t colour) {
  platform::SetFillStyle(platform::SolidFill, static_cast<std::uint16_t>(colour));
  platform::Bar3D(x, y, static_cast<std::int16_t>(x + width), static_cast<std::int16_t>(y + height),
                  10, platform::TopOn);
}

void DrawMainScreen() {
  platform::RoutineName routine("DrawMainScreen");
  LaunchSettings& p = LaunchParameters;
  const std::string unit = LengthUnitLabel();

  // NOTE: the panel's outline takes whatever colour the last routine left: white on the first
  // screen, the pointer's blue after an ordinary dispatch pass.
  DrawBox(10, 10, 615, 330, Panel);
  platform::SetTextStyle(platform::TriplexFont, platform::HorizDir, 1);
  platform::SetColor(TitleBlue);
  DrawText(150, 15, "K E L V A R O");
  platform::SetColor(White);

  DrawLeftRow(50, "Velocity", FormatReal(p.Velocity), unit + "/S");

  DrawBox(15, 90, 85, RowHeight, BoxRed);
  DrawText(20, 90, "Angle");
  DrawBox(100, 90, 215, RowHeight, BoxRed);
  DrawText(105, 90, FormatReal(p.Angle) + (p.AngleInDegrees ? DegreeSign : std::string("r")));

  DrawLeftRow(130, "Gravity", FormatReal(p.Gravity), unit + "/S" + SquaredSign);
  ComputeRange(p.Velocity, p.Angle);
  DrawLeftRow(170, "Range", FormatReal(p.Range), unit);
  ComputePeakHeight(p.Velocity, p.Angle);
  DrawLeftRow(210, "Height", FormatReal(p.PeakHeight), unit);
  DrawLeftRow(250, "Horiz V", FormatReal(HorizontalVelocity()), unit + "/S");
  DrawLeftRow(290, "Vert V", FormatReal(VerticalVelocity()), unit + "/S");

  DrawRightRow(50, "Time", FormatReal(TimeOfFlight()), "S");
  DrawRightRow(90, "Mass", FormatReal(p.Mass), "kg");
  p.KineticEnergy = ComputeKineticEnergy();
  DrawRightRow(130, "Energy", FormatReal(p.KineticEnergy), "kg/" + unit + "S" + SquaredSign, 80);
  DrawRightRow(170, "Max X", FormatReal(p.MaxX), unit);
  DrawRightRow(210, "Max Y", FormatReal(p.MaxY), unit);
  DrawCommandRow(250, "View Spreadsheet");
  DrawCommandRow(290, "View Projectile");
}

}  // namespace trajectory
