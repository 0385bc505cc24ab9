#pragma once

// The attachment commands and the two text viewers, without their windows.

#include <cstddef>
#include <string>
#include <vector>

#include "mime/message.h"
#include "reader/core/viewer_document.h"

namespace qlx::reader {

/// Writes the attachment, decoded afresh, into the document's WorkDir (created, one level,
/// when missing) under its work file name, replacing a file of that name. Returns the path.
std::string WriteAttachmentToWorkDir(const ViewerDocument& document, std::size_t index);

/// Writes the attachment, decoded afresh, to a path the user chose, replacing what is there.
void SaveAttachment(const ViewerDocument& document, std::size_t index, const std::string& path);

/// The message's header lines up to the first empty line (not included), each converted
/// from the system code page.
std::vector<std::u16string> HeaderViewerLines(const mime::TMimeMessage& message);

/// Every line of the message, each converted from the system code page.
std::vector<std::u16string> SourceViewerLines(const mime::TMimeMessage& message);

}  // namespace qlx::reader
