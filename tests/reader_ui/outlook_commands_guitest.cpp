// The two Outlook commands end to end: the real main window, the MAPI layer and our Maildir
// provider, a home of the test's own, and a recording xdg-email in place of the user's mail
// composer. What the commands produced is read back with the reader's own MIME parser.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/files.h"
#include "mime/email_addr.h"
#include "outlook/picker/folder_form.h"
#include "platform/codepage.h"
#include "reader/core/message_controller.h"
#include "reader/ui/mapi_status.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kProvider = QLX_MAILDIR_PROVIDER;

// Keeps its arguments for the test, NUL-separated; the file appears whole once it is complete.
constexpr const char* kRecordingXdgEmail =
    "#!/bin/sh\n"
    "for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > "
    "\"$QLX_XDG_EMAIL_RECORD.part\"\n"
    "mv \"$QLX_XDG_EMAIL_RECORD.part\" \"$QLX_XDG_EMAIL_RECORD\"\n";

std::string MachineRegistry(const std::string& outlookSettings) {
  return "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
         "\"MAPI\"=\"1\"\r\n\"MAPIX\"=\"1\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail]\r\n@=\"Microsoft Outlook\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Clients\\Mail\\Microsoft Outlook]\r\n"
         "\"DLLPathEx\"=\"" +
         kProvider.string() + "\"\r\n" + outlookSettings + "\r\n";
}

// "Microsoft\Office\11.0\Outlook" as the first string of a multi-string value.
std::string Office11Settings() {
  std::string text = "\"MSIApplicationLCID\"=hex(7):";
  for (const char c : std::string("Microsoft\\Office\\11.0\\Outlook")) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "%02x,00,", static_cast<unsigned char>(c));
    text += byte;
  }
  return text + "00,00,00,00\r\n";
}

std::vector<std::string> SplitAtNul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\0'); end != std::string::npos;
       end = bytes.find('\0', start)) {
    parts.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The decoded content of every attachment, by file name.
std::map<std::string, std::string> AttachmentContents(const ViewerDocument& document) {
  std::map<std::string, std::string> contents;
  for (const AttachmentEntry& entry : document.Attachments) {
    entry.Part->DecodePart();
    contents[entry.FileName] = entry.Part->DecodedContent();
  }
  return contents;
}

std::vector<std::string> Addresses(const std::vector<std::string>& mailboxes) {
  std::vector<std::string> addresses;
  for (const std::string& mailbox : mailboxes) {
    addresses.push_back(mime::GetEmailAddr(mailbox));
  }
  return addresses;
}

// True when every address stands in one of the mailbox texts.
::testing::AssertionResult HasEach(const std::vector<std::string>& mailboxes,
                                   const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) {
    bool found = false;
    for (const std::string& mailbox : mailboxes) {
      found = found || mailbox.find(address) != std::string::npos;
    }
    if (!found) {
      return ::testing::AssertionFailure() << address << " missing";
    }
  }
  return ::testing::AssertionSuccess();
}

class OutlookCommandsTest : public ReaderFixture {
 protected:
  // One home for the whole program: the provider and the composer find their files through
  // it, and what Qt derives from it must stay valid until the end.
  static void SetUpTestSuite() {
    s_home = std::make_unique<QTemporaryDir>();
    const QString home = s_home->path();
    QDir(home).mkpath(QStringLiteral("home/Maildir/.Archive/cur"));
    QDir(home).mkpath(QStringLiteral("home/Maildir/.Archive/new"));
    QDir(home).mkpath(QStringLiteral("home/Maildir/.Archive/tmp"));
    QDir(home).mkpath(QStringLiteral("bin"));
    const fs::path script = HomePath("bin/xdg-email");
    qlx::testing::WriteFile(script, kRecordingXdgEmail);
    fs::permissions(script, fs::perms::owner_all);
    qputenv("HOME", QFile::encodeName(home + QStringLiteral("/home")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
    qputenv("PATH", QFile::encodeName(home + QStringLiteral("/bin:")) + qgetenv("PATH"));
    qputenv("QLX_XDG_EMAIL_RECORD", HomePath("xdg-email.args").c_str());
    // Message dates are stored as clock readings; in UTC they read back unchanged.
    qputenv("TZ", "UTC");
    tzset();
    platform::SetSystemCodePage(65001);
    SetMachineRegistryFile(HomePath("machine.reg"));
  }
  static void TearDownTestSuite() {
    SetMachineRegistryFile(std::nullopt);
    platform::SetSystemCodePage(0);
  }

  static fs::path HomePath(const std::string& name) {
    return fs::path(QFile::encodeName(s_home->path()).toStdString()) / name;
  }

  void SetUp() override {
    ReaderFixture::SetUp();
    qlx::testing::WriteFile(HomePath("machine.reg"), MachineRegistry(Office11Settings()));
    std::error_code ignored;
    fs::remove(HomePath("xdg-email.args"), ignored);
  }

  // A window showing the welcome message.
  std::unique_ptr<RecordingWindow> OpenWelcome() {
    auto window = MakeWindow();
    OpenViaAction(*window, SealWelcome(), QStringLiteral("reader@example.com"),
                  QStringLiteral("inkvault"));
    EXPECT_TRUE(WaitForBody(*window));
    return window;
  }

  // The message files of a folder of the default store ("" is the Inbox), in `sub`.
  static std::vector<fs::path> MessageFiles(const std::string& folder, const char* sub) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator(HomePath("home/Maildir") / folder / sub, ignored)) {
      files.push_back(entry.path());
    }
    return files;
  }

