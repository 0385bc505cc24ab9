/*
 * Builds the inert view. The interceptor is made first because the profile is created around it,
 * and the page is then made on that profile. Refusals from the interceptor are filtered down to
 * remote addresses and collected in a set, which AddBlockedRemote also fills and Navigate empties.
 * Each change in the set's size is reported through remoteBlockedChanged.
 */
#include "reader/ui/view/message_browser.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

#include "reader/ui/view/inert_engine.h"
#include "reader/ui/view/link_prompt.h"
#include "reader/ui/view/local_content_interceptor.h"
#include "reader/ui/view/message_page.h"

namespace qlx::reader::ui {

MessageBrowser::MessageBrowser(QWidget* parent) : QWebEngineView(parent) {
  m_interceptor = new LocalContentInterceptor(this);
  m_profile = NewInertProfile(m_interceptor, this);
  m_page = new MessagePage(m_profile, this);
  ApplyInertSettings(m_page->settings());
  setPage(m_page);
  setAcceptDrops(false);

  connect(m_page, &QWebEnginePage::loadFinished, this,
          [this](bool ok) { emit navigateComplete(m_page->url(), ok); });
  connect(m_page, &QWebEnginePage::linkHovered, this, &MessageBrowser::statusTextChange);
  connect(m_page, &MessagePage::navigationRefused, this, &MessageBrowser::navigationRefused,
          Qt::QueuedConnection);
  // Queued: the question is asked once the engine has finished with the click.
  connect(m_page, &MessagePage::linkActivated, this, &MessageBrowser::linkActivated,
          Qt::QueuedConnection);
  connect(m_interceptor, &LocalContentInterceptor::blocked, this, [this](const QUrl& url) {
    // Only new remote addresses change the count; refused local files are not counted.
    if (IsRemoteUrl(url) && !m_blockedRemote.contains(url)) {
      m_blockedRemote.insert(url);
      emit remoteBlockedChanged(BlockedRemoteCount());
    }
  });
}

MessageBrowser::~MessageBrowser() {
  // The page must go before its profile.
  setPage(nullptr);
  // Deleting the page here, while the profile (a child of this view) still exists, fixes the
  // order. Child deletion alone would remove the profile first, since it was created earlier.
  delete m_page;
}

void MessageBrowser::SetContentRoot(const QString& root) {
  m_interceptor->SetRoot(root);
}

void MessageBrowser::Navigate(const QUrl& url) {
  // The signal goes out only when there was something to reset.
  if (!m_blockedRemote.isEmpty()) {
    m_blockedRemote.clear();
    emit remoteBlockedChanged(0);
  }
  m_page->load(url);
}

void MessageBrowser::AddBlockedRemote(const QStringList& urls) {
  // The set drops duplicates. With {a} held, adding a and b moves the count from 1 to 2 and emits
  // 2 once; adding a again emits nothing.
  const int before = BlockedRemoteCount();
  for (const QString& url : urls) {
    m_blockedRemote.insert(QUrl(url));
  }
  if (BlockedRemoteCount() != before) {
    emit remoteBlockedChanged(BlockedRemoteCount());
  }
}

bool MessageBrowser::NavigationLocked() const {
  return m_page->NavigationLocked();
}

void MessageBrowser::SetNavigationLocked(bool locked) {
  m_page->SetNavigationLocked(locked);
}

void MessageBrowser::contextMenuEvent(QContextMenuEvent* event) {
  // Nothing of the engine's own menu (reload, view source, save page...) is offered.
  const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
  // With no link under the pointer the event is still accepted, so no menu shows at all.
  if (request == nullptr || !request->linkUrl().isValid() || request->linkUrl().isEmpty()) {
    event->accept();
    return;
  }
  QMenu* menu = NewLinkMenu(request->linkUrl(), this);
  // popup returns at once, so the menu frees itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace qlx::reader::ui
