// The program's start: the greeting on the console, the wait for a key, the graphics screen
// opened from the driver and font images held in the program, mouse tracking, the start values,
// and the main loop of main screen and dispatch pass until the quit key.
#include "common/report_graph_error.h"
#include "platform/graphics/bgi_images.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

void Greet() {
  platform::TextFile& console = platform::Output();
  platform::WriteLine(console, "Ballistic flight: a projectile launched over flat ground, without air.");
  platform::WriteLine(console, "Set its speed, angle, gravity and mass, and see its range and height.");
  platform::WriteLine(console, "Watch the flight in real time, or list it as a table. Press a key to begin.");
  platform::WriteLine(console, "Use mouse to change options in program");
}

}  // namespace

std::vector<Registration> Registrations() {
  using platform::images::AttDriver;
  using platform::images::CgaDriver;
  using platform::images::EgaVgaDriver;
  using platform::images::GothicFont;
  using platform::images::HercDriver;
  using platform::images::Pc3270Driver;
  using platform::images::SansSerifFont;
  using platform::images::SmallFont;
  using platform::images::TriplexFont;
  constexpr auto Driver = Registration::Driver;
  constexpr auto Font = Registration::Font;
  return {
      {Driver, CgaDriver(), "CGA"},
      {Driver, EgaVgaDriver(), "EGA/VGA"},
      {Driver, HercDriver(), "Herc"},
      {Driver, AttDriver(), "AT&T"},
      {Driver, Pc3270Driver(), "PC 3270"},
      {Font, GothicFont(), "Gothic"},
      {Font, SansSerifFont(), "SansSerif"},
      {Font, SmallFont(), "Small"},
      {Font, TriplexFont(), "Triplex"},
      // NOTE: the VGA driver and the fonts are registered a second time once the driver and
      // mode are chosen; a failure there is reported with the same context.
      {Driver, EgaVgaDriver(), "EGA/VGA"},
      {Font, GothicFont(), "Gothic"},
      {Font, SansSerifFont(), "SansSerif"},
      {Font, SmallFont(), "Small"},
      {Font, TriplexFont(), "Triplex"},
  };
}

void Register(const Registration& registration) {
  const std::int16_t result = registration.ImageKind == Registration::Driver
                                  ? platform::RegisterBGIdriver(registration.Image)
                                  : platform::RegisterBGIfont(registration.Image);
  if (result < 0) common::ReportGraphError(registration.Context);
}

void OpenGraphics() {
  const std::vector<Registration> registrations = Registrations();
  constexpr std::size_t FirstRound = 9;
  for (std::size_t step = 0; step < FirstRound; ++step) Register(registrations[step]);
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAMed;
  for (std::size_t step = FirstRound; step < registrations.size(); ++step)
    Register(registrations[step]);
  // Its outcome is not tested: a screen that did not open stops the first drawing.
  platform::InitGraph(driver, mode, "");
}

void Main() {
  Greet();
  while (!platform::KeyPressed()) {
  }
  OpenGraphics();
  platform::InitEvents();
  platform::HideMouse();
  // The window maps the person's pointing to the cell whose drawn pointer lies under it.
  platform::SetMousePointerGeometry(10, 50, 7, 11);
  SetStartValues();
  while (!LaunchParameters.QuitRequested) {
    DrawMainScreen();
    DispatchCommand();
  }
  platform::CloseGraph();
}

}  // namespace trajectory
