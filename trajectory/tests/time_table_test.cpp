// The time table: its rows as running sums, its pages and waits, and its colours.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::KeyScript;
using test::Picture;

// The main screen is drawn first and colour 1 left current. The table itself draws only in 4, 2
// and 7, so a pixel of colour 1 on a page must be left over from before it.
class TimeTableTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DrawMainScreen();
    platform::SetColor(1);
  }
};

// Values are held as the texts FormatReal gives, so expectations compare to two decimals, not bit
// by bit.
struct ListedRow {
  std::int16_t Top;
  std::string T, X, Y;
  friend bool operator==(const ListedRow&, const ListedRow&) = default;
};
using Page = std::vector<ListedRow>;

// The table's pages as the drawing walks them, for the current CellInterval.
std::vector<Page> Pages() {
  std::vector<Page> pages(1);
  TableWalk walk = BeginTable();
  do {
    const TableRow row = TableRowAt(walk);
    pages.back().push_back({row.Top, FormatReal(row.T), FormatReal(row.X), FormatReal(row.Y)});
    // A full page opens a new one even if the same step finishes the walk, which leaves an empty
    // page at the end.
    if (NextTableRow(walk)) pages.emplace_back();
  } while (!walk.Finished);
  return pages;
}

TEST_F(TimeTableTest, RowsForAnIntervalOfOneSecond) {
  LaunchParameters.CellInterval = 1;
  const std::vector<Page> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 8u);
  EXPECT_EQ(pages[0][0], (ListedRow{0, "0.00", "0.00", "0.00"}));
  EXPECT_EQ(pages[0][1], (ListedRow{15, "1.00", "35.36", "30.46"}));
  EXPECT_EQ(pages[0][4], (ListedRow{60, "4.00", "141.42", "63.02"}));
  EXPECT_EQ(pages[0][7], (ListedRow{105, "7.00", "247.49", "7.39"}));
}

TEST_F(TimeTableTest, PagesHold21RowsThen19) {
  struct Case {
    double Interval;
    std::vector<std::size_t> PageSizes;  // an empty last page: the table filled its page
    const char *FirstT, *LastT;
    std::int16_t LastTop;
  };
  // The start values give a flight of about 7.22 seconds. Tops 0 to 300 in steps of 15 make 21
  // rows, and later pages start at 30, which makes 19. An interval of 0.1 lists 0.00 to 7.20, or
  // 73 rows: 21 + 19 + 19 + 14, the last at 30 + 13 * 15 = 225.
  const Case cases[] = {
      {0.25, {21, 8}, "0.00", "7.00", 135},
      {0.35, {21, 0}, "0.00", "7.00", 300},
      {0.1, {21, 19, 19, 14}, "0.00", "7.20", 225},
      {0.05, {21, 19, 19, 19, 19, 19, 19, 10}, "0.00", "7.20", 165},
      {8, {1}, "0.00", "0.00", 0},  // an interval past the landing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Interval);
    LaunchParameters.CellInterval = c.Interval;
    const std::vector<Page> pages = Pages();
    std::vector<std::size_t> sizes;
    for (const Page& page : pages) sizes.push_back(page.size());
    EXPECT_EQ(sizes, c.PageSizes);
    EXPECT_EQ(pages[0][0].T, c.FirstT);
    // The first page always has a row, so an empty last page has another before it.
    const Page& last = pages.back().empty() ? pages[pages.size() - 2] : pages.back();
    EXPECT_EQ(last.back().T, c.LastT);
    EXPECT_EQ(last.back().Top, c.LastTop);
    EXPECT_EQ(pages[0].back().Top, c.PageSizes[0] == 21 ? 300 : last.back().Top);
    if (pages.size() > 1 && !pages[1].empty()) {
      EXPECT_EQ(pages[1][0].Top, 30);
    }
  }
  LaunchParameters.CellInterval = 0.25;
  const std::vector<Page> quarter = Pages();
  // No row is lost or repeated across the page break.
  EXPECT_EQ(quarter[0].back().T, "5.00");
  EXPECT_EQ(quarter[1].front().T, "5.25");
}

