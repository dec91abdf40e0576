// The scenario writer: a console dialogue that asks for a file name, the number of bodies, the
// gravitational constant and six numbers per body, and writes them as a scenario file for nbody.
#pragma once

namespace scenario {

// The whole dialogue, from the file name to the closed file. An answer that is not a number of
// the kind asked for, a name that cannot be used as typed (longer than 255 characters, a NUL
// byte, a letter the code page lacks), or a file that cannot be created or written, stops the
// program with a line on standard error and exit code 1; the file keeps the lines written
// before, and no file is made under another name.
void Main();

}  // namespace scenario
