// The demo's one screen: every drawing operation of the graphics device on 640 x 350.
#pragma once

namespace graphicsdemo {

// Draws the whole screen on the open 640 x 350 screen.
void DrawDemoScreen();

}  // namespace graphicsdemo
