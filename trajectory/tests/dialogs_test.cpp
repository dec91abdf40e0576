// The parameter dialogs: their screens, the settings they store, and the values they ask for
// again.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::KeyScript;
using test::Picture;

// Runs the parameter dialogs against scripted keys and compares the screens they show with ones
// rebuilt from a layout table. A KeyScript supplies one typed entry per wait and keeps a picture
// of the screen at that wait, while the number accepted ends up in the shared LaunchParameters.
// The tables name a setting by member pointer, so one loop serves all the dialogs. Colour and text
// style are global drawing state, which is why the fixture and the loops set them up before a
// dialog runs.
class DialogsTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // As after an ordinary dispatch pass: the main screen's Triplex, the pointer's blue.
    DrawMainScreen();
    // The main screen leaves white in force, so blue has to be set after it is drawn.
    platform::SetColor(1);
  }
};

struct Box {
  std::int16_t X, Y, Width, Height;
  std::int16_t TextX;  // the text's left edge, at the box's top
  std::string Text;
};

struct DialogCase {
  const char* Name;
  void (*Run)();
  // Used as LaunchParameters.*Setting, so the table picks the field to check without a branch per
  // dialog.
  real LaunchSettings::*Setting;
  std::string Prompt;
  std::int16_t PromptX, PromptY;
  std::vector<Box> Boxes;  // label, entry and unit boxes in their order; entry text empty
};

const std::string Squared = "\xFD";

// The angle dialog differs from the rest: its prompt is at y 50 above boxes at y 90, and it has no
// unit box. The interval dialog has the entry box alone, so Boxes[0] is a label box except there.
std::vector<DialogCase> Dialogs() {
  return {
      {"velocity", AskVelocity, &LaunchSettings::Velocity, "Please enter new velocity", 100, 100,
       {{15, 50, 85, 25, 20, "Velocity"}, {100, 50, 150, 25, 0, ""}, {250, 50, 65, 25, 254, "m/S"}}},
      {"mass", AskMass, &LaunchSettings::Mass, "Please enter new mass", 100, 100,
       {{15, 50, 85, 25, 20, "Mass"}, {100, 50, 150, 25, 0, ""}, {250, 50, 65, 25, 254, "kg"}}},
      {"gravity", AskGravity, &LaunchSettings::Gravity, "Please enter new Gravity", 100, 100,
       {{15, 50, 85, 25, 20, "Gravity"},
        {100, 50, 150, 25, 0, ""},
        {250, 50, 65, 25, 254, "m/S" + Squared}}},
      {"max x", AskMaxX, &LaunchSettings::MaxX, "Please enter maximum X", 100, 100,
       {{15, 50, 85, 25, 20, "Max x"}, {100, 50, 150, 25, 0, ""}, {250, 50, 65, 25, 254, "m"}}},
      {"max y", AskMaxY, &LaunchSettings::MaxY, "Please enter maximum Y", 100, 100,
       {{15, 50, 85, 25, 20, "Max Y"}, {100, 50, 150, 25, 0, ""}, {250, 50, 65, 25, 254, "m"}}},
      {"angle", AskAngle, &LaunchSettings::Angle, "Please enter new Angle", 100, 50,
       {{15, 90, 85, 25, 20, "Angle"}, {100, 90, 210, 25, 0, ""}}},
      {"interval", AskCellInterval, &LaunchSettings::CellInterval,
       "What is the interval between data cells  in seconds ?", 100, 100,
       {{100, 50, 150, 25, 0, ""}}},
  };
}

// The dialog's screen drawn from its layout: prompt, boxes and texts in blue on black.
Picture ExpectedScreen(const DialogCase& dialog) {
  // No text style is chosen here, so the texts come out in whatever style is in force at the call.
  platform::ClearViewPort();
  platform::SetColor(1);
  platform::OutTextXY(dialog.PromptX, dialog.PromptY, dialog.Prompt);
  for (const Box& box : dialog.Boxes) {
    DrawBox(box.X, box.Y, box.Width, box.Height, 4);
    // The text goes on after its box, because the box's fill would paint over it.
    if (!box.Text.empty()) platform::OutTextXY(box.TextX, box.Y, box.Text);
  }
  return Picture::Screen();
}

