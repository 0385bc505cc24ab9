// collect-texts: writes the catalog template (default.pot) from the texts of the translated
// windows, walked as window translation walks them, plus the texts the program builds in code.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "i18n/translator.h"
#include "outlook/detect/mapi_support.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/translate_window.h"
#include "reader/ui/main_window.h"
#include "reader/ui/mapi_status.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/passphrase_form.h"
#include "reader/ui/shell/open_with.h"
#include "reader/ui/text_message_form.h"
#include "reader/ui/text_viewer_form.h"

namespace {

using namespace qlx::reader::ui;

struct Entry {
  QString text;
  QString origin;
  bool cFormat = false;
};

QString Quoted(const QString& text) {
  QString out;
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      default:
        out += c;
    }
  }
  return QLatin1Char('"') + out + QLatin1Char('"');
}

void Add(QList<Entry>& entries, const QStringList& texts, const QString& origin,
         bool cFormat = false) {
  for (const QString& shown : texts) {
    // Mnemonics are given after translation: the catalog holds the plain captions.
    const QString text = PlainCaption(shown);
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&text](const Entry& entry) { return entry.text == text; });
    if (!known) {
      entries.append({text, origin, cFormat});
    }
  }
}

// The client names a status text is commonly shown with.
QStringList StatusTexts() {
  QStringList texts;
  qlx::outlook::TViDuroInfo outlook;
  outlook.DefaultMailClient = qlx::outlook::kOutlookClientName;
  outlook.ExtendedMapi = true;
  texts.append(MapiStatusFor({}).statusText);
  texts.append(MapiStatusFor(outlook).statusText);
  outlook.ExtendedMapi = false;
  outlook.SimpleMapi = true;
  texts.append(MapiStatusFor(outlook).statusText);
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: collect-texts OUTPUT.pot\n");
    return 2;
  }
  QTemporaryDir scratch;
  // The template must not depend on this machine's mail client.
  SetMachineRegistryFile(scratch.filePath(QStringLiteral("none.reg")).toStdString());
  qlx::i18n::Translator rules(scratch.path().toStdString(), "C");
  AddQtIgnores(rules);

  QList<Entry> entries;
  {
    TMailViewerForm window({}, scratch.filePath(QStringLiteral("work")).toStdString());
    // Windows set their caption after translation: it is never looked up.
    window.setWindowTitle(QString());
    Add(entries, CollectWindowTexts(&window, rules), QStringLiteral("TMailViewerForm"));
  }
  Add(entries, StatusTexts(), QStringLiteral("TMailViewerForm status text"));
  {
    TTextViewerForm viewer;
    Add(entries, CollectWindowTexts(&viewer, rules), QStringLiteral("TTextViewerForm"));
  }
  {
    TGetTextMessageForm box;
    box.setWindowTitle(QString());
    Add(entries, CollectWindowTexts(&box, rules), QStringLiteral("TGetTextMessageForm"));
  }
  {
    TGetPassphraseForm passphrase;
    passphrase.setWindowTitle(QString());
    Add(entries, CollectWindowTexts(&passphrase, rules), QStringLiteral("TGetPassphraseForm"));
    // Its title is the group box's caption too.
    Add(entries, {QStringLiteral("Passphrase")}, QStringLiteral("TGetPassphraseForm"));
  }
  {
    OpenWithDialog openWith(QStringLiteral("/file"), {});
    openWith.setWindowTitle(QString());
    // The prompt names the file: its format is among the texts built in code.
    auto* prompt = openWith.findChild<QLabel*>(QStringLiteral("lblPrompt"));
    prompt->clear();
    prompt->setToolTip(QString());
    Add(entries, CollectWindowTexts(&openWith, rules), QStringLiteral("OpenWithDialog"));
    Add(entries, {QStringLiteral("Open with")}, QStringLiteral("OpenWithDialog"));
  }
  for (const qlx::i18n::ResourceString& text : CodeTexts()) {
    const QString value =
        QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    // Texts with placeholders are formats, whose translations must keep them.
    Add(entries, {value}, QStringLiteral("built in code"), value.contains(QStringLiteral("%s")));
  }

  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    std::fprintf(stderr, "collect-texts: cannot write %s\n", argv[1]);
    return 1;
  }
  QTextStream out(&file);
  out << "# Template of the reader's catalogs: regenerate with the `pot` build target.\n"
         "msgid \"\"\n"
         "msgstr \"\"\n"
         "\"Project-Id-Version: inkvault-reader 1.0.3\\n\"\n"
         "\"MIME-Version: 1.0\\n\"\n"
         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const Entry& entry : entries) {
    out << "\n#. " << entry.origin << "\n";
    if (entry.cFormat) {
      out << "#, c-format\n";
    }
    out << "msgid " << Quoted(entry.text) << "\nmsgstr \"\"\n";
  }
  return out.status() == QTextStream::Ok ? 0 : 1;
}
