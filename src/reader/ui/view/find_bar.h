#pragma once

// The find bar over the message view: searches as the user types, the engine highlights every
// match, the bar shows which match of how many is current; Next/Previous (also Enter and
// Shift+Enter), a case switch, and Escape closes it and removes the highlights. Finding needs
// no page script.

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEngineView;

namespace qlx::reader::ui {

class FindBar : public QFrame {
  Q_OBJECT

 public:
  FindBar(QWebEngineView* view, QWidget* parent = nullptr);

  /// Shows the bar with the field focused and its text selected, and searches again.
  void Open();
  /// Hides the bar, clears the highlights and gives the focus back to the view.
  void Close();
  /// The next (or previous) match; opens the bar when there is nothing to look for yet.
  void FindNext();
  void FindPrevious();

  QString Text() const;
  void SetText(const QString& text);
  void SetCaseSensitive(bool on);
  /// The matches of the last finished search, and which of them is current (1-based, 0 for
  /// none).
  int MatchCount() const { return m_matches; }
  int ActiveMatch() const { return m_active; }
  /// After a new page has loaded: searches it when the bar is open.
  void Refresh();

 signals:
  /// A search has finished and the count is shown.
  void searched(int matches);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Search(bool backward);
  void ShowResult(const QWebEngineFindTextResult& result);

  QWebEngineView* m_view;
  QLineEdit* m_field = nullptr;
  QLabel* m_count = nullptr;
  QCheckBox* m_caseSensitive = nullptr;
  int m_matches = 0;
  int m_active = 0;
};

}  // namespace qlx::reader::ui
