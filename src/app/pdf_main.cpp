// inkvault-pdf -o OUT.pdf [--force]: lays out the message read from standard input as the
// reader shows it and writes it as a PDF file. Run by `inkvault pdf`; needs no display.

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "errors/file_error.h"
#include "reader/core/message_controller.h"
#include "reader/core/workspace.h"
#include "reader/ui/print/print_commands.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "inkvault: %s\n", message.c_str());
  return 1;
}

void PrepareEngine() {
  // Offscreen whatever the session has: the page is never shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-logging --log-level=3");
  }
  // The engine refuses its sandbox to the superuser.
  if (::geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // The engine's start-up reports are no concern of a command's user; failures come as
  // the command's own message.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::fprintf(stderr, "inkvault-pdf: %s\n", text.toLocal8Bit().constData());
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--output") && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--force") {
      force = true;
    } else {
      std::fprintf(stderr, "usage: inkvault-pdf -o OUT.pdf [--force] <MESSAGE\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: inkvault-pdf -o OUT.pdf [--force] <MESSAGE\n");
    return 2;
  }
  try {
    struct stat info {};
    if (!force && ::lstat(out.c_str(), &info) == 0) {
      throw qlx::errors::FileError(qlx::errors::FileAction::kCreateFile, out, EEXIST);
    }
    std::string message((std::istreambuf_iterator<char>(std::cin)),
                        std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      throw std::runtime_error("cannot read the message from standard input");
    }

    PrepareEngine();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The rendered body and its images stay in a private working directory of this run,
    // named like a reader window's, so that the next start sweeps it away should this process
    // be killed before it removes it.
    const struct WorkDir {
      std::string path = qlx::reader::CreateWorkDir();
      ~WorkDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } work;
    qlx::reader::MessageController controller(
        work.path, qlx::reader::RenderOptions{
                       .writeFiles = true, .emptyWorkDir = false, .replaceFiles = true});
    controller.LoadMessage(qlx::mime::LineList::FromText(std::move(message)));
    qlx::reader::ui::ExportMessagePdf(controller, QString::fromLocal8Bit(out.c_str()), force);
    return 0;
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
