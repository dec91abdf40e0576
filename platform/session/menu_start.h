// A program started from the desktop's menu (BGI_MENU=1, set by the suite's desktop entries):
// it works in the learner's own folder, made on its first start with the example scenarios
// copied in; a console program takes the text screen in a window when it has no terminal; and
// at its end it says which files it wrote.
#pragma once

#include <string>

namespace platform::session {

// Whether BGI_MENU asks for it.
bool StartedFromMenu();

// Makes `folder` when it is missing and then copies into it every *.scn file of `examples`,
// never over a file that is there. False, with the reason, when the folder cannot be had.
bool PrepareLearnerFolder(const std::string& folder, const std::string& examples,
                          std::string& whyNot);

// The whole start: the learner's folder prepared and made the working folder, with the
// examples of the suite's data folder (found beside the installed program); a line on
// standard error when it cannot be, and the run goes on where it was started.
void EnterLearnerFolder();

}  // namespace platform::session
