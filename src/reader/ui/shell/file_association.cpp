/*
 * Registers the reader for a file extension under the user's XDG data and config folders.
 * RegisterFileAssociation derives the media type and writes a shared-mime-info package, a desktop
 * entry and icons, unless another data folder holds both package and entry already. It adds the
 * reader as default in mimeapps.list only when DefaultApplication finds no installed default, and
 * then runs the database tools. Every file goes through WriteIfChanged, so the returned list holds
 * only files whose content changed. A write failure throws before any tool runs.
 */
#include "reader/ui/shell/file_association.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

#include "reader/ui/action_icons.h"
#include "reader/ui/application_title.h"
#include "reader/ui/shell/default_application.h"

namespace qlx::reader::ui {
namespace {

// Each database tool gets ten seconds before it is killed.
constexpr int kDatabaseTimeoutMs = 10000;

QString DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString IconName(const QString& mediaType) {
  // Example: application/x-foo becomes application-x-foo, used for the media-type icon's file name
  // and the package's icon element.
  return QString(mediaType).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Writes `content` unless the file already holds exactly that; true when it wrote.
bool WriteIfChanged(const QString& path, const QByteArray& content) {
  QFile existing(path);
  // A file that cannot be read counts as different and is written.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) {
    return false;
  }
  existing.close();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    throw std::runtime_error("Cannot create the folder of " + path.toStdString());
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    throw std::runtime_error("Cannot write " + path.toStdString());
  }
  return true;
}

QByteArray MimePackage(const QString& ext, const QString& mediaType) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>Sealed e-mail message</comment>\n"
             "    <icon name=\"%2\"/>\n"
             "    <glob pattern=\"*.%3\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(mediaType.toHtmlEscaped(), IconName(mediaType).toHtmlEscaped(), ext.toHtmlEscaped())
      .toUtf8();
}

QByteArray DesktopEntry(const QString& program, const QString& mediaType) {
  // Values of type "string" escape the backslash once more.
  QString exec = DesktopExecLine(program);
  // Example: a program path with one backslash is quoted by DesktopExecLine with that backslash
  // doubled, and doubling again here puts four into the file.
  exec.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=%1\n"
             "Comment=Read sealed e-mail messages\n"
             "Exec=%2\n"
             "Icon=quorlex-inkvault-reader\n"
             "MimeType=%3;\n"
             "Terminal=false\n"
             "Categories=Office;Email;\n")
      .arg(ApplicationTitle(), exec, mediaType)
      .toUtf8();
}

QByteArray IconPng(int size) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded into memory so WriteIfChanged can compare it byte for byte with the file on
  // disk.
  ApplicationIconImage(size).save(&buffer, "PNG");
  return png;
}

// Sets `key` in `group` of an ini-like list to what `value` makes of its current value (empty
// when absent), keeping every other line as it is.
template <typename MakeValue>
QByteArray WithListEntry(const QByteArray& current, const QString& group, const QString& key,
                         MakeValue value) {
  QStringList lines = QString::fromUtf8(current).split(QLatin1Char('\n'));
  // A trailing newline leaves an empty last item; it is dropped here and a newline is added back
  // on every join.
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.removeLast();
  }
  const QString header = QLatin1Char('[') + group + QLatin1Char(']');
  // A key that is absent gets its value from an empty current value.
  const QString entry = key + QLatin1Char('=') + value(QString());
  qsizetype groupStart = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      if (groupStart >= 0) {
        // The group ended without the key, so the entry goes in just before the next group's
        // header.
        lines.insert(i, entry);
        return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
      }
      if (line == header) {
        groupStart = i;
      }
    } else if (groupStart >= 0 && line.section(QLatin1Char('='), 0, 0).trimmed() == key) {
      // An existing key is rewritten in place; the text after its first '=' is the current value
      // handed to `value`.
      lines[i] = key + QLatin1Char('=') + value(line.section(QLatin1Char('='), 1).trimmed());
      return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }
  }
  if (groupStart < 0) {
    // Without the group, a header is appended, after one blank line when the text does not already
    // end with one.
    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) {
      lines.append(QString());
    }
    lines.append(header);
  }
  lines.append(entry);
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Whether a data folder other than the user's holds both the type's package and the entry:
// the system's installation, whose files the user's copies would only shadow.
bool SystemProvides(const QString& dataHome, const QString& package, const QString& entry) {
  for (const QString& data :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    // Package and entry must be in the same folder, and the user's own data home never counts.
    if (data != dataHome && QFileInfo(data + package).isFile() &&
        QFileInfo(data + entry).isFile()) {
      return true;
    }
  }
  return false;
}

// Runs a database tool when it is installed; its failure changes nothing for the reader.
void RunTool(const QString& tool, const QStringList& arguments) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) {
    return;
  }
  QProcess process;
  // The tool's standard error goes to the reader's own, and its output is discarded.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(path, arguments);
  // A tool still running after the timeout is killed and waited for; its exit status is never
  // checked.
  if (!process.waitForFinished(kDatabaseTimeoutMs)) {
    process.kill();
    process.waitForFinished();
  }
}

}  // namespace

