// ReportGraphError: after a refused registration, the context, ": " and the graphics
// library's message as one line on standard error, and exit code 1.
#include "common/report_graph_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/bgi_images.h"
#include "platform/graphics.h"
#include "platform/graphics/image_format.h"
#include "platform/graphics/seams.h"
#include "platform/runtime.h"
#include "platform/testing.h"

namespace {

namespace fmt = platform::imageformat;

// Copies the image, header and payload, with the payload's size read from the header, and leaves
// the library's own bytes untouched. XOR with a non-zero value is certain to change the byte; the
// index must lie within the copy.
std::vector<std::uint8_t> Damaged(const void* image, std::size_t at) {
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  std::vector<std::uint8_t> copy(bytes, bytes + fmt::HeaderSize + fmt::ReadU32(bytes + fmt::PayloadSizeOffset));
  copy[at] ^= 0x5A;
  return copy;
}

class ReportGraphErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::ResetPlatform(); }
  void TearDown() override { platform::graphics::ResetGraphicsForTesting(); }
};

TEST_F(ReportGraphErrorTest, StopsWithTheContextAndTheMessage) {
  // DamageAt picks the check that refuses the image: a payload byte or the stored checksum gives
  // an invalid file, the version byte an invalid version.
  struct Case {
    const char* Context;
    const void* Image;
    bool Font;
    std::size_t DamageAt;
    const char* Line;
  } cases[] = {
      {"Herc", platform::images::HercDriver(), false, fmt::HeaderSize,
       "Herc: Invalid device driver file (HERC.BGI)"},
      {"EGA/VGA", platform::images::EgaVgaDriver(), false, fmt::ChecksumOffset,
       "EGA/VGA: Invalid device driver file (EGAVGA.BGI)"},
      {"Triplex", platform::images::TriplexFont(), true, fmt::HeaderSize + 100,
       "Triplex: Invalid font file (TRIPLEX.CHR)"},
      {"Gothic", platform::images::GothicFont(), true, 5 /* the version */,
       "Gothic: Invalid version"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = Damaged(c.Image, c.DamageAt);
    std::int16_t result = c.Font ? platform::RegisterBGIfont(image.data())
                                 : platform::RegisterBGIdriver(image.data());
    // ReportGraphError takes its message from GraphResult, not from this result, so the refusal
    // must be certain and no other graphics call may come in between.
    ASSERT_LT(result, 0) << c.Context;
    const auto stop = platform::testing::RunToStop([&] { common::ReportGraphError(c.Context); });
    // An empty result means that no stop happened; it must not be dereferenced, and the remaining
    // cases still run.
    if (!stop) {
      ADD_FAILURE() << c.Context << ": did not stop";
      continue;
    }
    EXPECT_EQ(stop->ExitCode, 1) << c.Context;
    EXPECT_EQ(stop->Message, c.Line);
  }
}

// Serves as a whole program for RunProgram, so that the stop passes through the real exit path
// instead of RunToStop.
void RegisterADamagedHercDriver() {
  std::vector<std::uint8_t> image = Damaged(platform::images::HercDriver(), fmt::HeaderSize + 1);
  if (platform::RegisterBGIdriver(image.data()) < 0) common::ReportGraphError("Herc");
}

TEST_F(ReportGraphErrorTest, AProgramEndsWithTheLineOnStandardErrorAndCodeOne) {
  EXPECT_EQ(platform::RunProgram("terrain", RegisterADamagedHercDriver), 1);
  // The line break belongs to the output only; the stop's Message in the test above has none.
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "Herc: Invalid device driver file (HERC.BGI)\n");
  EXPECT_EQ(platform::testing::TakeConsoleOutput(), "");
}

}  // namespace
