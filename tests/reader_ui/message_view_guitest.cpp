// A crafted HTML message in the real message view: no script runs, nothing is fetched from
// the network or from files outside the working directory, content-id images are pointed at
// their files, and once the body has loaded links no longer navigate.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "reader/ui/view/local_content_interceptor.h"
#include "reader/ui/view/message_browser.h"
#include "reader/ui/view/notice_bar.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

class MessageViewTest : public ReaderFixture {
 protected:
  // Runs the script in the application world and spins the event loop until its callback has
  // stored the result. If the wait times out, the expectation fails and an empty QVariant is
  // returned, so the comparisons that follow fail instead of hanging.
  QVariant Evaluate(const QString& script) {
    QVariant result;
    bool done = false;
    m_window->WebBrowser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                                  [&](const QVariant& value) {
                                                    result = value;
                                                    done = true;
                                                  });
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return result;
  }

  // Created by the test through MakeWindow(), and Evaluate reads the page through it, so it must
  // be set before any script is run.
  std::unique_ptr<RecordingWindow> m_window;
};

TEST_F(MessageViewTest, HostileMessageStaysInert) {
  // A loopback server on a free port that the message's URLs are pointed at. Any connection it
  // accepts means the page reached the network.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  int connections = 0;
  QStringList requests;
  // Each accepted socket adds to the count and logs the first line it sends, usually the request
  // line, for the failure message. It is then closed without an answer.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      ++connections;
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requests] {
        requests.append(QString::fromLatin1(socket->readLine().trimmed()));
        socket->close();
      });
    }
  });

  // A picture next to the sealed file, outside the working directory.
  const QString outside = m_dir.filePath(QStringLiteral("outside.png"));
  QFile picture(outside);
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(
      QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEh"
                             "QGAhKmMIQAAAABJRU5ErkJggg=="));
  picture.close();

  std::string message = ReadFixture("hostile.eml");
  // Fills every placeholder in the fixture text. For example, with the server on port 41234, each
  // "@PORT@" becomes "41234" and each "@OUTSIDE@" becomes the full path of the picture.
  for (auto [mark, value] : {std::pair{std::string("@PORT@"), std::to_string(server.serverPort())},
                             std::pair{std::string("@OUTSIDE@"), outside.toStdString()}}) {
    for (std::size_t at; (at = message.find(mark)) != std::string::npos;) {
      message.replace(at, mark.size(), value);
    }
  }
  const std::string sealed =
      Seal("", {{"reader@example.com", "pw"}}, QStringLiteral("hostile.qlxivl"), message);
  m_window = MakeWindow();
  bool loaded = false;
  // Connected before the message is opened so that the bodyLoaded signal cannot be missed.
  QObject::connect(m_window.get(), &TMailViewerForm::bodyLoaded, [&] { loaded = true; });
  OpenViaAction(*m_window, sealed, QStringLiteral("reader@example.com"), QStringLiteral("pw"));
  ASSERT_TRUE(WaitUntil([&] { return loaded; }));
  EXPECT_TRUE(m_window->NavigationLocked());
  // Whatever the page asked for has had time to arrive.
  WaitUntil([] { return false; }, 700);

  // The crafted body contains scripts. An unchanged title and marker text show that none of them
  // ran.
  EXPECT_EQ(Evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("untouched"));
  EXPECT_EQ(Evaluate(QStringLiteral("document.getElementById('marker').textContent")).toString(),
            QStringLiteral("static"));
  // The joined request lines name whatever was fetched, if the count is not zero.
  EXPECT_EQ(connections, 0) << requests.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(m_window->WebBrowser()->page()->url().isLocalFile());

  // Builds one line per image in the form "id=naturalWidth src". A width of 0 means nothing was
  // loaded. The src shows what the page ended up pointing at.
  const QString widths = QStringLiteral(
      "['remote','outside','inline','later','unknown'].map(function (id) {"
      " var i = document.getElementById(id); return id + '=' + i.naturalWidth + ' '"
      " + i.getAttribute('src'); }).join('\\n')");
  const QStringList images = Evaluate(widths).toString().split(QLatin1Char('\n'));
  // Exactly five lines also shows that every id was found; a missing element would make the script
  // throw.
  ASSERT_EQ(images.size(), 5);
  EXPECT_TRUE(images[0].startsWith(QStringLiteral("remote=0 "))) << images[0].toStdString();
  EXPECT_TRUE(images[1].startsWith(QStringLiteral("outside=0 "))) << images[1].toStdString();
  // Replaced in the text before loading, and by the fix-up after it.
  EXPECT_EQ(images[2], QStringLiteral("inline=1 dot@example.net"));
  EXPECT_EQ(images[3], QStringLiteral("later=1 dot@example.net"));
  // An image whose content-id matches no part stays unloaded and is left with an empty src.
  EXPECT_EQ(images[4], QStringLiteral("unknown=0 "));

  // The remote picture and style sheet were refused, and the notice says so.
  EXPECT_EQ(m_window->WebBrowser()->BlockedRemoteCount(), 2);
  EXPECT_EQ(m_window->Notices()->Notices(),
            QStringList{QStringLiteral("2 remote resources were blocked: this message does not "
                                       "load content from elsewhere.")});

  // A link click only asks; closing the question opens nothing, and the page stays.
  ModalRecord question;
  // Armed before the click so that the question box is captured when it opens.
  RecordNextModal(question);
  const QUrl before = m_window->WebBrowser()->page()->url();
  // The script ends in true so that it yields a value rather than undefined.
  Evaluate(QStringLiteral("document.getElementById('link').click(); true"));
  ASSERT_TRUE(WaitUntil([&] { return question.count > 0; }));
  EXPECT_EQ(question.text, QStringLiteral("Open this link in your web browser?"));
  EXPECT_EQ(question.className, QStringLiteral("QMessageBox"));
  // A short grace period, so that any navigation or URL hand-off after the box closes has time to
  // show up.
  WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(m_window->openedUrls.isEmpty());
  EXPECT_EQ(m_window->WebBrowser()->page()->url(), before);

  // Without the lock a link is followed, but the network stays out of reach.
  m_window->WebBrowser()->SetNavigationLocked(false);
  ModalRecord unexpected;
  RecordNextModal(unexpected);
  // This link targets the local server. Even with the lock off, no connection may reach it and no
  // dialog may appear.
  Evaluate(QStringLiteral("document.getElementById('loopback').click(); true"));
  WaitUntil([] { return false; }, 700);
  EXPECT_EQ(connections, 0) << requests.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(unexpected.count, 0) << unexpected.text.toStdString();
  // Drops any modal recorder still waiting, so that it cannot catch a dialog in a later test.
  CancelPendingModalPollers();
}

