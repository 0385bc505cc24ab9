// Print and Export as PDF from the real window: the header block, the body with its inline
// image and the attachment names reach the paper, read back with poppler's tools; a hostile
// body prints without any request or script effect.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "reader/ui/print/message_printer.h"
#include "reader_fixture.h"

namespace qlx::reader::ui::testing {
namespace {

/// The output of a poppler tool for `pdf` ("pdftotext" gives the text, "pdfimages" the list
/// of pictures).
QString Poppler(const QString& tool, const QString& pdf) {
  // Runs the tool synchronously. pdfimages gets "-list" to print a table of images; any other tool
  // is called like pdftotext with UTF-8 output, and "-" sends it to stdout. Failures are
  // non-fatal, so the output is returned, possibly empty.
  QProcess process;
  const QStringList arguments =
      tool == QLatin1String("pdfimages")
          ? QStringList{QStringLiteral("-list"), pdf}
          : QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public ReaderFixture {
 protected:
  std::unique_ptr<RecordingWindow> OpenSealed(const std::string& sealed,
                                              const QString& passphrase) {
    auto window = MakeWindow();
    OpenViaAction(*window, sealed, QStringLiteral("reader@example.com"), passphrase);
    EXPECT_TRUE(WaitForBody(*window));
    return window;
  }

  // Checks the header labels and values, body greeting and attachment names of the welcome fixture
  // in the extracted text, then checks for at least one image row, the inline picture. Expected
  // strings pass through fromUtf8 so names like "Renée" match pdftotext's UTF-8 output.
  void ExpectSampleOnPaper(const QString& pdf) {
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = Poppler(QStringLiteral("pdftotext"), pdf);
    for (const char* expected :
         {"Subject:", "Welcome to Inkvault", "From:", "team@inkvault.example", "Date:", "To:",
          "Lee, Morgan <morgan.lee@example.org>", "Cc:", "Renée Dubois", "Hello Reader",
          "Attachments:", "seal.png", "getting-started.txt", "Frågor-och-svar.txt"}) {
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                              << text.toStdString();
    }
    const QString images = Poppler(QStringLiteral("pdfimages"), pdf);
    // With spaces around it, "image" matches the type column of the -list table rather than part
    // of a word.
    EXPECT_TRUE(images.contains(QStringLiteral(" image "))) << images.toStdString();
  }
};

TEST_F(PrintTest, ExportAsPdfHoldsHeaderBodyInlineImageAndAttachments) {
  auto window = OpenSealed(SealWelcome(), QStringLiteral("inkvault"));
  EXPECT_TRUE(window->Action("actExportPdf")->isEnabled());
  // AskPdfFileName returns pdfAnswer, so setting it before the action answers the save dialog.
  window->pdfAnswer = m_dir.filePath(QStringLiteral("welcome.pdf"));
  window->actExportPdfExecute();
  ASSERT_FALSE(window->savePresets.isEmpty());
  // The preset offered to the save dialog starts with the subject and ends with the PDF suffix.
  EXPECT_TRUE(window->savePresets.back().startsWith(QStringLiteral("Welcome to Inkvault")));
  EXPECT_TRUE(window->savePresets.back().endsWith(QStringLiteral(".pdf")));
  ExpectSampleOnPaper(window->pdfAnswer);
  // Masking the group and other read bits and expecting none shows the export is not readable by
  // other users.
  EXPECT_EQ(QFileInfo(window->pdfAnswer).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

  // A cancelled dialog writes nothing.
  window->pdfAnswer.clear();
  window->actExportPdfExecute();
  // Only welcome.pdf matches; the sealed offer.qlxivl in the same folder is filtered out by the
  // pattern.
  EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
}

TEST_F(PrintTest, PrintSendsTheSameToThePrinterAndNeedsTheReaderPage) {
  auto window = OpenSealed(SealWelcome(), QStringLiteral("inkvault"));
  // AskPrinter redirects the printer to this file and reports a confirmed dialog.
  window->printToFile = m_dir.filePath(QStringLiteral("printed.pdf"));
  window->actPrintExecute();
  ExpectSampleOnPaper(window->printToFile);

  // After closing the message both output actions are disabled, since they need a loaded page.
  window->actCloseMessageExecute();
  EXPECT_FALSE(window->Action("actPrint")->isEnabled());
  EXPECT_FALSE(window->Action("actExportPdf")->isEnabled());
}

TEST_F(PrintTest, APrinterGetsEveryPageDrawn) {
  auto window = OpenSealed(SealWelcome(), QStringLiteral("inkvault"));
  // Prepare must succeed before Print; both are checked so a failure shows which step broke.
  MessagePrinter pages(PrintedMessageOf(window->Controller()));
  ASSERT_TRUE(pages.Prepare());
  // What a printer receives: the pages as the engine draws them (here into a PDF file
  // through Qt's own PDF writer, not the engine's).
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(m_dir.filePath(QStringLiteral("drawn.pdf")));
  ASSERT_TRUE(pages.Print(&printer));
  // Keeps only rows whose type column is "image"; the header and separator rows drop out.
  const QStringList images = Poppler(QStringLiteral("pdfimages"), printer.outputFileName())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .filter(QStringLiteral(" image "));
  EXPECT_FALSE(images.isEmpty());
}

TEST_F(PrintTest, HostileBodyPrintsWithoutRequestsOrScript) {
  // Listens on an ephemeral local port. The @PORT@ marks in the hostile message become this port,
  // so any fetch the body causes shows up as a connection.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    // One signal may stand for several queued connections, so all of them are taken and counted.
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      ++connections;
      socket->close();
    }
  });
  std::string message = ReadFixture("hostile.eml");
  // A picture beside the sealed file, outside the working directory.
  const std::string outside = Path(QStringLiteral("outside.png"));
  QFile picture(QString::fromStdString(outside));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(
      QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEh"
                             "QGAhKmMIQAAAABJRU5ErkJggg=="));
  picture.close();
  // Each mark is replaced at every occurrence by searching again from the start until find returns
  // npos.
  for (auto [mark, value] : {std::pair{std::string("@PORT@"), std::to_string(server.serverPort())},
                             std::pair{std::string("@OUTSIDE@"), outside}}) {
    for (std::size_t at; (at = message.find(mark)) != std::string::npos;) {
      message.replace(at, mark.size(), value);
    }
  }
  // The fixture name is empty because the edited message is passed; Seal reads no file when
  // message is nonempty.
  auto window = OpenSealed(
      Seal("", {{"reader@example.com", "pw"}}, QStringLiteral("hostile.qlxivl"), message),
      QStringLiteral("pw"));
  window->pdfAnswer = m_dir.filePath(QStringLiteral("hostile.pdf"));
  window->actExportPdfExecute();
  // The predicate never holds, so this only runs the event loop for 500 ms to let late requests
  // arrive.
  WaitUntil([] { return false; }, 500);

  EXPECT_EQ(connections, 0);
  const QString text = Poppler(QStringLiteral("pdftotext"), window->pdfAnswer);
  // "static" present and "changed" absent show that body script did not alter the page text.
  EXPECT_TRUE(text.contains(QStringLiteral("static"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("changed"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Hostile page"))) << text.toStdString();
  // The inline picture is there, twice; the refused ones are at most marked as missing.
  QStringList pictures;
  for (const QString& line : Poppler(QStringLiteral("pdfimages"), window->pdfAnswer)
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // simplified collapses the padding, so columns are page, num, type, width, height; a row with
    // type "image" yields e.g. "1x1" from columns 3 and 4.
    const QStringList columns = line.simplified().split(QLatin1Char(' '));
    if (columns.size() > 4 && columns[2] == QLatin1String("image")) {
      pictures.append(columns[3] + QLatin1Char('x') + columns[4]);
    }
  }
  // Exactly two 1x1 images; any refused picture printed at that size would raise the count.
  EXPECT_EQ(pictures.count(QStringLiteral("1x1")), 2)
      << pictures.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace qlx::reader::ui::testing
