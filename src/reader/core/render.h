#pragma once

// Turning a decoded message into the reader page: labels, body file, inline files and the
// attachment list.

#include <string>
#include <vector>

#include "mime/message.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

struct RenderOptions {
  /// Write the inline files and the body file into the document's WorkDir.
  bool writeFiles = true;
  /// Empty WorkDir first (the reader's own working directory only).
  bool emptyWorkDir = true;
  /// Replace files of the same name; otherwise such a file stops the render with an error
  /// naming it.
  bool replaceFiles = true;
};

/// The body file's name: "mail.htm" when the document has HTML lines, else "mail.txt".
std::string BodyFileName(const ViewerDocument& document);

/// Renders the message's SourceLines. The document's WorkDir and DecryptedPath are kept;
/// everything else of the document and the view is built anew. The header's character set is
/// set to UTF-8 and the message decoded; WorkDir is created (one level) when missing. Returns
/// the paths of the files written. File errors are thrown; what was built until then stays.
std::vector<std::string> RenderMessage(mime::TMimeMessage& message, ViewerDocument& document,
                                       MessageView& view, const RenderOptions& options = {});

}  // namespace qlx::reader