  // Answers the folder picker: the folder named `folder`, then OK (or Cancel).
  void PickFolder(const QString& folder, bool ok = true) {
    WhenModalAppears([folder, ok, this](QWidget* modal) {
      auto* form = qobject_cast<outlook::TViDuroFolderForm*>(modal);
      if (form == nullptr) {
        // Something else came first, most likely an error: close it and fail.
        auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "instead of the picker: " << modal->metaObject()->className() << " "
                      << (box != nullptr ? box->text().toStdString() : std::string());
        qobject_cast<QDialog*>(modal)->reject();
        return;
      }
      m_pickerTitle = form->windowTitle();
      const QList<QTreeWidgetItem*> found =
          form->FolderTree()->findItems(folder, Qt::MatchExactly | Qt::MatchRecursive);
      ASSERT_EQ(found.size(), 1);
      form->FolderTree()->setCurrentItem(found.front());
      m_pickedName = form->FolderEdit()->text();
      if (!ok) {
        // Nothing may be shown after a cancelled picker; record it if something is.
        RecordNextModal(m_afterPicker, 3000);
      }
      (ok ? form->OkButton() : form->CancelButton())->click();
    });
  }

  // Works the picker with `act`, which must end it; what shows after it is recorded.
  void AnswerPicker(std::function<void(outlook::TViDuroFolderForm&)> act) {
    WhenModalAppears([act, this](QWidget* modal) {
      auto* form = qobject_cast<outlook::TViDuroFolderForm*>(modal);
      if (form == nullptr) {
        ADD_FAILURE() << "instead of the picker: " << modal->metaObject()->className();
        qobject_cast<QDialog*>(modal)->reject();
        return;
      }
      RecordNextModal(m_afterPicker, 3000);
      act(*form);
      if (form->isVisible()) {
        ADD_FAILURE() << "the picker was left open";
        form->reject();
      }
    });
  }

  // What the picker shows: store, highlighted row and folder box, as "store|row|box".
  static std::string PickerView(const outlook::TViDuroFolderForm& form) {
    const QTreeWidgetItem* current = form.FolderTree()->currentItem();
    return (form.StoreList()->currentText() + QLatin1Char('|') +
            (current != nullptr ? current->text(0) : QString()) + QLatin1Char('|') +
            form.FolderEdit()->text())
        .toStdString();
  }

  // Selects the store of that name in the picker's list.
  static void ShowStore(outlook::TViDuroFolderForm& form, const QString& name) {
    const int index = form.StoreList()->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    form.StoreList()->setCurrentIndex(index);
  }

  static std::unique_ptr<QTemporaryDir> s_home;
  QString m_pickerTitle;
  QString m_pickedName;
  ModalRecord m_afterPicker;
};

std::unique_ptr<QTemporaryDir> OutlookCommandsTest::s_home;

