#pragma once

// Copies of the open message the user keeps: every attachment into one folder, and the
// decrypted message itself as an .eml file.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "mime/message.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader::ui {

/// Where one attachment goes when all are saved into a folder.
struct SaveTarget {
  std::size_t index = 0;  // in ViewerDocument::Attachments
  QString name;           // the file name inside the folder
  QString path;
  bool exists = false;  // something is already there
};

/// The targets for every attachment: its safe name inside `folder`; a name the list holds twice
/// gets "-2", "-3" ... so no attachment overwrites another.
std::vector<SaveTarget> PlanSaveAll(const ViewerDocument& document, const QString& folder);

/// What to do with the targets that exist.
enum class ExistingFiles { Replace, Keep };

/// Writes the attachments (decoded afresh); new files are created exclusively (mode 0600).
/// Returns how many were written. File errors pass through.
int SaveAll(const ViewerDocument& document, const std::vector<SaveTarget>& targets,
            ExistingFiles existing);

/// The decrypted message's bytes: its lines with CR LF line ends.
std::string MessageFileBytes(const mime::TMimeMessage& message);

/// Writes the decrypted message to `path`, created exclusively with mode 0600: an existing
/// file (or link) there is never replaced. Throws the translated "already exists" text or a
/// file error.
void SaveMessageCopy(const mime::TMimeMessage& message, const QString& path);

/// A file name for the copy: the subject made safe, ".eml"; "message.eml" without a subject.
QString MessageCopyName(const QString& subject);

}  // namespace qlx::reader::ui
