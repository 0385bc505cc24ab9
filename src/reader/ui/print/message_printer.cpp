/*
 * Renders a message for paper in an off-screen web view whose profile and page keep the message
 * view's restrictions. Prepare must run first: it loads the body file, points inline images at
 * their files, injects the header and attachment blocks through kFrameScript, then polls until the
 * images finish. ToPdf and Print then hand the laid-out page to the engine. Each engine step is
 * asynchronous. Wait turns each into a blocking call by running a nested event loop, which ignores
 * user input, until a condition holds or a deadline passes.
 */
#include "reader/ui/print/message_printer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include "reader/ui/view/inert_engine.h"
#include "reader/ui/view/loaded_body.h"
#include "reader/ui/view/local_content_interceptor.h"
#include "reader/ui/view/message_page.h"

namespace qlx::reader::ui {
namespace {

// `data`: {header: [[caption, value]...], attachmentsCaption, attachments: [...]}.
const char kFrameScript[] = R"JS(
(function (data) {
  var d = document;
  var body = d.body;
  if (!body) {
    body = d.createElement('body');
    d.documentElement.appendChild(body);
  }
  function block(id) {
    var host = d.createElement('div');
    host.id = id;
    host.setAttribute('style', 'all: initial !important; display: block !important;' +
                      ' visibility: visible !important; position: static !important;' +
                      ' margin: 0 0 12px 0 !important;');
    var root = host.attachShadow({mode: 'closed'});
    var style = d.createElement('style');
    style.textContent = ':host { all: initial; display: block; }' +
        ' div { font: 10pt sans-serif; color: black; }' +
        ' table { border-collapse: collapse; width: 100%; }' +
        ' th { text-align: right; vertical-align: top; padding: 1px 8px 1px 0; white-space: nowrap; width: 1%; }' +
        ' td { padding: 1px 0; white-space: pre-wrap; word-break: break-word; }' +
        ' ul { margin: 4px 0 0 0; padding-left: 20px; }' +
        ' .frame { border-bottom: 1px solid #888; padding-bottom: 8px; }' +
        ' .list { border-top: 1px solid #888; padding-top: 8px; margin-top: 12px; }';
    root.appendChild(style);
    return {host: host, root: root};
  }
  var top = block('inkvault-print-header');
  var frame = d.createElement('div');
  frame.className = 'frame';
  var table = d.createElement('table');
  data.header.forEach(function (row) {
    var tr = table.insertRow();
    var th = d.createElement('th');
    th.textContent = row[0];
    tr.appendChild(th);
    tr.insertCell().textContent = row[1];
  });
  frame.appendChild(table);
  top.root.appendChild(frame);
  body.insertBefore(top.host, body.firstChild);
  if (data.attachments.length > 0) {
    var end = block('inkvault-print-attachments');
    var list = d.createElement('div');
    list.className = 'list';
    var caption = d.createElement('b');
    caption.textContent = data.attachmentsCaption;
    list.appendChild(caption);
    var ul = d.createElement('ul');
    data.attachments.forEach(function (name) {
      ul.appendChild(d.createElement('li')).textContent = name;
    });
    list.appendChild(ul);
    end.root.appendChild(list);
    body.appendChild(end.host);
  }
  return true;
})(%1)
)JS";

// Evaluates to true once every img element reports complete. The browser also sets complete on
// images that failed, so a broken picture ends the wait too. With no images at all it is true at
// once.
const char kImagesDone[] =
    "Array.prototype.every.call(document.images, function (i) { return i.complete; })";

}  // namespace

MessagePrinter::MessagePrinter(PrintedMessage message, QObject* parent)
    : QObject(parent), m_message(std::move(message)) {
  m_interceptor = new LocalContentInterceptor(this);
  m_interceptor->SetRoot(m_message.root);
  m_profile = NewInertProfile(m_interceptor, this);
  // The view has no parent, so the destructor deletes it explicitly. WA_DontShowOnScreen lets it
  // lay out and render without ever appearing.
  m_view = new QWebEngineView();
  m_view->setAttribute(Qt::WA_DontShowOnScreen);
  // The message page's rules: the printer's own load passes, redirects and links never do.
  auto* page = new MessagePage(m_profile, m_view);
  page->SetNavigationLocked(true);
  ApplyInertSettings(page->settings());
  m_view->setPage(page);
  // 794 by 1123 pixels is A4 at 96 dpi, so the layout width before printing matches a portrait
  // page.
  m_view->resize(794, 1123);
}

MessagePrinter::~MessagePrinter() {
  // The page must go before its profile.
  delete m_view;
}

