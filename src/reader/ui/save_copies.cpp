/*
 * Writes attachment and message copies to disk. PlanSaveAll gives each attachment that has a part
 * a unique safe name inside the folder, its full path, and whether something is already there.
 * SaveAll then writes those targets, skipping or replacing existing ones as the caller chooses.
 * SaveMessageCopy writes the bytes MessageFileBytes builds to a file it must create itself, and
 * MessageCopyName proposes that file's name. Whether a target exists is fixed when the plan is
 * made and is not checked again by SaveAll.
 */
#include "reader/ui/save_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>

#include "platform/file_io.h"
#include "reader/core/part_collector.h"
#include "reader/core/safe_names.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"

namespace qlx::reader::ui {
namespace {

// Turns a path into the local 8-bit file-name encoding that the platform file calls take.
std::string Encoded(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

std::vector<SaveTarget> PlanSaveAll(const ViewerDocument& document, const QString& folder) {
  std::vector<SaveTarget> targets;
  QSet<QString> used;
  const QDir dir(folder);
  for (std::size_t i = 0; i < document.Attachments.size(); ++i) {
    const AttachmentEntry& entry = document.Attachments[i];
    // An entry without a part has nothing to write and gets no target, so target indices can skip
    // numbers.
    if (entry.Part == nullptr) {
      continue;
    }
    std::string safe = SafeFileName(entry.FileName);
    if (safe.empty()) {
      safe = "attachment";
    }
    std::string name = safe;
    // Example: two attachments both made safe as report.pdf give report.pdf and then
    // NumberedName(report.pdf, 2); a third tries 2, is refused, and takes 3.
    for (int number = 2; used.contains(QString::fromStdString(name)); ++number) {
      name = NumberedName(safe, number);
    }
    SaveTarget target;
    target.index = i;
    target.name = QFile::decodeName(QByteArray::fromStdString(name));
    used.insert(QString::fromStdString(name));
    target.path = dir.filePath(target.name);
    // A dangling link counts as taken too: it is never written through.
    const QFileInfo info(target.path);
    target.exists = info.exists() || info.isSymLink();
    targets.push_back(std::move(target));
  }
  return targets;
}

int SaveAll(const ViewerDocument& document, const std::vector<SaveTarget>& targets,
            ExistingFiles existing) {
  int written = 0;
  for (const SaveTarget& target : targets) {
    // Under Keep an existing target is skipped; under Replace it goes through ReplaceFile, while a
    // missing one always goes through WriteNewFile.
    if (target.exists && existing == ExistingFiles::Keep) {
      continue;
    }
    const AttachmentEntry& entry = document.Attachments.at(target.index);
    // The content is decoded here, once per target, and is not kept in the plan.
    const std::string content = AttachmentContent(*entry.Part);
    if (target.exists) {
      platform::ReplaceFile(Encoded(target.path), content);
    } else {
      platform::WriteNewFile(Encoded(target.path), content);
    }
    ++written;
  }
  return written;
}

std::string MessageFileBytes(const mime::TMimeMessage& message) {
  std::string bytes = message.SourceLines().JoinedWith("\r\n");
  // An empty message gives an empty file; otherwise every line, the last one included, ends with
  // CR LF.
  if (!message.SourceLines().empty()) {
    bytes += "\r\n";
  }
  return bytes;
}

void SaveMessageCopy(const mime::TMimeMessage& message, const QString& path) {
  const std::string target = Encoded(path);
  // Any empty result from CreateNewFile is reported with the translated already-exists text.
  std::optional<platform::UniqueFd> file = platform::CreateNewFile(target);
  if (!file) {
    throw std::runtime_error(LoadText(kSaveAsExists).arg(path).toStdString());
  }
  try {
    platform::WriteAll(file->get(), MessageFileBytes(message), target);
  } catch (...) {
    // The file is this call's own: a cut copy must not pass for the message.
    QFile::remove(path);
    throw;
  }
}

QString MessageCopyName(const QString& subject) {
  // Whitespace runs in the subject collapse before SafeFileName; when nothing usable is left, the
  // name is message.eml.
  const std::string safe = SafeFileName(subject.simplified().toStdString());
  if (safe.empty()) {
    return QStringLiteral("message.eml");
  }
  return QString::fromStdString(safe) + QStringLiteral(".eml");
}

}  // namespace qlx::reader::ui
