// Code page 437's table: the character of each byte and the byte of each character.
#include "platform/core/code_page_437.h"

#include <gtest/gtest.h>

namespace platform::core {
namespace {

TEST(CodePage437, BytesAndTheirCharacters) {
  struct Case {
    int Byte;
    char32_t Character;
  };
  const Case cases[] = {
      {0x00, 0x0000},  // shown blank
      {0x01, 0x263A},  // white smiling face
      {0x14, 0x00B6},  // pilcrow
      {0x15, 0x00A7},  // section sign
      {0x1F, 0x25BC},  // last of the pictures in 1 to 31
      {0x20, U' '},    {0x41, U'A'}, {0x60, U'`'}, {0x7E, U'~'},
      {0x7F, 0x2302},  // house
      {0x80, 0x00C7},  // C cedilla, first of the upper half
      {0x82, 0x00E9},  // e acute
      {0xB0, 0x2591},  // light shade
      {0xE1, 0x00DF},  // sharp s
      {0xE6, 0x00B5},  // micro sign
      {0xF8, 0x00B0},  // degree sign
      {0xFD, 0x00B2},  // superscript two
      {0xFF, 0x00A0},  // no-break space, last of the upper half
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePage437Character(static_cast<std::uint8_t>(c.Byte)), c.Character) << "byte " << c.Byte;
    EXPECT_EQ(CodePage437Byte(c.Character), c.Byte) << "byte " << c.Byte;
  }
}

TEST(CodePage437, EveryByteComesBackFromItsCharacter) {
  // Every byte has a character of its own: the table has no duplicates.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(CodePage437Byte(CodePage437Character(static_cast<std::uint8_t>(byte))), byte)
        << "byte " << byte;
}

TEST(CodePage437, CharactersTheCodePageLacks) {
  const char32_t lacking[] = {
      0x0001,   // a control code: byte 1 shows the smiling face
      0x001B,   // escape
      0x007F,   // delete: byte 127 shows the house
      0x03BC,   // Greek mu, which looks like the micro sign
      0x20AC,   // euro sign
      0x1F600,  // an emoji, beyond 16 bits
  };
  for (char32_t character : lacking)
    EXPECT_EQ(CodePage437Byte(character), -1) << "U+" << std::hex << static_cast<unsigned>(character);
}

}  // namespace
}  // namespace platform::core
