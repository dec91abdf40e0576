// The page's display: the screen shown in the page's canvas, the page's keys and mouse passed
// on to the program. A page has one thread: the program runs on it and, through Asyncify, hands
// it back to the browser at its polls, pauses and waits for input, so the page stays live, the
// canvas is painted and input arrives. The page's side is web_canvas.js, beside this file.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/browser_keys.h"
#include "platform/core/code_page_437.h"
#include "platform/core/display.h"
#include "platform/display/window/window_layout.h"
#include "platform/input/input.h"
#include "platform/input/speed.h"

extern "C" {
// In web_canvas.js.
// palette: the 16 colours as 0xRRGGBB; cursor: the screen's cursor fields, read as it blinks.
void web_canvas_show(const std::uint8_t* pixels, int width, int height, const char* title,
                     const std::uint32_t* palette, const std::uint32_t* cursor,
                     const int* cursorWidth, const int* cursorHeight,
                     const std::uint8_t* cursorColor);
void web_canvas_frame(const std::uint8_t* pixels, int width, int height);
void web_canvas_hide();
void web_canvas_hide_pointer();
void web_canvas_keep(const char* title);
// The words standing on the screen shown, a line each: "x y width height<TAB>text"; and text
// written on the text screen since the last call, in UTF-8.
void web_canvas_words(const char* words);
void web_canvas_written(const char* text);
void web_program_ended(int exitCode);
// Hands the thread to the browser for milliseconds (no limit when negative); input from the
// page ends it early when wakeOnInput.
void web_wait(double milliseconds, int wakeOnInput);
}

