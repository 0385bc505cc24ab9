// The tools of the message view driven in the real window: find, zoom, links (plain-text
// addresses made clickable, every link asked about first, the address menu) and their keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWebEngineScript>
#include <QWheelEvent>

#include "reader/ui/view/find_bar.h"
#include "reader/ui/view/link_prompt.h"
#include "reader/ui/view/message_browser.h"
#include "reader/ui/view/zoom_control.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

/// What a link question showed, and the button the test pressed.
struct LinkQuestion {
  // The number of modal windows seen; ClickLink waits until it is above zero.
  int count = 0;
  QString text;
  // Taken from the box's informative text, which holds the address shown to the user.
  QString address;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ViewToolsTest : public ReaderFixture {
 protected:
  // Seals the fixture for one reader and passphrase, opens it through the open action and waits
  // until the body has loaded.
  std::unique_ptr<RecordingWindow> OpenFixture(const std::string& fixture) {
    const std::string sealed =
        Seal(fixture, {{"reader@example.com", "pw"}}, QStringLiteral("message.qlxivl"));
    auto window = MakeWindow();
    OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("pw"));
    EXPECT_TRUE(WaitForBody(*window));
    return window;
  }

  // runJavaScript is asynchronous, so this spins the event loop until the callback has stored the
  // value.
  QVariant Evaluate(TMailViewerForm& window, const QString& script) {
    QVariant result;
    bool done = false;
    // The application world keeps this script apart from any scripts on the page.
    window.WebBrowser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                               [&](const QVariant& value) {
                                                 result = value;
                                                 done = true;
                                               });
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return result;
  }

  /// Clicks the element with `id` and answers the question that follows with `button`.
  LinkQuestion ClickLink(TMailViewerForm& window, const QString& selector,
                         QMessageBox::StandardButton button) {
    LinkQuestion question;
    // A modal that is not a QMessageBox is closed, but still counted, so the wait below does not
    // hang.
    WhenModalAppears([&question, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ++question.count;
      if (box == nullptr) {
        modal->close();
        return;
      }
      question.text = box->text();
      question.address = box->informativeText();
      question.icon = box->icon();
      // If the box lacks the requested button, its first button is pressed instead.
      QAbstractButton* pressed = box->button(button);
      (pressed != nullptr ? pressed : box->buttons().front())->click();
    });
    // A real click: the engine treats script clicks on some links differently.
    const QVariantList centre =
        Evaluate(window, QStringLiteral("(function (r) { return [r.left + r.width / 2,"
                                        " r.top + r.height / 2]; })(document.querySelector('%1')"
                                        ".getBoundingClientRect())")
                             .arg(selector))
            .toList();
    EXPECT_EQ(centre.size(), 2) << selector.toStdString();
    // The web view passes input on to its focus proxy, which is where the engine receives mouse
    // events.
    QWidget* target = window.WebBrowser()->focusProxy();
    // The page measures in CSS pixels: at zoom 1.25, a centre at (100, 40) becomes the widget
    // point (125, 50).
    const qreal zoom = window.WebBrowser()->zoomFactor();
    // No click is made if there is no proxy or the script did not return two numbers.
    if (target != nullptr && centre.size() == 2) {
      QTest::mouseClick(
          target, Qt::LeftButton, Qt::NoModifier,
          QPoint(qRound(centre[0].toDouble() * zoom), qRound(centre[1].toDouble() * zoom)));
    }
    EXPECT_TRUE(WaitUntil([&] { return question.count > 0; })) << selector.toStdString();
    // A condition that never holds, so this just waits 100 ms for anything that follows the
    // answer, such as opening a link.
    WaitUntil([] { return false; }, 100);
    return question;
  }

  bool Search(FindBar& bar, const QString& text) {
    bool done = false;
    // Connected before SetText, so a signal sent right away is not missed; it is disconnected
    // later because the lambda refers to a local variable.
    const auto connection = QObject::connect(&bar, &FindBar::searched, [&] { done = true; });
    bar.SetText(text);
    const bool ok = WaitUntil([&] { return done; });
    QObject::disconnect(connection);
    return ok;
  }
};