TEST_F(OutlookCommandsTest, SavesTheMessageIntoTheChosenFolderAsAReceivedOne) {
  auto window = OpenWelcome();
  ASSERT_TRUE(window->Action("actSaveInOutlookFolder")->isEnabled());
  PickFolder(QStringLiteral("Archive"));
  window->Action("actSaveInOutlookFolder")->trigger();
  EXPECT_EQ(m_pickerTitle, QStringLiteral("Select a folder.."));
  EXPECT_EQ(m_pickedName, QStringLiteral("Archive"));

  // Unread: delivered into new/, and nowhere else.
  const std::vector<fs::path> files = MessageFiles(".Archive", "new");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(MessageFiles(".Archive", "cur").empty());
  EXPECT_TRUE(MessageFiles(".Outbox", "new").empty());

  const MessageController& shown = window->Controller();
  MessageController saved(Path(QStringLiteral("readback")));
  saved.LoadMessage(mime::LineList::FromFile(files.front().string()));
  const mime::TMessageHeader& original = shown.Message().Header();
  const mime::TMessageHeader& header = saved.Message().Header();
  EXPECT_EQ(header.Subject(), original.Subject());
  EXPECT_EQ(mime::GetEmailAddr(header.From()), "team@inkvault.example");
  EXPECT_EQ(mime::GetEmailDesc(header.From()), mime::GetEmailDesc(original.From()));
  // Each recipient under its own header. The display names are the whole entries, which
  // may themselves be quoted, so only the addresses are compared.
  EXPECT_TRUE(HasEach(header.To(), Addresses(original.To())));
  EXPECT_TRUE(HasEach(header.Cc(), Addresses(original.Cc())));
  EXPECT_FALSE(HasEach(header.To(), Addresses(original.Cc())));
  EXPECT_NEAR(header.Date().Days(), original.Date().Days(), 1.0 / 86400 / 2);

  const std::string html = saved.Document().HtmlLines.JoinedWith("\n");
  EXPECT_NE(html.find("this message was <b>sealed</b> for two recipients"), std::string::npos)
      << html;
  const std::map<std::string, std::string> expected = AttachmentContents(shown.Document());
  ASSERT_EQ(expected.size(), shown.Document().Attachments.size());
  EXPECT_TRUE(expected.count("Fr\xC3\xA5gor-och-svar.txt")) << "a name beyond ASCII";
  EXPECT_EQ(AttachmentContents(saved.Document()), expected);

  // The session stays logged on; a second save starts with a fresh one.
  PickFolder(QStringLiteral("Inbox"));
  window->Action("actSaveInOutlookFolder")->trigger();
  EXPECT_EQ(MessageFiles("", "new").size(), 1u);
}

TEST_F(OutlookCommandsTest, ACancelledPickerEndsTheCommandSilently) {
  auto window = OpenWelcome();
  const std::size_t before = MessageFiles(".Archive", "new").size();
  PickFolder(QStringLiteral("Archive"), false);
  window->Action("actSaveInOutlookFolder")->trigger();
  ASSERT_TRUE(WaitUntil([] { return PendingModalPollers().isEmpty(); }, 10000));
  EXPECT_EQ(m_afterPicker.count, 0) << m_afterPicker.text.toStdString();
  EXPECT_EQ(MessageFiles(".Archive", "new").size(), before);
}

TEST_F(OutlookCommandsTest, ForwardHandsTheMessageToTheMailComposer) {
  auto window = OpenWelcome();
  ASSERT_TRUE(window->Action("actForwardMessage")->isEnabled());
  window->Action("actForwardMessage")->trigger();
  const fs::path record = HomePath("xdg-email.args");
  ASSERT_TRUE(WaitUntil([&record] { return fs::exists(record); }, 60000));

  const std::vector<std::string> arguments = SplitAtNul(qlx::testing::ReadFile(record));
  auto after = [&arguments](const std::string& option) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      if (arguments[i] == option) {
        values.push_back(arguments[i + 1]);
      }
    }
    return values;
  };
  const MessageController& shown = window->Controller();
  EXPECT_EQ(after("--subject"), std::vector<std::string>{shown.Message().Header().Subject()});
  ASSERT_EQ(after("--body").size(), 1u);
  EXPECT_NE(after("--body").front().find("Hello Reader,"), std::string::npos)
      << after("--body").front();

  std::map<std::string, std::string> attached;
  for (const std::string& path : after("--attach")) {
    attached[fs::path(path).filename().string()] = qlx::testing::ReadFile(path);
  }
  EXPECT_EQ(attached, AttachmentContents(shown.Document()));
}

