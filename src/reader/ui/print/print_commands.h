#pragma once

// File › Print... and File › Export as PDF... of the open message.

#include <QString>

class QPrinter;

namespace qlx::reader {
class MessageController;
}

namespace qlx::reader::ui {

/// Prints the open message on `printer`. Throws with the reader's message when it fails.
void PrintMessage(const MessageController& controller, QPrinter& printer);

/// Writes the open message as a PDF file at `path`: a new file, or (with `replace`) one put in
/// place of what is there only once it is whole. Throws on failure; nothing is left then.
void ExportMessagePdf(const MessageController& controller, const QString& path, bool replace);

/// A file name for the PDF of the message: its subject made safe, else "message.pdf".
QString PdfFileNameFor(const MessageController& controller);

}  // namespace qlx::reader::ui
