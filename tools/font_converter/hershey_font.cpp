// The .jhf format: a record is a 5-character glyph number, a 3-character count of coordinate
// pairs, then the pairs as two characters each, a coordinate being the character's code minus
// 'R'. The first pair holds the left and right extents; " R" lifts the pen. Long records
// continue on the next line.
#include "hershey_font.h"

#include <cstdlib>
#include <fstream>

namespace fontconverter {

bool ReadHersheyFont(const std::string& path, std::vector<StrokeGlyph>& glyphs, std::string& whyNot) {
  std::ifstream in(path);
  if (!in) {
    whyNot = "cannot open " + path;
    return false;
  }
  glyphs.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 8) {
      whyNot = path + ": short record";
      return false;
    }
    int pairs = std::atoi(line.substr(5, 3).c_str());
    std::string data = line.substr(8);
    std::string more;
    while (static_cast<int>(data.size()) < 2 * pairs && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      data += more;
    }
    if (pairs < 1 || static_cast<int>(data.size()) < 2 * pairs) {
      whyNot = path + ": record of glyph " + line.substr(0, 5) + " is cut short";
      return false;
    }
    StrokeGlyph glyph;
    glyph.Left = data[0] - 'R';
    glyph.Right = data[1] - 'R';
    for (int i = 1; i < pairs; ++i) {
      char cx = data[2 * i];
      char cy = data[2 * i + 1];
      StrokePoint point;
      if (cx == ' ' && cy == 'R') {
        point.PenUp = true;
      } else {
        point.X = cx - 'R';
        point.Y = cy - 'R';
      }
      glyph.Points.push_back(point);
    }
    glyphs.push_back(glyph);
  }
  if (glyphs.size() < 95) {
    whyNot = path + ": fewer than the 95 glyphs of characters 32 to 126";
    return false;
  }
  return true;
}

}  // namespace fontconverter
