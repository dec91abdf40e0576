// Registration of the driver and font images: each image's header and payload are checked
// before its data takes the place of the built-in copy.
#include <array>
#include <cstring>

#include "platform/graphics/bgi_images.h"
#include "platform/graphics.h"
#include "platform/graphics/device.h"
#include "platform/graphics/image_format.h"

namespace platform {
namespace {

namespace fmt = imageformat;

// Both tables get one slot more than the highest number, so a driver or font number indexes its
// slot directly. Slot 0 stays null, because the payload checks reject number 0.
constexpr int MaxDriverNumber = 10;
constexpr int MaxStrokeFont = 4;

// A null slot means that nothing is registered under that number, and lookups then fall back to
// the built-in image. The slots only borrow: they point into the memory of the caller's image.
struct Registrations {
  std::array<const std::uint8_t*, MaxDriverNumber + 1> Drivers{};
  std::array<const std::uint8_t*, MaxStrokeFont + 1> Fonts{};
  // The names GraphErrorMsg puts in its messages for an invalid driver or font. These defaults
  // hold until an image with a readable name is passed for registration.
  std::string DriverName = "EGAVGA.BGI";
  std::string FontName = "TRIPLEX.CHR";
};

// Built on the first call, so the tables are ready whichever function needs them first.
Registrations& Registered() {
  static Registrations registrations;
  return registrations;
}

const std::uint8_t* Bytes(const void* image) { return static_cast<const std::uint8_t*>(image); }

// The file name in an image's header when it reads as one (letters, digits, '.', '_', '-',
// ended by NUL), else empty.
std::string ReadableName(const std::uint8_t* image) {
  // A name that fills all NameSize bytes without a NUL counts as unreadable, and so does one with
  // a single unfitting character. No partial name is ever returned.
  std::string name;
  for (std::size_t i = 0; i < fmt::NameSize; ++i) {
    char c = static_cast<char>(image[fmt::NameOffset + i]);
    if (c == '\0') return name;
    bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '.' || c == '_' || c == '-';
    if (!fits) return {};
    name += c;
  }
  return {};
}

// Checks magic, kind, version, size and checksum; grOk, the kind's invalid-file code or
// grInvalidVersion.
std::int16_t CheckImage(const std::uint8_t* image, fmt::ImageKind kind, std::int16_t invalid) {
  // No length comes with the image, so the caller must pass a whole one: the header and as many
  // payload bytes as it states. Kind is byte 4 and version byte 5.
  if (std::memcmp(image, fmt::Magic, sizeof fmt::Magic) != 0) return invalid;
  if (image[4] != kind) return invalid;
  // NOTE: the version comes before the checksum: another version may lay its data out
  // differently, so its checksum proves nothing to us.
  if (image[5] != fmt::ImageVersion) return grInvalidVersion;
  std::uint32_t size = fmt::ReadU32(image + fmt::PayloadSizeOffset);
  // The limit is tested before the checksum, which is computed over as many payload bytes as the
  // header states.
  if (size > fmt::MaxPayloadSize) return invalid;
  if (fmt::ReadU32(image + fmt::ChecksumOffset) != fmt::ImageChecksum(image, image + fmt::HeaderSize, size))
    return invalid;
  return grOk;
}

std::uint32_t PayloadSize(const std::uint8_t* image) {
  return fmt::ReadU32(image + fmt::PayloadSizeOffset);
}

bool DriverPayloadFits(const std::uint8_t* payload, std::uint32_t size) {
  // Bytes 0 and 1, the driver number and the count of modes, may be read only once the size covers
  // them.
  if (size < 2) return false;
  int number = payload[0];
  int modes = payload[1];
  // The size must match exactly: with 3 modes the payload is 2 bytes plus 3 entries, neither
  // shorter nor longer. DriverMode relies on this when it walks the entries by the count alone.
  return number >= 1 && number <= MaxDriverNumber && modes >= 1 &&
         size == 2 + modes * fmt::DriverModeEntrySize;
}

bool FontPayloadFits(const std::uint8_t* payload, std::uint32_t size) {
  // The strokes begin where the glyph table ends, and the table has an entry for every code, drawn
  // or not. A payload that ends before this point cannot hold the table the loop below reads.
  std::size_t strokesAt = fmt::FontTableOffset + fmt::GlyphCount * fmt::GlyphEntrySize;
  if (size < strokesAt) return false;
  if (payload[0] < 1 || payload[0] > MaxStrokeFont) return false;
  if (fmt::ReadU16(payload + 9) == 0) return false;  // the scale's denominator
  // Strokes are counted in pairs of bytes, x and y, and an odd last byte is left out: 101 bytes
  // give 50 pairs.
  std::size_t pairs = (size - strokesAt) / 2;
  for (std::size_t code = 0; code < fmt::GlyphCount; ++code) {
    const std::uint8_t* entry = payload + fmt::FontTableOffset + code * fmt::GlyphEntrySize;
    std::uint16_t offset = fmt::ReadU16(entry);
    if (offset == fmt::NoGlyph) continue;
    // Offset and count are both in pairs. With 50 pairs, offset 40 and count 10 just fit, while
    // count 11 is refused. DrawStrokeText reads vertices without a check of its own, so it depends
    // on this one.
    if (offset + static_cast<std::size_t>(fmt::ReadU16(entry + 2)) > pairs) return false;
  }
  return true;
}

// The registration of one image: a non-negative number, or the failure code, which is also
// left for GraphResult.
std::int16_t Register(const void* image, fmt::ImageKind kind, std::int16_t invalid,
                      std::string& failedName) {
  const std::uint8_t* bytes = Bytes(image);
  // Starting from the failure code lets a null image fall through to the error exit without being
  // read.
  std::int16_t code = invalid;
  if (bytes != nullptr) {
    std::string name = ReadableName(bytes);
    // Taken before the checks, so that the message for a refused image can name it. An unreadable
    // name leaves the earlier one in place.
    if (!name.empty()) failedName = name;
    code = CheckImage(bytes, kind, invalid);
  }
  if (code == grOk) {
    // The payload's own fields are looked at only after the checksum has matched.
    const std::uint8_t* payload = bytes + fmt::HeaderSize;
    std::uint32_t size = PayloadSize(bytes);
    bool fits = kind == fmt::DriverImage ? DriverPayloadFits(payload, size)
                                         : FontPayloadFits(payload, size);
    if (!fits) code = invalid;
  }
  // A refused image changes no slot: what was registered before under that number stays in use.
  if (code != grOk) {
    graphics::SetGraphResult(code);
    return code;
  }
  const std::uint8_t* payload = bytes + fmt::HeaderSize;
  // The payload check has bounded byte 0, so it is a valid index here. Only the pointer is kept,
  // so the image must live as long as its registration. A later image with the same number takes
  // the slot over.
  if (kind == fmt::DriverImage)
    Registered().Drivers[payload[0]] = payload;
  else
    Registered().Fonts[payload[0]] = payload;
  graphics::SetGraphResult(grOk);
  return payload[0];
}

// Numbers in range but without a built-in image give null, which DriverPayload passes on.
const void* BuiltInDriver(int number) {
  switch (number) {
    case 1: return images::CgaDriver();
    case 7: return images::HercDriver();
    case 8: return images::AttDriver();
    case 9: return images::EgaVgaDriver();
    case 10: return images::Pc3270Driver();
    default: return nullptr;
  }
}

// Has an image for each number from 1 to MaxStrokeFont. StrokeFontPayload adds the header size
// without a null test, so a higher limit needs a new case here too.
const void* BuiltInFont(int number) {
  switch (number) {
    case 1: return images::TriplexFont();
    case 2: return images::SmallFont();
    case 3: return images::SansSerifFont();
    case 4: return images::GothicFont();
    default: return nullptr;
  }
}

}  // namespace

std::int16_t RegisterBGIdriver(const void* image) {
  return Register(image, fmt::DriverImage, grInvalidDriver, Registered().DriverName);
}

std::int16_t RegisterBGIfont(const void* image) {
  return Register(image, fmt::FontImage, grInvalidFont, Registered().FontName);
}

namespace graphics {

const std::uint8_t* DriverPayload(int driverNumber) {
  if (driverNumber < 1 || driverNumber > MaxDriverNumber) return nullptr;
  // A registered image wins over the built-in one. Its slot already points past the header, while
  // the built-in image still needs the header skipped.
  if (const std::uint8_t* registered = Registered().Drivers[driverNumber]) return registered;
  const void* builtIn = BuiltInDriver(driverNumber);
  return builtIn != nullptr ? Bytes(builtIn) + fmt::HeaderSize : nullptr;
}

// Finds the mode's size in a payload that must not be null. An entry holds the mode in byte 0, the
// width in bytes 1 and 2, the height in bytes 3 and 4. The first entry with the mode decides, and
// a zero width or height makes it unusable. For an unknown mode, width and height stay as they
// were.
bool DriverMode(const std::uint8_t* payload, int mode, int& width, int& height) {
  for (int i = 0; i < payload[1]; ++i) {
    const std::uint8_t* entry = payload + 2 + i * fmt::DriverModeEntrySize;
    if (entry[0] != mode) continue;
    width = fmt::ReadU16(entry + 1);
    height = fmt::ReadU16(entry + 3);
    return width > 0 && height > 0;
  }
  return false;
}

const std::uint8_t* StrokeFontPayload(int font) {
  if (font < 1 || font > MaxStrokeFont) return nullptr;
  if (const std::uint8_t* registered = Registered().Fonts[font]) return registered;
  return Bytes(BuiltInFont(font)) + fmt::HeaderSize;
}

std::string& FailedDriverName() { return Registered().DriverName; }
std::string& FailedFontName() { return Registered().FontName; }

// Empties the slots and restores the default names. The images themselves belong to their callers
// and are not freed.
void ResetRegistrations() { Registered() = Registrations{}; }

}  // namespace graphics
}  // namespace platform
