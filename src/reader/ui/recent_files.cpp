/*
 * Keeps the recent-files list as one string list in the reader's settings. The list is cleaned on
 * every read, so empty entries, duplicates and entries beyond kMaxRecentFiles never reach callers.
 */
#include "reader/ui/recent_files.h"

#include <QFileInfo>

#include "reader/ui/reader_settings.h"

namespace qlx::reader::ui {
namespace {

const QString kKey = QStringLiteral("recent/files");

void Store(const QStringList& files) {
  ReaderSettings()->setValue(kKey, files);
}

}  // namespace

QStringList RecentFiles() {
  QStringList files = ReaderSettings()->value(kKey).toStringList();
  files.removeAll(QString());
  // removeDuplicates keeps the first occurrence, so the newest position of a file wins.
  files.removeDuplicates();
  while (files.size() > kMaxRecentFiles) {
    files.removeLast();
  }
  return files;
}

void AddRecentFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > kMaxRecentFiles) {
    files.removeLast();
  }
  Store(files);
}

void RemoveRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  // Matched exactly as given, not made absolute, so the caller must pass the stored form.
  files.removeAll(path);
  Store(files);
}

}  // namespace qlx::reader::ui
