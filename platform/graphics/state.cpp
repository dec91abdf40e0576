// The graphics device's state: opening and closing the screen, the result code and its
// messages, the drawing settings, the snapshot at close, and the reset for tests.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/console/console.h"
#include "platform/graphics.h"
#include "platform/graphics/device.h"
#include "platform/graphics/seams.h"
#include "platform/input/input.h"
#include "platform/runtime.h"
#include "platform/core/stop.h"

namespace platform {
namespace graphics {

// Does not return: it throws a ProgramStop with exit code 1. The message depends on whether
// CloseGraph has ended a screen or none has been opened since the last InitGraph or reset.
void StopForNoScreen() {
  ProgramStop stop;
  stop.ExitCode = 1;
  stop.Message = Graphics().Closed ? "BGI Error:  Not in graphics mode"
                                   : "BGI Error: Graphics not initialized (use InitGraph)";
  throw stop;
}

// Keeps one code only, so a later success overwrites an earlier failure that GraphResult has not
// yet fetched.
void SetGraphResult(std::int16_t code) { Graphics().LastResult = code; }

std::uint64_t DrawingCounter() {
  const GraphicsState& g = Graphics();
  // The screen keeps its count after closing, so the open flag has to be asked first.
  return g.Open ? g.Screen.DrawingCounter : 0;
}

namespace {

// The drawing settings InitGraph starts with.
void ResetDrawingState(GraphicsState& g) {
  g.Color = 15;
  g.FillPattern = SolidFill;
  g.FillColor = 15;
  g.WriteMode = CopyPut;
  g.Font = DefaultFont;
  g.CharSize = 1;
  g.X = 0;
  g.Y = 0;
}

// An empty setting counts as none, so callers need only test for null.
const char* SnapshotPath() {
  const char* path = std::getenv("BGI_SNAPSHOT");
  return path != nullptr && *path != '\0' ? path : nullptr;
}

void WriteSnapshot(const display::Screen& screen, const char* path) {
  std::string whyNot;
  // A snapshot that cannot be written is reported and the program goes on, with its exit code
  // untouched.
  if (!graphics::WritePng(screen, path, whyNot))
    console::ErrorWrite("graphics: no snapshot " + std::string(path) + ": " + whyNot + "\n");
}

// Writes the open screen to the BGI_SNAPSHOT file, when that setting names one. From the
// drawing thread.
void WriteSnapshotIfAsked() {
  GraphicsState& g = Graphics();
  const char* path = SnapshotPath();
  if (g.Open && path != nullptr) WriteSnapshot(g.Screen, path);
}

// At any way out. Only the drawing thread may read the screen: a stop taken on another thread
// (a signal while the program computes without polling) says that it has no whole screen.
void SnapshotAtExit() {
  GraphicsState& g = Graphics();
  const char* path = SnapshotPath();
  // The acquire pairs with the release store in InitGraph: whoever sees true here also sees the
  // Drawer stored before it.
  if (path == nullptr || !g.OpenForSnapshot.load(std::memory_order_acquire)) return;
  if (g.Drawer.load(std::memory_order_acquire) == std::this_thread::get_id()) {
    WriteSnapshotIfAsked();
    return;
  }
  console::ErrorWrite("graphics: no snapshot " + std::string(path) +
             ": the program did not come to a poll in time\n");
}

}  // namespace

void ResetGraphicsForTesting() {
  GraphicsState& g = Graphics();
  // Cleared first, so that an exit hook finds no screen to write while the rest is being reset.
  g.OpenForSnapshot.store(false, std::memory_order_release);
  g.Open = false;
  g.Closed = false;
  g.Mode = 0;
  g.LastResult = grOk;
  g.Screen.DrawingCounter = 0;
  ResetDrawingState(g);
  ResetRegistrations();
}

}  // namespace graphics

using graphics::Graphics;
using graphics::GraphicsState;

// Driver and mode are read and written. Detect replaces both, whatever mode the caller gave. On
// failure driver receives the result code, so the caller can see it there as well as through
// GraphResult.
void InitGraph(std::int16_t& driver, std::int16_t& mode, const std::string& /*driverDirectory*/) {
  GraphicsState& g = Graphics();
  // NOTE: off show before its pixels are made anew.
  if (g.Open) {
    g.OpenForSnapshot.store(false, std::memory_order_release);
    console::LeaveGraphicsScreen();
  }
  // Both flags are cleared before anything can fail. After a failed call, StopForNoScreen
  // therefore reports graphics as not initialized, even if an earlier screen had been closed.
  g.Open = false;
  g.Closed = false;
  if (driver == Detect) {
    driver = VGA;
    mode = VGAHi;
  }
  // Looked up before the adapter is judged, because the error depends on it: driver 7 has a
  // built-in image and gives grNotDetected, while driver 5 with nothing registered gives
  // grInvalidDriver.
  const std::uint8_t* payload = graphics::DriverPayload(driver);
  if (driver != VGA) {
    // NOTE: the other drivers' images exist, but this machine has only a VGA adapter.
    graphics::SetGraphResult(payload != nullptr ? grNotDetected : grInvalidDriver);
    driver = g.LastResult;
    return;
  }
  int width = 0;
  int height = 0;
  // The null test must come first, since DriverMode reads the payload at once.
  if (payload == nullptr || !graphics::DriverMode(payload, mode, width, height)) {
    graphics::SetGraphResult(payload == nullptr ? grInvalidDriver : grInvalidMode);
    driver = g.LastResult;
    return;
  }
  g.Screen.Width = width;
  g.Screen.Height = height;
  // The cast widens the product before it is formed: two 16-bit sizes can multiply past the range
  // of int. Every pixel starts at colour 0, so nothing of an earlier screen remains.
  g.Screen.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
  display::ClearWords(g.Screen);
  g.Mode = mode;
  graphics::ResetDrawingState(g);

  std::string whyNot;
  // The screen is complete by now, with its size, cleared pixels and default settings, because
  // showing it hands it to the display. If that fails, Open is still false.
  if (!console::ShowGraphicsScreen(g.Screen, whyNot)) {
    console::ErrorWrite("graphics: no display: " + whyNot + "\n");
    graphics::SetGraphResult(grNotDetected);
    driver = grNotDetected;
    return;
  }
  g.Open = true;
  // The drawer must be stored before the snapshot flag. The other way round, an exit on another
  // thread could see the flag and compare itself with an old drawer.
  g.Drawer.store(std::this_thread::get_id(), std::memory_order_release);
  g.OpenForSnapshot.store(true, std::memory_order_release);
  // Only the drawing thread may read the screen for a snapshot, so the exit is tied to the
  // program's thread only when a snapshot is asked for.
  core::NeedExitOnProgramThread(graphics::SnapshotPath() != nullptr);
  graphics::SetGraphResult(grOk);
  AddExitHook(graphics::SnapshotAtExit);
}

void CloseGraph() {
  GraphicsState& g = Graphics();
  if (!g.Open) return;
  // Must run while Open is still true, or nothing would be written. Clearing OpenForSnapshot next
  // keeps the exit hook from writing the closed screen again.
  graphics::WriteSnapshotIfAsked();
  g.OpenForSnapshot.store(false, std::memory_order_release);
  core::NeedExitOnProgramThread(false);
  g.Open = false;
  g.Closed = true;
  console::LeaveGraphicsScreen();
}

// Reading the code clears it: a second call in a row returns grOk. A caller that needs the code
// twice must keep it.
std::int16_t GraphResult() {
  std::int16_t code = Graphics().LastResult;
  Graphics().LastResult = grOk;
  return code;
}

// Does not touch the stored result. Codes without a text of their own, grNotDetected among them,
// show their number.
std::string GraphErrorMsg(std::int16_t code) {
  switch (code) {
    case grOk:
      return "No error";
    case grInvalidDriver:
      return "Invalid device driver file (" + graphics::FailedDriverName() + ")";
    case grError:
      return "Graphics error";
    case grInvalidFont:
      return "Invalid font file (" + graphics::FailedFontName() + ")";
    case grInvalidFontNum:
      return "Invalid font number";
    case grInvalidVersion:
      return "Invalid version";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

// Coordinates start at 0, so a screen 640 wide gives 639.
std::int16_t GetMaxX() { return static_cast<std::int16_t>(graphics::OpenScreen().Width - 1); }
std::int16_t GetMaxY() { return static_cast<std::int16_t>(graphics::OpenScreen().Height - 1); }

void SetColor(std::uint16_t color) {
  graphics::OpenState().Color = graphics::DeviceColor(color);
}

std::uint16_t GetColor() {
  graphics::OpenScreen();
  return Graphics().Color;
}

void SetFillStyle(std::uint16_t pattern, std::uint16_t color) {
  graphics::OpenScreen();
  // An unknown pattern changes neither pattern nor colour and leaves grError for GraphResult.
  if (pattern > CloseDotFill) {
    graphics::SetGraphResult(grError);
    return;
  }
  Graphics().FillPattern = pattern;
  Graphics().FillColor = graphics::DeviceColor(color);
}

void SetWriteMode(std::int16_t mode) {
  graphics::GraphicsState& g = graphics::OpenState();
  // Other modes are ignored: the old mode stays and no error is set.
  if (mode == CopyPut || mode == XorPut) g.WriteMode = mode;
}

// The position is stored as given, also when it lies outside the screen.
void MoveTo(std::int16_t x, std::int16_t y) {
  graphics::OpenScreen();
  Graphics().X = x;
  Graphics().Y = y;
}

}  // namespace platform
