// The main screen: its texts at their places, its box colours, and the outline colour that the
// routine before it leaves.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::Picture;

class MainScreenTest : public test::ScreenTest {};

struct BoxText {
  std::int16_t X, Y, Width, Height;  // the box
  std::int16_t TextX;                // the text's left edge; its top is the box's top
  std::string Text;
};

// Whether the inside of the box shows exactly `text`: the inside is compared with a fresh box
// of the same colour with only that text drawn on it in white.
bool BoxShows(const BoxText& box, std::int16_t colour) {
  const int x1 = box.X + 1, y1 = box.Y + 1, x2 = box.X + box.Width - 1, y2 = box.Y + box.Height - 1;
  const Picture drawn = Picture::Screen().Part(x1, y1, x2, y2);
  platform::SetColor(15);
  DrawBox(box.X, box.Y, box.Width, box.Height, colour);
  platform::SetTextStyle(platform::TriplexFont, platform::HorizDir, 1);
  platform::OutTextXY(box.TextX, box.Y, box.Text);
  const Picture expected = Picture::Screen().Part(x1, y1, x2, y2);
  return drawn == expected;
}

const std::string Degree = "\xF8";
const std::string Squared = "\xFD";

// Every text of the main screen with the start values, in its box.
std::vector<BoxText> StartScreenTexts() {
  std::vector<BoxText> texts;
  struct Row {
    std::int16_t Y;
    const char *Label, *Value;
    std::string Unit;
  };
  const Row left[] = {{50, "Velocity", "50.00", "m/S"},  {130, "Gravity", "9.80", "m/S" + Squared},
                      {170, "Range", "255.10", "m"},     {210, "Height", "63.78", "m"},
                      {250, "Horiz V", "35.36", "m/S"},  {290, "Vert V", "35.36", "m/S"}};
  for (const Row& row : left) {
    texts.push_back({15, row.Y, 85, 25, 20, row.Label});
    texts.push_back({100, row.Y, 150, 25, 105, row.Value});
    texts.push_back({250, row.Y, 65, 25, 254, row.Unit});
  }
  texts.push_back({15, 90, 85, 25, 20, "Angle"});
  texts.push_back({100, 90, 215, 25, 105, "45.00" + Degree});
  const Row right[] = {{50, "Time", "7.22", "S"},       {90, "Mass", "1.00", "kg"},
                       {130, "Energy", "1250.00", ""},  {170, "Max X", "640.00", "m"},
                       {210, "Max Y", "350.00", "m"}};
  for (const Row& row : right) {
    texts.push_back({350, row.Y, 85, 25, 355, row.Label});
    texts.push_back({435, row.Y, 100, 25, 440, row.Value});
    if (row.Y != 130) texts.push_back({535, row.Y, 65, 25, 539, row.Unit});
  }
  texts.push_back({535, 130, 80, 25, 539, "kg/mS" + Squared});
  texts.push_back({350, 250, 200, 25, 355, "View Spreadsheet"});
  texts.push_back({350, 290, 200, 25, 355, "View Projectile"});
  return texts;
}

TEST_F(MainScreenTest, ShowsEveryTextOfTheStartValuesInItsBox) {
  for (const BoxText& box : StartScreenTexts()) {
    SCOPED_TRACE(box.Text);
    DrawMainScreen();
    EXPECT_TRUE(BoxShows(box, 4));
  }
}

TEST_F(MainScreenTest, TextComparisonTellsOtherTextsApart) {
  const BoxText wrong[] = {{100, 50, 150, 25, 105, "50.01"},
                           {100, 50, 150, 25, 106, "50.00"},
                           {435, 130, 100, 25, 440, "1250.0"}};
  for (const BoxText& box : wrong) {
    SCOPED_TRACE(box.Text);
    DrawMainScreen();
    EXPECT_FALSE(BoxShows(box, 4));
  }
}

TEST_F(MainScreenTest, StoresTheDerivedValues) {
  LaunchParameters.Velocity = 20;
  LaunchParameters.Mass = 2;
  DrawMainScreen();
  EXPECT_EQ(FormatReal(LaunchParameters.Range), "40.82");
  EXPECT_EQ(FormatReal(LaunchParameters.PeakHeight), "10.20");
  EXPECT_EQ(FormatReal(LaunchParameters.KineticEnergy), "400.00");
  EXPECT_TRUE(BoxShows({100, 170, 150, 25, 105, "40.82"}, 4));
  DrawMainScreen();
  EXPECT_TRUE(BoxShows({435, 50, 100, 25, 440, "2.89"}, 4));
  DrawMainScreen();
  EXPECT_TRUE(BoxShows({100, 250, 150, 25, 105, "14.14"}, 4));
}

