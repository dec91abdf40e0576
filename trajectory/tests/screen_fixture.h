// Shared test scaffolding for the screens: a fixture with the graphics screen open and the
// start values set, pictures read back from the screen, and a key script that feeds the
// program one chunk of keys at each wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory::test {

// A rectangle of the screen read back pixel by pixel, corners included.
struct Picture {
  std::int16_t X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  std::vector<std::uint8_t> Pixels;

  static Picture Take(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Picture picture{x1, y1, x2, y2, {}};
    for (std::int16_t y = y1; y <= y2; ++y)
      for (std::int16_t x = x1; x <= x2; ++x)
        picture.Pixels.push_back(static_cast<std::uint8_t>(platform::GetPixel(x, y)));
    return picture;
  }
  static Picture Screen() { return Take(0, 0, 639, 349); }

  std::uint8_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>((y - Y1) * (X2 - X1 + 1) + (x - X1))];
  }
  // Whether any pixel of the rectangle (corners included) has the colour.
  bool Holds(int x1, int y1, int x2, int y2, std::uint8_t colour) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
  // The rectangle of this picture, as a picture of its own.
  Picture Part(int x1, int y1, int x2, int y2) const {
    Picture part{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                 static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), {}};
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) part.Pixels.push_back(At(x, y));
    return part;
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// The exit code of a program stopped by StopRunaway; no program ends with it of its own.
constexpr int RunawayExitCode = 99;

// Called from a poll hook when the program waits for input the test did not plan, or polls
// without end: fails the test with the reason and stops the program, which brings it back to
// the test.
[[noreturn]] inline void StopRunaway(const std::string& why) {
  ADD_FAILURE() << "the program ran away: " << why;
  platform::Stop(RunawayExitCode, "runaway program: " + why);
}

// Feeds keys one chunk per wait: whenever the program polls with no key waiting, the screen is
// captured and the next chunk is queued. A wait with no chunk left is a runaway (StopRunaway).
class KeyScript {
 public:
  explicit KeyScript(std::vector<std::string> chunks, bool captureScreens = true)
      : chunks_(std::move(chunks)), capture_(captureScreens) {
    platform::testing::SetPollHook([this] { OnPoll(); });
  }
  ~KeyScript() { Release(); }
  // Takes the hook away: later polls see only the keys already queued.
  void Release() { platform::testing::SetPollHook(nullptr); }
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  // The screen at each wait, in order.
  const std::vector<Picture>& Waits() const { return waits_; }
  bool Finished() const { return next_ == chunks_.size(); }

 private:
  void OnPoll() {
    if (inHook_) return;
    inHook_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inHook_};
    if (++polls_ > 5'000'000) StopRunaway("the program polls without end");
    if (platform::KeyPressed()) return;
    if (next_ == chunks_.size()) StopRunaway("the program waits for a key not planned");
    if (capture_) waits_.push_back(Picture::Screen());
    platform::testing::PushKeys(chunks_[next_++]);
  }

  std::vector<std::string> chunks_;
  bool capture_;
  std::size_t next_ = 0;
  long polls_ = 0;
  bool inHook_ = false;
  std::vector<Picture> waits_;
};

// Whether a dialog with its entry box at (100, 50) is on the screen, rather than the main
// screen or a cleared one.
inline bool EntryDialogShown() {
  return platform::GetPixel(320, 330) == 0 && platform::GetPixel(240, 70) == 4;
}

// Graphics open as the program opens it, start values set, the manual clock at noon.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    platform::testing::UseManualClock(12 * 360000);
    OpenGraphics();
    SetStartValues();
  }
  void TearDown() override {
    platform::testing::SetPollHook(nullptr);
    platform::testing::ResetPlatform();
  }
};

}  // namespace trajectory::test
