// The file type's registration with the desktop, written into a temporary home.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

#include "reader/ui/shell/default_application.h"
#include "reader/ui/shell/file_association.h"

namespace qlx::reader::ui::testing {
namespace {

// Returns an empty array for a missing or unreadable file, so a check can compare contents without
// testing existence first.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first; a failed ASSERT here returns only from this helper, not from
// the calling test.
void WriteFile(const QString& path, const QByteArray& content) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// The user's folders and the system's (XDG_DATA_DIRS, XDG_CONFIG_DIRS) all in a temporary
// home, so neither this machine's installation nor its defaults take part.
class FileAssociationTest : public ::testing::Test {
 protected:
  // Points the four XDG paths into m_home and unsets XDG_CURRENT_DESKTOP, so no desktop-specific
  // lists are consulted unless a test sets it.
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    for (const char* name : kVariables) {
      // An unset variable is saved as a null array, which TearDown uses to unset it again.
      m_saved.append(qgetenv(name));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(SystemData()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(SystemConfig()));
    qunsetenv("XDG_CURRENT_DESKTOP");
  }
  void TearDown() override {
    for (qsizetype i = 0; i < m_saved.size(); ++i) {
      // m_saved is indexed in step with kVariables.
      m_saved[i].isNull() ? qunsetenv(kVariables[i]) : qputenv(kVariables[i], m_saved[i]);
    }
  }
  QString Data() const { return m_home.filePath(QStringLiteral("data")); }
  QString Config() const { return m_home.filePath(QStringLiteral("config")); }
  QString SystemData() const { return m_home.filePath(QStringLiteral("usr/share")); }
  QString SystemConfig() const { return m_home.filePath(QStringLiteral("etc/xdg")); }
  QString UserList() const { return Config() + QStringLiteral("/mimeapps.list"); }

  // XDG_CURRENT_DESKTOP is saved and restored as well, because one test sets it.
  static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                               "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};
  QTemporaryDir m_home;
  QList<QByteArray> m_saved;
};

TEST_F(FileAssociationTest, WritesTheTypeTheEntryTheIconsAndTheDefault) {
  const QString program = QStringLiteral("/opt/My Apps/inkvault-reader");
  const QStringList written = RegisterFileAssociation(QStringLiteral("qlxivl"), program);
  // The first registration reports seven written paths, among them the MIME package, the desktop
  // entry, two icons and mimeapps.list, all checked below.
  EXPECT_EQ(written.size(), 7);

  const QByteArray package =
      Read(Data() + QStringLiteral("/mime/packages/quorlex-inkvault-qlxivl.xml"));
  EXPECT_TRUE(package.contains("<mime-type type=\"application/x-qlxivl\">"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.qlxivl\"/>"));

  const QByteArray entry =
      Read(Data() + QStringLiteral("/applications/quorlex-inkvault-reader.desktop"));
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  // The program path contains a space, so Exec quotes it before %f.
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

  // globs2 is only built when update-mime-database is installed, so this check is skipped
  // otherwise.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    EXPECT_TRUE(
        Read(Data() + QStringLiteral("/mime/globs2")).contains("application/x-qlxivl:*.qlxivl"));
  }

  // A second start changes nothing and rewrites nothing.
  EXPECT_TRUE(RegisterFileAssociation(QStringLiteral("qlxivl"), program).isEmpty());
  // Another program path rewrites the entry only.
  const QStringList moved =
      RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
  // Only the desktop entry depends on the program path, so it is the one path reported.
  EXPECT_EQ(moved,
            QStringList{Data() + QStringLiteral("/applications/quorlex-inkvault-reader.desktop")});
}

