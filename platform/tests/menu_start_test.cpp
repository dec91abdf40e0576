// The start from the desktop's menu: the learner's folder by the home folder, made with the
// examples on its first start, and never a learner's file written over.
#include "platform/session/menu_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/learner_folder.h"

namespace platform::session {
namespace {

namespace fs = std::filesystem;

// Exercises PrepareLearnerFolder on real directories made afresh under /tmp for each test, and
// core::LearnerFolder under changed values of HOME. The fixture lays out an examples folder with
// two .scn files and a README but only names the learner's folder, so each test decides what
// stands there before the call. Outcomes are judged by the files on disk and by the reason left in
// whyNot.
class MenuStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's in place, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/menu_start_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    examples_ = dir_ + "/examples";
    folder_ = dir_ + "/Physics Suite";
    fs::create_directory(examples_);
    Write(examples_ + "/three_bodies.scn", "three");
    Write(examples_ + "/sun_and_planets.scn", "sun");
    Write(examples_ + "/README", "not a scenario");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call looks at it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_, examples_, folder_;
};

TEST_F(MenuStartTest, TheFirstStartMakesTheFolderWithTheExamples) {
  std::string whyNot;
  ASSERT_TRUE(PrepareLearnerFolder(folder_, examples_, whyNot)) << whyNot;
  EXPECT_EQ(Read(folder_ + "/three_bodies.scn"), "three");
  EXPECT_EQ(Read(folder_ + "/sun_and_planets.scn"), "sun");
  EXPECT_FALSE(fs::exists(folder_ + "/README"));
}

TEST_F(MenuStartTest, AFolderThereIsTheLearnersOwn) {
  // The learner's copy stays as it is, and an example deleted stays deleted.
  fs::create_directory(folder_);
  // These bytes differ from the example's "three", so a copy over them would show.
  Write(folder_ + "/three_bodies.scn", "mine");
  std::string whyNot;
  ASSERT_TRUE(PrepareLearnerFolder(folder_, examples_, whyNot)) << whyNot;
  EXPECT_EQ(Read(folder_ + "/three_bodies.scn"), "mine");
  EXPECT_FALSE(fs::exists(folder_ + "/sun_and_planets.scn"));
}

TEST_F(MenuStartTest, TheFolderWithoutExamplesOrWhereNoneCanBe) {
  std::string whyNot;
  EXPECT_TRUE(PrepareLearnerFolder(folder_, dir_ + "/no examples", whyNot));
  EXPECT_TRUE(fs::is_directory(folder_));
  Write(dir_ + "/a file", "");
  EXPECT_FALSE(PrepareLearnerFolder(dir_ + "/a file", examples_, whyNot));
  EXPECT_EQ(whyNot, "Not a directory");
  // The parent is absent too, and the expected refusal shows that only the last folder of the path
  // is made.
  EXPECT_FALSE(PrepareLearnerFolder(dir_ + "/missing/Physics Suite", examples_, whyNot));
  EXPECT_EQ(whyNot, "No such file or directory");
}

TEST(LearnerFolder, IsPhysicsSuiteInTheHomeFolder) {
  const char* saved = std::getenv("HOME");
  // Copied before the loop, because setenv may invalidate what getenv returned. After that saved
  // is only tested for null, which tells an unset HOME from an empty one.
  const std::string home = saved ? saved : "";
  struct Case {
    const char* Home;
    const char* Folder;
  };
  const Case cases[] = {
      {"/home/ana", "/home/ana/Physics Suite"},
      {"/home/ana/", "/home/ana/Physics Suite"},
      {"/", "/Physics Suite"},
  };
  for (const Case& c : cases) {
    setenv("HOME", c.Home, 1);
    EXPECT_EQ(core::LearnerFolder(), c.Folder) << c.Home;
  }
  if (saved)
    setenv("HOME", home.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
}  // namespace platform::session
