#pragma once

// What a printout of the open message holds: the header block (Subject, From, Date, To and,
// when there are any, Cc), the body file with its inline images, and the attachment names.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "reader/core/message_controller.h"

namespace qlx::reader::ui {

struct PrintedMessage {
  /// Caption and value, top to bottom.
  QList<QPair<QString, QString>> header;
  QString attachmentsCaption;
  QStringList attachments;
  /// The body file; empty when the message has none.
  QUrl body;
  /// The directory the body and its images may load from.
  QString root;
  std::vector<InlineEntry> inlineMap;
};

/// The rendered message of the controller, with captions in the user's language.
PrintedMessage PrintedMessageOf(const MessageController& controller);

}  // namespace qlx::reader::ui
