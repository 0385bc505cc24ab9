// The file type's registration with the desktop, written into a temporary home.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

#include "reader/ui/shell/file_association.h"

namespace qlx::reader::ui::testing {
namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileAssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    m_savedData = qgetenv("XDG_DATA_HOME");
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
  }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", m_savedData);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
  }
  QString Data() const { return m_home.filePath(QStringLiteral("data")); }
  QString Config() const { return m_home.filePath(QStringLiteral("config")); }

  QTemporaryDir m_home;
  QByteArray m_savedData;
  QByteArray m_savedConfig;
};

TEST_F(FileAssociationTest, WritesTheTypeTheEntryTheIconsAndTheDefault) {
  const QString program = QStringLiteral("/opt/My Apps/inkvault-reader");
  const QStringList written = RegisterFileAssociation(QStringLiteral("qlxivl"), program);
  EXPECT_EQ(written.size(), 7);

  const QByteArray package =
      Read(Data() + QStringLiteral("/mime/packages/quorlex-inkvault-qlxivl.xml"));
  EXPECT_TRUE(package.contains("<mime-type type=\"application/x-qlxivl\">"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.qlxivl\"/>"));

  const QByteArray entry =
      Read(Data() + QStringLiteral("/applications/quorlex-inkvault-reader.desktop"));
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"/opt/My Apps/inkvault-reader\" %f\n"))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains("\nMimeType=application/x-qlxivl;\n"));
  EXPECT_TRUE(entry.contains("\nIcon=quorlex-inkvault-reader\n"));

  EXPECT_TRUE(QFileInfo::exists(
      Data() + QStringLiteral("/icons/hicolor/48x48/apps/quorlex-inkvault-reader.png")));
  EXPECT_TRUE(QFileInfo::exists(
      Data() + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-qlxivl.png")));

  const QByteArray list = Read(Config() + QStringLiteral("/mimeapps.list"));
  EXPECT_TRUE(list.contains(
      "[Default Applications]\napplication/x-qlxivl=quorlex-inkvault-reader.desktop\n"))
      << list.toStdString();

  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    EXPECT_TRUE(
        Read(Data() + QStringLiteral("/mime/globs2")).contains("application/x-qlxivl:*.qlxivl"));
  }

  // A second start changes nothing and rewrites nothing.
  EXPECT_TRUE(RegisterFileAssociation(QStringLiteral("qlxivl"), program).isEmpty());
  // Another program path rewrites the entry only.
  const QStringList moved =
      RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
  EXPECT_EQ(moved,
            QStringList{Data() + QStringLiteral("/applications/quorlex-inkvault-reader.desktop")});
}

TEST_F(FileAssociationTest, KeepsTheUsersOtherDefaults) {
  ASSERT_TRUE(QDir().mkpath(Config()));
  QFile list(Config() + QStringLiteral("/mimeapps.list"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(
      "[Default Applications]\ntext/html=firefox.desktop\napplication/x-qlxivl=other.desktop\n\n"
      "[Removed Associations]\nimage/png=gimp.desktop\n");
  list.close();
  RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
  const QByteArray result = Read(list.fileName());
  EXPECT_TRUE(
      result.contains("[Default Applications]\ntext/html=firefox.desktop\n"
                      "application/x-qlxivl=quorlex-inkvault-reader.desktop\n"))
      << result.toStdString();
  EXPECT_TRUE(result.contains("[Removed Associations]\nimage/png=gimp.desktop\n"));
  EXPECT_TRUE(result.contains(
      "[Added Associations]\napplication/x-qlxivl=quorlex-inkvault-reader.desktop;\n"));
  EXPECT_FALSE(result.contains("other.desktop"));
}

TEST_F(FileAssociationTest, FailsWhenTheDataFolderCannotBeMade) {
  QFile blocker(Data());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  EXPECT_THROW(RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/x")),
               std::runtime_error);
}

TEST(DesktopExecLine, QuotesWhatDesktopEntriesReserve) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/inkvault-reader", "/usr/bin/inkvault-reader %f"},
      {"/opt/My Apps/reader", "\"/opt/My Apps/reader\" %f"},
      {"/opt/a\"b$c`d\\e/reader", "\"/opt/a\\\"b\\$c\\`d\\\\e/reader\" %f"},
      {"/opt/100%/reader", "/opt/100%%/reader %f"},
  };
  for (const auto& [program, exec] : cases) {
    EXPECT_EQ(DesktopExecLine(QString::fromLatin1(program)), QString::fromLatin1(exec)) << program;
  }
}

}  // namespace
}  // namespace qlx::reader::ui::testing
