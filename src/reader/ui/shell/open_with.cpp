/*
 * Lets the user pick a program for a file. It first asks the desktop portal over the D-Bus session
 * bus, and when no portal answers it shows OpenWithDialog, which lists the applications GIO
 * reports and also offers a free command line. OpenWithChooser sets the order: portal call, else
 * the dialog's exec, then Launch once the dialog is accepted. The dialog keeps the list selection
 * and the command line from both being set, and on OK refuses a line SplitShellWords cannot split.
 * Launch then starts either the selected desktop id through LaunchApp or the split words, with the
 * file's path appended, as a detached process.
 */
#include "reader/ui/shell/open_with.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/shell/shell_words.h"
#include "reader/ui/translation_hooks.h"

namespace qlx::reader::ui {
namespace {

// Well-known bus name of the desktop portal; its registration is checked before any call, so a
// missing portal costs no wait on the 5000 ms timeout.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
// A long file name is cut in its middle to this width, so the dialog keeps a usable size.
constexpr int kNameWidth = 360;
// Upper bound on the dialog's width; the initial width of 420 set in the constructor lies within
// it.
constexpr int kMaxDialogWidth = 560;

}  // namespace

// True only when the portal sends back a normal reply message; an error reply, a timeout, no
// session bus or a file that cannot be opened all give false, so the caller falls back to its own
// dialog.
bool OpenWithPortalChooser(const QString& path, QWidget* parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr ||
      !bus.interface()->isServiceRegistered(kPortalService)) {
    return false;
  }
  // The portal gets the file as an open descriptor, not a path; O_CLOEXEC keeps this descriptor
  // out of any process started later.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  QDBusUnixFileDescriptor descriptor(fd);
  ::close(fd);  // the descriptor object holds its own duplicate
  QString window;
  // The parent is named in the portal's x11:<hex window id> form so the chooser can attach to the
  // reader's window; with no parent or no native id an empty string is sent.
  if (parent != nullptr && parent->window()->winId() != 0) {
    window = QStringLiteral("x11:%1").arg(parent->window()->winId(), 0, 16);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
  QVariantMap options;
  // The ask option makes the portal show its application chooser instead of opening the file with
  // the default program at once.
  options.insert(QStringLiteral("ask"), true);
  call << window << QVariant::fromValue(descriptor) << options;
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

void OpenWithChooser(const QString& path, QWidget* parent) {
  if (OpenWithPortalChooser(path, parent)) {
    return;
  }
  // GIO gets the path in the file system's encoding, the same bytes that open() received above.
  OpenWithDialog dialog(path, detail::AppsForFile(QFile::encodeName(path).toStdString()), parent);
  QString error;
  // A choice that cannot start is reported, never dropped.
  if (dialog.exec() == QDialog::Accepted && !dialog.Launch(&error) && !error.isEmpty()) {
    // The message is the catalog text for a program that did not start, a newline, then the
    // launcher's reason; a cancelled dialog, or an accepted one with nothing chosen, throws
    // nothing.
    throw std::runtime_error(
        (LoadText(kProgramNotStarted) + QLatin1Char('\n') + error).toLocal8Bit().toStdString());
  }
}

// Each DesktopApp becomes one list item, its desktop id stored under Qt::UserRole where Launch
// reads it back.
OpenWithDialog::OpenWithDialog(const QString& path, std::vector<detail::DesktopApp> apps,
                               QWidget* parent)
    : QDialog(parent), m_path(path), m_apps(std::move(apps)) {
  setObjectName(QStringLiteral("OpenWithDialog"));
  setWindowTitle(QStringLiteral("Open with"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(this);
  caption->setObjectName(QStringLiteral("lblPrompt"));
  caption->setWordWrap(true);
  caption->setTextFormat(Qt::PlainText);
  layout->addWidget(caption);

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lstApplications"));
  for (const detail::DesktopApp& app : m_apps) {
    auto* item = new QListWidgetItem(QIcon::fromTheme(QString::fromStdString(app.iconName)),
                                     QString::fromStdString(app.name), m_list);
    item->setData(Qt::UserRole, QString::fromStdString(app.id));
  }
  layout->addWidget(m_list);

  auto* commandLabel = new QLabel(QStringLiteral("Other program (command line):"), this);
  layout->addWidget(commandLabel);
  m_command = new QLineEdit(this);
  m_command->setObjectName(QStringLiteral("edtCommandLine"));
  commandLabel->setBuddy(m_command);
  layout->addWidget(m_command);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Typing a command line replaces the choice from the list, and the other way round.
  connect(m_command, &QLineEdit::textEdited, this, [this] { m_list->clearSelection(); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_list->selectedItems().isEmpty()) {
      m_command->clear();
    }
  });
  // A double click goes through the overridden accept, so it gets the same command line check as
  // OK.
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  if (m_list->count() > 0) {
    // Preselecting the first row means a plain OK launches the first recommended application.
    m_list->setCurrentRow(0);
  }
  TranslateWindow(this);
  // Set after translation: the file's name is no text of the catalog.
  const QString name =
      caption->fontMetrics().elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, kNameWidth);
  caption->setText(LoadText(kOpenWithPrompt).arg(name));
  caption->setToolTip(path);
  setMaximumWidth(kMaxDialogWidth);
  resize(420, 360);
}

// A blank line splits into an empty list and passes; only a line that cannot be split (unclosed
// quote, trailing backslash) keeps the dialog open.
void OpenWithDialog::accept() {
  if (!SplitShellWords(m_command->text().toStdString())) {
    QMessageBox::warning(this, windowTitle(), LoadText(kOpenWithBadCommand));
    return;
  }
  QDialog::accept();
}

// Splits anew on each call. Example: the line gimp --new "a b" with path /t/x.png gives gimp,
// --new, a b, /t/x.png. A blank or unsplittable line gives an empty list, with no path either.
QStringList OpenWithDialog::CommandArguments() const {
  const std::optional<std::vector<std::string>> words =
      SplitShellWords(m_command->text().toStdString());
  QStringList arguments;
  if (!words || words->empty()) {
    return arguments;
  }
  for (const std::string& word : *words) {
    arguments.append(QString::fromStdString(word));
  }
  arguments.append(m_path);
  return arguments;
}

// A selected application takes precedence; the command line is tried only when nothing in the list
// is selected.
bool OpenWithDialog::Launch(QString* error) const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (!selected.isEmpty()) {
    std::string reason;
    if (detail::LaunchApp(selected.front()->data(Qt::UserRole).toString().toStdString(),
                          QFile::encodeName(m_path).toStdString(), &reason)) {
      return true;
    }
    if (error != nullptr) {
      *error = QString::fromUtf8(reason.c_str());
    }
    return false;
  }
  QStringList arguments = CommandArguments();
  // Nothing chosen: false, with `error` left as it was.
  if (arguments.isEmpty()) {
    return false;
  }
  QProcess process;
  // The first word is the program and the remaining words, path included, are its arguments; no
  // shell runs, and startDetached lets the program outlive the reader.
  process.setProgram(arguments.takeFirst());
  process.setArguments(arguments);
  if (process.startDetached()) {
    return true;
  }
  if (error != nullptr) {
    *error = process.program() + QStringLiteral(": ") + process.errorString();
  }
  return false;
}

}  // namespace qlx::reader::ui
