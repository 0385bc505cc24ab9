/*
 * Turns the open message into printed pages or a PDF file through MessagePrinter. Each failure is
 * thrown as a std::runtime_error carrying the catalog's print-failed text in the local 8-bit
 * encoding. Each call builds its own printer page from the controller's current view and prepares
 * it before any output.
 */
#include "reader/ui/print/print_commands.h"

#include <QPrinter>
#include <stdexcept>

#include "platform/file_io.h"
#include "reader/core/conversions.h"
#include "reader/core/message_controller.h"
#include "reader/core/safe_names.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/view_texts.h"
#include "reader/ui/print/message_printer.h"
#include "reader/ui/qt_text.h"

namespace qlx::reader::ui {
namespace {

[[noreturn]] void ThrowPrintFailed() {
  throw std::runtime_error(LoadText(kPrintFailed).toLocal8Bit().toStdString());
}

}  // namespace

void PrintMessage(const MessageController& controller, QPrinter& printer) {
  MessagePrinter printerPage(PrintedMessageOf(controller));
  if (!printerPage.Prepare()) {
    ThrowPrintFailed();
  }
  // "Print to file" gets the engine's own PDF, whose text stays text; a printer gets pages
  // drawn by the engine.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    const QByteArray pdf = printerPage.ToPdf(printer.pageLayout());
    if (pdf.isEmpty()) {
      ThrowPrintFailed();
    }
    // The file name from the print dialog is converted to the system code page for the platform
    // file layer.
    platform::ReplaceFile(WideToSystem(ToU16(printer.outputFileName())),
                          std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    return;
  }
  if (!printerPage.Print(&printer)) {
    ThrowPrintFailed();
  }
}

void ExportMessagePdf(const MessageController& controller, const QString& path, bool replace) {
  MessagePrinter printerPage(PrintedMessageOf(controller));
  // A failed Prepare skips ToPdf and leaves pdf empty, so both failures end in the same throw. The
  // page layout here is DefaultPageLayout.
  const QByteArray pdf = printerPage.Prepare() ? printerPage.ToPdf() : QByteArray();
  if (pdf.isEmpty()) {
    ThrowPrintFailed();
  }
  const std::string target = WideToSystem(ToU16(path));
  const std::string_view bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
  if (replace) {
    platform::ReplaceFile(target, bytes);
  } else {
    platform::WriteNewFile(target, bytes);
  }
}

QString PdfFileNameFor(const MessageController& controller) {
  const std::string subject = WideToSystem(controller.View().subject);
  // A subject that is empty, or that SafeFileName reduces to nothing, falls back to "message". The
  // cleaning happens in the system code page, and the result is converted back to UTF-16 for Qt.
  const std::string safe = subject.empty() ? std::string() : SafeFileName(subject);
  return ToQString(SystemToWide(safe.empty() ? "message" : safe)) + QStringLiteral(".pdf");
}

}  // namespace qlx::reader::ui