QString AssociatedMediaType(const QString& ext) {
  return QStringLiteral("application/x-") + ext;
}

QString ReaderDesktopFileName() {
  return QStringLiteral("quorlex-inkvault-reader.desktop");
}

QString DesktopExecLine(const QString& program) {
  // Any one of these characters in the path makes the whole Exec argument quoted.
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (const QChar c : program) {
    quote = quote || kReserved.contains(c);
  }
  QString escaped;
  for (const QChar c : program) {
    // Example: /opt/my app/reader gives "/opt/my app/reader" %f, and a % in the path becomes %% so
    // it is not read as a field code.
    if (c == QLatin1Char('%')) {
      escaped += QLatin1String("%%");
    } else if (quote && QStringLiteral("\"`$\\").contains(c)) {
      escaped += QLatin1Char('\\');
      escaped += c;
    } else {
      escaped += c;
    }
  }
  if (quote) {
    escaped = QLatin1Char('"') + escaped + QLatin1Char('"');
  }
  return escaped + QLatin1String(" %f");
}

bool RunsFromBuildTree(const QString& program) {
  // Walks from the program's folder up towards the root; cdUp fails at the root, which ends the
  // walk with false.
  for (QDir dir = QFileInfo(program).absoluteDir();;) {
    if (QFileInfo(dir.filePath(QStringLiteral("CMakeCache.txt"))).isFile()) {
      return true;
    }
    if (!dir.cdUp()) {
      return false;
    }
  }
}

QStringList RegisterFileAssociation(const QString& ext, const QString& program) {
  const QString dataHome = DataHome();
  const QString configHome = ConfigHome();
  // Without a writable data or config location, nothing is written.
  if (dataHome.isEmpty() || configHome.isEmpty()) {
    throw std::runtime_error("No folder for the desktop's data");
  }
  const QString mediaType = AssociatedMediaType(ext);
  const QString desktopFile = ReaderDesktopFileName();
  QStringList written;
  auto write = [&written](const QString& path, const QByteArray& content) {
    if (WriteIfChanged(path, content)) {
      written.append(path);
    }
  };

  const QString mimeDir = dataHome + QStringLiteral("/mime");
  const QString package =
      QStringLiteral("/mime/packages/quorlex-inkvault-") + ext + QStringLiteral(".xml");
  const QString applicationsDir = dataHome + QStringLiteral("/applications");
  const QString entry = QStringLiteral("/applications/") + desktopFile;
  bool mimeChanged = false;
  if (!SystemProvides(dataHome, package, entry)) {
    write(dataHome + package, MimePackage(ext, mediaType));
    // written is still empty before the package write, so mimeChanged is true only when the
    // package itself was written.
    mimeChanged = !written.isEmpty();
    write(dataHome + entry, DesktopEntry(program, mediaType));
    // The same image serves as the application icon and the media-type icon, at 48 and 128 pixels.
    for (int size : {48, 128}) {
      const QString base = dataHome + QStringLiteral("/icons/hicolor/%1x%1/").arg(size);
      const QByteArray png = IconPng(size);
      write(base + QStringLiteral("apps/quorlex-inkvault-reader.png"), png);
      write(base + QStringLiteral("mimetypes/") + IconName(mediaType) + QStringLiteral(".png"),
            png);
    }
  }

  // The user's choice stays: the reader becomes the default only where there is none, or
  // where the default names an entry that is gone.
  if (DefaultApplication(mediaType).isEmpty()) {
    // Reached only when no list names an installed default; the user's mimeapps.list is read, or
    // treated as empty when it cannot be read.
    const QString listPath = configHome + QStringLiteral("/mimeapps.list");
    QByteArray list;
    if (QFile file(listPath); file.open(QIODevice::ReadOnly)) {
      list = file.readAll();
    }
    list = WithListEntry(list, QStringLiteral("Added Associations"), mediaType,
                         [&desktopFile](QString ids) {
                           // The reader's id is appended only when the list does not hold it, so
                           // repeated runs do not grow the value.
                           if (!ids.split(QLatin1Char(';')).contains(desktopFile)) {
                             ids += desktopFile + QLatin1Char(';');
                           }
                           return ids;
                         });
    list = WithListEntry(list, QStringLiteral("Default Applications"), mediaType,
                         [&desktopFile](const QString&) { return desktopFile; });
    write(listPath, list);
  }

  // The mime database is rebuilt when the package was written, or when a packages folder exists
  // but mime.cache does not.
  if (QFileInfo(mimeDir + QStringLiteral("/packages")).isDir() &&
      (mimeChanged || !QFileInfo::exists(mimeDir + QStringLiteral("/mime.cache")))) {
    RunTool(QStringLiteral("update-mime-database"), {mimeDir});
  }
  // The desktop database is updated after any written file, not only after the desktop entry.
  if (!written.isEmpty() && QFileInfo(applicationsDir).isDir()) {
    RunTool(QStringLiteral("update-desktop-database"), {applicationsDir});
  }
  return written;
}

}  // namespace qlx::reader::ui