TEST_F(OutlookCommandsTest, AnUnreadableOutlookSettingIsShownAndEndsTheForward) {
  qlx::testing::WriteFile(HomePath("machine.reg"),
                          MachineRegistry("\"MSIApplicationLCID\"=\"Microsoft\"\r\n"));
  auto window = OpenWelcome();
  ModalRecord shown;
  RecordNextModal(shown);
  window->Action("actForwardMessage")->trigger();
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.title, QStringLiteral("Quorlex Inkvault Light Reader"));
  EXPECT_EQ(shown.text, QStringLiteral("The provided registry key is not a multivalued string!"));
  EXPECT_FALSE(fs::exists(HomePath("xdg-email.args")));
}

TEST_F(OutlookCommandsTest, TheFirstOkOnAFreshHomeSavesIntoTheInbox) {
  auto window = OpenWelcome();
  const std::size_t before = MessageFiles("", "new").size();
  std::string shown;
  bool okEnabled = false;
  AnswerPicker([&](outlook::TViDuroFolderForm& form) {
    shown = PickerView(form);
    okEnabled = form.OkButton()->isEnabled();
    form.OkButton()->click();
  });
  window->Action("actSaveInOutlookFolder")->trigger();
  ASSERT_TRUE(WaitUntil([] { return PendingModalPollers().isEmpty(); }, 10000));
  EXPECT_EQ(m_afterPicker.count, 0) << m_afterPicker.text.toStdString();
  EXPECT_EQ(shown, "Local Folders|Inbox|Inbox");
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(MessageFiles("", "new").size(), before + 1);
}

// Two stores from the user's registry file, as a user configures them.
TEST_F(OutlookCommandsTest, ThePickerSavesWhereItShowsAcrossStoresAndRuns) {
  const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", HomePath("config").c_str());
  fs::create_directories(HomePath("config/quorlex-inkvault"));
  qlx::testing::WriteFile(HomePath("config/quorlex-inkvault/registry.reg"),
                          "Windows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_CURRENT_USER\\Software\\Quorlex\\Inkvault\\Maildir Stores]\r\n"
                          "@=\"Local Folders\"\r\n"
                          "\"Local Folders\"=\"~/Maildir\"\r\n"
                          "\"Full Disk\"=\"~/full\"\r\n");
  auto window = OpenWelcome();
  auto count = [](const std::string& store, const std::string& folder) {
    std::size_t files = 0;
    std::error_code ignored;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(HomePath("home") / store / folder / "new", ignored)) {
      ++files;
    }
    return files;
  };
  const std::size_t inbox = count("Maildir", "");
  const std::size_t archive = count("Maildir", ".Archive");
  auto save = [&] {
    window->Action("actSaveInOutlookFolder")->trigger();
    ASSERT_TRUE(WaitUntil([] { return PendingModalPollers().isEmpty(); }, 10000));
    EXPECT_EQ(m_afterPicker.count, 0) << m_afterPicker.text.toStdString();
  };

  // (a) Full Disk's Inbox, then the picker again: it shows the default store with its Inbox
  // highlighted, and OK saves there.
  AnswerPicker([](outlook::TViDuroFolderForm& form) {
    ShowStore(form, QStringLiteral("Full Disk"));
    form.OkButton()->click();
  });
  save();
  ASSERT_EQ(count("full", ""), 1u);
  std::string shown;
  AnswerPicker([&](outlook::TViDuroFolderForm& form) {
    shown = PickerView(form);
    form.OkButton()->click();
  });
  save();
  EXPECT_EQ(shown, "Local Folders|Inbox|Inbox");
  EXPECT_EQ(count("Maildir", ""), inbox + 1);
  EXPECT_EQ(count("full", ""), 1u);

  // (b) Local Folders' Archive, then the picker switched to Full Disk: its Inbox is what is
  // highlighted and named, and what OK saves into.
  PickFolder(QStringLiteral("Archive"));
  save();
  ASSERT_EQ(count("Maildir", ".Archive"), archive + 1);
  std::string reopened;
  std::string switched;
  AnswerPicker([&](outlook::TViDuroFolderForm& form) {
    reopened = PickerView(form);
    ShowStore(form, QStringLiteral("Full Disk"));
    switched = PickerView(form);
    form.OkButton()->click();
  });
  save();
  EXPECT_EQ(reopened, "Local Folders|Archive|Archive");
  EXPECT_EQ(switched, "Full Disk|Inbox|Inbox");
  EXPECT_EQ(count("Maildir", ".Archive"), archive + 1);
  EXPECT_EQ(count("full", ""), 2u);

  fs::remove(HomePath("config/quorlex-inkvault/registry.reg"));
  if (oldConfigHome.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
  }
}

}  // namespace
}  // namespace qlx::reader::ui::testing
