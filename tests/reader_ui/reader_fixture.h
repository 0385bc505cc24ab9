/*
 * Gives each test a temporary folder, a shown main window whose dialog and launcher hooks are
 * replaced by RecordingWindow, and helpers that seal fixture messages there and drive the
 * passphrase dialog. A test first sets the answer fields or queues a modal handler, then triggers
 * the action. The action runs the recorded hooks or the queued WhenModalAppears callback, and the
 * fields show what happened. Handlers must be queued before the action that opens the modal, and
 * TearDown fails the test if a queued handler never ran.
 */
#pragma once

// A main window in a temporary folder, with sealed fixtures made on the spot and the
// desktop's dialogs and programs replaced by recorders.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "container/sealer.h"
#include "gui_test_support.h"
#include "reader/ui/main_window.h"

namespace qlx::reader::ui::testing {

// Reads from QLX_TEST_DATA_DIR/reader_ui; if the file cannot be opened the failure is non-fatal
// and an empty string comes back.
inline std::string ReadFixture(const std::string& name) {
  QFile file(QStringLiteral(QLX_TEST_DATA_DIR "/reader_ui/") + QString::fromStdString(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

class RecordingWindow : public TMailViewerForm {
 public:
  using TMailViewerForm::TMailViewerForm;

  QString openAnswer;
  QString saveAnswer;
  // Shared by AskSaveFileName and AskPdfFileName, so presets of both dialogs appear here in call
  // order.
  QStringList savePresets;
  QStringList launched;
  QStringList chooserFor;
  QList<QUrl> openedUrls;
  QString pdfAnswer;
  QString printToFile;  // where AskPrinter sends the printout (as PDF); empty: cancelled

 protected:
  QString AskOpenFileName() override { return openAnswer; }
  QString AskSaveFileName(const QString& preset) override {
    savePresets.append(preset);
    return saveAnswer;
  }
  void LaunchDefaultApplication(const QString& path) override { launched.append(path); }
  void LaunchApplicationChooser(const QString& path) override { chooserFor.append(path); }
  void LaunchUrl(const QUrl& url) override { openedUrls.append(url); }
  QString AskPdfFileName(const QString& preset) override {
    savePresets.append(preset);
    return pdfAnswer;
  }
  // Every printout goes to a PDF file; an empty printToFile returns false, which the window sees
  // as a cancelled printer dialog.
  bool AskPrinter(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToFile);
    return !printToFile.isEmpty();
  }
};

/// What a modal window showed before the test closed it.
struct ModalRecord {
  // Incremented on each modal handled, so a record reused across modals counts them.
  int count = 0;
  QString className;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ReaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The window's working directory is the vwuser subfolder, encoded with the local file-name
    // encoding that the window's std::string expects.
    m_workDir = QFile::encodeName(m_dir.filePath(QStringLiteral("vwuser"))).toStdString();
  }

  void TearDown() override {
    // Any handler still waiting is counted and cancelled; a nonzero count means a modal the test
    // expected never opened.
    EXPECT_EQ(CancelPendingModalPollers(), 0) << "an expected window never appeared";
  }

  std::string Path(const QString& name) const {
    return QFile::encodeName(m_dir.filePath(name)).toStdString();
  }

  /// Seals a fixture for the recipients (address, passphrase) into the temporary folder.
  std::string Seal(const std::string& fixture, const std::vector<container::SealRecipient>& to,
                   const QString& name, const std::string& message = {}) {
    const std::string path = Path(name);
    // An empty message means the fixture file is read instead, so Seal cannot seal an empty
    // message body.
    container::SealMessage(to, message.empty() ? ReadFixture(fixture) : message, path);
    return path;
  }

  std::string SealWelcome() {
    return Seal("welcome.eml",
                {{"first@example.com", "one"},
                 {"reader@example.com", "inkvault"},
                 {"third@example.com", "three"}},
                QStringLiteral("offer.qlxivl"));
  }

  std::unique_ptr<RecordingWindow> MakeWindow(const QStringList& arguments = {}) {
    auto window = std::make_unique<RecordingWindow>(arguments, m_workDir);
    window->show();
    return window;
  }

  /// Answers the next passphrase dialog: picks the address, types the passphrase, presses
  /// OK (or Cancel). Records what the dialog showed.
  void AnswerPassphrase(const QString& address, const QString& passphrase, bool ok = true) {
    // The callback captures the answers by value because it runs later, when the dialog opens. It
    // records the list, the preselected index, whether the field started empty and had focus, and
    // only then changes them.
    WhenModalAppears([this, address, passphrase, ok](QWidget* dialog) {
      ++m_dialogs;
      auto* list = dialog->findChild<QComboBox*>(QStringLiteral("cbRecipients"));
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("edtPassphrase"));
      m_shownAddresses.clear();
      for (int i = 0; i < list->count(); ++i) {
        m_shownAddresses.append(list->itemText(i));
      }
      m_shownIndex = list->currentIndex();
      m_passphraseWasEmpty = field->text().isEmpty();
      m_passphraseHadFocus = dialog->focusWidget() == field;
      // findText gives -1 for an unknown address, and std::max turns that into index 0, the first
      // entry.
      list->setCurrentIndex(std::max(0, list->findText(address)));
      field->setText(passphrase);
      dialog->findChild<QPushButton*>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))
          ->click();
    });
  }

  /// Closes the next modal window with its default button, recording what it showed.
  void RecordNextModal(ModalRecord& record, int timeoutMs = 120000) {
    // record is captured by reference, so it must outlive the modal that fills it.
    WhenModalAppears(
        [&record](QWidget* modal) {
          ++record.count;
          record.className = QString::fromLatin1(modal->metaObject()->className());
          record.title = modal->windowTitle();
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            record.text = box->text();
            record.icon = box->icon();
          } else if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lblMessage"))) {
            record.text = label->text();
          }
          // QMessageBox derives from QDialog, so message boxes are accepted too; other modal
          // widgets are only recorded.
          if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->accept();
          }
        },
        timeoutMs);
  }

  /// Opens through the Open action: file dialog answer, then the passphrase dialog.
  void OpenViaAction(RecordingWindow& window, const std::string& path, const QString& address,
                     const QString& passphrase, bool ok = true) {
    // fromLocal8Bit undoes the encodeName that Path applied.
    window.openAnswer = QString::fromLocal8Bit(path.c_str());
    AnswerPassphrase(address, passphrase, ok);
    // The handler is queued before the action because the action waits inside the modal dialog.
    window.actOpenMessageExecute();
  }

  bool WaitForBody(RecordingWindow& window) {
    bool loaded = false;
    QObject::connect(&window, &TMailViewerForm::bodyLoaded, &window, [&loaded] { loaded = true; });
    // Waits with WaitUntil's default timeout; false means bodyLoaded never fired.
    return WaitUntil([&] { return loaded; });
  }

  QTemporaryDir m_dir;
  std::string m_workDir;
  int m_dialogs = 0;
  QStringList m_shownAddresses;
  // -2 is neither a valid index nor QComboBox's -1, so it shows that no dialog was recorded.
  int m_shownIndex = -2;
  bool m_passphraseWasEmpty = false;
  bool m_passphraseHadFocus = false;
};

}  // namespace qlx::reader::ui::testing
