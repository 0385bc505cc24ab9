#include "reader/core/workspace.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/directory.h"
#include "platform/temp_dir.h"
#include "test_support.h"

namespace qlx::reader {
namespace {

namespace fs = std::filesystem;
using testing::DirectoryNames;
using testing::WriteFile;

class EmptyDirectoryTest : public testing::ScratchDirTest {};

TEST_F(EmptyDirectoryTest, MissingEmptyAndNestedDirectories) {
  const fs::path missing = m_dir / "missing";
  EXPECT_FALSE(platform::EmptyDirectory(missing.string()));
  EXPECT_FALSE(fs::exists(missing));

  EXPECT_TRUE(platform::EmptyDirectory(m_dir.string()));

  fs::create_directories(m_dir / "a" / "b" / "c");
  WriteFile(m_dir / "top.txt", "1");
  WriteFile(m_dir / "a" / "mid.txt", "2");
  WriteFile(m_dir / "a" / "b" / "c" / "deep.txt", "3");
  EXPECT_TRUE(platform::EmptyDirectory(m_dir.string() + "/"));
  EXPECT_TRUE(fs::is_directory(m_dir));
  EXPECT_TRUE(DirectoryNames(m_dir).empty());
}

TEST_F(EmptyDirectoryTest, StopsAtAReadOnlyFileKeepingItAndWhatFollows) {
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    WriteFile(m_dir / name, name);
  fs::permissions(m_dir / "d", fs::perms::owner_read);
  // The listing order decides which files go: read it the way the emptying does.
  std::vector<std::string> order;
  DIR* listing = ::opendir(m_dir.c_str());
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.')
      order.emplace_back(entry->d_name);
  }
  ::closedir(listing);

  EXPECT_FALSE(platform::EmptyDirectory(m_dir.string()));
  bool reached = false;
  for (const auto& name : order) {
    reached = reached || name == "d";
    EXPECT_EQ(fs::exists(m_dir / name), reached) << name;
  }
}

TEST_F(EmptyDirectoryTest, DeletesLinksWithoutFollowingThem) {
  const fs::path outside = m_dir / "outside";
  fs::create_directories(outside / "sub");
  WriteFile(outside / "sub" / "keep.txt", "keep");
  const fs::path work = m_dir / "work";
  fs::create_directories(work);
  fs::create_directory_symlink(outside / "sub", work / "link");
  EXPECT_TRUE(platform::EmptyDirectory(work.string()));
  EXPECT_TRUE(DirectoryNames(work).empty());
  EXPECT_TRUE(fs::exists(outside / "sub" / "keep.txt"));
}

TEST_F(EmptyDirectoryTest, RemoveDirectoryTreeTakesReadOnlyFilesAndSubdirectories) {
  const fs::path tree = m_dir / "tree";
  fs::create_directories(tree / "sub");
  WriteFile(tree / "sub" / "ro.txt", "x");
  fs::permissions(tree / "sub" / "ro.txt", fs::perms::owner_read);
  EXPECT_TRUE(platform::RemoveDirectoryTree(tree.string()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_FALSE(platform::RemoveDirectoryTree(tree.string()));
}

class TempDirectoryTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name,
                           value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
    fs::create_directories(m_dir / "runtime");
    fs::create_directories(m_dir / "tmp");
    ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
    ::setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    ScratchDirTest::TearDown();
  }

  std::string Folder() const { return "quorlex-inkvault-" + std::to_string(::geteuid()); }

  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(TempDirectoryTest, PrivateFolderUnderTheRuntimeDirectory) {
  const std::string expected = (m_dir / "runtime" / Folder()).string() + "/";
  EXPECT_EQ(platform::GetTempDirectory(), expected);
  struct stat info {};
  ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(WorkDirPath(), expected + "vwuser");
  EXPECT_FALSE(fs::exists(expected + "vwuser"));

  // An existing folder of the user's is narrowed to 0700.
  fs::permissions(expected, fs::perms::all);
  EXPECT_EQ(platform::GetTempDirectory(), expected);
  ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TempDirectoryTest, PassesOverALinkPlantedAtTheFoldersName) {
  fs::create_directories(m_dir / "elsewhere");
  fs::create_directory_symlink(m_dir / "elsewhere", m_dir / "runtime" / Folder());
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", (m_dir / "runtime").c_str(), 1);
  const std::string result = platform::GetTempDirectory();
  EXPECT_NE(result, (m_dir / "runtime" / Folder()).string() + "/");
  EXPECT_EQ(result, "/tmp/" + Folder() + "/");
}

TEST_F(TempDirectoryTest, PassesOverAnotherUsersFolder) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give a folder away";
  const fs::path taken = m_dir / "runtime" / Folder();
  fs::create_directories(taken);
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  EXPECT_EQ(platform::GetTempDirectory(), (m_dir / "tmp" / Folder()).string() + "/");
}

}  // namespace
}  // namespace qlx::reader
