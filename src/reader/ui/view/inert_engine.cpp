/*
 * Sets up web engine state for showing messages with as little activity as possible.
 * NewInertProfile makes an off-the-record profile with no HTTP cache, no persistent cookies, no
 * spell check and the given request interceptor. ApplyInertSettings turns off scripts, local
 * storage, plugins, the PDF viewer, icon loading, DNS prefetch and hyperlink auditing, while still
 * allowing local file loads.
 */
#include "reader/ui/view/inert_engine.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "reader/ui/view/local_content_interceptor.h"

namespace qlx::reader::ui {

QWebEngineProfile* NewInertProfile(LocalContentInterceptor* interceptor, QObject* parent) {
  // Without a storage name the profile is off the record.
  auto* profile = new QWebEngineProfile(parent);
  profile->setHttpCacheType(QWebEngineProfile::NoCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile->setSpellCheckEnabled(false);
  // The profile does not take ownership of the interceptor, so the interceptor must outlive the
  // profile.
  profile->setUrlRequestInterceptor(interceptor);
  return profile;
}

void ApplyInertSettings(QWebEngineSettings* settings) {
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
  // Pages that declare no character set are decoded as UTF-8.
  settings->setDefaultTextEncoding(QStringLiteral("UTF-8"));
}

}  // namespace qlx::reader::ui
