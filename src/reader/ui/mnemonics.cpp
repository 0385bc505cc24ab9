#include "reader/ui/mnemonics.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace qlx::reader::ui {
namespace {

// A marker is "&" before a letter or digit; "&&" is a literal "&".
bool IsMarker(const QString& text, qsizetype i) {
  return text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1].isLetterOrNumber();
}

// The position of the mnemonic marker's letter, or -1.
int MnemonicIndex(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (IsMarker(text, i)) {
      return static_cast<int>(i + 1);
    }
    if (text[i] == QLatin1Char('&') && text[i + 1] == QLatin1Char('&')) {
      ++i;
    }
  }
  return -1;
}

// Letters in the order they are tried: word starts before other letters, and letters every
// keyboard has (ASCII) before the others, so that "Über" gets "b" rather than "Ü".
QList<qsizetype> Candidates(const QString& text) {
  QList<qsizetype> groups[4];
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isLetterOrNumber()) {
      continue;
    }
    const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
    const bool ascii = text[i].unicode() < 0x80;
    groups[(ascii ? 0 : 2) + (wordStart ? 0 : 1)].append(i);
  }
  return groups[0] + groups[1] + groups[2] + groups[3];
}

void AssignAmong(const QList<QAction*>& actions) {
  QSet<QChar> taken;
  QList<QAction*> pending;
  for (QAction* action : actions) {
    if (action->isSeparator() || action->text().isEmpty()) {
      continue;
    }
    const int index = MnemonicIndex(action->text());
    if (index >= 0) {
      taken.insert(action->text()[index].toLower());
    } else {
      pending.append(action);
    }
  }
  for (QAction* action : pending) {
    // A literal "&" must not turn into a marker.
    const QString text = action->text();
    for (const qsizetype i : Candidates(text)) {
      const QChar letter = text[i].toLower();
      if (taken.contains(letter)) {
        continue;
      }
      taken.insert(letter);
      QString marked = text.left(i);
      marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
      QString rest = text.mid(i);
      rest.replace(QLatin1Char('&'), QStringLiteral("&&"));
      action->setText(marked + QLatin1Char('&') + rest);
      break;
    }
  }
}

}  // namespace

void AssignMnemonics(QMenu* menu) {
  AssignAmong(menu->actions());
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      AssignMnemonics(sub);
    }
  }
}

void AssignMnemonics(QMenuBar* bar) {
  AssignAmong(bar->actions());
  for (QAction* action : bar->actions()) {
    if (QMenu* menu = action->menu()) {
      AssignMnemonics(menu);
    }
  }
}

QString PlainCaption(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool doubled =
        text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] == QLatin1Char('&');
    if (doubled || IsMarker(text, i)) {
      ++i;
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace qlx::reader::ui
