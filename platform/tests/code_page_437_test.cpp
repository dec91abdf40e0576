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

TEST(CodePage437, TextToUtf8AndBack) {
  struct Case {
    const char* CodePage;
    const char* Utf8;
  };
  const Case cases[] = {
      {"orbit.scn", "orbit.scn"},
      {"caf\x82.scn", "caf\xC3\xA9.scn"},                   // e acute, two bytes
      {"\x9E\xF8\xFD", "\xE2\x82\xA7\xC2\xB0\xC2\xB2"},  // peseta (three bytes), degree, two
      {"\xE0\xE1\xEA", "\xCE\xB1\xC3\x9F\xCE\xA9"},       // alpha, sharp s, omega
      {"line\r\n\b\x7F", "line\r\n\b\x7F"},             // controls stay controls
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePage437ToUtf8(c.CodePage), c.Utf8) << c.CodePage;
    const CodePage437Text back = Utf8ToCodePage437(c.Utf8);
    EXPECT_TRUE(back.WellFormed) << c.Utf8;
    EXPECT_EQ(back.Text, c.CodePage) << c.Utf8;
    EXPECT_EQ(back.Lacking, 0u) << c.Utf8;
  }
  // Every byte of the upper half survives the round trip.
  std::string all;
  for (int byte = 0x80; byte < 0x100; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToCodePage437(CodePage437ToUtf8(all)).Text, all);
}

TEST(CodePage437, Utf8ThatDoesNotFit) {
  // A character the code page lacks is replaced, and the first one named.
  const CodePage437Text euro = Utf8ToCodePage437("5\xE2\x82\xAC \xE4\xB8\xAD.scn");
  EXPECT_TRUE(euro.WellFormed);
  EXPECT_EQ(euro.Text, "5? ?.scn");
  EXPECT_EQ(euro.Lacking, 0x20ACu);
  // Bytes that are not UTF-8: a lone upper byte, a cut sequence, an overlong form, a surrogate.
  for (const char* bad : {"caf\x82.scn", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80"}) {
    const CodePage437Text text = Utf8ToCodePage437(bad);
    EXPECT_FALSE(text.WellFormed) << bad;
    EXPECT_EQ(text.Text, "") << bad;
  }
}

}  // namespace
}  // namespace platform::core
