/*
 * Tests the platform helpers that create, replace and write files and create directories,
 * including the action, path and errno they report through errors::FileError. Each test works
 * inside the scratch directory that ScratchDirTest provides and checks the results with
 * std::filesystem.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "errors/file_error.h"
#include "platform/directory.h"
#include "test_support.h"

namespace qlx::reader {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

class FileIoTest : public testing::ScratchDirTest {};

// An existing name is refused even when it is a symbolic link or a dangling one, so nothing is
// written through a link and the dangling target is never created; CreateNewFile signals this with
// an empty optional, WriteNewFile with a kCreateFile error carrying EEXIST.
TEST_F(FileIoTest, NewFilesNeverGoOverAnythingThatExists) {
  const fs::path target = m_dir / "target";
  WriteFile(target, "target");
  fs::create_symlink(target, m_dir / "link");
  fs::create_symlink(m_dir / "nowhere", m_dir / "dangling");
  WriteFile(m_dir / "file", "file");
  for (const char* name : {"link", "dangling", "file"}) {
    SCOPED_TRACE(name);
    const std::string path = (m_dir / name).string();
    EXPECT_FALSE(platform::CreateNewFile(path).has_value());
    try {
      platform::WriteNewFile(path, "new");
      ADD_FAILURE() << "written";
    } catch (const errors::FileError& error) {
      EXPECT_EQ(error.Action(), errors::FileAction::kCreateFile);
      EXPECT_EQ(error.Path(), path);
      EXPECT_EQ(error.Error(), EEXIST);
    }
  }
  EXPECT_EQ(ReadFile(target), "target");
  EXPECT_FALSE(fs::exists(m_dir / "nowhere"));

  platform::WriteNewFile((m_dir / "fresh").string(), "fresh");
  struct stat info {};
  ASSERT_EQ(::stat((m_dir / "fresh").c_str(), &info), 0);
  // New files are readable and writable by the owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileIoTest, ReplacingPutsANewFileInPlaceOfALink) {
  const fs::path target = m_dir / "target";
  WriteFile(target, "target");
  fs::create_symlink(target, m_dir / "link");
  // The link itself gives way to a regular file, so the file it pointed to keeps its content.
  platform::ReplaceFile((m_dir / "link").string(), "replaced");
  EXPECT_FALSE(fs::is_symlink(m_dir / "link"));
  EXPECT_EQ(ReadFile(m_dir / "link"), "replaced");
  EXPECT_EQ(ReadFile(target), "target");
  // The exact set of names shows that no temporary file is left behind.
  EXPECT_EQ(testing::DirectoryNames(m_dir), (std::set<std::string>{"target", "link"}));

  fs::create_directories(m_dir / "dir");
  // A directory cannot be replaced, and the failure leaves no stray file either.
  EXPECT_THROW(platform::ReplaceFile((m_dir / "dir").string(), "x"), errors::FileError);
  EXPECT_EQ(testing::DirectoryNames(m_dir), (std::set<std::string>{"target", "link", "dir"}));
}

TEST_F(FileIoTest, WritingAtAChosenPathTruncatesAndReadingStartsAtTheStart) {
  WriteFile(m_dir / "chosen", "a much longer older content");
  // The write truncates, so no tail of the longer old content remains.
  platform::WriteFileAt((m_dir / "chosen").string(), "short");
  EXPECT_EQ(ReadFile(m_dir / "chosen"), "short");

  auto file = platform::CreateNewFile((m_dir / "rw").string());
  ASSERT_TRUE(file.has_value());
  platform::WriteAll(file->get(), "written, then read", "rw");
  // The whole content comes back although the write just went through the same descriptor.
  EXPECT_EQ(platform::ReadFromStart(file->get(), "rw"), "written, then read");
}

// Writing and syncing report the system's reason with the path; syncing a directory never fails
// the caller, since its entries are in place either way.
TEST_F(FileIoTest, WriteAndSyncFailuresNameThePathAndReason) {
  auto file = platform::CreateNewFile((m_dir / "synced").string());
  ASSERT_TRUE(file.has_value());
  platform::WriteAll(file->get(), "kept", "synced");
  platform::SyncFile(file->get(), "synced");
  platform::SyncDirectory(m_dir.string());
  // A missing directory does not throw.
  platform::SyncDirectory((m_dir / "missing").string());
  EXPECT_EQ(ReadFile(m_dir / "synced"), "kept");

  const platform::UniqueFd readOnly(::open((m_dir / "synced").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(readOnly.get(), 0);
  const struct {
    const char* step;
    void (*run)(int fd);
  } steps[] = {
      {"write", [](int fd) { platform::WriteAll(fd, "x", "target"); }},
      {"sync", [](int) { platform::SyncFile(-1, "target"); }},
  };
  // A write to a read-only descriptor and a sync of descriptor -1 both fail with EBADF; both are
  // reported as kWriteFile with the path the caller passed.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    try {
      step.run(readOnly.get());
      ADD_FAILURE() << "no failure";
    } catch (const errors::FileError& error) {
      EXPECT_EQ(error.Action(), errors::FileAction::kWriteFile);
      EXPECT_EQ(error.Path(), "target");
      EXPECT_EQ(error.Error(), EBADF);
    }
  }
}

TEST_F(FileIoTest, CreatingDirectoriesMakesMissingParentsOnly) {
  // A trailing slash is accepted, every missing parent is made, and a second call on an existing
  // path succeeds.
  platform::CreateDirectories((m_dir / "a" / "b" / "c").string() + "/");
  EXPECT_TRUE(fs::is_directory(m_dir / "a" / "b" / "c"));
  platform::CreateDirectories((m_dir / "a" / "b").string());
  WriteFile(m_dir / "plain", "x");
  // A path below a regular file fails, and CreateDirectory, unlike CreateDirectories, fails when
  // the directory already exists.
  EXPECT_THROW(platform::CreateDirectories((m_dir / "plain" / "sub").string()), errors::FileError);
  EXPECT_THROW(platform::CreateDirectory((m_dir / "a").string()), errors::FileError);
}

}  // namespace
}  // namespace qlx::reader
