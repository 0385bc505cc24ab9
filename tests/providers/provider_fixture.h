/*
 * Gives each provider test an empty, throwaway home and a set of shortcuts through the MAPI calls
 * the tests keep repeating. The fixture's members point HOME and the two XDG directories into a
 * fresh temporary directory for the length of one test. They put the old values back when the test
 * ends. The session, store and folder helpers take a session or store the test already holds. They
 * hand back the opened object, the table rows or a property value, so a test can go from Logon to
 * a store, a folder or an entry id in one call.
 */
#pragma once

// A scratch home for the provider's tests (HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME point into a
// fresh directory) and short ways through the MAPI calls the tests repeat.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/files.h"
#include "outlook/mapi/flags.h"
#include "outlook/mapi/objects.h"
#include "platform/utf.h"
#include "providers/maildir/session.h"
#include "providers/maildir/store_config.h"

namespace qlx::providers::maildir::testing {

namespace mapi = qlx::outlook::mapi;

// Sets an environment variable for as long as the object lives. It keeps the earlier value, or
// notes that there was none, so the destructor can put it back or remove the variable. m_name
// keeps only the pointer, so the name must outlive the object; the fixture passes string literals.
// Copying is deleted, because two copies would each restore the variable.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) {
      m_old = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class ProviderTest : public ::testing::Test {
 protected:
  std::filesystem::path Home() const { return m_dir.Path() / "home"; }
  std::filesystem::path DefaultMaildir() const { return Home() / "Maildir"; }

  // Writes the user's registry file.
  void WriteUserRegistry(const std::string& body) {
    // The directory under XDG_CONFIG_HOME must exist before the file is written. The body is
    // prefixed with the editor's version header that the registry file format begins with.
    std::filesystem::create_directories(m_dir / "config/quorlex-inkvault");
    qlx::testing::WriteFile(m_dir / "config/quorlex-inkvault/registry.reg",
                            "Windows Registry Editor Version 5.00\n\n" + body);
  }

  // Reads the configuration from the environment that the member ScopedEnvs have set, so it sees
  // only this test's home.
  mapi::ComPtr<MaildirSession> Logon() { return MaildirSession::FromUserConfiguration(); }

  // The stores table's rows with entry id, display name and default flag.
  template <typename Session>
  static mapi::RowSet StoreRows(const Session& session) {
    mapi::ComPtr<mapi::IMAPITable> table;
    EXPECT_EQ(session->GetMsgStoresTable(0, table.Receive()), mapi::S_OK);
    // Column order is fixed: 0 is the entry id, 1 the display name, 2 the default flag. The tests
    // index by these numbers. At most 100 rows are fetched.
    table->SetColumns({mapi::PR_ENTRYID, mapi::PR_DISPLAY_NAME, mapi::PR_DEFAULT_STORE}, 0);
    mapi::RowSet rows;
    table->QueryRows(100, 0, rows);
    return rows;
  }

  template <typename Session>
  static mapi::ComPtr<mapi::IMsgStore> OpenDefaultStore(const Session& session,
                                                        mapi::ULONG flags = mapi::MDB_WRITE) {
    for (const mapi::PropRow& row : StoreRows(session)) {
      // The first row whose default flag is set wins. std::get throws if that column does not hold
      // a bool.
      if (std::get<bool>(row[2].data)) {
        mapi::ComPtr<mapi::IMsgStore> store;
        EXPECT_EQ(session->OpenMsgStore(0, std::get<mapi::Binary>(row[0].data),
                                        &mapi::IID_IMsgStore, flags, store.Receive()),
                  mapi::S_OK);
        return store;
      }
    }
    // With no default row the test is marked failed and a null pointer comes back, so callers
    // should check it.
    ADD_FAILURE() << "no default store";
    return {};
  }

  template <typename Object>
  static mapi::EntryId Binary(const Object& object, mapi::PropTag tag) {
    mapi::PropRow values;
    object->GetProps({tag}, 0, values);
    // A missing property, or one returned as an error value, gives an empty entry id, not a throw.
    const auto* bytes = values.empty() ? nullptr : std::get_if<mapi::Binary>(&values[0].data);
    return bytes != nullptr ? *bytes : mapi::EntryId{};
  }

  static std::string Text(const mapi::PropRow& row, std::size_t column) {
    if (const auto* wide = std::get_if<std::u16string>(&row[column].data)) {
      return platform::Utf16ToUtf8(*wide);
    }
    if (const auto* narrow = std::get_if<std::string>(&row[column].data)) {
      return *narrow;
    }
    return "<none>";
  }

  template <typename Store>
  static mapi::ComPtr<mapi::IMAPIFolder> OpenFolder(const Store& store, const mapi::EntryId& id,
                                                    mapi::ULONG flags = mapi::MAPI_MODIFY) {
    mapi::ComPtr<mapi::IUnknown> object;
    mapi::ULONG type = 0;
    // EXPECT rather than ASSERT lets the helper go on and return a null folder when opening fails.
    EXPECT_EQ(store->OpenEntry(id, nullptr, flags, &type, object.Receive()), mapi::S_OK);
    EXPECT_EQ(type, mapi::MAPI_FOLDER);
    mapi::ComPtr<mapi::IMAPIFolder> folder;
    if (object) {
      object->QueryInterface(mapi::IID_IMAPIFolder, reinterpret_cast<void**>(folder.Receive()));
    }
    return folder;
  }

  // The names of a hierarchy table's rows.
  template <typename Folder>
  static std::vector<std::string> ChildNames(const Folder& folder) {
    mapi::ComPtr<mapi::IMAPITable> table;
    EXPECT_EQ(folder->GetHierarchyTable(0, table.Receive()), mapi::S_OK);
    // Asking for PT_UNICODE makes the names arrive as UTF-16, which Text converts back to UTF-8.
    table->SetColumns({mapi::ChangePropType(mapi::PR_DISPLAY_NAME, mapi::PT_UNICODE)}, 0);
    mapi::RowSet rows;
    table->QueryRows(1000, 0, rows);
    std::vector<std::string> names;
    for (const mapi::PropRow& row : rows) {
      names.push_back(Text(row, 0));
    }
    return names;
  }

  static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    // The error_code overload makes a missing directory give an empty list, where the other
    // overload would throw.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
      files.push_back(entry.path());
    }
    return files;
  }

  // Members are built in the order they are declared, so m_dir exists before the ScopedEnvs that
  // use its path. It is destroyed after they have restored the environment.
  qlx::testing::TempDir m_dir;
  ScopedEnv m_home{"HOME", (m_dir / "home").string()};
  ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
  ScopedEnv m_cache{"XDG_CACHE_HOME", (m_dir / "cache").string()};
};

}  // namespace qlx::providers::maildir::testing
