// The learner's own folder: where the programs started from the desktop's menu read and write
// their files, and where the window saves its pictures.
#pragma once

#include <string>

namespace platform::core {

// NOTE: a visible folder in the home folder, named alike in every language, so that the
// learner finds it in a file manager and types its files' bare names: "$HOME/Physics Suite".
// Empty when there is no home folder.
std::string LearnerFolder();

// Makes the folder when it is missing; true when it is there afterwards, else false with the
// system's reason. `made` tells whether this call made it.
bool MakeFolder(const std::string& folder, bool& made, std::string& whyNot);

}  // namespace platform::core
