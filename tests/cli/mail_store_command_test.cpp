// `inkvault folders` and `inkvault save` on our Maildir provider, configured as a user would:
// a machine registry file in $XDG_CONFIG_DIRS naming the provider library, a user file with the
// stores, and a home of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "inkvault_runner.h"

namespace fs = std::filesystem;

using qlx::testing::ReadFile;
using qlx::testing::WriteFile;
using Result = qlx::testing::CommandResult;

namespace {

const fs::path kData = QLX_TEST_DATA_DIR;
const fs::path kExamples = kData / "../../examples";

std::string MachineRegistry() {
  return "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
         "\"MAPI\"=\"1\"\r\n\"MAPIX\"=\"1\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail]\r\n@=\"Microsoft Outlook\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook]\r\n"
         "\"DLLPathEx\"=\"" QLX_MAILDIR_PROVIDER "\"\r\n";
}

// Sets an environment variable for the test and puts the old value back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = ::getenv(name)) {
      m_old = old;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Every file below `dir`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files.insert(fs::relative(entry.path(), dir).string());
    }
  }
  return files;
}

class MailStoreCommand : public qlx::testing::InkvaultTest {
 protected:
  void SetUp() override {
    if (std::string(QLX_MAILDIR_PROVIDER).empty()) {
      GTEST_SKIP() << "the Maildir provider is not built";
    }
    fs::create_directories(Dir() / "etc/quorlex-inkvault");
    fs::create_directories(Dir() / "config/quorlex-inkvault");
    WriteFile(Dir() / "etc/quorlex-inkvault/registry.reg", MachineRegistry());
    // Two stores, the second the default; one name with "/" and one folder name with "\".
    WriteFile(Dir() / "config/quorlex-inkvault/registry.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Quorlex\\Inkvault\\Maildir Stores]\r\n"
              "@=\"Local Folders\"\r\n"
              "\"Local Folders\"=\"~/Maildir\"\r\n"
              "\"Full/Disk\"=\"~/full\"\r\n");
    for (const char* folder : {".Archive", ".Archive.2026", ".Back\\slash"}) {
      for (const char* sub : {"cur", "new", "tmp"}) {
        fs::create_directories(Home() / "Maildir" / folder / sub);
      }
    }
    fs::copy_file(kExamples / "welcome.qlxivl", Dir() / "welcome.qlxivl");
    WriteFile(Dir() / "pass", "inkvault\n");
  }

  fs::path Home() const { return Dir() / "home"; }
  // The message files of a Maildir folder ("" is the store's Inbox), in new/ and cur/.
  std::vector<fs::path> Messages(const std::string& store, const std::string& folder) const {
    std::vector<fs::path> files;
    for (const char* sub : {"new", "cur"}) {
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(Home() / store / folder / sub, ignored)) {
        files.push_back(entry.path());
      }
    }
    return files;
  }

  ScopedEnv m_home{"HOME", (Dir() / "home").string()};
  ScopedEnv m_configHome{"XDG_CONFIG_HOME", (Dir() / "config").string()};
  ScopedEnv m_configDirs{"XDG_CONFIG_DIRS",
                         (Dir() / "elsewhere").string() + ":" + (Dir() / "etc").string()};
  ScopedEnv m_cache{"XDG_CACHE_HOME", (Dir() / "cache").string()};
};

TEST_F(MailStoreCommand, FoldersListsEveryStoreDefaultFirstInPreOrderWithEscapedNames) {
  const Result r = Run("folders");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Local Folders/Inbox\n"
            "Local Folders/Archive\n"
            "Local Folders/Archive/2026\n"
            "Local Folders/Back\\\\slash\n"
            "Local Folders/Drafts\n"
            "Local Folders/Junk\n"
            "Local Folders/Outbox\n"
            "Local Folders/Sent\n"
            "Local Folders/Trash\n"
            "Full\\/Disk/Inbox\n"
            "Full\\/Disk/Drafts\n"
            "Full\\/Disk/Junk\n"
            "Full\\/Disk/Outbox\n"
            "Full\\/Disk/Sent\n"
            "Full\\/Disk/Trash\n");
}

