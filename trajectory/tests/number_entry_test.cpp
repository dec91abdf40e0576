// Keyboard number entry: where each key is echoed, and which texts are numbers.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::Picture;

class NumberEntryTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    platform::SetTextStyle(platform::TriplexFont, platform::HorizDir, 1);
    platform::SetColor(15);
  }
};

// The screen with each character of `text` drawn alone at x + 10 * n, n counted from 1.
Picture EchoOf(const std::string& text, std::int16_t x, std::int16_t y) {
  platform::ClearViewPort();
  for (std::size_t n = 1; n <= text.size(); ++n)
    platform::OutTextXY(static_cast<std::int16_t>(x + 10 * n), y, text.substr(n - 1, 1));
  return Picture::Screen();
}

TEST_F(NumberEntryTest, EchoesEachKeyTenPixelsFurtherOn) {
  struct Case {
    std::int16_t X, Y;
    std::string Typed;
  };
  const Case cases[] = {
      {105, 50, "12"},
      {105, 50, "12345678901234"},  // the 14th at x = 245, by the entry box's right edge
      {0, 0, "987"},                // the time table's pause: (10, 0), (20, 0), ...
      {105, 90, "-4.5E1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    platform::ClearViewPort();
    platform::testing::PushKeys(c.Typed + "\r");
    ReadNumber(c.X, c.Y);
    const Picture typed = Picture::Screen();
    EXPECT_EQ(typed, EchoOf(c.Typed, c.X, c.Y));
    EXPECT_NE(typed, EchoOf(c.Typed, static_cast<std::int16_t>(c.X + 1), c.Y));
  }
}

TEST_F(NumberEntryTest, CarriageReturnIsDrawnAtTheLastCharactersPlace) {
  struct Case {
    std::uint16_t Font;
    std::string Typed;
    std::int16_t ReturnX;  // where the carriage return is passed to OutTextXY
  };
  // The 8 x 8 font has a glyph for the carriage return, so its place shows; Triplex has none.
  const Case cases[] = {
      {platform::DefaultFont, "12", 125},
      {platform::DefaultFont, "", 105},  // an empty entry: at the entry position itself
      {platform::TriplexFont, "12", 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Font << " \"" << c.Typed << '"');
    platform::SetTextStyle(c.Font, platform::HorizDir, 1);
    platform::ClearViewPort();
    platform::testing::PushKeys(c.Typed + "\r");
    ReadNumber(105, 50);
    const Picture typed = Picture::Screen();
    EchoOf(c.Typed, 105, 50);
    platform::OutTextXY(c.ReturnX, 50, "\r");
    EXPECT_EQ(typed, Picture::Screen());
  }
  platform::SetTextStyle(platform::DefaultFont, platform::HorizDir, 1);
  platform::ClearViewPort();
  platform::OutTextXY(0, 0, "\r");
  EXPECT_TRUE(Picture::Screen().Holds(0, 0, 7, 7, 15)) << "the 8 x 8 font draws a return";
}

TEST_F(NumberEntryTest, FirstCharactersStandAt115And125AndTheFourteenthAt245) {
  platform::ClearViewPort();
  platform::testing::PushKeys("1\r");
  ReadNumber(105, 50);
  const Picture one = Picture::Screen();
  EXPECT_FALSE(one.Holds(0, 0, 114, 349, 15)) << "nothing left of x = 115";
  EXPECT_TRUE(one.Holds(115, 50, 124, 80, 15));

  platform::ClearViewPort();
  platform::testing::PushKeys("11111111111111\r");
  ReadNumber(105, 50);
  const Picture fourteen = Picture::Screen();
  EXPECT_TRUE(fourteen.Holds(245, 50, 254, 80, 15));
  EXPECT_FALSE(fourteen.Holds(0, 0, 114, 349, 15));
  EXPECT_FALSE(fourteen.Holds(265, 0, 639, 349, 15)) << "nothing past the fourteenth";
}

TEST_F(NumberEntryTest, TypedTextsAndTheirValues) {
  struct Case {
    std::string Typed;
    double Value;
  };
  const Case cases[] = {
      {"12", 12},      {"12.5", 12.5}, {"-3", -3},    {".5", 0.5},  {"1E3", 1000},
      {"2e-1", 0.2},   {"  7", 7},     {"+8", 8},     {"12 ", 0},   {"1,5", 0},
      {"abc", 0},      {"", 0},        {"12\b", 0},   {"\x1b" "5", 0}, {"1E39", 0},
      {std::string("\0H", 2), 0},  // a cursor key: character 0, then its code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Typed << '"');
    platform::ClearViewPort();
    platform::testing::PushKeys(c.Typed + "\r");
    EXPECT_EQ(ReadNumber(105, 50), real(c.Value));
    EXPECT_FALSE(platform::KeyPressed()) << "the entry ends at the carriage return";
  }
}

TEST_F(NumberEntryTest, EndsAtTheFirstCarriageReturn) {
  platform::testing::PushKeys("3\r4\r");
  EXPECT_EQ(ReadNumber(105, 50), real(3));
  EXPECT_EQ(ReadNumber(105, 50), real(4));
}

TEST_F(NumberEntryTest, KeepsAtMost255Characters) {
  const std::string typed = "1" + std::string(254, '0') + "99";  // 257 characters
  platform::testing::PushKeys(typed + "\r");
  // The first 255 characters are kept: 1 followed by 254 zeros, beyond the range of a real.
  EXPECT_EQ(ReadNumber(0, 0), real(0));
  platform::testing::PushKeys("00001" + std::string(250, ' ') + "xyz\r");
  EXPECT_EQ(ReadNumber(0, 0), real(0)) << "the blanks are kept, so the text is rejected";
  platform::testing::PushKeys(std::string(250, ' ') + "12345" + "xyz\r");
  EXPECT_EQ(ReadNumber(0, 0), real(12345)) << "the letters past the 255th are dropped";
}

}  // namespace
}  // namespace trajectory
