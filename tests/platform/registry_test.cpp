/*
 * Checks the registry parser against fixture files and inline text. Values are looked up through
 * OpenKey and reduced by Describe to one string that can be compared. Further tests check how
 * RegistryPaths builds the machine and user file paths from HOME and the XDG variables, and how
 * Registry::Load treats files that are absent. The table-driven tests pair a root, key path and
 * value name with the expected text, and SCOPED_TRACE labels each row so a failure names its case.
 * ScopedVariable sets or unsets an environment variable for one scope and restores the earlier
 * state on exit, so the path tests can nest overrides.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// Reads a fixture from the registry folder under the build-supplied QLX_TEST_DATA_DIR. Binary mode
// keeps UTF-16 bytes and CR LF line ends exactly as they are in the file. If the stream cannot be
// opened, the iterators meet at once and the result is an empty string, not an error.
std::string ReadData(const std::string& name) {
  std::ifstream in(std::filesystem::path(QLX_TEST_DATA_DIR) / "registry" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value as one comparable text: "sz:...", "expand:...", "dword:N", "multi:a|b", "hex(T):..".
std::string Describe(const RegistryValue* value) {
  // A null value means the key was opened but holds no value of that name. Lookup reports a key
  // that cannot be opened separately, as "no key", so the two failures stay apart.
  if (!value) {
    return "missing";
  }
  switch (value->type) {
    case kRegSz:
      return "sz:" + value->text;
    case kRegExpandSz:
      return "expand:" + value->text;
    case kRegDword:
      return "dword:" + std::to_string(value->number);
    case kRegMultiSz: {
      std::string joined = "multi:";
      for (std::size_t i = 0; i < value->strings.size(); ++i) {
        // The separator goes only between items, so {"a","bc"} gives "multi:a|bc" and an empty
        // list gives just "multi:".
        joined += (i ? "|" : "") + value->strings[i];
      }
      return joined;
    }
    // Any other type prints its number and then its raw bytes as lowercase hex, high nibble first,
    // two digits per byte. For example, type 3 with bytes 01 02 ff gives "hex(3):0102ff", and no
    // bytes give "hex(3):".
    default: {
      std::string hex = "hex(" + std::to_string(value->type) + "):";
      for (const std::uint8_t byte : value->bytes) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
      }
      return hex;
    }
  }
}

// One row of the value table: where to look, and the Describe text expected there, or "no key" or
// "missing".
struct ValueCase {
  RegistryRoot root;
  std::string key;
  std::string name;
  std::string expected;
};

// Short aliases so each table row fits on one line.
constexpr RegistryRoot kLM = RegistryRoot::LocalMachine;
constexpr RegistryRoot kCU = RegistryRoot::CurrentUser;
constexpr RegistryRoot kCR = RegistryRoot::ClassesRoot;

// Turns the two ways a lookup can fail into different texts. "no key" means OpenKey found nothing;
// otherwise the result is whatever Describe makes of the value, including "missing".
std::string Lookup(const Registry& registry, RegistryRoot root, const std::string& key,
                   const std::string& name) {
  const std::optional<RegistryKey> opened = registry.OpenKey(root, key);
  return opened ? Describe(opened->Value(name)) : "no key";
}

// The expectations record the parser's rules. An empty value name reads the key's default value,
// and a later assignment of a name replaces the earlier one. A removed value or a malformed line
// leaves nothing, and a key section naming an unknown root or containing an empty path part is
// dropped whole.
TEST(RegistryFile, ValuesOfEveryForm) {
  const Registry registry(ReadData("machine.reg"), ReadData("user.reg"));
  const std::string test = "SOFTWARE\\Quorlex\\Test";
  // The ClassesRoot rows show a merged view. A value in the user file's classes key wins over the
  // machine's, but a name that only the machine defines (MachineOnly) still shows through. The
  // LocalMachine and CurrentUser paths each keep their own file's value.
  const std::vector<ValueCase> cases = {
      {kLM, test, "", "sz:default value"},
      {kLM, test, "Plain", "sz:text"},
      {kLM, test, "Escapes", "sz:back\\slash \"quoted\" C:\\Temp\\"},
      {kLM, test, "Other backslash", "sz:a\\nb"},
      {kLM, test, "Unicode", "sz:Größe €"},
      {kLM, test, "Empty", "sz:"},
      {kLM, test, "Dword", "dword:42"},
      {kLM, test, "DwordMax", "dword:4294967295"},
      {kLM, test, "Binary", "hex(3):0102ff"},
      {kLM, test, "EmptyBinary", "hex(3):"},
      {kLM, test, "Expand", "expand:%HOME%"},
      {kLM, test, "Multi", "multi:a|bc"},
      {kLM, test, "Continued", "multi:one|two"},
      {kLM, test, "Qword", "hex(11):0100000000000000"},
      {kLM, test, "Dword as hex", "dword:42"},
      {kLM, test, "String as hex", "sz:OK"},
      {kLM, test, "Surrogates", "expand:\U0001F600"},
      {kLM, test, "Lone surrogate", "expand:\uFFFDA"},
      {kLM, test, "Spaced", "sz:around equals"},
      {kLM, test, "Removed", "missing"},
      {kLM, test, "repeated", "sz:second"},
      // Malformed lines are skipped.
      {kLM, test, "Bad dword", "missing"},
      {kLM, test, "Bad hex", "missing"},
      {kLM, test, "Bad type", "missing"},
      {kLM, test, "Unterminated", "missing"},
      {kLM, test, "Trailing", "missing"},
      {kLM, test, "NoValue", "missing"},
      // Names compare without regard to letter case, keys too.
      {kLM, "software\\quorlex\\test", "PLAIN", "sz:text"},
      {kLM, test + "\\sub one", "Merged", "sz:yes"},
      {kLM, "SOFTWARE\\Quorlex\\Recreated", "new", "sz:2"},
      {kLM, "SOFTWARE\\Quorlex\\Recreated", "old", "missing"},
      {kLM, "SOFTWARE\\Quorlex\\Doomed", "", "no key"},
      {kLM, "SOFTWARE\\Quorlex\\Short root", "ok", "sz:1"},
      // Keys under a root the file does not hold, or with an empty name part, are skipped.
      {kLM, "SOFTWARE\\Quorlex\\No close", "lost", "no key"},
      {kLM, "SOFTWARE\\Empty part", "lost", "no key"},
      {kCU, "Software\\Quorlex\\Wrong hive", "lost", "no key"},
      {kCU, test, "User", "sz:only in the user file"},
      {kCU, test, "lost", "missing"},
      // Classes: the user's over the machine's.
      {kCR, ".qlxivl", "", "sz:user class"},
      {kCR, ".QlxIvl", "MachineOnly", "sz:m"},
      {kLM, "SOFTWARE\\Classes\\.qlxivl", "", "sz:machine class"},
      {kCU, "Software\\Classes\\.qlxivl", "", "sz:user class"},
      {kCR, ".missing", "", "no key"},
  };
  // All rows share one assertion, so SCOPED_TRACE tags any failure with its key and value name.
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.name);
    EXPECT_EQ(Lookup(registry, c.root, c.key, c.name), c.expected);
  }
}

// Names keep the spelling they had when first seen, even when later lines use another case:
// "REPEATED" is listed, not the spelling of the later assignment. A deleted value is absent from
// ValueNames. The sub-key lists come out in alphabetical order, and the removed Doomed key is not
// among the Quorlex sub-keys.
TEST(RegistryFile, SubKeysAndValueNamesKeepTheirFirstSpelling) {
  const Registry registry(ReadData("machine.reg"), ReadData("user.reg"));
  const std::optional<RegistryKey> test = registry.OpenKey(kLM, "SOFTWARE\\Quorlex\\Test");
  ASSERT_TRUE(test);
  EXPECT_EQ(test->SubKeyNames(), (std::vector<std::string>{"Sub One", "sub two"}));
  const std::vector<std::string> names = test->ValueNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "REPEATED"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Removed"), names.end());
  // ReadString gives the text of both sz and expand-sz values, and nullopt for a DWORD or an
  // absent name.
  EXPECT_EQ(test->ReadString("Plain"), "text");
  EXPECT_EQ(test->ReadString("Expand"), "%HOME%");
  EXPECT_EQ(test->ReadString("Dword"), std::nullopt);  // not a string
  EXPECT_EQ(test->ReadString("Nothing"), std::nullopt);

  const std::optional<RegistryKey> shell = registry.OpenKey(kCR, ".qlxivl\\shell");
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->SubKeyNames(), (std::vector<std::string>{"open", "print"}));
  const std::optional<RegistryKey> quorlex = registry.OpenKey(kLM, "SOFTWARE\\Quorlex");
  ASSERT_TRUE(quorlex);
  EXPECT_EQ(quorlex->SubKeyNames(), (std::vector<std::string>{"Recreated", "Short root", "Test"}));
}

// Latin-1 text as UTF-16LE bytes with a byte-order mark, as regedit exports.
std::string Utf16LeFile(std::string_view latin1) {
  // Starts with the FF FE byte-order mark, then widens each input byte to a 16-bit unit with a
  // zero high byte. This is valid because Latin-1 codes equal the first 256 code points, so "\xF6"
  // becomes F6 00.
  std::string bytes = "\xFF\xFE";
  for (const char c : latin1) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// One whole file's text and what Lookup should report for value v of key K under LocalMachine.
struct TextCase {
  const char* name;
  std::string text;
  std::string expected;  // the value "v" of HKLM\K
};

// Each text is parsed alone as the machine file, with an empty user file. The header line,
// byte-order marks and CR LF ends are all optional. Under a REGEDIT4 header, hex(2) bytes decode
// as 8-bit text; under version 5 they decode as UTF-16LE. A backslash continuation still counts
// when the file ends right after it, and an empty text yields no key K.
TEST(RegistryFile, HeadersEncodingsAndLineEnds) {
  const std::vector<TextCase> cases = {
      {"CR LF lines",
       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"x\"\r\n",
       "sz:x"},
      {"UTF-8 mark",
       "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"x\"",
       "sz:x"},
      {"UTF-16LE file",
       Utf16LeFile(
           "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"Gr\xF6\xDF"
           "e\"\r\n"),
       "sz:Größe"},
      {"no header line", "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:1\n", "dword:1"},
      {"REGEDIT4 strings are 8-bit", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex(2):41,42,00\n",
       "expand:AB"},
      {"version 5 strings are UTF-16",
       "Windows Registry Editor Version "
       "5.00\n[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex(2):41,00,42,00,00,00\n",
       "expand:AB"},
      {"continuation over CR LF", "[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=hex:01,\\\r\n    02\r\n",
       "hex(3):0102"},
      {"continuation at the end of the file", "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=hex:01,\\",
       "hex(3):01"},
      {"blanks around the key line", "  [HKEY_LOCAL_MACHINE\\K]  \n\"v\"=\"x\"", "sz:x"},
      {"root in lower case", "[hkey_local_machine\\K]\n\"v\"=\"x\"", "sz:x"},
      {"later value wins",
       "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"1\"\n[HKEY_LOCAL_MACHINE\\k]\n\"V\"=\"2\"", "sz:2"},
      {"value before any key", "\"v\"=\"x\"\n[HKEY_LOCAL_MACHINE\\K]", "missing"},
      {"NUL bytes in the text", std::string("[HKEY_LOCAL_MACHINE\\K]\n\"v\"=\"a") + '\0' + "b\"",
       std::string("sz:a") + '\0' + "b"},
      {"empty text", "", "no key"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With an empty user text, only the machine hive holds data.
    const Registry registry(c.text, "");
    EXPECT_EQ(Lookup(registry, kLM, "K", "v"), c.expected);
  }
}

// Limits on depth and name length. A path of 512 parts is kept and one of 513 is dropped. A
// 765-character part is kept and a 766-character part is dropped. A rejected section leaves no key
// behind, not even a partial one.
TEST(RegistryFile, KeysBeyondWindowsLimitsAreSkipped) {
  // Builds a path of `depth` parts, "K" followed by depth-1 copies of "\\k"; deep(3) is "K\\k\\k".
  const auto deep = [](std::size_t depth) {
    std::string path = "K";
    for (std::size_t i = 1; i < depth; ++i) {
      path += "\\k";
    }
    return path;
  };
  const std::string longName(766, 'n');
  const std::string text = "[HKEY_LOCAL_MACHINE\\" + deep(512) + "]\n\"v\"=\"deepest\"\n" +
                           "[HKEY_LOCAL_MACHINE\\" + deep(513) + "]\n\"v\"=\"too deep\"\n" +
                           "[HKEY_LOCAL_MACHINE\\" + std::string(765, 'n') + "]\n\"v\"=\"long\"\n" +
                           "[HKEY_LOCAL_MACHINE\\" + longName + "]\n\"v\"=\"too long\"\n";
  const Registry registry(text, "");
  EXPECT_EQ(Lookup(registry, kLM, deep(512), "v"), "sz:deepest");
  EXPECT_EQ(Lookup(registry, kLM, deep(513), "v"), "no key");
  EXPECT_EQ(Lookup(registry, kLM, std::string(765, 'n'), "v"), "sz:long");
  EXPECT_EQ(Lookup(registry, kLM, longName, "v"), "no key");
}

// Sets a variable for the object's lifetime, or unsets it when the value is nullptr, and restores
// the earlier value, or its absence, in the destructor. Only the name pointer is stored, so the
// name must outlive the object; string literals do.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    // The previous value is copied now because a later setenv or unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = getenv(name)) {
      m_old = old;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// HOME is fixed, and XDG_CONFIG_DIRS is removed so the machine path falls back to the /etc/xdg
// default. An absolute XDG_CONFIG_HOME sets the user path directly.
TEST(Registry, DefaultPathsFollowXdgConfigHome) {
  ScopedVariable home("HOME", "/home/ann");
  ScopedVariable dirs("XDG_CONFIG_DIRS", nullptr);
  {
    ScopedVariable xdg("XDG_CONFIG_HOME", "/srv/config");
    const RegistryPaths paths = RegistryPaths::Default();
    EXPECT_EQ(paths.machine, "/etc/xdg/quorlex-inkvault/registry.reg");
    EXPECT_EQ(paths.user, "/srv/config/quorlex-inkvault/registry.reg");
  }
  // nullptr unsets the variable, so the loop covers unset, empty and relative values; each one
  // falls back to HOME/.config.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedVariable xdg("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(RegistryPaths::Default().user, "/home/ann/.config/quorlex-inkvault/registry.reg");
  }
}

// A fresh temporary tree shows the search order. In a, a directory sits where the file belongs; b
// and c hold real files; none does not exist.
TEST(Registry, MachineFileIsTheFirstFoundInXdgConfigDirs) {
  std::string root = (std::filesystem::temp_directory_path() / "qlx-xdg-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the path must be held in a mutable
  // std::string.
  ASSERT_NE(mkdtemp(root.data()), nullptr);
  const std::filesystem::path base = root;
  for (const char* dir : {"a", "b", "c"}) {
    std::filesystem::create_directories(base / dir / "quorlex-inkvault");
  }
  std::ofstream(base / "b/quorlex-inkvault/registry.reg") << "b";
  std::ofstream(base / "c/quorlex-inkvault/registry.reg") << "c";
  // A directory where the file belongs is no file.
  std::filesystem::create_directories(base / "a/quorlex-inkvault/registry.reg");
  const std::string a = (base / "a").string(), b = (base / "b").string(), c = (base / "c").string(),
                    none = (base / "none").string();
  const auto file = [](const std::string& dir) {
    return std::filesystem::path(dir) / "quorlex-inkvault/registry.reg";
  };
  struct Case {
    std::optional<std::string> dirs;
    std::filesystem::path machine;
  };
  // Empty and relative entries are skipped. The first absolute entry whose candidate is a regular
  // file wins, so a:b:c picks b, because a's candidate is a directory. With no absolute entry at
  // all the /etc/xdg default is used. When there are absolute entries but none holds a file, the
  // first candidate is returned.
  const Case cases[] = {
      {std::nullopt, "/etc/xdg/quorlex-inkvault/registry.reg"},
      {"", "/etc/xdg/quorlex-inkvault/registry.reg"},
      {"relative:also/relative", "/etc/xdg/quorlex-inkvault/registry.reg"},
      {a + ":" + b + ":" + c, file(b)},
      {c + ":" + b, file(c)},
      {"relative::" + none + ":" + c, file(c)},
      // Nothing found: the first candidate, so messages can name where it is read from.
      {none + ":" + a, file(none)},
  };
  for (const Case& test : cases) {
    ScopedVariable dirs("XDG_CONFIG_DIRS", test.dirs ? test.dirs->c_str() : nullptr);
    EXPECT_EQ(RegistryPaths::Default().machine, test.machine) << test.dirs.value_or("(unset)");
  }
  {
    // MachineCandidates lists only the absolute entries, in order, whether or not their file
    // exists; "rel" is dropped.
    ScopedVariable dirs("XDG_CONFIG_DIRS", (a + ":rel:" + none).c_str());
    EXPECT_EQ(RegistryPaths::MachineCandidates(),
              (std::vector<std::filesystem::path>{file(a), file(none)}));
  }
  std::filesystem::remove_all(base);
}

// Load takes the machine path first and the user path second. With both files the user class wins;
// with the user file absent the machine's class shows. A missing path or a directory gives an
// empty hive. Even then, OpenKey of the LocalMachine root itself succeeds, while a sub-key and the
// ClassesRoot root do not.
TEST(Registry, LoadsFilesAndTakesMissingOnesAsEmptyHives) {
  const std::filesystem::path data = std::filesystem::path(QLX_TEST_DATA_DIR) / "registry";
  const Registry both = Registry::Load({data / "machine.reg", data / "user.reg"});
  EXPECT_EQ(Lookup(both, kCR, ".qlxivl", ""), "sz:user class");
  const Registry machineOnly = Registry::Load({data / "machine.reg", data / "absent.reg"});
  EXPECT_EQ(Lookup(machineOnly, kCR, ".qlxivl", ""), "sz:machine class");
  const Registry none = Registry::Load({data / "absent.reg", data});  // a directory reads as absent
  EXPECT_FALSE(none.OpenKey(kLM, "SOFTWARE"));
  EXPECT_FALSE(none.OpenKey(kCR, ""));
  EXPECT_TRUE(none.OpenKey(kLM, ""));
}

}  // namespace
}  // namespace qlx::platform
