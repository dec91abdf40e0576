// Image sealing and the generated sources.
#include "image_maker.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/graphics/image_format.h"

namespace fontconverter {
namespace {

namespace fmt = platform::imageformat;

// Overwrites elements already in the vector, low byte first, so the caller must have sized it to
// at least at + bytes. Higher bytes of the value are dropped: 720 (0x02D0) stored in two bytes
// becomes D0 02.
void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Starts a new line before bytes 0, 16, 32 and so on. The comma after the last byte is legal in a
// C++ initializer list.
void WriteBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char text[8];
    std::snprintf(text, sizeof text, " 0x%02X,", bytes[i]);
    out << text;
  }
  out << "\n";
}

// Binary mode keeps the line ends as "\n" on every platform. A failed open leaves the stream in a
// failed state, so the test after the insertion catches that too.
bool Save(const std::string& path, const std::string& text, std::string& whyNot) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    whyNot = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> SealImage(std::uint8_t kind, const std::string& fileName,
                                    const std::vector<std::uint8_t>& payload) {
  // The zero fill pads the name field and keeps the checksum field zero while the checksum is
  // computed.
  std::vector<std::uint8_t> image(fmt::HeaderSize, 0);
  for (int i = 0; i < 4; ++i) image[i] = fmt::Magic[i];
  image[4] = kind;
  image[5] = fmt::ImageVersion;
  // Copies at most NameSize - 1 characters, so a longer name is cut and a zero byte still ends it.
  for (std::size_t i = 0; i < fileName.size() && i + 1 < fmt::NameSize; ++i)
    image[fmt::NameOffset + i] = static_cast<std::uint8_t>(fileName[i]);
  PutLe(image, fmt::PayloadSizeOffset, static_cast<std::uint32_t>(payload.size()), 4);
  // The checksum takes in the header, so kind, version, name and size must be in place before this
  // call.
  std::uint32_t checksum =
      fmt::ImageChecksum(image.data(), payload.data(), static_cast<std::uint32_t>(payload.size()));
  PutLe(image, fmt::ChecksumOffset, checksum, 4);
  image.insert(image.end(), payload.begin(), payload.end());
  return image;
}

std::vector<std::uint8_t> MakeDriverPayload(int driverNumber, const std::vector<DriverMode>& modes) {
  // Two leading bytes, driver number and mode count, then one fixed-size entry per mode. Number,
  // count, mode and colours are cut to one byte each, so they must stay below 256.
  std::vector<std::uint8_t> payload(2 + modes.size() * fmt::DriverModeEntrySize);
  payload[0] = static_cast<std::uint8_t>(driverNumber);
  payload[1] = static_cast<std::uint8_t>(modes.size());
  for (std::size_t i = 0; i < modes.size(); ++i) {
    std::size_t at = 2 + i * fmt::DriverModeEntrySize;
    payload[at] = static_cast<std::uint8_t>(modes[i].Mode);
    PutLe(payload, at + 1, static_cast<std::uint32_t>(modes[i].Width), 2);
    PutLe(payload, at + 3, static_cast<std::uint32_t>(modes[i].Height), 2);
    payload[at + 5] = static_cast<std::uint8_t>(modes[i].Colours);
  }
  return payload;
}

bool WriteImagesSource(const std::string& path, const std::vector<NamedImage>& images,
                       std::string& whyNot) {
  std::ostringstream out;
  out << "// Generated at build time by font_converter: the driver and font images.\n"
         "#include \"platform/graphics/bgi_images.h\"\n\n"
         "namespace platform::images {\nnamespace {\n";
  for (const NamedImage& image : images) {
    out << "alignas(8) const unsigned char " << image.Accessor << "Image[" << image.Bytes.size()
        << "] = {";
    WriteBytes(out, image.Bytes);
    out << "};\n";
  }
  out << "}  // namespace\n\n";
  // A second pass, outside the unnamed namespace: the arrays stay private to the generated source
  // while the accessors can be linked from elsewhere.
  for (const NamedImage& image : images)
    out << "const void* " << image.Accessor << "() { return " << image.Accessor << "Image; }\n";
  out << "\n}  // namespace platform::images\n";
  return Save(path, out.str(), whyNot);
}

bool WriteBitmapFontSource(const std::string& path, const BitmapFontSource& source,
                           const BitmapFont& font, std::string& whyNot) {
  // Glyph 0 sets the row count for the whole array, so the font must be filled and no glyph may
  // have fewer rows.
  const std::size_t rows = font[0].size();
  // NOTE: the array belongs to the namespace of the room its header is in ("platform/graphics/
  // device.h": platform::graphics).
  const std::size_t room = source.Header.find('/') + 1;
  // Takes the text between the first two slashes, so the header path needs both. For
  // "platform/graphics/device.h", room is 9 and the next slash is at 17, giving the 8 characters
  // "graphics".
  const std::string space =
      "platform::" + source.Header.substr(room, source.Header.find('/', room) - room);
  std::ostringstream out;
  // A const array at namespace scope is internal to its source unless declared extern before, so
  // the included header's declaration is what lets other sources link to it.
  out << "// Generated at build time by font_converter: " << source.Title << ".\n"
      << "#include \"" << source.Header << "\"\n\n"
      << "namespace " << space << " {\n\n"
      << "const std::uint8_t " << source.ArrayName << "[256][" << rows << "] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (std::size_t row = 0; row < rows; ++row) {
      char text[8];
      std::snprintf(text, sizeof text, "%s0x%02X", row == 0 ? "" : ", ", font[code][row]);
      out << text;
    }
    char comment[16];
    std::snprintf(comment, sizeof comment, "},  // %02X\n", code);
    out << comment;
  }
  out << "};\n\n}  // namespace " << space << "\n";
  return Save(path, out.str(), whyNot);
}

}  // namespace fontconverter
