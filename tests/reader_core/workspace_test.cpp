/*
 * Exercises the workspace and platform directory helpers on real folders inside a scratch
 * directory. It covers emptying and removing trees, choosing the private temporary folder from
 * XDG_RUNTIME_DIR and TMPDIR, and creating and sweeping per-process work directories.
 * TempDirectoryTest points both variables into the scratch directory and restores them afterwards,
 * so GetTempDirectory, CreateWorkDir and RemoveStaleWorkDirs all act under m_dir. Work directory
 * names carry the owning pid and its start time, which is how the sweep tells a live owner from a
 * dead or reused pid.
 */
#include "reader/core/workspace.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/directory.h"
#include "platform/process.h"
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
  // A missing directory counts as failure and is not created by the call.
  EXPECT_FALSE(platform::EmptyDirectory(missing.string()));
  EXPECT_FALSE(fs::exists(missing));

  EXPECT_TRUE(platform::EmptyDirectory(m_dir.string()));

  fs::create_directories(m_dir / "a" / "b" / "c");
  WriteFile(m_dir / "top.txt", "1");
  WriteFile(m_dir / "a" / "mid.txt", "2");
  WriteFile(m_dir / "a" / "b" / "c" / "deep.txt", "3");
  // A trailing slash is accepted; the directory itself stays and only its contents go, nested
  // folders included.
  EXPECT_TRUE(platform::EmptyDirectory(m_dir.string() + "/"));
  EXPECT_TRUE(fs::is_directory(m_dir));
  EXPECT_TRUE(DirectoryNames(m_dir).empty());
}

TEST_F(EmptyDirectoryTest, StopsAtAReadOnlyFileKeepingItAndWhatFollows) {
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    WriteFile(m_dir / name, name);
  // File d keeps only the owner's read bit, and the emptying is expected to fail on it.
  fs::permissions(m_dir / "d", fs::perms::owner_read);
  // The listing order decides which files go: read it the way the emptying does.
  std::vector<std::string> order;
  DIR* listing = ::opendir(m_dir.c_str());
  // readdir order is unspecified, so the expected survivors are taken from this listing; names
  // starting with a dot, including . and .., are skipped.
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.')
      order.emplace_back(entry->d_name);
  }
  ::closedir(listing);

  EXPECT_FALSE(platform::EmptyDirectory(m_dir.string()));
  bool reached = false;
  for (const auto& name : order) {
    // Once d is reached, it and every later entry must still exist and every earlier one must be
    // gone. For example, the order c, d, a expects c gone and both d and a present.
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
  // The link points at a folder outside the one being emptied; removing the link must leave
  // keep.txt in place.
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
  // A second call on the now missing tree reports failure.
  EXPECT_FALSE(platform::RemoveDirectoryTree(tree.string()));
}

class TempDirectoryTest : public testing::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Saves both variables before overwriting them; an unset variable is stored as nullopt so
    // TearDown unsets it instead of setting it empty.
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
    // The environment is restored before the base TearDown removes m_dir.
    ScratchDirTest::TearDown();
  }

  // The per-user folder name that GetTempDirectory is expected to create under whichever base it
  // picks.
  std::string Folder() const { return "quorlex-inkvault-" + std::to_string(::geteuid()); }

  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(TempDirectoryTest, PrivateFolderUnderTheRuntimeDirectory) {
  const std::string expected = (m_dir / "runtime" / Folder()).string() + "/";
  EXPECT_EQ(platform::GetTempDirectory(), expected);
  struct stat info {};
  ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
  // Only the permission bits are compared, and they must give access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // An existing folder of the user's is narrowed to 0700.
  fs::permissions(expected, fs::perms::all);
  EXPECT_EQ(platform::GetTempDirectory(), expected);
  ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TempDirectoryTest, PassesOverALinkPlantedAtTheFoldersName) {
  fs::create_directories(m_dir / "elsewhere");
  // A directory link is planted where the private folder would go.
  fs::create_directory_symlink(m_dir / "elsewhere", m_dir / "runtime" / Folder());
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", (m_dir / "runtime").c_str(), 1);
  const std::string result = platform::GetTempDirectory();
  EXPECT_NE(result, (m_dir / "runtime" / Folder()).string() + "/");
  // With XDG_RUNTIME_DIR unset and TMPDIR pointing at the folder holding the link, the result is
  // the folder under /tmp, so the link is passed over rather than followed.
  EXPECT_EQ(result, "/tmp/" + Folder() + "/");
}

