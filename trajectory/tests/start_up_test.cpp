// The program's start: the registrations and their failure report, the greeting, the wait for
// a key and the main loop until the quit key.
#include <cstring>

#include "platform/graphics/bgi_images.h"
#include "platform/runtime.h"
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::Picture;

class StartUpTest : public ::testing::Test {
 protected:
  // NOTE: QuitRequested is set before each run, so it is false exactly while the main loop
  // runs with the screen open: the poll hooks below look at the screen only then.
  void SetUp() override {
    platform::testing::ResetPlatform();
    LaunchParameters.QuitRequested = true;
  }
  void TearDown() override {
    platform::testing::SetPollHook(nullptr);
    platform::testing::ResetPlatform();
  }
};

TEST_F(StartUpTest, RegistersTheNineImagesThenTheVgaDriverAndFontsAgain) {
  namespace images = platform::images;
  struct Step {
    Registration::Kind Kind;
    const void* Image;
    const char* Context;
  };
  const Step expected[] = {
      {Registration::Driver, images::CgaDriver(), "CGA"},
      {Registration::Driver, images::EgaVgaDriver(), "EGA/VGA"},
      {Registration::Driver, images::HercDriver(), "Herc"},
      {Registration::Driver, images::AttDriver(), "AT&T"},
      {Registration::Driver, images::Pc3270Driver(), "PC 3270"},
      {Registration::Font, images::GothicFont(), "Gothic"},
      {Registration::Font, images::SansSerifFont(), "SansSerif"},
      {Registration::Font, images::SmallFont(), "Small"},
      {Registration::Font, images::TriplexFont(), "Triplex"},
      {Registration::Driver, images::EgaVgaDriver(), "EGA/VGA"},
      {Registration::Font, images::GothicFont(), "Gothic"},
      {Registration::Font, images::SansSerifFont(), "SansSerif"},
      {Registration::Font, images::SmallFont(), "Small"},
      {Registration::Font, images::TriplexFont(), "Triplex"},
  };
  const std::vector<Registration> registrations = Registrations();
  ASSERT_EQ(registrations.size(), std::size(expected));
  for (std::size_t step = 0; step < registrations.size(); ++step) {
    SCOPED_TRACE(step + 1);
    EXPECT_EQ(registrations[step].ImageKind, expected[step].Kind);
    EXPECT_EQ(registrations[step].Image, expected[step].Image);
    EXPECT_STREQ(registrations[step].Context, expected[step].Context);
    EXPECT_FALSE(platform::testing::RunToStop([&] { Register(registrations[step]); }));
  }
}

TEST_F(StartUpTest, AFailedRegistrationIsReportedWithItsContext) {
  // A damaged image: the header of nothing the library knows.
  static const unsigned char damaged[256] = {};
  struct Case {
    Registration::Kind Kind;
    const char* Context;
  };
  const Case cases[] = {{Registration::Driver, "Herc"},
                        {Registration::Driver, "EGA/VGA"},
                        {Registration::Font, "Triplex"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Context);
    const auto stop = platform::testing::RunToStop([&] { Register({c.Kind, damaged, c.Context}); });
    ASSERT_TRUE(stop) << "no stop";
    EXPECT_EQ(stop->ExitCode, 1);
    const std::string prefix = std::string(c.Context) + ": ";
    EXPECT_EQ(stop->Message.substr(0, prefix.size()), prefix);
    EXPECT_GT(stop->Message.size(), prefix.size()) << "the library's message follows";
  }
}

TEST_F(StartUpTest, QuitKeyAfterTheGreetingShowsOneMainScreenAndEndsWithZero) {
  platform::testing::PushKeys("`");
  // Every look at the screen while the program runs finds the first main screen, whose panel
  // outline is white; a second main screen would have the pointer's blue outline.
  int looks = 0;
  bool onlyFirstScreen = true;
  bool inside = false;
  platform::testing::SetPollHook([&] {
    if (inside || LaunchParameters.QuitRequested) return;
    inside = true;
    ++looks;
    if (platform::GetPixel(10, 200) != 15 || platform::GetPixel(320, 330) != 7)
      onlyFirstScreen = false;
    inside = false;
  });
  const int exitCode = platform::RunProgram("trajectory", Main);
  platform::testing::SetPollHook(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(LaunchParameters.QuitRequested);
  EXPECT_GT(looks, 0);
  EXPECT_TRUE(onlyFirstScreen);
  EXPECT_FALSE(platform::KeyPressed());
  const std::string console = platform::testing::TakeConsoleOutput();
  const std::string lastLine = "Use mouse to change options in program";
  EXPECT_NE(console.find(lastLine), std::string::npos) << console;
  // Three credit lines before it.
  const std::string before = console.substr(0, console.find(lastLine));
  int lines = 0;
  for (char c : before) lines += c == '\n';
  EXPECT_EQ(lines, 3) << console;
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
}

TEST_F(StartUpTest, AnyOtherFirstKeyOpensTheVelocityDialogAtCellZero) {
  // The key that ends the greeting's wait is the first pass's click at cell (0, 0).
  platform::testing::PushKeys("k");
  int waits = 0;
  bool inside = false;
  Picture dialog;
  platform::testing::SetPollHook([&] {
    if (inside || LaunchParameters.QuitRequested) return;
    inside = true;
    if (platform::KeyPressed()) {
      inside = false;
      return;
    }
    if (test::EntryDialogShown()) {
      if (waits > 0) test::StopRunaway("the dialog opened twice");
      dialog = Picture::Screen();
      platform::testing::PushKeys("20\r");
      ++waits;
    } else if (waits == 1) {
      platform::testing::PushKeys("`");
      ++waits;
    }
    inside = false;
  });
  const int exitCode = platform::RunProgram("trajectory", Main);
  platform::testing::SetPollHook(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(LaunchParameters.Velocity, real(20));
  EXPECT_EQ(dialog.At(15, 62), 1) << "the dialog draws in the pointer's blue";
  EXPECT_EQ(dialog.At(240, 70), 4);
}

TEST_F(StartUpTest, ARuntimeFaultStopsTheRunAndNamesItsRoutine) {
  platform::testing::PushKeys("k");
  // The velocity dialog takes 5; then, behind the program's back, gravity becomes 0, and the
  // next main screen divides by it.
  int stage = 0;
  bool inside = false;
  platform::testing::SetPollHook([&] {
    if (inside || LaunchParameters.QuitRequested) return;
    inside = true;
    if (!platform::KeyPressed()) {
      if (stage == 0) platform::testing::PushKeys("5\r");
      if (stage == 1) LaunchParameters.Gravity = 0;
      if (stage > 1000) test::StopRunaway("no stop");
      ++stage;
    }
    inside = false;
  });
  const int exitCode = platform::RunProgram("trajectory", Main);
  platform::testing::SetPollHook(nullptr);
  EXPECT_EQ(exitCode, 200);
  EXPECT_EQ(LaunchParameters.Velocity, real(5));
  EXPECT_NE(platform::testing::TakeErrorOutput().find("Runtime error 200 at ComputeRange."),
            std::string::npos);
}

}  // namespace
}  // namespace trajectory