namespace platform::display {
namespace {

// Where the mouse was last over the canvas, as a share of the screen's width and height (both
// screens fill the same 4:3 shape), and its buttons.
struct MouseOverCanvas {
  bool Known = false;
  double AcrossX = 0;
  double DownY = 0;
  std::uint16_t Buttons = 0;
};
MouseOverCanvas lastMouse;

class WebCanvas;
WebCanvas& TheCanvas();
// Tells the program of the cell under the mouse's last place, by the rule of the screen shown
// and the program's pointer geometry now: after a move, and after either changed under a mouse
// at rest.
void ReportMouse();

// Code page 437's bytes as UTF-8, the characters the screen shows for them; with asText, the
// teletype's controls as their effect (a new line, a space for a tab) or as nothing.
void AppendUtf8(std::string& out, std::string_view bytes, bool asText) {
  for (const char byte : bytes) {
    if (asText && byte == '\n') {
      out += '\n';
      continue;
    }
    if (asText && (byte == '\t')) {
      out += ' ';
      continue;
    }
    if (byte == '\0' || (asText && (byte == '\r' || byte == '\b' || byte == '\a'))) continue;
    const char32_t c = core::CodePage437Character(static_cast<std::uint8_t>(byte));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// A program that computes for this long without a pause gives the browser a turn (its input,
// its painting of the canvas).
constexpr double kTurnEveryMilliseconds = 12;

class WebCanvas final : public Display {
 public:
  void End(int exitCode) override {
    Close();
    web_program_ended(exitCode);
  }
  bool Show(Screen& screen, const std::string& title, std::string&) override {
    shown_ = &screen;
    presented_ = screen.DrawingCounter - 1;  // the first turn shows it
    screen.KeepsWords = true;
    wordsSent_ = screen.WordsCounter - 1;
    // NOTE: the cursor is one 32-bit word in memory, which the page reads as such.
    static_assert(sizeof(screen.Cursor) == sizeof(std::uint32_t));
    web_canvas_show(screen.Pixels.data(), screen.Width, screen.Height, title.c_str(), Palette,
                    reinterpret_cast<const std::uint32_t*>(&screen.Cursor), &screen.CursorWidth,
                    &screen.CursorHeight, &screen.CursorColor);
    ReportMouse();
    return true;
  }
  // The page goes on showing the screen, its status line saying that the program has ended,
  // until a key.
  bool KeepShowingAtEnd(const std::string& title, int) override {
    if (shown_ == nullptr) return false;
    GiveTurn(0, false);
    web_canvas_keep(title.c_str());
    return true;
  }
  // A page has no standard input: its keys are the console's keyboard.
  bool StandardInputIsKeys() const override { return false; }
  void Close() override {
    if (shown_ == nullptr) return;
    shown_ = nullptr;
    web_canvas_hide();
  }
  // NOTE: reading the page's clock costs a call out to JavaScript, a good share of a loop that
  // polls at every short step (nbody's, some 3 µs at 10 bodies; still 0.3 % of its time at 60
  // bodies, some 140 µs a step): the clock is read once for each millisecond's polls, as long
  // as the polls before took (at every poll that takes longer, and at every
  // kPollsPerClockRead-th at most), which delays a turn by about a millisecond.
  void Poll() override {
    if (input::PointerGeometrySerial() != pointerGeometry_) [[unlikely]] {
      pointerGeometry_ = input::PointerGeometrySerial();
      ReportMouse();
    }
    if (--pollsUntilClockRead_ > 0) return;
    const double now = emscripten_get_now();
    const double perPoll = (now - lastClockRead_) / pollsPerClockRead_;
    pollsPerClockRead_ = perPoll * kPollsPerClockRead < kClockReadMilliseconds
                             ? kPollsPerClockRead
                             : std::max(1, static_cast<int>(kClockReadMilliseconds / perPoll));
    pollsUntilClockRead_ = pollsPerClockRead_;
    lastClockRead_ = now;
    if (now - lastTurn_ >= kTurnEveryMilliseconds) GiveTurn(0, false);
  }
  void Pause(unsigned milliseconds) override { GiveTurn(milliseconds, false); }
  void HidePointer() override { web_canvas_hide_pointer(); }
  // A page has one thread: while the program waits, the browser has it, and its events bring
  // the input and end the wait.
  void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) override {
    if (arrived()) return;
    double milliseconds = -1;
    if (deadline) {
      const auto left = *deadline - std::chrono::steady_clock::now();
      milliseconds = std::max(0.0, std::chrono::duration<double, std::milli>(left).count());
    }
    GiveTurn(milliseconds, true);
  }
  void Wake() override {}
  bool HasProcessConsole() const override { return false; }

  // From the page's events, between turns.
  const Screen* Shown() const { return shown_; }

 private:
  void GiveTurn(double milliseconds, bool wakeOnInput) {
    // The screen as the program left it at this poll is a whole frame.
    if (shown_ != nullptr) {
      const std::uint64_t counter = shown_->DrawingCounter;
      if (counter != presented_) {
        presented_ = counter;
        web_canvas_frame(shown_->Pixels.data(), shown_->Width, shown_->Height);
        SendWords();
      }
    }
    web_wait(milliseconds, wakeOnInput ? 1 : 0);
    lastTurn_ = emscripten_get_now();
  }

  // The shown screen's words to the page, when they changed, and what was written on it.
  void SendWords() {
    if (shown_->WordsCounter != wordsSent_) {
      wordsSent_ = shown_->WordsCounter;
      std::string lines;
      for (const ScreenWords& words : shown_->Words) {
        lines += std::to_string(words.X) + ' ' + std::to_string(words.Y) + ' ' +
                 std::to_string(words.Width) + ' ' + std::to_string(words.Height) + '\t';
        AppendUtf8(lines, words.Text, false);
        lines += '\n';
      }
      web_canvas_words(lines.c_str());
    }
    if (!shown_->Written.empty()) {
      std::string text;
      AppendUtf8(text, shown_->Written, true);
      shown_->Written.clear();
      if (!text.empty()) web_canvas_written(text.c_str());
    }
  }

  Screen* shown_ = nullptr;
  std::uint64_t presented_ = 0;
  std::uint64_t wordsSent_ = 0;
  unsigned pointerGeometry_ = 0;  // the pointer geometry the mouse's cell was last worked out by
  double lastTurn_ = 0;
  static constexpr int kPollsPerClockRead = 64;
  static constexpr double kClockReadMilliseconds = 1;
  int pollsPerClockRead_ = 1;
  int pollsUntilClockRead_ = 1;
  double lastClockRead_ = 0;
};

WebCanvas& TheCanvas() {
  static WebCanvas canvas;
  return canvas;
}

void ReportMouse() {
  const Screen* screen = TheCanvas().Shown();
  if (screen == nullptr || !lastMouse.Known) return;
  const input::PointerGeometrySetting geometry = input::PointerGeometry();
  const PointerLayout layout{geometry.Set, geometry.OriginX, geometry.OriginY, geometry.StepX,
                             geometry.StepY};
  const PixelPosition pixel{
      std::clamp(static_cast<int>(lastMouse.AcrossX * screen->Width), 0, screen->Width - 1),
      std::clamp(static_cast<int>(lastMouse.DownY * screen->Height), 0, screen->Height - 1)};
  const Cell cell = CellAtPixel(pixel, screen->Width, screen->Height, layout);
  input::SetMouseState(lastMouse.Buttons, static_cast<std::int16_t>(cell.Column),
                       static_cast<std::int16_t>(cell.Row));
}

}  // namespace

Display& WindowDisplay() { return TheCanvas(); }


}  // namespace platform::display

// Called by the page's event handlers while the program has handed over the thread.
extern "C" {

EMSCRIPTEN_KEEPALIVE int web_key_down(const char* code, const char* key, int modifiers) {
  const std::string bytes =
      platform::display::BrowserKeyBytes(code, key, static_cast<unsigned>(modifiers));
  if (bytes.empty()) return 0;
  platform::input::PushKeys(bytes);
  return 1;
}

// x and y: the screen pixel under the mouse; buttons: 1 left, 2 right, 4 middle.
EMSCRIPTEN_KEEPALIVE void web_mouse(int x, int y, int buttons) {
  using namespace platform::display;
  const Screen* screen = TheCanvas().Shown();
  if (screen == nullptr) return;
  lastMouse = {true, (x + 0.5) / screen->Width, (y + 0.5) / screen->Height,
               static_cast<std::uint16_t>(buttons)};
  ReportMouse();
}

// The machine's speed from the page's control: steps a second, 0 for full speed.
EMSCRIPTEN_KEEPALIVE void web_set_speed(int stepsPerSecond) {
  platform::input::SetSpeed(stepsPerSecond);
}
EMSCRIPTEN_KEEPALIVE int web_speed() { return platform::input::Speed(); }

}  // extern "C"
