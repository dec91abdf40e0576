// Print Screen's picture: a new PNG in the learner's folder, named by program and time, never
// over a file there.
#include "platform/display/window/window_picture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/tests/png_reader.h"

namespace platform::display {
namespace {

namespace fs = std::filesystem;

class WindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/window_picture_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    folder_ = dir_ + "/Physics Suite";
    screen_.Width = 4;
    screen_.Height = 2;
    screen_.Pixels = {0, 1, 2, 3, 12, 13, 14, 15};
    // The names' time of day in a zone of the test's own.
    const char* zone = std::getenv("TZ");
    hadZone_ = zone != nullptr;
    if (hadZone_) zone_ = zone;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    if (hadZone_)
      setenv("TZ", zone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  static constexpr std::time_t kWhen = 1797802205;  // 2026-12-20 21:30:05 UTC
  std::string dir_, folder_, zone_;
  bool hadZone_ = false;
  Screen screen_;
};

TEST_F(WindowPictureTest, ANewPictureInTheLearnersFolderNamedByProgramAndTime) {
  std::string name, whyNot;
  ASSERT_TRUE(SavePicture(screen_, folder_, "nbody", kWhen, name, whyNot)) << whyNot;
  EXPECT_EQ(name, "nbody-2026-12-20-213005.png");
  pngtest::Image image;
  ASSERT_TRUE(pngtest::ReadPng(folder_ + "/" + name, image));
  EXPECT_EQ(image.Width, 4);
  EXPECT_EQ(image.Indices, screen_.Pixels);
  // A second within the same second, and one where the learner has a file of that name.
  ASSERT_TRUE(SavePicture(screen_, folder_, "nbody", kWhen, name, whyNot)) << whyNot;
  EXPECT_EQ(name, "nbody-2026-12-20-213005-2.png");
  std::ofstream(folder_ + "/nbody-2026-12-20-213005-3.png") << "mine";
  ASSERT_TRUE(SavePicture(screen_, folder_, "nbody", kWhen, name, whyNot)) << whyNot;
  EXPECT_EQ(name, "nbody-2026-12-20-213005-4.png");
  std::ifstream mine(folder_ + "/nbody-2026-12-20-213005-3.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
}

TEST_F(WindowPictureTest, NoPictureWhereNoFolderCanBe) {
  std::string name, whyNot;
  EXPECT_FALSE(SavePicture(screen_, dir_ + "/missing/Physics Suite", "nbody", kWhen, name, whyNot));
  EXPECT_EQ(whyNot, "No such file or directory");
  EXPECT_FALSE(SavePicture(screen_, "", "nbody", kWhen, name, whyNot));
  EXPECT_EQ(whyNot, "there is no home folder");
}

}  // namespace
}  // namespace platform::display
