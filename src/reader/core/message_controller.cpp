/*
 * Keeps the reader's current message together with the document, view and written-file list
 * rendered from it. All four are replaced only after a new render has returned.
 */
#include "reader/core/message_controller.h"

#include <sys/stat.h>

#include <utility>

namespace qlx::reader {
namespace {

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

// Starts with an empty message, so Message() always has an object and HasMessage is false.
MessageController::MessageController(std::string workDir, RenderOptions options)
    : m_workDir(std::move(workDir)),
      m_options(options),
      m_message(std::make_unique<mime::TMimeMessage>()) {
  m_document.WorkDir = m_workDir;
}

bool MessageController::OpenMessageFile(const std::string& path, PassphrasePrompt& prompt) {
  if (!FileExists(path))
    return false;
  // The path is recorded before the prompt, so it names the file even when the open is cancelled
  // or fails.
  m_sealedPath = path;
  std::optional<DecryptedMessage> decrypted = DecryptMessageFile(path, prompt);
  if (!decrypted)
    return false;
  LoadMessage(std::move(decrypted->lines), std::move(decrypted->decryptedPath));
  return true;
}

void MessageController::LoadMessage(mime::LineList lines, std::string decryptedPath) {
  auto message = std::make_unique<mime::TMimeMessage>();
  message->SourceLines() = std::move(lines);
  ViewerDocument document;
  document.WorkDir = m_workDir;
  document.DecryptedPath = std::move(decryptedPath);
  MessageView view;
  std::vector<std::string> written = RenderMessage(*message, document, view, m_options);
  // Everything is built in locals first, so an exception from RenderMessage leaves the members as
  // they were.
  m_message = std::move(message);
  m_document = std::move(document);
  m_view = std::move(view);
  m_writtenFiles = std::move(written);
}

}  // namespace qlx::reader
