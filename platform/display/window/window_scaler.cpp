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
  firstShownOf_.assign(static_cast<std::size_t>(std::max(screenHeight, 0)), -1);
  lastShownOf_.assign(static_cast<std::size_t>(std::max(screenHeight, 0)), -1);
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    for (int row : {rows_[y].First, rows_[y].Second}) {
      if (firstShownOf_[row] < 0) firstShownOf_[row] = y;
      lastShownOf_[row] = y;
    }
  }
  for (auto& row : scaled_) row.assign(columns_.size(), 0);
  scaledRow_[0] = scaledRow_[1] = -1;
  return true;
}

void ScreenScaler::ShownRowsOf(int firstScreenRow, int lastScreenRow, int& firstShown,
                               int& lastShown) const {
  firstShown = 0;
  lastShown = -1;
  if (rows_.empty() || screenHeight_ <= 0) return;
  firstScreenRow = std::clamp(firstScreenRow, 0, screenHeight_ - 1);
  lastScreenRow = std::clamp(lastScreenRow, 0, screenHeight_ - 1);
  // NOTE: a window smaller than the screen may show no row of a screen row.
  while (firstScreenRow <= lastScreenRow && firstShownOf_[firstScreenRow] < 0) ++firstScreenRow;
  while (lastScreenRow >= firstScreenRow && lastShownOf_[lastScreenRow] < 0) --lastScreenRow;
  if (firstScreenRow > lastScreenRow) return;
  firstShown = firstShownOf_[firstScreenRow];
  lastShown = lastShownOf_[lastScreenRow];
}

const std::uint32_t* ScreenScaler::ScaledRow(const std::uint8_t* frame, int screenRow, int slot) {
  std::vector<std::uint32_t>& scaled = scaled_[slot];
  if (scaledRow_[slot] == screenRow) return scaled.data();
  scaledRow_[slot] = screenRow;
  const std::uint8_t* pixels = frame + static_cast<std::size_t>(screenRow) * screenWidth_;
  for (std::size_t x = 0; x < columns_.size(); ++x) {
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
  // NOTE: the cached rows belong to the frame of the last call.
  scaledRow_[0] = scaledRow_[1] = -1;
  firstShown = std::max(firstShown, 0);
  lastShown = std::min(lastShown, static_cast<int>(rows_.size()) - 1);
  const std::size_t width = columns_.size();
  for (int y = firstShown; y <= lastShown; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitch);
    const AxisTap& tap = rows_[y];
    // Shown rows go down the screen, so row First sits in the slot of its parity and Second,
    // the next screen row, in the other, where it is found again as the next First.
    const int firstSlot = tap.First & 1;
    const std::uint32_t* first = ScaledRow(frame, tap.First, firstSlot);
    if (tap.FirstWeight == 256) {
      std::memcpy(out, first, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* second = ScaledRow(frame, tap.Second, 1 - firstSlot);
    for (std::size_t x = 0; x < width; ++x) out[x] = BlendPixels(first[x], second[x], tap.FirstWeight);
  }
}

}  // namespace platform::display
