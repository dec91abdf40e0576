// The ellipse tracer: an ellipse around the screen centre traced point by point, each point
// flashing red before it turns white, with a step that shrinks with the distance from a point
// near the ellipse's left end.
#pragma once

#include "platform/real.h"

namespace ellipse {

using platform::real;

// The ellipse and its sweep, in the ellipse's own coordinates (x right, y up).
constexpr int SemiAxisX = 90;          // A
constexpr int SemiAxisY = 150;         // B
constexpr int ReferenceX = -80;        // the step is 100 / distance from (-80, 0)
constexpr int ReferenceY = 0;
constexpr int StepNumerator = 100;
constexpr int SweepLimit = 320;        // each half sweeps x from one limit to the other
constexpr int CentreX = 320;           // where (0, 0) is drawn on the screen
constexpr int CentreY = 240;
constexpr unsigned FlashMilliseconds = 10;
constexpr int FlashColor = 4;          // red
constexpr int TraceColor = 15;         // white

real PointDistance(real x1, real y1, real x2, real y2);

// The step along x from the point (x, y): 100 / its distance from the reference point.
real StepAlongX(real x, real y);

// Whether a point at x lies within the ellipse's width: x * x / (A * A) <= 1.
bool WithinEllipse(real x);

// The height of the upper half of the ellipse at x (x within the ellipse).
real UpperHalfY(real x);

// One full trace: the upper half from left to right, then the lower half from right to left.
void TraceEllipse();

// InitGraph(9, 2, "C:\tp\bgi"); the outcome is not tested.
void OpenGraphics();

// The whole program: traces until a key is pressed (the key stays unread), CloseGraph, Halt(0).
void Main();

}  // namespace ellipse
