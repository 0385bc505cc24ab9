#pragma once

// Lays the message out for paper in a page of its own, never shown, with the engine settings
// of the message view (no page script, nothing from the network, files only from the working
// directory): the header block on top, the body with its inline images, the attachment names
// below. The header block is built from nodes, so nothing of the header is read as markup, and
// sits in a shadow tree that the message's style sheets cannot reach.

#include <QByteArray>
#include <QObject>
#include <QPageLayout>

#include "reader/ui/print/printed_message.h"

class QPrinter;
class QWebEngineProfile;
class QWebEngineView;

namespace qlx::reader::ui {

class LocalContentInterceptor;

class MessagePrinter : public QObject {
  Q_OBJECT

 public:
  explicit MessagePrinter(PrintedMessage message, QObject* parent = nullptr);
  ~MessagePrinter() override;

  /// Loads and lays out the message, running the event loop meanwhile; false when the page
  /// could not be made ready in `timeoutMs`.
  bool Prepare(int timeoutMs = 60000);
  /// The prepared message as PDF; empty on failure.
  QByteArray ToPdf(const QPageLayout& layout = DefaultPageLayout());
  /// Prints the prepared message on `printer`; false on failure.
  bool Print(QPrinter* printer);

  /// A4, or Letter where the locale uses it, with 15 mm margins.
  static QPageLayout DefaultPageLayout();

 private:
  bool RunScript(const QString& script, QVariant* result = nullptr);
  bool Wait(const std::function<bool()>& done, int timeoutMs);

  PrintedMessage m_message;
  LocalContentInterceptor* m_interceptor = nullptr;
  QWebEngineProfile* m_profile = nullptr;
  QWebEngineView* m_view = nullptr;
};

}  // namespace qlx::reader::ui
