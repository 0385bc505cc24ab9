// reader-screenshot [--find TEXT] [--german CATALOG_DIR] SEALED ADDRESS PASSPHRASE_FILE OUT.png
//                   [LOGO.png DIALOG.png]
// Opens a sealed file in the reader's main window, answers the passphrase dialog as a user
// would, waits for the body and its images, and saves a picture of the window; optionally
// also of the logo page and of the passphrase dialog. --find shows the find bar searching
// TEXT; --german runs the reader in German with the catalogs of CATALOG_DIR.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "reader/ui/i18n/translation_startup.h"
#include "reader/ui/main_window.h"
#include "reader/ui/view/find_bar.h"

int main(int argc, char** argv) {
  QString find;
  QString catalogs;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--find" && i + 1 < argc) {
      find = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--german" && i + 1 < argc) {
      catalogs = QString::fromLocal8Bit(argv[++i]);
    } else {
      rest.push_back(argv[i]);
    }
  }
  argc = static_cast<int>(rest.size());
  argv = rest.data();
  if (argc != 5 && argc != 7) {
    std::fprintf(stderr,
                 "usage: reader-screenshot [--find TEXT] [--german CATALOG_DIR] SEALED ADDRESS"
                 " PASSPHRASE_FILE OUT.png [LOGO.png DIALOG.png]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  }
  QApplication app(argc, argv);
  const QString sealed = QString::fromLocal8Bit(argv[1]);
  const QString address = QString::fromLocal8Bit(argv[2]);
  QFile passFile(QString::fromLocal8Bit(argv[3]));
  if (!passFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "reader-screenshot: cannot read %s\n", argv[3]);
    return 1;
  }
  const QString passphrase = QString::fromUtf8(passFile.readAll()).trimmed();

  if (!catalogs.isEmpty()) {
    qlx::reader::ui::StartTranslation(QFile::encodeName(catalogs).toStdString(), "de");
  }

  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qlx::reader::ui::TMailViewerForm window(
      {}, QFile::encodeName(home.filePath(QStringLiteral("vwuser"))).toStdString());
  window.show();
  const bool extras = argc == 7;
  if (extras) {
    qlx::reader::ui::testing::WaitUntil([] { return false; }, 300);
    window.grab().save(QString::fromLocal8Bit(argv[5]), "PNG");
  }

  bool loaded = false;
  QObject::connect(&window, &qlx::reader::ui::TMailViewerForm::bodyLoaded, [&] { loaded = true; });
  qlx::reader::ui::testing::WhenModalAppears([&](QWidget* dialog) {
    if (extras) {
      dialog->grab().save(QString::fromLocal8Bit(argv[6]), "PNG");
    }
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("cbRecipients"));
    list->setCurrentIndex(std::max(0, list->findText(address)));
    dialog->findChild<QLineEdit*>(QStringLiteral("edtPassphrase"))->setText(passphrase);
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  window.OpenMessageFile(QFile::encodeName(sealed).toStdString());
  if (!qlx::reader::ui::testing::WaitUntil([&] { return loaded; })) {
    std::fprintf(stderr, "reader-screenshot: the message did not load\n");
    return 1;
  }
  if (!find.isEmpty()) {
    bool searched = false;
    qlx::reader::ui::FindBar* bar = window.Finder();
    QObject::connect(bar, &qlx::reader::ui::FindBar::searched, [&] { searched = true; });
    window.Action("actFind")->trigger();
    bar->SetText(find);
    qlx::reader::ui::testing::WaitUntil([&] { return searched; });
  }
  // Give the view time to paint the page and its images.
  qlx::reader::ui::testing::WaitUntil([] { return false; }, 1500);
  if (!window.grab().save(QString::fromLocal8Bit(argv[4]), "PNG")) {
    std::fprintf(stderr, "reader-screenshot: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
