#pragma once

// The open message of the reader and the commands that replace it, shared by the window and
// the command line.

#include <memory>
#include <string>
#include <vector>

#include "mime/line_list.h"
#include "mime/message.h"
#include "reader/core/open_flow.h"
#include "reader/core/render.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// Holds one message with the document and view rendered from it. A new message replaces
/// them only once it has loaded and rendered: after a cancelled or failed open the previous
/// message stays whole, so its attachment entries never refer to freed parts.
class MessageController {
 public:
  explicit MessageController(std::string workDir, RenderOptions options = {});

  /// Opens a sealed file: nothing happens (false) when no file exists at `path` or the
  /// prompt is cancelled; otherwise the message is decrypted, loaded and rendered (true).
  /// Errors pass through.
  bool OpenMessageFile(const std::string& path, PassphrasePrompt& prompt);

  /// Renders `lines` as the new open message.
  void LoadMessage(mime::LineList lines, std::string decryptedPath = {});

  /// A message counts as open while its SourceLines hold a line.
  bool HasMessage() const { return !m_message->SourceLines().empty(); }
  mime::TMimeMessage& Message() { return *m_message; }
  const mime::TMimeMessage& Message() const { return *m_message; }
  const ViewerDocument& Document() const { return m_document; }
  const MessageView& View() const { return m_view; }
  /// The sealed file of the last open that found its file.
  const std::string& SealedPath() const { return m_sealedPath; }
  const std::string& WorkDir() const { return m_workDir; }
  /// The files the last successful render wrote.
  const std::vector<std::string>& WrittenFiles() const { return m_writtenFiles; }

 private:
  std::string m_workDir;
  RenderOptions m_options;
  std::string m_sealedPath;
  std::unique_ptr<mime::TMimeMessage> m_message;
  ViewerDocument m_document;
  MessageView m_view;
  std::vector<std::string> m_writtenFiles;
};

}  // namespace qlx::reader