TEST_F(DialogsTest, EachDialogDrawsItsLayoutAndStoresTheNumber) {
  for (const DialogCase& dialog : Dialogs()) {
    SCOPED_TRACE(dialog.Name);
    SetStartValues();
    platform::SetColor(1);
    Picture shown;
    {
      KeyScript script({"2.5\r"});
      dialog.Run();
      ASSERT_EQ(script.Waits().size(), 1u);
      // Copied out because the script ends with this block, before ExpectedScreen draws.
      shown = script.Waits()[0];
    }
    EXPECT_EQ(LaunchParameters.*dialog.Setting, real(2.5));
    // These two checks must come before ExpectedScreen, which draws on the same live screen and
    // leaves its picture there.
    EXPECT_FALSE(Picture::Screen().Holds(0, 0, 639, 349, 1)) << "left cleared";
    EXPECT_FALSE(Picture::Screen().Holds(0, 0, 639, 349, 4)) << "left cleared";
    EXPECT_EQ(shown, ExpectedScreen(dialog));
    // ExpectedScreen itself relies on DrawBox, so a wrong colour there could pass the comparison
    // above. These pixels are held to fixed numbers instead: for the velocity label box, (15, 62)
    // on the left edge and (97, 72) just inside the lower right corner.
    EXPECT_EQ(shown.At(dialog.Boxes[0].X, dialog.Boxes[0].Y + 12), 1) << "outline in blue";
    EXPECT_EQ(shown.At(dialog.Boxes[0].X + dialog.Boxes[0].Width - 3,
                       dialog.Boxes[0].Y + dialog.Boxes[0].Height - 3), 4) << "red fill";
  }
}

TEST_F(DialogsTest, DialogsDrawInTheColourInForce) {
  platform::SetColor(14);
  KeyScript script({"3\r"});
  AskMass();
  ASSERT_EQ(script.Waits().size(), 1u);
  // The mass label box starts at (15, 50), so this is its left edge, 12 rows down.
  EXPECT_EQ(script.Waits()[0].At(15, 62), 14);
  EXPECT_TRUE(script.Waits()[0].Holds(100, 100, 400, 130, 14)) << "prompt";
  // No blue among the prompt's pixels shows that the dialog did not choose a colour of its own.
  EXPECT_FALSE(script.Waits()[0].Holds(100, 100, 400, 130, 1));
}

TEST_F(DialogsTest, ValuesThatCannotStandAreAskedForAgain) {
  struct Case {
    const char* Name;
    void (*Run)();
    real LaunchSettings::*Setting;
    std::vector<std::string> Typed;  // one entry per showing of the dialog
    double Stored;
  };
  // The last entry of a row is the one that stands; those before it bring the dialog back. With
  // the start velocity of 50, gravity 1E-37 would give a range of 2500 / 1E-37 = 2.5E40, too large
  // for a real, while 1E-6 gives 2.5E9. Mass 1E36 fails on the energy, 1E36 * 2500 / 2 = 1.25E39.
  const Case cases[] = {
      {"max x 0", AskMaxX, &LaunchSettings::MaxX, {"0\r", "abc\r", "-100\r"}, -100},
      {"max y 0", AskMaxY, &LaunchSettings::MaxY, {"0\r", "\r", "1e-30\r"}, 1e-30},
      {"gravity 0", AskGravity, &LaunchSettings::Gravity, {"0\r", "x\r", "-2\r"}, -2},
      {"velocity too large", AskVelocity, &LaunchSettings::Velocity, {"1E20\r", "30\r"}, 30},
      {"a velocity of a flight of years stands", AskVelocity, &LaunchSettings::Velocity,
       {"1E10\r"}, 1e10},
      {"so does 2E8", AskVelocity, &LaunchSettings::Velocity, {"2E8\r"}, 2e8},
      {"a tiny gravity stands", AskGravity, &LaunchSettings::Gravity, {"1E-6\r"}, 1e-6},
      {"gravity too small for the range", AskGravity, &LaunchSettings::Gravity,
       {"1E-37\r", "1E-6\r"}, 1e-6},
      {"angle too large", AskAngle, &LaunchSettings::Angle, {"1E38\r", "-10\r"}, -10},
      {"mass too large", AskMass, &LaunchSettings::Mass, {"1E36\r", "0\r"}, 0},
      {"interval 0 or less", AskCellInterval, &LaunchSettings::CellInterval,
       {"0\r", "-1\r", "x\r", "1E-20\r", "0.35\r"}, 0.35},
      {"velocity 0 stands", AskVelocity, &LaunchSettings::Velocity, {"0\r"}, 0},
      {"negative angle stands", AskAngle, &LaunchSettings::Angle, {"-45\r"}, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Velocity, angle and gravity enter the range together, so a value left by the previous case
    // could change which entries stand in this one.
    SetStartValues();
    platform::SetColor(1);
    KeyScript script(c.Typed);
    c.Run();
    EXPECT_TRUE(script.Finished());
    // Had the first "0" for Max x been accepted, there would be one wait instead of three.
    EXPECT_EQ(script.Waits().size(), c.Typed.size());
    EXPECT_EQ(LaunchParameters.*c.Setting, real(c.Stored));
    // A repeated showing must match the first pixel for pixel, so neither the refused entry nor a
    // message may remain on it.
    for (const Picture& wait : script.Waits()) EXPECT_EQ(wait, script.Waits()[0]);
    // Whatever was stored must also let the main screen work out and draw its values without a
    // runtime error.
    EXPECT_FALSE(platform::testing::RunToStop(DrawMainScreen));
  }
}

}  // namespace
}  // namespace trajectory