TEST_F(MailStoreCommand, SaveFilesBothFormsUnreadIntoTheNamedFolderOnly) {
  const std::set<std::string> before = FilesBelow(Dir());
  struct Case {
    std::string args;
    std::string store;
    std::string folder;
  };
  const Case cases[] = {
      {"save welcome.qlxivl -a reader@example.com --passphrase-file pass "
       "--folder 'Local Folders/Archive/2026'",
       "Maildir", ".Archive.2026"},
      {"save --eml '" + (kExamples / "welcome.eml").string() + "' --folder 'Full\\/Disk/Inbox'",
       "full", ""},
      {"save --eml '" + (kExamples / "welcome.eml").string() +
           "' --folder 'Local Folders/Back\\\\slash'",
       "Maildir", ".Back\\slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<fs::path> saved = Messages(c.store, c.folder);
    ASSERT_EQ(saved.size(), 1u);
    // Unread: delivered into new/.
    EXPECT_EQ(saved[0].parent_path().filename(), "new");
    const std::string text = ReadFile(saved[0]);
    EXPECT_NE(text.find("Welcome to Inkvault"), std::string::npos);
    EXPECT_NE(text.find("reader@example.com"), std::string::npos);
    EXPECT_NE(text.find("filename=getting-started.txt"), std::string::npos) << text;
  }
  // Nothing else was written: no decrypted file beside the sealed one, no other message.
  std::set<std::string> after = FilesBelow(Dir());
  std::set<std::string> added;
  for (const std::string& file : after) {
    if (!before.contains(file) && file.find("/new/") == std::string::npos) {
      added.insert(file);
    }
  }
  for (const std::string& file : added) {
    EXPECT_TRUE(file.starts_with("home/")) << file;
    EXPECT_EQ(file.find(".eml"), std::string::npos) << file;
  }
  EXPECT_EQ(Messages("Maildir", "").size(), 0u);
  EXPECT_EQ(Messages("Maildir", ".Archive").size(), 0u);
}

TEST_F(MailStoreCommand, SaveIntoAFolderThatDoesNotExistWritesNothing) {
  const Result first = Run("folders");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::set<std::string> before = FilesBelow(Dir());
  for (const char* folder : {"Local Folders/Nowhere", "Local Folders", "Nobody/Inbox",
                             "Local Folders/Archive/2026/Deeper", "Full/Disk/Inbox"}) {
    SCOPED_TRACE(folder);
    // No passphrase source: the folder is checked before anything is asked or decrypted.
    const Result r =
        Run("save welcome.qlxivl -a reader@example.com --folder '" + std::string(folder) + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("\"") + folder + "\""), std::string::npos) << r.err;
    EXPECT_EQ(FilesBelow(Dir()), before);
  }
}

TEST_F(MailStoreCommand, WithoutAProviderTheErrorSaysWhereTheConfigurationIsRead) {
  fs::remove(Dir() / "etc/quorlex-inkvault/registry.reg");
  for (const char* args : {"folders",
                           "save welcome.qlxivl -a reader@example.com --passphrase-file pass "
                           "--folder 'Local Folders/Inbox'"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find((Dir() / "config/quorlex-inkvault/registry.reg").string()),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find((Dir() / "etc/quorlex-inkvault/registry.reg").string()), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find((Dir() / "elsewhere/quorlex-inkvault/registry.reg").string()),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(fs::exists(Home() / "Maildir/new"));
}

TEST_F(MailStoreCommand, UsageErrors) {
  for (const char* args : {"folders welcome.qlxivl", "save welcome.qlxivl -a reader@example.com",
                           "save --eml x.eml --folder 'Local Folders/'",
                           "save --eml x.eml --folder 'Local Folders\\Inbox'",
                           "save --eml x.eml --folder '/Inbox'", "folders --folder x"}) {
    SCOPED_TRACE(args);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("inkvault: "), std::string::npos);
  }
}

}  // namespace
