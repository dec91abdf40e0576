// The learner's own folder, by the home folder of the environment or of the account.
#include "platform/core/learner_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::core {

// Works out the folder's path without touching the disk; MakeFolder creates a folder, one level
// only. A non-empty HOME wins over the account's entry, and trailing slashes are dropped, so
// "/home/user//" gives "/home/user/Physics Suite".
std::string LearnerFolder() {
  std::string home;
  if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment)
    home = fromEnvironment;
  else if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
    home = account->pw_dir;
  if (home.empty()) return {};
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/Physics Suite";
}

bool MakeFolder(const std::string& folder, bool& made, std::string& whyNot) {
  made = false;
  if (mkdir(folder.c_str(), 0755) == 0) {
    made = true;
    return true;
  }
  // Saved first, because stat may overwrite errno.
  const int error = errno;
  struct stat status {};
  if (error == EEXIST && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    return true;
  // A name taken by something other than a folder is reported as ENOTDIR.
  whyNot = std::strerror(error == EEXIST ? ENOTDIR : error);
  return false;
}

}  // namespace platform::core