TEST_F(ViewToolsTest, FindCountsMatchesStepsThroughThemAndClosesWithEscape) {
  auto window = OpenFixture("plain_links.eml");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  FindBar* bar = window->Finder();
  EXPECT_FALSE(bar->isVisible());
  window->Action("actFind")->trigger();
  ASSERT_TRUE(bar->isVisible());
  // Opening the bar puts the keyboard focus in its search field.
  EXPECT_EQ(QApplication::focusWidget(), bar->findChild<QLineEdit*>(QStringLiteral("edtFind")));
  auto* field = bar->findChild<QLineEdit*>(QStringLiteral("edtFind"));

  ASSERT_TRUE(Search(*bar, QStringLiteral("apple")));
  // Four matches for "apple" in any case, and the first one is active.
  EXPECT_EQ(bar->MatchCount(), 4);
  EXPECT_EQ(bar->ActiveMatch(), 1);
  EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblFindCount"))->text(),
            QStringLiteral("1 of 4"));

  bool stepped = false;
  QObject::connect(bar, &FindBar::searched, [&] { stepped = true; });
  window->Action("actFindNext")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return stepped; }));
  EXPECT_EQ(bar->ActiveMatch(), 2);
  stepped = false;
  window->Action("actFindPrevious")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return stepped; }));
  EXPECT_EQ(bar->ActiveMatch(), 1);

  stepped = false;
  // Turning on case sensitivity searches again and sends `searched`, and the matches drop from
  // four to two.
  bar->SetCaseSensitive(true);
  ASSERT_TRUE(WaitUntil([&] { return stepped; }));
  EXPECT_EQ(bar->MatchCount(), 2);
  ASSERT_TRUE(Search(*bar, QStringLiteral("zebra")));
  // A text with no matches reads "No matches" in the count label.
  EXPECT_EQ(bar->MatchCount(), 0);
  EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("lblFindCount"))->text(),
            QStringLiteral("No matches"));

  // Escape in the search field hides the bar.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(ViewToolsTest, ZoomStepsFollowKeysAndWheelAndAreRememberedBetweenRuns) {
  {
    auto window = OpenFixture("plain_links.eml");
    ZoomControl* zoom = window->Zoom();
    // Reset first, because the factor is remembered between runs.
    zoom->Reset();
    window->Action("actZoomIn")->trigger();
    window->Action("actZoomIn")->trigger();
    // Two steps up from 1.0 go through 1.1 to 1.25.
    EXPECT_DOUBLE_EQ(zoom->Factor(), 1.25);
    EXPECT_NEAR(window->WebBrowser()->zoomFactor(), 1.25, 1e-6);
    window->Action("actZoomOut")->trigger();
    EXPECT_DOUBLE_EQ(zoom->Factor(), 1.1);

    // Ctrl and the wheel, one notch up, where the engine paints.
    QWidget* target = window->WebBrowser()->focusProxy() != nullptr
                          ? window->WebBrowser()->focusProxy()
                          : window->WebBrowser();
    const QPointF at(10, 10);
    // A vertical angle delta of 120 is one notch of the wheel; with Ctrl held, it zooms one step
    // in, from 1.1 back to 1.25.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_DOUBLE_EQ(zoom->Factor(), 1.25);
  }
  {
    // A new run starts at the remembered factor, also for the next message.
    auto window = OpenFixture("plain_links.eml");
    // The second window starts at 1.25, the factor left by the first.
    EXPECT_DOUBLE_EQ(window->Zoom()->Factor(), 1.25);
    EXPECT_NEAR(window->WebBrowser()->zoomFactor(), 1.25, 1e-6);
    window->Action("actZoomReset")->trigger();
    // Thirty steps down are more than enough to reach the lowest factor, where zooming stops.
    for (int i = 0; i < 30; ++i) {
      window->Action("actZoomOut")->trigger();
    }
    EXPECT_DOUBLE_EQ(window->Zoom()->Factor(), ZoomControl::Steps().front());
    // Resets the factor so it is remembered as 1.0, which the fresh window below checks.
    window->Action("actZoomReset")->trigger();
  }
  auto window = MakeWindow();
  EXPECT_DOUBLE_EQ(window->Zoom()->Factor(), 1.0);
}

