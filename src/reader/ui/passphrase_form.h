#pragma once

// The passphrase dialog: pick one of the sealed file's addresses and type the passphrase.
// Its captions are never translated.

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qlx::reader::ui {

class TGetPassphraseForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGetPassphraseForm(QWidget* parent = nullptr);

  /// Appends an address (8-bit text in the system code page) to the list.
  void AddRecipient(const std::string& address);

  /// Selects the first address, empties the passphrase, focuses it and runs the dialog.
  int exec() override;

  /// The chosen address as 8-bit text in the system code page.
  std::string SelectedAddress() const;
  /// The passphrase, each UTF-16 unit encoded on its own as UTF-8.
  std::string PassphraseBytes() const;

  QComboBox* Recipients() const { return m_recipients; }
  QLineEdit* Passphrase() const { return m_passphrase; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QComboBox* m_recipients = nullptr;
  QLineEdit* m_passphrase = nullptr;
};

}  // namespace qlx::reader::ui
