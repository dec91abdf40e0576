// Registration of the driver and font images: the nine built-in images, damaged and foreign
// copies, other versions, the messages that name the failed file, and a registered font's data
// taking effect.
#include <cstring>
#include <functional>
#include <vector>

#include "platform/graphics/bgi_images.h"
#include "platform/graphics.h"
#include "platform/graphics/image_format.h"
#include "platform/tests/graphics_fixture.h"

namespace {

using namespace platform;
namespace fmt = platform::imageformat;

// Checks what registering a driver or font image returns and what it leaves behind. Tests hand
// over a built-in image directly, or take a private copy with CopyOf, alter some bytes and, where
// the alteration has to get past the checksum, repair the sum with Reseal. The outcome is read
// from the returned number, from GraphResult, which gives a code once and then goes back to grOk,
// and from GraphErrorMsg, whose text can name the image tried last. Screen size and text width
// then show which data is really in use.
class GraphicsRegistration : public graphicstest::GraphicsTest {};

// Takes the length from the image's own header, header plus payload, so the argument must be an
// intact image. The result is a separate buffer, and changing it leaves the built-in image as it
// was.
std::vector<std::uint8_t> CopyOf(const void* image) {
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  std::size_t size = fmt::HeaderSize + fmt::ReadU32(bytes + fmt::PayloadSizeOffset);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Recomputes the checksum after an edit, so that the edit itself is judged and not a mismatched
// sum. The payload size is read back from the image and must still be right. The sum is stored low
// byte first: 0x12345678 becomes 78 56 34 12.
void Reseal(std::vector<std::uint8_t>& image) {
  std::uint32_t size = fmt::ReadU32(image.data() + fmt::PayloadSizeOffset);
  std::uint32_t sum = fmt::ImageChecksum(image.data(), image.data() + fmt::HeaderSize, size);
  for (int i = 0; i < 4; ++i) image[fmt::ChecksumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

TEST_F(GraphicsRegistration, EveryBuiltInImageRegisters) {
  struct Case {
    const char* Name;
    const void* Image;
    bool Font;
    std::int16_t Number;
  } cases[] = {{"CGA", images::CgaDriver(), false, 1},
               {"EGA/VGA", images::EgaVgaDriver(), false, VGA},
               {"Herc", images::HercDriver(), false, 7},
               {"AT&T", images::AttDriver(), false, 8},
               {"PC 3270", images::Pc3270Driver(), false, 10},
               {"Gothic", images::GothicFont(), true, GothicFont},
               {"SansSerif", images::SansSerifFont(), true, SansSerifFont},
               {"Small", images::SmallFont(), true, SmallFont},
               {"Triplex", images::TriplexFont(), true, TriplexFont}};
  for (int pass = 0; pass < 2; ++pass)  // a second registration succeeds as well
    for (const Case& c : cases) {
      // Success returns the driver's or font's own number, while a refusal returns an error code,
      // so one comparison covers both the outcome and the identity.
      std::int16_t result = c.Font ? RegisterBGIfont(c.Image) : RegisterBGIdriver(c.Image);
      EXPECT_EQ(result, c.Number) << c.Name;
      EXPECT_EQ(GraphResult(), grOk) << c.Name;
    }
  Open(VGAMed);  // the registered EGA/VGA driver opens the screen
  EXPECT_EQ(GetMaxY(), 349);
}

TEST_F(GraphicsRegistration, DamagedForeignAndOtherVersionImagesAreRefused) {
  using Damage = std::function<void(std::vector<std::uint8_t>&)>;
  // An XOR with a non-zero mask changes the byte whatever it held, and the stored checksum no
  // longer matches.
  Damage payloadByte = [](auto& image) { image[fmt::HeaderSize + 3] ^= 0x40; };
  // Shows that the check reaches the very end of the payload.
  Damage lastByte = [](auto& image) { image.back() ^= 0x01; };
  Damage magic = [](auto& image) { image[0] = 'X'; };
  Damage checksum = [](auto& image) { image[fmt::ChecksumOffset] ^= 0xFF; };
  // Sets the high byte of the size, which then claims about 2 GB while the buffer keeps its real
  // length. The refusal has to come before the payload is read to that length.
  Damage hugeSize = [](auto& image) { image[fmt::PayloadSizeOffset + 3] = 0x7F; };
  // Resealed, so the version is the only thing wrong and the expected code is grInvalidVersion,
  // not grInvalidDriver.
  Damage version = [](auto& image) {
    image[5] = fmt::ImageVersion + 1;
    Reseal(image);
  };
  // The same for an older number. It stays a refusal only while ImageVersion is not 1.
  Damage oldVersion = [](auto& image) {
    image[5] = 1;
    Reseal(image);
  };
  // For intact images passed to the wrong function: the kind alone must cause the refusal.
  Damage none = [](auto&) {};
  struct Case {
    const char* What;
    const void* Image;
    Damage Change;
    bool AsFont;
    std::int16_t Code;
    const char* Message;
  } cases[] = {
      {"driver payload", images::EgaVgaDriver(), payloadByte, false, grInvalidDriver,
       "Invalid device driver file (EGAVGA.BGI)"},
      {"driver end", images::HercDriver(), lastByte, false, grInvalidDriver,
       "Invalid device driver file (HERC.BGI)"},
      {"driver magic", images::CgaDriver(), magic, false, grInvalidDriver,
       "Invalid device driver file (CGA.BGI)"},
      {"driver checksum", images::AttDriver(), checksum, false, grInvalidDriver,
       "Invalid device driver file (ATT.BGI)"},
      {"driver size", images::Pc3270Driver(), hugeSize, false, grInvalidDriver,
       "Invalid device driver file (PC3270.BGI)"},
      {"driver version", images::EgaVgaDriver(), version, false, grInvalidVersion,
       "Invalid version"},
      {"font payload", images::TriplexFont(), payloadByte, true, grInvalidFont,
       "Invalid font file (TRIPLEX.CHR)"},
      {"font end", images::GothicFont(), lastByte, true, grInvalidFont,
       "Invalid font file (GOTHIC.CHR)"},
      {"font checksum", images::SmallFont(), checksum, true, grInvalidFont,
       "Invalid font file (SMALL.CHR)"},
      {"font version", images::SansSerifFont(), oldVersion, true, grInvalidVersion,
       "Invalid version"},
      {"font as driver", images::TriplexFont(), none, false, grInvalidDriver,
       "Invalid device driver file (TRIPLEX.CHR)"},
      {"driver as font", images::EgaVgaDriver(), none, true, grInvalidFont,
       "Invalid font file (EGAVGA.BGI)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh copy for each case keeps one kind of damage from carrying over into the next.
    std::vector<std::uint8_t> image = CopyOf(c.Image);
    c.Change(image);
    std::int16_t result = c.AsFont ? RegisterBGIfont(image.data()) : RegisterBGIdriver(image.data());
    EXPECT_EQ(result, c.Code);
    // Kept in a variable because this call clears the code. The message must still name the file
    // afterwards, and the second call below must give grOk.
    std::int16_t code = GraphResult();
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(GraphErrorMsg(code), c.Message);
    EXPECT_EQ(GraphResult(), grOk);
  }
}

TEST_F(GraphicsRegistration, AnUnreadableNameIsReportedAsTheLastImageTried) {
  // A good registration first, so that SANSSERF.CHR is the name remembered when the next image has
  // no readable one.
  EXPECT_EQ(RegisterBGIfont(images::SansSerifFont()), SansSerifFont);
  std::vector<std::uint8_t> font = CopyOf(images::SmallFont());
  std::memset(font.data(), 0xFF, fmt::HeaderSize);  // header wiped out
  EXPECT_EQ(RegisterBGIfont(font.data()), grInvalidFont);
  EXPECT_EQ(GraphErrorMsg(GraphResult()), "Invalid font file (SANSSERF.CHR)");

  EXPECT_EQ(RegisterBGIdriver(images::HercDriver()), 7);
  std::vector<std::uint8_t> driver = CopyOf(images::CgaDriver());
  // Spoils only the first character of the name. The message therefore falls back to HERC.BGI,
  // registered just before, and not to CGA.BGI.
  driver[fmt::NameOffset] = 0x01;
  EXPECT_EQ(RegisterBGIdriver(driver.data()), grInvalidDriver);
  EXPECT_EQ(GraphErrorMsg(GraphResult()), "Invalid device driver file (HERC.BGI)");
  EXPECT_EQ(RegisterBGIdriver(nullptr), grInvalidDriver);
}

TEST_F(GraphicsRegistration, ARefusedImageLeavesTheWorkingDataInPlace) {
  std::vector<std::uint8_t> driver = CopyOf(images::EgaVgaDriver());
  // Not resealed, so the checksum refuses this copy although its name and number are those of the
  // working EGA/VGA driver.
  driver[fmt::HeaderSize + 4] ^= 0x10;
  EXPECT_EQ(RegisterBGIdriver(driver.data()), grInvalidDriver);
  Open(VGAHi);
  EXPECT_EQ(GetMaxY(), 479);
}

TEST_F(GraphicsRegistration, ARegisteredFontsDataIsTheOneUsed) {
  Open(VGAMed);
  SetTextStyle(TriplexFont, HorizDir, 1);
  const std::uint16_t builtIn = TextWidth("Velocity");
  // The same font at twice the horizontal scale.
  std::vector<std::uint8_t> wide = CopyOf(images::TriplexFont());
  // The horizontal scale is a 16-bit value, low byte first, five bytes into the payload. Doubling
  // 0x0180, for example, gives 0x0300, stored as 00 03.
  std::uint8_t* scaleX = wide.data() + fmt::HeaderSize + 5;
  std::uint16_t doubled = static_cast<std::uint16_t>(2 * fmt::ReadU16(scaleX));
  scaleX[0] = static_cast<std::uint8_t>(doubled);
  scaleX[1] = static_cast<std::uint8_t>(doubled >> 8);
  // Without this the changed scale would fail the checksum and the font would be refused.
  Reseal(wide);
  EXPECT_EQ(RegisterBGIfont(wide.data()), TriplexFont);
  // SetTextStyle is not called again, so the new data must reach the font already selected. The
  // tolerance of 1 allows for rounding: a width of 75 may become 149 to 151.
  EXPECT_NEAR(TextWidth("Velocity"), 2 * builtIn, 1);
  // Registering the built-in image again replaces the wide one, and the width returns exactly.
  EXPECT_EQ(RegisterBGIfont(images::TriplexFont()), TriplexFont);
  EXPECT_EQ(TextWidth("Velocity"), builtIn);
}

}  // namespace