TEST_F(ViewToolsTest, PlainTextAddressesBecomeLinksThatOpenOnlyWhenConfirmed) {
  auto window = OpenFixture("plain_links.eml");
  const QStringList links =
      Evaluate(*window, QStringLiteral("Array.prototype.map.call(document.links, function (a) {"
                                       " return a.href + ' ' + a.textContent; })"))
          .toStringList();
  EXPECT_EQ(links, (QStringList{
                       QStringLiteral("https://example.org/wiki/Seal_(device) "
                                      "https://example.org/wiki/Seal_(device)"),
                       QStringLiteral("http://www.example.com/x?a=1&b=2 www.example.com/x?a=1&b=2"),
                       QStringLiteral("mailto:bob@example.org mailto:bob@example.org"),
                       QStringLiteral("https://example.net/a https://example.net/a"),
                   }));
  // Markup in the text stays text.
  EXPECT_EQ(Evaluate(*window, QStringLiteral("document.scripts.length + document.querySelectorAll("
                                             "'b').length"))
                .toInt(),
            0);

  // Clicks the first link and declines; the address shows its host in bold, and nothing is opened.
  const LinkQuestion declined = ClickLink(*window, QStringLiteral("a"), QMessageBox::No);
  EXPECT_EQ(declined.text, QStringLiteral("Open this link in your web browser?"));
  EXPECT_EQ(declined.address, QStringLiteral("https://<b>example.org</b>/wiki/Seal_(device)"));
  EXPECT_TRUE(window->openedUrls.isEmpty());

  // After Yes, the link is passed on to be opened outside the view.
  ClickLink(*window, QStringLiteral("a"), QMessageBox::Yes);
  EXPECT_EQ(window->openedUrls,
            QList<QUrl>{QUrl(QStringLiteral("https://example.org/wiki/Seal_(device)"))});
  EXPECT_TRUE(window->NavigationLocked());
  // The view itself stays on its local file rather than going to the link.
  EXPECT_TRUE(window->WebBrowser()->page()->url().isLocalFile());
}

TEST_F(ViewToolsTest, EveryKindOfLinkIsAskedAboutByItsOwnQuestion) {
  auto window = OpenFixture("html_links.eml");

  // The shown address puts the real host in bold, whatever the link's text says.
  const LinkQuestion deceptive = ClickLink(*window, QStringLiteral("#deceptive"), QMessageBox::No);
  EXPECT_EQ(deceptive.address, QStringLiteral("https://<b>evil.example.net</b>/login"));

  // A link meant for a new window is asked about the same way.
  const LinkQuestion blank = ClickLink(*window, QStringLiteral("#blank"), QMessageBox::Yes);
  EXPECT_EQ(blank.text, QStringLiteral("Open this link in your web browser?"));

  const LinkQuestion mail = ClickLink(*window, QStringLiteral("#mail"), QMessageBox::Yes);
  EXPECT_EQ(mail.text, QStringLiteral("Write to this address with your mail program?"));

  // An unsupported kind gets only an Ok button and an information icon.
  const LinkQuestion other = ClickLink(*window, QStringLiteral("#other"), QMessageBox::Ok);
  EXPECT_EQ(other.text, QStringLiteral("The reader does not open links of this kind."));
  EXPECT_EQ(other.icon, QMessageBox::Information);

  // Only the links answered with Yes were opened, in the order they were clicked.
  EXPECT_EQ(window->openedUrls,
            (QList<QUrl>{QUrl(QStringLiteral("https://example.org/new")),
                         QUrl(QStringLiteral("mailto:bob@example.org?subject=Hi"))}));
  EXPECT_TRUE(window->WebBrowser()->page()->url().isLocalFile());
}

