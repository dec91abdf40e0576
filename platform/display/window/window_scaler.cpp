// Box-filtered scaling of the screen into 32-bit window pixels.
#include "platform/display/window/window_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform::display {

std::vector<AxisTap> AxisTaps(int screenLength, int shownLength) {
  std::vector<AxisTap> taps;
  if (screenLength <= 0 || shownLength <= 0) return taps;
  taps.resize(static_cast<std::size_t>(shownLength));
  // Window pixel i covers screen positions [i * n / m, (i + 1) * n / m), counted here in
  // units of 1/m of a screen pixel.
  const long long n = screenLength;
  const long long m = shownLength;
  for (long long i = 0; i < m; ++i) {
    const long long start = i * n;
    const long long end = (i + 1) * n;
    AxisTap& tap = taps[static_cast<std::size_t>(i)];
    tap.First = static_cast<int>(start / m);
    tap.Second = static_cast<int>((end - 1) / m);
    if (tap.First == tap.Second) continue;
    // NOTE: when the window is smaller than the screen a window pixel may cover more than two
    // screen pixels; the ones between its ends are left out.
    const long long firstCover = (tap.First + 1) * m - start;
    const long long secondCover = end - tap.Second * m;
    tap.FirstWeight =
        static_cast<std::uint32_t>((256 * firstCover + (firstCover + secondCover) / 2) /
                                   (firstCover + secondCover));
  }
  return taps;
}

std::uint32_t BlendPixels(std::uint32_t first, std::uint32_t second, std::uint32_t firstWeight) {
  const std::uint32_t secondWeight = 256 - firstWeight;
  const std::uint32_t evenBytes =
      (((first & 0x00FF00FFu) * firstWeight + (second & 0x00FF00FFu) * secondWeight +
        0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t oddBytes =
      ((((first >> 8) & 0x00FF00FFu) * firstWeight + ((second >> 8) & 0x00FF00FFu) * secondWeight +
        0x00800080u) >> 8) & 0x00FF00FFu;
  return evenBytes | (oddBytes << 8);
}

void ScreenScaler::ShownOf::Build(const std::vector<AxisTap>& taps, int screenLength) {
  First.assign(static_cast<std::size_t>(std::max(screenLength, 0)), -1);
  Last.assign(static_cast<std::size_t>(std::max(screenLength, 0)), -1);
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    for (int pixel : {taps[i].First, taps[i].Second}) {
      if (First[pixel] < 0) First[pixel] = i;
      Last[pixel] = i;
    }
  }
}

void ScreenScaler::ShownOf::Of(int firstScreen, int lastScreen, int& firstShown,
                               int& lastShown) const {
  firstShown = 0;
  lastShown = -1;
  const int length = static_cast<int>(First.size());
  if (length == 0) return;
  firstScreen = std::clamp(firstScreen, 0, length - 1);
  lastScreen = std::clamp(lastScreen, 0, length - 1);
  // NOTE: a window smaller than the screen may show no pixel of a screen pixel.
  while (firstScreen <= lastScreen && First[firstScreen] < 0) ++firstScreen;
  while (lastScreen >= firstScreen && Last[lastScreen] < 0) --lastScreen;
  if (firstScreen > lastScreen) return;
  firstShown = First[firstScreen];
  lastShown = Last[lastScreen];
}

bool ScreenScaler::Configure(int screenWidth, int screenHeight, int shownWidth, int shownHeight,
                             const std::uint32_t (&colours)[16]) {
  if (screenWidth == screenWidth_ && screenHeight == screenHeight_ &&
      shownWidth == static_cast<int>(columns_.size()) &&
      shownHeight == static_cast<int>(rows_.size()) &&
      std::equal(std::begin(colours), std::end(colours), colours_))
    return false;
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  std::copy(std::begin(colours), std::end(colours), colours_);
  columns_ = AxisTaps(screenWidth, shownWidth);
  rows_ = AxisTaps(screenHeight, shownHeight);
  shownRows_.Build(rows_, screenHeight);
  shownColumns_.Build(columns_, screenWidth);
  for (auto& row : scaled_) row.assign(columns_.size(), 0);
  scaledRow_[0] = scaledRow_[1] = -1;
  return true;
}

void ScreenScaler::ShownRowsOf(int firstScreenRow, int lastScreenRow, int& firstShown,
                               int& lastShown) const {
  shownRows_.Of(firstScreenRow, lastScreenRow, firstShown, lastShown);
}

void ScreenScaler::ShownColumnsOf(int firstScreenColumn, int lastScreenColumn, int& firstShown,
                                  int& lastShown) const {
  shownColumns_.Of(firstScreenColumn, lastScreenColumn, firstShown, lastShown);
}

const std::uint32_t* ScreenScaler::ScaledRow(const std::uint8_t* frame, int screenRow, int slot,
                                             int firstColumn, int lastColumn) {
  std::vector<std::uint32_t>& scaled = scaled_[slot];
  if (scaledRow_[slot] == screenRow) return scaled.data();
  scaledRow_[slot] = screenRow;
  const std::uint8_t* pixels = frame + static_cast<std::size_t>(screenRow) * screenWidth_;
  for (int x = firstColumn; x <= lastColumn; ++x) {
    const AxisTap& tap = columns_[x];
    const std::uint32_t first = colours_[pixels[tap.First] & 15];
    scaled[x] = tap.FirstWeight == 256
                    ? first
                    : BlendPixels(first, colours_[pixels[tap.Second] & 15], tap.FirstWeight);
  }
  return scaled.data();
}

void ScreenScaler::DrawRows(const std::uint8_t* frame, int firstShown, int lastShown,
                            std::uint8_t* target, int pitch) {
  DrawRect(frame, firstShown, lastShown, 0, static_cast<int>(columns_.size()) - 1, target, pitch);
}

void ScreenScaler::DrawRect(const std::uint8_t* frame, int firstRow, int lastRow,
                            int firstColumn, int lastColumn, std::uint8_t* target, int pitch) {
  // NOTE: the cached rows belong to the frame and the columns of the last call.
  scaledRow_[0] = scaledRow_[1] = -1;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, static_cast<int>(rows_.size()) - 1);
  firstColumn = std::max(firstColumn, 0);
  lastColumn = std::min(lastColumn, static_cast<int>(columns_.size()) - 1);
  if (firstColumn > lastColumn) return;
  const std::size_t width = static_cast<std::size_t>(lastColumn - firstColumn + 1);
  for (int y = firstRow; y <= lastRow; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitch) +
                firstColumn;
    const AxisTap& tap = rows_[y];
    // Shown rows go down the screen, so row First sits in the slot of its parity and Second,
    // the next screen row, in the other, where it is found again as the next First.
    const int firstSlot = tap.First & 1;
    const std::uint32_t* first =
        ScaledRow(frame, tap.First, firstSlot, firstColumn, lastColumn) + firstColumn;
    if (tap.FirstWeight == 256) {
      std::memcpy(out, first, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* second =
        ScaledRow(frame, tap.Second, 1 - firstSlot, firstColumn, lastColumn) + firstColumn;
    for (std::size_t x = 0; x < width; ++x) out[x] = BlendPixels(first[x], second[x], tap.FirstWeight);
  }
}

}  // namespace platform::display
