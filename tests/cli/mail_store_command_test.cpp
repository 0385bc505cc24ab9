// `inkvault folders` and `inkvault save` on our Maildir provider, configured as a user would:
// a machine registry file in $XDG_CONFIG_DIRS naming the provider library, a user file with the
// stores, and a home of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../providers/mail_program.h"
#include "inkvault_runner.h"

namespace fs = std::filesystem;

using qlx::testing::ReadFile;
using qlx::testing::WriteFile;
using Result = qlx::testing::CommandResult;
using qlx::providers::maildir::testing::FlatJson;
using qlx::providers::maildir::testing::MailProgramView;
using qlx::providers::maildir::testing::ReadAsMailProgram;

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

// What the leaf parts with a file name say, in order: type, charset and content. (The names
// themselves pass through the system code page, which the runner's C locale does not keep.)
std::vector<std::string> NamedParts(const MailProgramView& view) {
  std::vector<std::string> parts;
  for (const FlatJson& part : view.parts) {
    if (!part.strings.at("filename").empty()) {
      std::string content = part.strings.at("content");
      // Line ends are CRLF on the wire; a file written by hand may have bare LFs.
      for (std::size_t at = 0; (at = content.find("\r\n", at)) != std::string::npos;) {
        content.erase(at, 1);
      }
      // The reader's part decoding keeps the line end before a boundary, which belongs to
      // the boundary; the copy's text gains that one line end, not a character more.
      while (content.ends_with("\n\n")) {
        content.pop_back();
      }
      parts.push_back(part.strings.at("type") + "; " + part.strings.at("charset") + "\n" + content);
    }
  }
  return parts;
}

TEST_F(MailStoreCommand, TheSavedCopyReadsAsTheSameMessageInAMailProgram) {
  const Result r = Run("save --eml '" + (kData / "cli/inline-latin2-thread.eml").string() +
                       "' --folder 'Local Folders/Archive'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> saved = Messages("Maildir", ".Archive");
  ASSERT_EQ(saved.size(), 1u);
  const MailProgramView view = ReadAsMailProgram(saved[0], Dir());

  // It threads with its conversation.
  EXPECT_EQ(view.headers.strings.at("message-id"), "<original@example.com>");
  EXPECT_EQ(view.headers.strings.at("in-reply-to"), "<parent@example.com>");
  EXPECT_EQ(view.headers.strings.at("references"), "<root@example.com> <parent@example.com>");

  // The HTML says UTF-8 in its header and in its own declaration, and shows its images by
  // their content ids, not by files of the reader's working directory.
  const FlatJson html = view.Part("mixed/alternative/related/html");
  const std::string& page = html.strings.at("content");
  EXPECT_EQ(html.strings.at("charset"), "utf-8");
  EXPECT_NE(page.find("charset=utf-8\""), std::string::npos) << page;
  EXPECT_EQ(page.find("iso-8859-1"), std::string::npos) << page;
  EXPECT_NE(page.find("<p>Grüße</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"cid:logo@example.com\""), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"cid:dot@example.com\""), std::string::npos) << page;
  EXPECT_EQ(page.find("logo.png"), std::string::npos) << page;

  // Both images stand beside the HTML, the one without a file name too.
  const FlatJson logo = view.Part("mixed/alternative/related/png");
  EXPECT_EQ(logo.strings.at("cid"), "<logo@example.com>");
  EXPECT_EQ(logo.strings.at("content"),
            "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154"
            "78da63fccfc0500f000485018084a98c210000000049454e44ae426082");
  const FlatJson dot = view.Part("mixed/alternative/related/gif");
  EXPECT_EQ(dot.strings.at("cid"), "<dot@example.com>");
  EXPECT_EQ(dot.strings.at("content"), "474946383961010001000000002c");

  // The Latin-2 text keeps its charset, so it reads as it was written.
  const FlatJson notes = view.Part("mixed/plain");
  EXPECT_EQ(notes.strings.at("filename"), "notes.txt");
  EXPECT_EQ(notes.strings.at("charset"), "iso-8859-2");
  EXPECT_EQ(notes.strings.at("content"), "Pozdrav: šč\r\n");
}

TEST_F(MailStoreCommand, AFailedSaveNamesTheFolderThePathAndTheSystemsReason) {
  // A file where the folder's new/ belongs: the message is written, but cannot be delivered.
  const fs::path archive = Home() / "Maildir/.Archive";
  fs::remove(archive / "new");
  WriteFile(archive / "new", "");
  const Result r = Run("save --eml '" + (kExamples / "welcome.eml").string() +
                       "' --folder 'Local Folders/Archive'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The message could not be saved in the folder \"Archive\"."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find((archive / "new").string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Not a directory"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[MAPI_E_DISK_ERROR"), std::string::npos) << r.err;
  // Nothing half-written stays behind.
  EXPECT_TRUE(fs::is_empty(archive / "tmp"));
}

TEST_F(MailStoreCommand, TheSavedSampleKeepsItsImageInlineAndEveryTextAsItWas) {
  const Result r =
      Run("save welcome.qlxivl -a reader@example.com --passphrase-file pass --folder "
          "'Local Folders/Archive'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> saved = Messages("Maildir", ".Archive");
  ASSERT_EQ(saved.size(), 1u);
  const MailProgramView copy = ReadAsMailProgram(saved[0], Dir());
  const MailProgramView original = ReadAsMailProgram(kExamples / "welcome.eml", Dir());

  const FlatJson seal = copy.Part("mixed/alternative/related/png");
  EXPECT_EQ(seal.strings.at("cid"), "<seal@inkvault.example>");
  EXPECT_EQ(seal.strings.at("content"), original.Part("mixed/related/png").strings.at("content"));
  const std::string page = copy.Part("mixed/alternative/related/html").strings.at("content");
  EXPECT_NE(page.find("cid:seal@inkvault.example"), std::string::npos) << page;

  EXPECT_EQ(NamedParts(copy), NamedParts(original));
}

}  // namespace
