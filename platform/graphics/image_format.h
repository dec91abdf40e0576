// The layout of the driver and font images linked into the programs: a 32-byte header of our
// own (magic, kind, version, file name, payload size, checksum) followed by the payload. Shared
// by the build-time image maker and the registration that checks the images at run time.
//
// Header, little-endian:
//   0  magic "GRIM"            4 bytes
//   4  kind                    1 byte: ImageKind
//   5  version                 1 byte: ImageVersion
//   6  reserved                2 bytes, 0
//   8  file name               16 bytes, NUL-padded, e.g. "EGAVGA.BGI"
//  24  payload size            4 bytes
//  28  checksum                4 bytes: ImageChecksum of bytes 0..27 and the payload
//  32  payload
//
// Driver payload: driver number (1 byte), mode count (1 byte), then per mode: mode number
// (1 byte), width (2 bytes), height (2 bytes), colours (1 byte).
//
// Stroked-font payload: font number (1 byte); top, cap top, baseline, bottom (signed bytes, in
// font units, y downwards); the scale at size 1 as x numerator, y numerator, denominator
// (2 bytes each: pixels per font unit = numerator / denominator); 2 reserved bytes; 256 glyph
// entries of offset (2 bytes, in vertex pairs from the start of the stroke data; 0xFFFF: no
// glyph), vertex count (2 bytes), left and right extents (signed bytes); then the stroke data:
// vertex pairs (x, y) as signed bytes, the pair (-128, -128) lifting the pen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::imageformat {

constexpr std::uint8_t Magic[4] = {'G', 'R', 'I', 'M'};
constexpr std::size_t HeaderSize = 32;
constexpr std::size_t NameOffset = 8;
constexpr std::size_t NameSize = 16;
constexpr std::size_t PayloadSizeOffset = 24;
constexpr std::size_t ChecksumOffset = 28;
constexpr std::uint8_t ImageVersion = 3;
// Larger payload sizes are taken for damage without reading further.
constexpr std::uint32_t MaxPayloadSize = 1u << 20;

enum ImageKind : std::uint8_t { DriverImage = 1, FontImage = 2 };

constexpr std::size_t GlyphCount = 256;
constexpr std::size_t FontTableOffset = 13;  // in the payload: after number, metrics, scale
constexpr std::size_t GlyphEntrySize = 6;
constexpr std::uint16_t NoGlyph = 0xFFFF;
constexpr std::int8_t PenUp = -128;

constexpr std::size_t DriverModeEntrySize = 6;

// FNV-1a over the header's first 28 bytes, then over the payload.
inline std::uint32_t ImageChecksum(const std::uint8_t* header, const std::uint8_t* payload,
                                   std::uint32_t payloadSize) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < ChecksumOffset; ++i) hash = (hash ^ header[i]) * 16777619u;
  for (std::uint32_t i = 0; i < payloadSize; ++i) hash = (hash ^ payload[i]) * 16777619u;
  return hash;
}

inline std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace platform::imageformat