TEST_F(FileAssociationTest, KeepsTheUsersOtherDefaults) {
  ASSERT_TRUE(QDir().mkpath(Config()));
  QFile list(Config() + QStringLiteral("/mimeapps.list"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // The list already holds a default for this type beside another type's default, plus a [Removed
  // Associations] section.
  list.write(
      "[Default Applications]\ntext/html=firefox.desktop\napplication/x-qlxivl=other.desktop\n\n"
      "[Removed Associations]\nimage/png=gimp.desktop\n");
  list.close();
  RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
  const QByteArray result = Read(list.fileName());
  // The default for this type is replaced, the other lines and sections are kept, and an [Added
  // Associations] section is created.
  EXPECT_TRUE(
      result.contains("[Default Applications]\ntext/html=firefox.desktop\n"
                      "application/x-qlxivl=quorlex-inkvault-reader.desktop\n"))
      << result.toStdString();
  EXPECT_TRUE(result.contains("[Removed Associations]\nimage/png=gimp.desktop\n"));
  EXPECT_TRUE(result.contains(
      "[Added Associations]\napplication/x-qlxivl=quorlex-inkvault-reader.desktop;\n"));
  // The replaced default, other.desktop, no longer appears anywhere in the file.
  EXPECT_FALSE(result.contains("other.desktop"));
}

TEST_F(FileAssociationTest, KeepsADefaultWhoseEntryIsInstalled) {
  // The user's own choice, and a system-wide default the user has not overridden.
  struct Case {
    const char* list;
    const char* entry;
  };
  // Three places a default can come from: the user's list, the system config list and the system
  // data list, each with other.desktop installed beside it.
  const Case cases[] = {
      {"config/mimeapps.list", "data/applications/other.desktop"},
      {"etc/xdg/mimeapps.list", "usr/share/applications/other.desktop"},
      {"usr/share/applications/mimeapps.list", "usr/share/applications/other.desktop"}};
  for (const Case& test : cases) {
    const QString list = m_home.filePath(QString::fromLatin1(test.list));
    const QByteArray content = "[Default Applications]\napplication/x-qlxivl=other.desktop;\n";
    WriteFile(list, content);
    WriteFile(m_home.filePath(QString::fromLatin1(test.entry)), "[Desktop Entry]\n");
    const QStringList written = RegisterFileAssociation(QStringLiteral("qlxivl"),
                                                        QStringLiteral("/usr/bin/inkvault-reader"));
    // Because other.desktop is installed, the user's list is neither written nor changed, and
    // other.desktop stays the default.
    EXPECT_FALSE(written.contains(UserList())) << test.list;
    EXPECT_EQ(Read(list), content) << test.list;
    EXPECT_EQ(DefaultApplication(QStringLiteral("application/x-qlxivl")),
              QStringLiteral("other.desktop"));
    // Both files are removed so the next row starts without this row's default.
    QFile::remove(list);
    QFile::remove(m_home.filePath(QString::fromLatin1(test.entry)));
  }
}

TEST_F(FileAssociationTest, DefaultIsTheFirstInstalledEntryOfTheMostImportantList) {
  const QString type = QStringLiteral("application/x-qlxivl");
  EXPECT_TRUE(DefaultApplication(type).isEmpty());
  // viewer.desktop in the kde subfolder is found under the id kde-viewer.desktop, with the folder
  // and name joined by a dash.
  WriteFile(SystemData() + QStringLiteral("/applications/kde/viewer.desktop"), "");
  WriteFile(SystemData() + QStringLiteral("/applications/b.desktop"), "");
  WriteFile(SystemData() + QStringLiteral("/applications/c.desktop"), "");
  // Missing entries are passed over, also into the next list.
  WriteFile(UserList(), "[Default Applications]\napplication/x-qlxivl=gone.desktop;\n");
  WriteFile(SystemConfig() + QStringLiteral("/mimeapps.list"),
            "[Added Associations]\napplication/x-qlxivl=c.desktop;\n"
            "[Default Applications]\napplication/x-qlxivl=gone2.desktop;kde-viewer.desktop;\n");
  // gone.desktop and gone2.desktop are not installed, so the search moves on to
  // kde-viewer.desktop; c.desktop is only an added association and is not taken as the default.
  EXPECT_EQ(DefaultApplication(type), QStringLiteral("kde-viewer.desktop"));
  // A desktop's own list comes before the generic one of the same folder.
  qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  WriteFile(Config() + QStringLiteral("/gnome-mimeapps.list"),
            "[Default Applications]\napplication/x-qlxivl=b.desktop\n");
  EXPECT_EQ(DefaultApplication(type), QStringLiteral("b.desktop"));
  // Each desktop name from XDG_CURRENT_DESKTOP, lower-cased, gives a list that is read before
  // mimeapps.list in the same folder, in the order the names appear.
  EXPECT_EQ(MimeAppsListFiles().mid(0, 3),
            (QStringList{Config() + QStringLiteral("/ubuntu-mimeapps.list"),
                         Config() + QStringLiteral("/gnome-mimeapps.list"), UserList()}));
  // An id that climbs out with ".." does not count as installed.
  EXPECT_FALSE(DesktopEntryInstalled(QStringLiteral("../applications/b.desktop")));
}

TEST_F(FileAssociationTest, NoUserCopiesWhenTheSystemProvidesTypeAndEntry) {
  const QString package = QStringLiteral("/mime/packages/quorlex-inkvault-qlxivl.xml");
  const QString entry = QStringLiteral("/applications/quorlex-inkvault-reader.desktop");
  // Only both together make the user's copies unnecessary.
  for (const bool withPackage : {false, true}) {
    for (const bool withEntry : {false, true}) {
      // Each round wipes the data folders and the user's list, so rounds do not see each other's
      // files.
      QDir(Data()).removeRecursively();
      QDir(SystemData()).removeRecursively();
      QFile::remove(UserList());
      if (withPackage) {
        WriteFile(SystemData() + package, "<mime-info/>");
      }
      if (withEntry) {
        WriteFile(SystemData() + entry, "[Desktop Entry]\n");
      }
      const QStringList written = RegisterFileAssociation(
          QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
      const bool copies = !(withPackage && withEntry);
      EXPECT_EQ(QFileInfo::exists(Data() + package), copies) << withPackage << withEntry;
      EXPECT_EQ(QFileInfo::exists(Data() + entry), copies) << withPackage << withEntry;
      // Unless the system provides both files, all seven paths are written; with both present,
      // only one path is reported.
      EXPECT_EQ(written.size(), copies ? 7 : 1) << withPackage << withEntry;
      // Either way the type had no default, so the reader is it now.
      EXPECT_TRUE(
          Read(UserList()).contains("application/x-qlxivl=quorlex-inkvault-reader.desktop\n"));
    }
  }
}

TEST_F(FileAssociationTest, AddsItselfBesideTheUsersOtherApplications) {
  // The application already added keeps first place, and the reader is appended after it.
  WriteFile(UserList(), "[Added Associations]\napplication/x-qlxivl=viewer.desktop;\n");
  RegisterFileAssociation(QStringLiteral("qlxivl"), QStringLiteral("/usr/bin/inkvault-reader"));
  EXPECT_TRUE(Read(UserList())
                  .startsWith("[Added "
                              "Associations]\napplication/"
                              "x-qlxivl=viewer.desktop;quorlex-inkvault-reader.desktop;\n"))
      << Read(UserList()).toStdString();
}

TEST(RunsFromBuildTree, FindsTheCacheOfTheTreeAboveTheProgram) {
  QTemporaryDir tree;
  ASSERT_TRUE(tree.isValid());
  const QString program = tree.filePath(QStringLiteral("build/src/app/inkvault-reader"));
  WriteFile(program, "");
  EXPECT_FALSE(RunsFromBuildTree(program));
  // A CMakeCache.txt in build, two folders above the program's own folder, marks the program as
  // running from a build tree.
  WriteFile(tree.filePath(QStringLiteral("build/CMakeCache.txt")), "");
  EXPECT_TRUE(RunsFromBuildTree(program));
  // A system path with no cache above it is not a build tree.
  EXPECT_FALSE(RunsFromBuildTree(QStringLiteral("/usr/bin/inkvault-reader")));
}

TEST_F(FileAssociationTest, FailsWhenTheDataFolderCannotBeMade) {
  QFile blocker(Data());
  // A plain file at the data folder's path makes creating the folders fail, and the failure is
  // expected as std::runtime_error.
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
