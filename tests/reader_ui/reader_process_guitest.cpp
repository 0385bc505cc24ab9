// The built inkvault-reader as a process: its command line, and that a termination signal
// ends it through its normal teardown, taking its working directory with it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "gui_test_support.h"

namespace qlx::reader::ui::testing {
namespace {

class ReaderProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_runtime.isValid());
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral(QLX_READER_BINARY));
  }
  void TearDown() override {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished();
    }
  }

  /// The working directories below the per-user folder of the test's runtime directory.
  QStringList WorkDirs() const {
    QDir user(m_runtime.path() + QStringLiteral("/quorlex-inkvault-") +
              QString::number(::geteuid()));
    return user.entryList({QStringLiteral("vwuser-*")}, QDir::Dirs);
  }

  QTemporaryDir m_runtime;
  QProcess m_process;
};

// Both answer without a display: a platform that needs one would abort the program.
TEST_F(ReaderProcessTest, HelpAndVersionPrintAndExit) {
  QProcessEnvironment environment = m_process.processEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  m_process.setProcessEnvironment(environment);
  const struct {
    const char* argument;
    const char* begins;
  } cases[] = {{"--help", "inkvault-reader [FILE.qlxivl]\n"},
               {"--version", "inkvault-reader 1.0.3\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    m_process.setArguments({QString::fromLatin1(c.argument)});
    m_process.start();
    ASSERT_TRUE(m_process.waitForFinished(60000));
    EXPECT_EQ(m_process.exitCode(), 0);
    EXPECT_TRUE(m_process.readAllStandardOutput().startsWith(c.begins));
    EXPECT_TRUE(WorkDirs().isEmpty());
  }
  // Options Qt may take are only judged once Qt has its platform.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  m_process.setProcessEnvironment(environment);
  m_process.setArguments({QStringLiteral("--frobnicate")});
  m_process.start();
  ASSERT_TRUE(m_process.waitForFinished(60000));
  EXPECT_EQ(m_process.exitCode(), 2);
  EXPECT_TRUE(m_process.readAllStandardError().contains("Unknown option: --frobnicate"));
}

// Each signal quits through the event loop, also while a message box is open, and the
// working directory goes with the window.
TEST_F(ReaderProcessTest, TerminationSignalsLeaveNoWorkingDirectory) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Two missing files: the first is reported in a message box, the second named as ignored.
    m_process.setArguments({QStringLiteral("missing-one.qlxivl"), QStringLiteral("missing-two")});
    m_process.start();
    ASSERT_TRUE(m_process.waitForStarted());
    ASSERT_TRUE(WaitUntil([this] { return WorkDirs().size() == 1; }, 60000));
    // Give the window time to reach its event loop and the message box.
    WaitUntil([] { return false; }, 1500);
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    ASSERT_TRUE(m_process.waitForFinished(60000));
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 128 + signal);
    EXPECT_TRUE(WorkDirs().isEmpty()) << WorkDirs().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m_process.readAllStandardError().contains(
        "inkvault-reader: Only the first file is opened; ignored: missing-two\n"));
  }
}

}  // namespace
}  // namespace qlx::reader::ui::testing
