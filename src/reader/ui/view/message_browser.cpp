#include "reader/ui/view/message_browser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "reader/ui/view/local_content_interceptor.h"
#include "reader/ui/view/message_page.h"

namespace qlx::reader::ui {

MessageBrowser::MessageBrowser(QWidget* parent) : QWebEngineView(parent) {
  // Without a storage name the profile is off the record: no cache, cookies or history on disk.
  m_profile = new QWebEngineProfile(this);
  m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
  m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_profile->setSpellCheckEnabled(false);
  m_interceptor = new LocalContentInterceptor(this);
  m_profile->setUrlRequestInterceptor(m_interceptor);

  m_page = new MessagePage(m_profile, this);
  QWebEngineSettings* settings = m_page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // Needed for the body's images beside it; the interceptor keeps file loads inside the
  // working directory.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
  settings->setAttribute(QWebEngineSettings::XSSAuditingEnabled, true);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  settings->setDefaultTextEncoding(QStringLiteral("UTF-8"));
  setPage(m_page);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);

  connect(m_page, &QWebEnginePage::loadFinished, this,
          [this](bool ok) { emit navigateComplete(m_page->url(), ok); });
  connect(m_page, &QWebEnginePage::linkHovered, this, &MessageBrowser::statusTextChange);
  connect(m_page, &MessagePage::navigationRefused, this, &MessageBrowser::navigationRefused,
          Qt::QueuedConnection);
}

MessageBrowser::~MessageBrowser() {
  // The page must go before its profile.
  setPage(nullptr);
  delete m_page;
}

void MessageBrowser::SetContentRoot(const QString& root) {
  m_interceptor->SetRoot(root);
}

void MessageBrowser::Navigate(const QUrl& url) {
  m_page->load(url);
}

bool MessageBrowser::NavigationLocked() const {
  return m_page->NavigationLocked();
}

void MessageBrowser::SetNavigationLocked(bool locked) {
  m_page->SetNavigationLocked(locked);
}

void MessageBrowser::ReadImageSources(std::function<void(const QStringList&)> done) {
  m_page->runJavaScript(
      QStringLiteral("Array.prototype.map.call(document.images, function (i) { return i.src; })"),
      QWebEngineScript::ApplicationWorld,
      [done = std::move(done)](const QVariant& result) { done(result.toStringList()); });
}

void MessageBrowser::WriteImageSources(const QList<QPair<int, QString>>& sources,
                                       std::function<void()> done) {
  QJsonArray pairs;
  for (const auto& [index, source] : sources) {
    pairs.append(QJsonArray{index, source});
  }
  const QString script =
      QStringLiteral(
          "(function (pairs) { var images = document.images;"
          " pairs.forEach(function (p) { if (p[0] < images.length) images[p[0]].src = p[1]; });"
          " })(%1)")
          .arg(QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
  m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [done = std::move(done)](const QVariant&) {
                          if (done) {
                            done();
                          }
                        });
}

}  // namespace qlx::reader::ui
