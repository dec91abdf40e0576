// The frames the drawing thread hands to the window and to a snapshot: copied only when asked
// (at a poll; at a drawing operation once hurried; at a pause), taken whole with the rows that
// changed, and a resting watcher woken by the next drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/display/display.h"

namespace platform::display {
namespace {

using namespace std::chrono_literals;

class FrameExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.Width = 4;
    screen.Height = 2;
    screen.Pixels.assign(8, 0);
    screen.Frames.SetWaker(&CountWake, &wakes);
  }
  // One drawing operation, as the device's: every pixel to the colour, the counter on.
  void Draw(std::uint8_t colour) {
    screen.Pixels.assign(8, colour);
    ++screen.DrawingCounter;
    screen.Frames.AfterDrawing(screen);
  }
  bool Take() { return screen.Frames.TakeNewer(frame, changed); }
  static void CountWake(void* counter) { ++*static_cast<std::atomic<int>*>(counter); }

  Screen screen;
  Frame frame;
  std::vector<RowSpan> changed;
  std::atomic<int> wakes{0};
  const FrameExchange::Clock::time_point start{};
};

TEST_F(FrameExchangeTest, PublishesOnlyWhatWasAskedFor) {
  enum Answer { kPoll, kDrawing, kPause, kBriefPause };
  struct Case {
    const char* What;
    bool Ask;
    bool Hurry;
    bool Drawn;
    Answer By;
    bool Taken;
  };
  const Case cases[] = {
      {"a poll with no request", false, false, true, kPoll, false},
      {"a poll after a request", true, false, true, kPoll, true},
      {"a poll after a request, nothing drawn", true, false, false, kPoll, true},
      {"drawing after a request", true, false, true, kDrawing, false},
      {"drawing after a hurried request", true, true, true, kDrawing, true},
      {"a pause after drawing", false, false, true, kPause, true},
      {"a pause with nothing drawn since", false, false, false, kPause, false},
      {"a brief pause after drawing, unasked", false, false, true, kBriefPause, false},
  };
  std::uint8_t colour = 0;
  for (const Case& c : cases) {
    if (c.Ask) screen.Frames.Ask(start);
    if (c.Hurry) screen.Frames.Hurry();
    if (c.Drawn && c.By != kDrawing) Draw(++colour);
    switch (c.By) {
      case kPoll: screen.Frames.AtPoll(screen); break;
      case kDrawing: Draw(++colour); break;
      case kPause: screen.Frames.Pause(screen, 0ms, true); break;
      case kBriefPause: screen.Frames.Pause(screen, 0ms, false); break;
    }
    EXPECT_EQ(Take(), c.Taken) << c.What;
    if (c.Taken) {
      EXPECT_EQ(frame.Pixels, screen.Pixels) << c.What;
      EXPECT_EQ(frame.Counter, screen.DrawingCounter.load()) << c.What;
    }
    EXPECT_FALSE(Take()) << c.What << ": taken twice";
    // Whatever is left waiting is answered before the next case.
    screen.Frames.AtPoll(screen);
    Take();
  }
}

TEST_F(FrameExchangeTest, AFrameIsTheScreenAtThePollNotAtTheTake) {
  Draw(1);
  screen.Frames.Ask(start);
  screen.Frames.AtPoll(screen);
  Draw(2);  // drawing on after the poll, as a status line being redrawn
  screen.Frames.AtPoll(screen);  // a second poll with no new request copies nothing
  ASSERT_TRUE(Take());
  EXPECT_EQ(frame.Pixels, std::vector<std::uint8_t>(8, 1));
  EXPECT_EQ(frame.Counter, 1u);
}

TEST_F(FrameExchangeTest, TakesOnlyTheRowsThatChanged) {
  screen.Frames.Ask(start);
  screen.Frames.AtPoll(screen);
  ASSERT_TRUE(Take());
  ASSERT_EQ(changed.size(), 1u) << "a first frame is all new";
  EXPECT_EQ(changed[0].First, 0);
  EXPECT_EQ(changed[0].Last, 1);
  screen.Pixels[6] = 3;  // the second row only
  ++screen.DrawingCounter;
  screen.Frames.Ask(start);
  screen.Frames.AtPoll(screen);
  ASSERT_TRUE(Take());
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].First, 1);
  EXPECT_EQ(changed[0].Last, 1);
  EXPECT_EQ(frame.Pixels, screen.Pixels);
}