TEST_F(TempDirectoryTest, PassesOverAnotherUsersFolder) {
  // Handing a folder to another uid needs root, so the test is skipped otherwise.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give a folder away";
  const fs::path taken = m_dir / "runtime" / Folder();
  fs::create_directories(taken);
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  // A folder owned by someone else under XDG_RUNTIME_DIR makes the choice fall through to TMPDIR.
  EXPECT_EQ(platform::GetTempDirectory(), (m_dir / "tmp" / Folder()).string() + "/");
}

// Each call makes a directory of its own, named for this process, private to the user.
TEST_F(TempDirectoryTest, EveryWorkDirIsNewAndPrivate) {
  const std::string first = CreateWorkDir();
  const std::string second = CreateWorkDir();
  EXPECT_NE(first, second);
  const std::string parent = platform::GetTempDirectory();
  // The expected prefix is "vwuser-", the pid, the start time and a dash, followed by a part that
  // differs per call.
  const std::string own = "vwuser-" + std::to_string(::getpid()) + "-" +
                          std::to_string(platform::ProcessStartTime(::getpid()).value()) + "-";
  for (const std::string& dir : {first, second}) {
    SCOPED_TRACE(dir);
    EXPECT_TRUE(dir.starts_with(parent + own));
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  // A later start leaves the directories of this running process alone.
  WriteFile(fs::path(first) / "mail.htm", "open in a window");
  const std::string third = CreateWorkDir();
  EXPECT_TRUE(fs::exists(fs::path(first) / "mail.htm"));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_TRUE(fs::exists(third));
}

// Owners are told apart by pid and start time: a dead pid and a reused pid (same number,
// another start) are stale; a live process keeps its directory, and other names stay.
TEST_F(TempDirectoryTest, StaleWorkDirsOfEndedInstancesGo) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child blocks in pause(), so it stays alive with a known pid and start time until it is
  // killed below.
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::uint64_t childStart = platform::ProcessStartTime(child).value();
  const std::string parent = platform::GetTempDirectory();
  const fs::path base(parent);
  const std::string live = WorkDirName(child, childStart, "a1");
  // Same pid with a start time one greater than the child's real one, so the name does not match a
  // live process and counts as reused.
  const std::string reused = WorkDirName(child, childStart + 1, "b2");
  // Fork a second child and reap it: its pid is known to be free now.
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // The pid has already been reaped, so this name counts as dead whatever start time it carries.
  const std::string dead = WorkDirName(gone, 12345, "c3");
  for (const std::string& name : {live, reused, dead}) {
    fs::create_directories(base / name / "sub");
    WriteFile(base / name / "sub" / "image.png", "x");
  }
  fs::create_directories(base / "vwuser");                  // an older reader's
  fs::create_directories(base / "vwuser-12-not-a-number");  // not our name
  fs::create_directories(base / "elsewhere");
  // A link bearing a stale-looking name must be left in place, neither followed nor removed.
  fs::create_directory_symlink(base / "elsewhere", base / WorkDirName(gone, 1, "link"));

  // Only the reused and dead names come back; their order is not fixed, so both lists are sorted
  // before comparing.
  std::vector<std::string> removed = RemoveStaleWorkDirs(parent);
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected{reused, dead};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_TRUE(fs::exists(base / live / "sub" / "image.png"));
  EXPECT_FALSE(fs::exists(base / reused));
  EXPECT_FALSE(fs::exists(base / dead));
  EXPECT_TRUE(fs::exists(base / "vwuser"));
  EXPECT_TRUE(fs::exists(base / "vwuser-12-not-a-number"));
  EXPECT_TRUE(fs::is_symlink(base / WorkDirName(gone, 1, "link")));

  // Once the process ends, its directory is stale too.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After SIGKILL and waitpid, the live child's directory is the one stale entry left, and the
  // next sweep returns just it.
  EXPECT_EQ(RemoveStaleWorkDirs(parent), std::vector<std::string>{live});
}

}  // namespace
}  // namespace qlx::reader
