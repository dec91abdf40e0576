// Drawing of the height field as an oblique landscape, and the program's main sequence.
#include "terrain/landscape.h"

#include <array>

#include "common/report_graph_error.h"
#include "platform/graphics/bgi_images.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "terrain/height_field.h"

namespace terrain {

namespace {

// Blue lowlands through greens, yellow and browns to grey and white peaks.
// NOTE: band 12 holds only heights 252..254; it continues the top band in white.
constexpr std::array<std::uint8_t, 13> BandColors = {
    1,   // 0:   0..20   blue
    9,   // 1:  21..41   light blue
    3,   // 2:  42..62   cyan
    11,  // 3:  63..83   light cyan
    2,   // 4:  84..104  green
    10,  // 5: 105..125  light green
    14,  // 6: 126..146  yellow
    6,   // 7: 147..167  brown
    4,   // 8: 168..188  red
    12,  // 9: 189..209  light red
    7,   // 10: 210..230 light grey
    15,  // 11: 231..251 white
    15,  // 12: 252..254 white, as the band below
};

}  // namespace

std::uint8_t HeightColor(std::uint8_t band) {
  return band < BandColors.size() ? BandColors[band] : BandColors.back();
}

void DrawLandscape() {
  platform::ClearViewPort();
  for (std::int16_t c = 0; c < DrawnCells; ++c) {
    for (std::int16_t r = 0; r < DrawnCells; ++r) {
      const std::int16_t h = HeightField[r][c];
      platform::SetColor(HeightColor(static_cast<std::uint8_t>(h / BandWidth)));
      const std::int16_t k = h / 8;  // the lift of the cell
      const std::int16_t u = r - c / 8 + 150;
      const std::int16_t w = c + r / 8 + 20;
      platform::SetWriteMode(platform::CopyPut);
      platform::Line(3 * (u + k) - 400, 2 * (w - k), 3 * u - 400, 2 * w);
    }
  }
}

void OpenGraphics() {
  if (platform::RegisterBGIdriver(platform::images::EgaVgaDriver()) < 0) {
    common::ReportGraphError("EGA/VGA");
  }
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  // NOTE: the outcome is not tested; with no screen the first drawing operation stops the run.
  platform::InitGraph(driver, mode, "");
  platform::Randomize();
}

void WriteCredits() {
  // NOTE: each line fits the text screen's 80 columns.
  platform::WriteLine(platform::Output(), "Terrain: a random landscape drawn from a smoothed height field.");
  platform::WriteLine(platform::Output(),
                      "Blocks of 20 x 20 start at random heights; running averages make hills.");
  platform::WriteLine(platform::Output(),
                      "Each cell is one slanted line, coloured from blue lowlands to white peaks.");
}

void Main() {
  OpenGraphics();
  FillHeightField();
  SmoothHeightField();
  DrawLandscape();
  // The key only ends the wait: it stays unread in the keyboard buffer.
  while (!platform::KeyPressed()) {
  }
  platform::CloseGraph();
  WriteCredits();
  platform::Halt(0);
}

}  // namespace terrain
