// The frames the program's thread hands the window: copied only when asked for (or at a pause
// after drawing), taken whole, and overdue when no poll answers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/display/window_frames.h"

namespace platform::display {
namespace {

class FrameExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.Width = 4;
    screen.Height = 2;
    screen.Pixels.assign(8, 0);
  }
  // One drawing operation: every pixel to the colour, the counter on.
  void Draw(std::uint8_t colour) {
    screen.Pixels.assign(8, colour);
    ++screen.DrawingCounter;
  }

  Screen screen;
  FrameExchange frames;
  std::vector<std::uint8_t> frame;
  std::uint64_t counter = 0;
  const FrameExchange::Clock::time_point start{};
};

TEST_F(FrameExchangeTest, PublishesOnlyWhatWasAskedFor) {
  struct Case {
    const char* What;
    bool Ask;
    bool EvenUnasked;
    bool Drawn;
    bool Taken;
  };
  const Case cases[] = {
      {"a poll with no request", false, false, true, false},
      {"a poll after a request", true, false, true, true},
      {"a poll after a request, nothing drawn", true, false, false, true},
      {"a pause after drawing", false, true, true, true},
      {"a pause with nothing drawn since", false, true, false, false},
  };
  std::uint8_t colour = 0;
  for (const Case& c : cases) {
    if (c.Drawn) Draw(++colour);
    if (c.Ask) frames.Ask(start);
    frames.Publish(screen, c.EvenUnasked);
    EXPECT_EQ(frames.Take(frame, counter), c.Taken) << c.What;
    if (c.Taken) {
      EXPECT_EQ(frame, screen.Pixels) << c.What;
      EXPECT_EQ(counter, screen.DrawingCounter.load()) << c.What;
    }
    EXPECT_FALSE(frames.Take(frame, counter)) << c.What << ": taken twice";
  }
}

TEST_F(FrameExchangeTest, AFrameIsTheScreenAtThePollNotAtTheTake) {
  Draw(1);
  frames.Ask(start);
  frames.Publish(screen);
  Draw(2);  // drawing on after the poll, as a status line being redrawn
  frames.Publish(screen);  // a second poll with no new request copies nothing
  ASSERT_TRUE(frames.Take(frame, counter));
  EXPECT_EQ(frame, std::vector<std::uint8_t>(8, 1));
  EXPECT_EQ(counter, 1u);
}

TEST_F(FrameExchangeTest, ARequestNoPollAnswersBecomesOverdue) {
  const auto later = [&](int ms) { return start + std::chrono::milliseconds(ms); };
  EXPECT_FALSE(frames.Overdue(later(1000))) << "nothing asked";
  frames.Ask(start);
  frames.Ask(later(60));  // asking again keeps the first request's age
  EXPECT_FALSE(frames.Overdue(later(99)));
  EXPECT_TRUE(frames.Overdue(later(100)));
  Draw(3);
  frames.Publish(screen);
  ASSERT_TRUE(frames.Take(frame, counter));
  EXPECT_FALSE(frames.Overdue(later(500))) << "answered";
  frames.Ask(later(500));
  frames.Reset();
  EXPECT_FALSE(frames.Overdue(later(1000))) << "reset";
  frames.Publish(screen);
  EXPECT_FALSE(frames.Take(frame, counter)) << "reset forgets the request";
}

// The program draws and publishes on its thread while the main thread asks and takes: every
// frame taken is one the program completed (all its pixels one colour).
TEST_F(FrameExchangeTest, FramesTakenWhileDrawingAreWhole) {
  std::atomic<bool> done{false};
  std::thread program([&] {
    for (int pass = 0; pass < 20000; ++pass) {
      for (std::size_t i = 0; i < screen.Pixels.size(); ++i)
        screen.Pixels[i] = static_cast<std::uint8_t>(pass % 16);
      ++screen.DrawingCounter;
      frames.Publish(screen);
    }
    done = true;
  });
  int taken = 0;
  while (!done) {
    frames.Ask(start);
    if (frames.Take(frame, counter)) {
      ++taken;
      ASSERT_EQ(frame.size(), 8u);
      for (std::uint8_t pixel : frame) EXPECT_EQ(pixel, frame[0]);
    }
    std::this_thread::yield();
  }
  program.join();
  frames.Ask(start);
  frames.Publish(screen);
  ASSERT_TRUE(frames.Take(frame, counter));
  EXPECT_EQ(frame, screen.Pixels) << "the last frame is the finished screen";
  EXPECT_EQ(counter, 20000u);
}

}  // namespace
}  // namespace platform::display