// A velocity of 10^10, typed into its dialog, stands, and the main screen shows it and the
// flight it gives in full, each value running on past its box's edge.
TEST_F(MainScreenTest, AVelocityOfTenToTheTenShowsWithItsFlight) {
  platform::SetColor(1);
  test::KeyScript script({"10000000000\r"});
  AskVelocity();
  script.Release();
  EXPECT_EQ(script.Waits().size(), 1u) << "asked once";
  ASSERT_EQ(LaunchParameters.Velocity, real(1e10));
  DrawMainScreen();
  EXPECT_EQ(FormatReal(LaunchParameters.Range), "10204081632646791168.00");
  EXPECT_EQ(FormatReal(TimeOfFlight()), "1443075063.65");
  const BoxText shown[] = {{100, 50, 150, 25, 105, "10000000000.00"},
                           {100, 170, 150, 25, 105, "10204081632646791168.00"},
                           {435, 50, 100, 25, 440, "1443075063.65"}};
  for (const BoxText& box : shown) {
    SCOPED_TRACE(box.Text);
    DrawMainScreen();
    EXPECT_TRUE(BoxShows(box, 4));
  }
  platform::SetTextStyle(platform::TriplexFont, platform::HorizDir, 1);
  EXPECT_GT(105 + platform::TextWidth("10204081632646791168.00"), 250) << "past the box's edge";
}

TEST_F(MainScreenTest, BoxFillsAndTitle) {
  DrawMainScreen();
  const Picture screen = Picture::Screen();
  struct Spot {
    int X, Y;
    std::uint8_t Colour;
  };
  const Spot spots[] = {
      {320, 330, 7},  // panel below the rows
      {330, 150, 7},  // panel between the columns
      {20, 320, 7},   // panel left of the lowest row
      {245, 70, 4},   // Velocity value box
      {300, 110, 4},  // Angle's wide value box, where other rows have a unit box
      {95, 300, 4},   // Vert V label box
      {610, 150, 4},  // Energy's wide unit box
      {545, 300, 4},  // View Projectile
      {545, 260, 4},  // View Spreadsheet
      {620, 60, 7},   // panel right of the unit boxes
  };
  for (const Spot& spot : spots)
    EXPECT_EQ(screen.At(spot.X, spot.Y), spot.Colour) << spot.X << "," << spot.Y;
  EXPECT_TRUE(screen.Holds(150, 15, 400, 38, 1)) << "title in blue";
  EXPECT_FALSE(screen.Holds(150, 15, 400, 38, 15)) << "title has no white";
}

TEST_F(MainScreenTest, PanelOutlineTakesTheColourLeftBefore) {
  struct Case {
    const char* Before;
    std::function<void()> Run;
    std::uint8_t Outline;
  };
  const Case cases[] = {
      {"first screen", [] {}, 15},
      {"after the pointer", [] { platform::SetColor(1); }, 1},
      {"after a main screen", [] { DrawMainScreen(); }, 15},
      {"after a dispatch pass that started nothing",
       [] {
         DrawMainScreen();
         platform::testing::SetMouse(0, 40, 12);
         platform::testing::PushKeys("k");
         DispatchCommand();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Before);
    c.Run();
    DrawMainScreen();
    const Picture screen = Picture::Screen();
    EXPECT_EQ(screen.At(10, 200), c.Outline) << "left edge";
    EXPECT_EQ(screen.At(300, 340), c.Outline) << "bottom edge";
    EXPECT_EQ(screen.At(15, 185), 15) << "row outlines are white";
    EXPECT_EQ(platform::GetColor(), 15);
  }
}

TEST_F(MainScreenTest, ZeroGravityStopsAtTheRangeAfterTheRowsBefore) {
  LaunchParameters.Gravity = 0;
  const auto stop = platform::testing::RunToStop(DrawMainScreen);
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_EQ(stop->ExitCode, 200);
  EXPECT_EQ(platform::GetPixel(245, 150), 4) << "Gravity row drawn";
  EXPECT_EQ(platform::GetPixel(245, 190), 7) << "Range row not drawn";
}

}  // namespace
}  // namespace trajectory
