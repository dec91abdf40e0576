// Reading a Hershey font in the .jhf text format: one glyph per record, from character 32 on.
#pragma once

#include <string>
#include <vector>

namespace fontconverter {

struct StrokePoint {
  int X = 0;
  int Y = 0;
  bool PenUp = false;  // this entry only lifts the pen; X and Y are unused
};

struct StrokeGlyph {
  int Left = 0;
  int Right = 0;
  std::vector<StrokePoint> Points;
};

// The glyphs in file order (the first is character 32). False with the reason on a bad file.
bool ReadHersheyFont(const std::string& path, std::vector<StrokeGlyph>& glyphs, std::string& whyNot);

}  // namespace fontconverter
