// ellipse: an ellipse traced point by point, over and over, until a key is pressed.
#include "ellipse/tracer.h"
#include "platform/runtime.h"

int main() { return platform::RunProgram("ellipse", ellipse::Main); }