TEST_F(FrameExchangeTest, ARequestIsHurriedAfterAWhile) {
  EXPECT_FALSE(screen.Frames.HurryAt().has_value()) << "nothing asked";
  EXPECT_TRUE(screen.Frames.Ask(start));
  EXPECT_FALSE(screen.Frames.Ask(start + 60ms)) << "asking again keeps the first request's age";
  EXPECT_EQ(*screen.Frames.HurryAt(), start + FrameExchange::kAnswerWithin);
  screen.Frames.AtPoll(screen);
  EXPECT_FALSE(screen.Frames.HurryAt().has_value()) << "answered";
  screen.Frames.Ask(start);
  screen.Frames.Reset();
  EXPECT_FALSE(screen.Frames.Asked()) << "reset";
  screen.Frames.AtPoll(screen);
  EXPECT_FALSE(Take()) << "reset forgets the request";
}

TEST_F(FrameExchangeTest, ARestingWatcherWakesAtTheNextDrawing) {
  screen.Frames.Ask(start);
  screen.Frames.AtPoll(screen);
  ASSERT_TRUE(Take());
  const int afterFrame = wakes.load();
  EXPECT_EQ(afterFrame, 1) << "a published frame wakes the watcher";
  ASSERT_TRUE(screen.Frames.Rest(screen, frame.Counter));
  screen.Frames.AtPoll(screen);
  EXPECT_EQ(wakes.load(), afterFrame) << "polls with nothing drawn leave it resting";
  Draw(5);
  EXPECT_EQ(wakes.load(), afterFrame + 1);
  Draw(6);
  EXPECT_EQ(wakes.load(), afterFrame + 1) << "woken once";
  EXPECT_FALSE(screen.Frames.Rest(screen, frame.Counter)) << "drawn on since the frame";
}

TEST_F(FrameExchangeTest, ASnapshotWaitsForAWholeFrame) {
  Frame saved;
  EXPECT_FALSE(screen.Frames.WaitForFrame(saved, 1ms)) << "nothing ever published";
  Draw(4);
  std::atomic<bool> done{false};
  std::thread program([&] {
    while (!done) {
      screen.Frames.AtPoll(screen);
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(screen.Frames.WaitForFrame(saved, 5s));
  done = true;
  program.join();
  EXPECT_EQ(saved.Pixels, std::vector<std::uint8_t>(8, 4));
  EXPECT_EQ(saved.Width, 4);
  Draw(7);  // never published: the snapshot falls back to the last whole frame
  EXPECT_TRUE(screen.Frames.WaitForFrame(saved, 1ms));
  EXPECT_EQ(saved.Pixels, std::vector<std::uint8_t>(8, 4));
}

TEST_F(FrameExchangeTest, APauseAnswersAtOnce) {
  Draw(9);
  std::thread program([&] { screen.Frames.Pause(screen, 1500ms, false); });
  std::this_thread::sleep_for(50ms);  // well into the pause
  Frame saved;
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(screen.Frames.WaitForFrame(saved, 2s));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "answered before the pause ended";
  EXPECT_EQ(saved.Pixels, std::vector<std::uint8_t>(8, 9));
  program.join();
}

// The program draws and polls on its thread while the main thread asks and takes: every frame
// taken is one the program completed (all its pixels one colour).
TEST_F(FrameExchangeTest, FramesTakenWhileDrawingAreWhole) {
  std::atomic<bool> done{false};
  std::thread program([&] {
    for (int pass = 0; pass < 20000; ++pass) {
      for (std::size_t i = 0; i < screen.Pixels.size(); ++i) {
        screen.Pixels[i] = static_cast<std::uint8_t>(pass % 16);
        ++screen.DrawingCounter;
        screen.Frames.AfterDrawing(screen);
      }
      screen.Frames.AtPoll(screen);
    }
    done = true;
  });
  int taken = 0;
  while (!done) {
    screen.Frames.Ask(start);
    if (Take()) {
      ++taken;
      ASSERT_EQ(frame.Pixels.size(), 8u);
      for (std::uint8_t pixel : frame.Pixels) EXPECT_EQ(pixel, frame.Pixels[0]);
    }
    std::this_thread::yield();
  }
  program.join();
  screen.Frames.Ask(start);
  screen.Frames.AtPoll(screen);
  ASSERT_TRUE(Take());
  EXPECT_EQ(frame.Pixels, screen.Pixels) << "the last frame is the finished screen";
}

}  // namespace
}  // namespace platform::display