TEST(LocalContentPolicy, OnlyTheWorkingDirectoryDataAndAbout) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.filePath(QStringLiteral("vwuser"));
  // The sub directory exists but holds no file. not-yet.png is allowed there, while missing/x.png
  // is refused because its parent directory does not exist.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
  QFile inside(root + QStringLiteral("/seal.png"));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  QFile outside(dir.filePath(QStringLiteral("secret.txt")));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  // A link inside the directory that leads out of it.
  ASSERT_TRUE(QFile::link(outside.fileName(), root + QStringLiteral("/escape.txt")));
  // A sibling whose name starts like the directory.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("-other")));

  // Each URL paired with the expected verdict. For example, root/sub/../../secret.txt resolves to
  // the temporary dir's secret.txt, which is outside root, so it is refused. root-other/x.png
  // shares root's text prefix but lies in a sibling directory. escape.txt sits inside root but
  // resolves through its link to secret.txt. A file URL with a host is refused even though its
  // path is allowed.
  const std::pair<QString, bool> cases[] = {
      {QUrl::fromLocalFile(root + QStringLiteral("/seal.png")).toString(), true},
      {QUrl::fromLocalFile(root + QStringLiteral("/sub/not-yet.png")).toString(), true},
      {QUrl::fromLocalFile(root + QStringLiteral("/missing/x.png")).toString(), false},
      {QUrl::fromLocalFile(root + QStringLiteral("/../secret.txt")).toString(), false},
      {QStringLiteral("file://") + root + QStringLiteral("/sub/../../secret.txt"), false},
      {QUrl::fromLocalFile(root + QStringLiteral("/escape.txt")).toString(), false},
      {QUrl::fromLocalFile(root + QStringLiteral("-other/x.png")).toString(), false},
      {QStringLiteral("file://server") + root + QStringLiteral("/seal.png"), false},
      {QStringLiteral("data:image/png;base64,AAAA"), true},
      {QStringLiteral("about:blank"), true},
      {QStringLiteral("http://127.0.0.1/x.png"), false},
      {QStringLiteral("https://example.org/"), false},
      {QStringLiteral("ftp://example.org/x"), false},
      {QStringLiteral("cid:dot@example.net"), false},
      {QStringLiteral("qrc:/reader/logo.jpg"), false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(IsAllowedMessageUrl(QUrl(url), root), allowed) << url.toStdString();
  }
  // With an empty working directory, even the file that is allowed above is refused.
  EXPECT_FALSE(IsAllowedMessageUrl(QUrl::fromLocalFile(root + QStringLiteral("/seal.png")), {}));
}

}  // namespace
}  // namespace qlx::reader::ui::testing
