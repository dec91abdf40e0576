// The start of a program from the desktop's menu: the learner's folder, made with the examples
// on first start, as the working folder.
#include "platform/session/menu_start.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/core/code_page_437.h"
#include "platform/core/learner_folder.h"
#include "platform/runtime.h"

namespace platform::session {
namespace {

// The suite's data folder, from the folder of the installed program (SUITE_DATA_FROM_BIN is
// the one's place relative to the other, as the install lays them out).
std::string SuiteDataFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1) + SUITE_DATA_FROM_BIN;
}

bool IsScenarioName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".scn") == 0 && name[0] != '.';
}

// Copies one file to a place where no file is; a file already there is left as it is.
void CopyNew(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  // NOTE: O_EXCL: never over a learner's file, even one made since the folder was looked at.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return;
  }
  char buffer[8192];
  bool whole = true;
  for (ssize_t count; (count = read(in, buffer, sizeof buffer)) != 0;) {
    if (count < 0) {
      if (errno == EINTR) continue;
      whole = false;
      break;
    }
    if (write(out, buffer, static_cast<std::size_t>(count)) != count) {
      whole = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) whole = false;
  // A half copy is no example; the next start made no folder, so it is not tried again.
  if (!whole) unlink(to.c_str());
}

}  // namespace

bool StartedFromMenu() {
  const char* setting = std::getenv("BGI_MENU");
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}

bool PrepareLearnerFolder(const std::string& folder, const std::string& examples,
                          std::string& whyNot) {
  bool made = false;
  if (!core::MakeFolder(folder, made, whyNot)) return false;
  // NOTE: only into the folder just made: an example the learner has deleted stays deleted.
  if (!made || examples.empty()) return true;
  DIR* listing = opendir(examples.c_str());
  if (listing == nullptr) return true;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing))
    if (IsScenarioName(entry->d_name)) names.push_back(entry->d_name);
  closedir(listing);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) CopyNew(examples + "/" + name, folder + "/" + name);
  return true;
}

void EnterLearnerFolder() {
  const std::string folder = core::LearnerFolder();
  std::string whyNot = "there is no home folder";
  if (!folder.empty() && PrepareLearnerFolder(folder, SuiteDataFolder(), whyNot)) {
    if (chdir(folder.c_str()) == 0) return;
    whyNot = std::strerror(errno);
  }
  // NOTE: the system's names are UTF-8; the console's text is the code page's.
  WriteErrorLine(std::string(ProgramName()) + ": cannot work in the folder " +
                 QuotedText(core::Utf8ToCodePage437(folder).Text) + ": " + whyNot +
                 "; its files are where it started");
}

}  // namespace platform::session
