// Print Screen's picture: a new file in the learner's folder, named by program and time.
#include "platform/display/window/window_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/learner_folder.h"
#include "platform/graphics/device.h"

namespace platform::display {

bool SavePicture(const Screen& screen, const std::string& folder, const std::string& program,
                 std::time_t when, std::string& name, std::string& whyNot) {
  bool made = false;
  if (folder.empty()) {
    whyNot = "there is no home folder";
    return false;
  }
  if (!core::MakeFolder(folder, made, whyNot)) return false;
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  for (int k = 1; k < 100; ++k) {
    name = program + "-" + stamp + (k == 1 ? "" : "-" + std::to_string(k)) + ".png";
    const std::string path = folder + "/" + name;
    // NOTE: the name is claimed first (O_EXCL), so that no file of the learner's is written over.
    const int claimed = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (claimed < 0) {
      if (errno == EEXIST) continue;
      whyNot = std::strerror(errno);
      return false;
    }
    close(claimed);
    if (graphics::WritePng(screen, path, whyNot)) return true;
    unlink(path.c_str());
    return false;
  }
  whyNot = "too many pictures within the second";
  return false;
}

}  // namespace platform::display