TEST_F(ViewToolsTest, KeysOpenFindAndZoom) {
  auto window = OpenFixture("plain_links.eml");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Zoom()->Reset();
  // Ctrl+F opens the find bar.
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(window->Finder()->isVisible());
  // Ctrl+Plus is one step up from 1.0, to 1.1, and Ctrl+0 goes back to 1.0.
  QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->Zoom()->Factor(), 1.1);
  QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->Zoom()->Factor(), 1.0);
  EXPECT_FALSE(window->Action("actPrint")->shortcut().isEmpty());
}

TEST(LinkPrompt, TheWholeAddressWithItsHostSetApart) {
  // Each URL is paired with the HTML that the question shows for it.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("https://evil.example.net/login"),
       QStringLiteral("https://<b>evil.example.net</b>/login")},
      // User information that reads like a host is not the host.
      {QStringLiteral("https://bank.example.com@evil.example.net/"),
       QStringLiteral("https://bank.example.com@<b>evil.example.net</b>/")},
      {QStringLiteral("http://example.org:8080?q=<x>&y"),
       QStringLiteral("http://<b>example.org:8080</b>?q=%3Cx%3E&amp;y")},
      {QStringLiteral("ftp://example.org"), QStringLiteral("ftp://<b>example.org</b>")},
      // A look-alike letter shows in the host's ASCII form.
      {QStringLiteral("https://ex\u0430mple.org/"),
       QStringLiteral("https://<b>xn--exmple-4nf.org</b>/")},
      {QStringLiteral("mailto:bob@example.org"), QStringLiteral("mailto:bob@example.org")},
  };
  for (const auto& [url, html] : cases) {
    EXPECT_EQ(LinkAddressHtml(QUrl(url)), html) << url.toStdString();
  }

  // Web covers http, https and ftp whatever the case of the scheme; a mailto with no address and
  // an http URL with no host count as Other.
  const std::pair<QString, LinkKind> kinds[] = {
      {QStringLiteral("https://example.org/"), LinkKind::Web},
      {QStringLiteral("HTTP://example.org/"), LinkKind::Web},
      {QStringLiteral("ftp://example.org/x"), LinkKind::Web},
      {QStringLiteral("mailto:bob@example.org"), LinkKind::Mail},
      {QStringLiteral("mailto:"), LinkKind::Other},
      {QStringLiteral("file:///etc/passwd"), LinkKind::Other},
      {QStringLiteral("javascript:alert(1)"), LinkKind::Other},
      {QStringLiteral("http:///nohost"), LinkKind::Other},
  };
  for (const auto& [url, kind] : kinds) {
    EXPECT_EQ(ClassifyLink(QUrl(url)), kind) << url.toStdString();
  }
}

TEST(LinkMenu, OffersOnlyCopyingTheWholeAddress) {
  // A space and a non-ASCII letter, to check that the copied address is the encoded form.
  const QUrl url(QStringLiteral("https://example.org/a b?c=\u00e9"));
  std::unique_ptr<QMenu> menu(NewLinkMenu(url, nullptr));
  // The menu offers nothing but the single copy action.
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* copy = menu->actions().front();
  EXPECT_EQ(copy->objectName(), QStringLiteral("actCopyLinkAddress"));
  EXPECT_EQ(copy->text(), QStringLiteral("Copy link address"));
  copy->trigger();
  // The space becomes %20 and é becomes its UTF-8 bytes, %C3%A9.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("https://example.org/a%20b?c=%C3%A9"));
}

}  // namespace
}  // namespace qlx::reader::ui::testing