TEST_F(TimeTableTest, RowTimesAreRunningSums) {
  LaunchParameters.CellInterval = 0.1;
  TableWalk walk = BeginTable();
  real sum = 0;
  for (int row = 0; row < 72; ++row) {
    EXPECT_EQ(TableRowAt(walk).T, sum);
    // Added up exactly as the walk does it. The comparison is exact, and row * 0.1 could round
    // differently.
    sum = sum + real(0.1);
    NextTableRow(walk);
  }
}

TEST_F(TimeTableTest, ShortFlightsListOnlyTheLaunch) {
  // The flight time is zero or negative here, so the first step to 0.5 already passes it.
  const double angles[] = {0, -20};
  for (double angle : angles) {
    SCOPED_TRACE(angle);
    LaunchParameters.Angle = angle;
    LaunchParameters.CellInterval = 0.5;
    const std::vector<Page> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Page{{0, "0.00", "0.00", "0.00"}}));
  }
}

TEST_F(TimeTableTest, ViewSpreadsheetWaitsForEnterAfterEachPage) {
  struct Case {
    std::string Interval;
    std::vector<std::string> Pauses;  // what is typed at each wait after the interval
    std::size_t RowsOnFirstPage;
  };
  // With 0.35 the 21st row fills the page and ends the flight together, so Enter is needed twice:
  // once for the full page, once more on the cleared screen. The 5 typed in the second case is
  // discarded.
  const Case cases[] = {
      {"1\r", {"\r"}, 8},
      {"0.25\r", {"\r", "5\r"}, 21},
      {"0.35\r", {"\r", "\r"}, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Interval);
    std::vector<std::string> keys{c.Interval};
    keys.insert(keys.end(), c.Pauses.begin(), c.Pauses.end());
    KeyScript script(keys);
    ASSERT_FALSE(platform::testing::RunToStop(ViewSpreadsheet));
    // Released before KeyPressed below, since a poll with no chunk left would count as a runaway.
    script.Release();
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(script.Waits().size(), keys.size());
    EXPECT_FALSE(platform::KeyPressed());
    EXPECT_FALSE(Picture::Screen().Holds(0, 0, 639, 349, 4)) << "left cleared";

    // The first page, at its wait: each row's three values in red, green and light grey.
    const Picture& first = script.Waits()[1];
    // Each strip spans top + 2 to top + 13, inside the 15-pixel spacing, so neighbouring rows'
    // strips don't overlap. Rows past the listed ones must be blank.
    for (std::size_t row = 0; row < 21; ++row) {
      const int top = static_cast<int>(15 * row);
      const bool listed = row < c.RowsOnFirstPage;
      SCOPED_TRACE(top);
      EXPECT_EQ(first.Holds(30, top + 2, 100, top + 13, 4), listed);
      EXPECT_EQ(first.Holds(130, top + 2, 200, top + 13, 2), listed);
      EXPECT_EQ(first.Holds(230, top + 2, 300, top + 13, 7), listed);
    }
    EXPECT_FALSE(first.Holds(0, 0, 639, 349, 1)) << "the dialog is gone";
  }
}

TEST_F(TimeTableTest, RowsAreDrawnWithTheirTexts) {
  KeyScript script({"1\r", "\r"});
  ViewSpreadsheet();
  ASSERT_EQ(script.Waits().size(), 2u);
  // Captured before the Enter is queued, so no echo is on it.
  const Picture page = script.Waits()[1];
  // The page drawn again from the expected texts.
  platform::ClearViewPort();
  LaunchParameters.CellInterval = 1;
  const std::vector<Page> pages = Pages();
  for (const ListedRow& row : pages[0]) {
    platform::SetColor(4);
    platform::OutTextXY(30, row.Top, row.T);
    platform::SetColor(2);
    platform::OutTextXY(130, row.Top, row.X);
    platform::SetColor(7);
    platform::OutTextXY(230, row.Top, row.Y);
  }
  EXPECT_EQ(page, Picture::Screen());
  // Pins the texts to literal values, as the redrawn page comes from the same walk as the drawn
  // one.
  EXPECT_EQ(pages[0][7], (ListedRow{105, "7.00", "247.49", "7.39"}));
}

}  // namespace
}  // namespace trajectory