QPageLayout MessagePrinter::DefaultPageLayout() {
  // Letter goes only to the four listed territories of the default locale. Every other territory
  // gets A4.
  const QLocale::Territory territory = QLocale().territory();
  const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada ||
                      territory == QLocale::Mexico || territory == QLocale::Philippines;
  return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// The 10 ms timer rechecks done, so the condition needs no signal of its own. The result is done's
// value after the loop, so a timeout gives false. A condition already true skips the loop.
bool MessagePrinter::Wait(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QEventLoop loop;
  QTimer tick;
  connect(&tick, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired()) {
      loop.quit();
    }
  });
  tick.start(10);
  // The window takes no input meanwhile: Close or a new message would change the files
  // the page being printed is reading.
  if (!done()) {
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return done();
}

bool MessagePrinter::RunScript(const QString& script, QVariant* result) {
  // Shared with the callback, which may come after a wait that gave up.
  auto answer = std::make_shared<std::optional<QVariant>>();
  // ApplicationWorld runs the script in a world of its own, apart from the page's JavaScript
  // globals.
  m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [answer](const QVariant& value) { *answer = value; });
  // Each script gets 20 seconds. result may be null when only completion matters.
  if (!Wait([answer] { return answer->has_value(); }, 20000)) {
    return false;
  }
  if (result != nullptr) {
    *result = **answer;
  }
  return true;
}

bool MessagePrinter::Prepare(int timeoutMs) {
  // One deadline spans loading, image fixing and image polling. The load gets the whole timeoutMs,
  // and the later steps get what is left.
  QDeadlineTimer deadline(timeoutMs);
  bool loaded = false;
  bool ok = false;
  const QMetaObject::Connection watch =
      connect(m_view->page(), &QWebEnginePage::loadFinished, this, [&](bool success) {
        loaded = true;
        ok = success;
      });
  // With no body file the page loads about:blank, so the header and attachment blocks still have a
  // document to go into.
  m_view->page()->load(m_message.body.isEmpty() ? QUrl(QStringLiteral("about:blank"))
                                                : m_message.body);
  Wait([&loaded] { return loaded; }, timeoutMs);
  disconnect(watch);
  // A refused redirect (a meta refresh) can end the load as failed although the body is
  // there: what counts is that the page still shows it.
  const QUrl expected =
      m_message.body.isEmpty() ? QUrl(QStringLiteral("about:blank")) : m_message.body;
  // A load that reports failure but still shows the expected URL passes. A load that never
  // finished, or failed and ended elsewhere, makes Prepare return false.
  if (!loaded || (!ok && m_view->page()->url() != expected)) {
    return false;
  }

  auto fixed = std::make_shared<bool>(false);
  // The callback only sets a shared flag, which stays valid even if the wait below has already
  // given up.
  FixInlineImages(m_view->page(), m_message.inlineMap, [fixed] { *fixed = true; });
  if (!Wait([fixed] { return *fixed; }, static_cast<int>(deadline.remainingTime()))) {
    return false;
  }

  QJsonArray header;
  for (const auto& [caption, value] : m_message.header) {
    header.append(QJsonArray{caption, value});
  }
  QJsonObject data;
  data[QStringLiteral("header")] = header;
  data[QStringLiteral("attachmentsCaption")] = m_message.attachmentsCaption;
  data[QStringLiteral("attachments")] = QJsonArray::fromStringList(m_message.attachments);
  QVariant framed;
  // The data becomes a compact JSON object passed as the function's argument. The script puts each
  // string in through textContent, so it shows as text.
  const QString script =
      QString::fromUtf8(kFrameScript)
          .arg(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
  // The script ends by returning true, so any other value means it did not run through.
  if (!RunScript(script, &framed) || !framed.toBool()) {
    return false;
  }
  // Images pointed at their files load now; a picture that never loads is left out.
  QDeadlineTimer images(qMin<qint64>(5000, deadline.remainingTime()));
  QVariant complete;
  // The loop also ends when a poll itself times out, and Prepare still returns true then.
  while (RunScript(QString::fromLatin1(kImagesDone), &complete) && !complete.toBool() &&
         !images.hasExpired()) {
    // A condition that is never true makes Wait a 50 ms pause that keeps the event loop running,
    // so images load between polls.
    Wait([] { return false; }, 50);
  }
  return true;
}

QByteArray MessagePrinter::ToPdf(const QPageLayout& layout) {
  auto pdf = std::make_shared<std::optional<QByteArray>>();
  m_view->page()->printToPdf([pdf](const QByteArray& bytes) { *pdf = bytes; }, layout);
  // ToPdf waits up to 60 seconds. On timeout the empty array returned is what callers treat as
  // failure.
  if (!Wait([pdf] { return pdf->has_value(); }, 60000)) {
    return {};
  }
  return **pdf;
}

bool MessagePrinter::Print(QPrinter* printer) {
  bool finished = false;
  bool ok = false;
  const QMetaObject::Connection watch =
      connect(m_view, &QWebEngineView::printFinished, this, [&](bool success) {
        ok = success;
        finished = true;
      });
  m_view->print(printer);
  // Print waits up to 120 seconds. Success needs both the printFinished signal and its true flag.
  Wait([&finished] { return finished; }, 120000);
  disconnect(watch);
  return finished && ok;
}

}  // namespace qlx::reader::ui
