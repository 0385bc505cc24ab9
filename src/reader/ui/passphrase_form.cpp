/*
 * Builds a fixed-layout dialog with an address list and a masked passphrase field at absolute
 * positions inside a group box, above a strip holding OK and Cancel. The constructor lays
 * everything out at the design size. resizeEvent then splits the client area between the two
 * panels, finding them by object name. Callers fill the list with AddRecipient, run exec (which
 * resets the selection and the field on every run), and then read SelectedAddress and
 * PassphraseBytes. The two results use different encodings: the address goes back to the system
 * code page, the passphrase to UTF-8.
 */
#include "reader/ui/passphrase_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "reader/core/conversions.h"
#include "reader/core/open_flow.h"
#include "reader/ui/preferred_font.h"
#include "reader/ui/qt_text.h"
#include "reader/ui/translation_hooks.h"

namespace qlx::reader::ui {
namespace {

// Design client size. resizeEvent measures the passphrase field's growth against kClientWidth, so
// at 351 pixels wide the field is exactly kFieldWidth.
constexpr int kClientWidth = 351;
constexpr int kClientHeight = 117;
// The button strip's height. The main panel gets the rest, e.g. 117 - 28 = 89 pixels at the design
// size.
constexpr int kButtonPanelHeight = 28;
constexpr int kFieldLeft = 96;
constexpr int kFieldWidth = 236;

}  // namespace

TGetPassphraseForm::TGetPassphraseForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGetPassphraseForm"));
  setWindowTitle(QStringLiteral("Passphrase"));
  QFont designFont(QStringLiteral("Arial"));
  designFont.setPointSize(8);
  setFont(designFont);

  auto* mainPanel = new QWidget(this);
  mainPanel->setObjectName(QStringLiteral("MainPanel"));
  auto* mainLayout = new QVBoxLayout(mainPanel);
  mainLayout->setContentsMargins(5, 5, 5, 5);
  auto* group = new QGroupBox(QStringLiteral("Passphrase"), mainPanel);
  group->setObjectName(QStringLiteral("PassphraseGroupBox"));
  mainLayout->addWidget(group);

  auto* addressLabel = new QLabel(QStringLiteral("E-mail address:"), group);
  addressLabel->setObjectName(QStringLiteral("AddressLabel"));
  addressLabel->move(8, 24);
  m_recipients = new QComboBox(group);
  m_recipients->setObjectName(QStringLiteral("cbRecipients"));
  m_recipients->setEditable(false);
  // Only position and width are fixed. The height comes from the combo box's size hint, so the
  // style decides it.
  m_recipients->setGeometry(kFieldLeft, 21, kFieldWidth, m_recipients->sizeHint().height());
  addressLabel->setBuddy(m_recipients);

  auto* passphraseLabel = new QLabel(QStringLiteral("Passphrase:"), group);
  passphraseLabel->setObjectName(QStringLiteral("lblPassphrase"));
  passphraseLabel->move(8, 56);
  m_passphrase = new QLineEdit(group);
  m_passphrase->setObjectName(QStringLiteral("edtPassphrase"));
  m_passphrase->setEchoMode(QLineEdit::Password);
  m_passphrase->setGeometry(kFieldLeft, 52, kFieldWidth, m_passphrase->sizeHint().height());
  passphraseLabel->setBuddy(m_passphrase);

  auto* buttonPanel = new QWidget(this);
  buttonPanel->setObjectName(QStringLiteral("ButtonPanel"));
  auto* ok = new QPushButton(QStringLiteral("OK"), buttonPanel);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setGeometry(88, 0, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttonPanel);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setGeometry(192, 0, 75, 25);
  // QDialog turns Escape into reject(), which is the Cancel result.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Tab order: the passphrase first, then the address list, then the buttons.
  setTabOrder(m_passphrase, m_recipients);
  setTabOrder(m_recipients, ok);
  setTabOrder(ok, cancel);

  resize(kClientWidth, kClientHeight);
  // Only the family changes here. The 8-point size set on the design font above stays.
  ApplyPreferredFont(this, QStringLiteral("@Arial Unicode MS"));
  // A German user reads this dialog too: it is translated like every other window.
  TranslateWindow(this);
}

void TGetPassphraseForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The constructor keeps no pointers to the panels, so they are found by the object names given
  // there; those names must stay in step.
  auto* mainPanel = findChild<QWidget*>(QStringLiteral("MainPanel"));
  auto* buttonPanel = findChild<QWidget*>(QStringLiteral("ButtonPanel"));
  mainPanel->setGeometry(0, 0, width(), height() - kButtonPanelHeight);
  buttonPanel->setGeometry(0, height() - kButtonPanelHeight, width(), kButtonPanelHeight);
  // The passphrase field stretches with the window; the list keeps its design width.
  m_passphrase->resize(kFieldWidth + width() - kClientWidth, m_passphrase->height());
}

void TGetPassphraseForm::AddRecipient(const std::string& address) {
  m_recipients->addItem(ToQString(RecipientCaptions({address}).front()));
}

int TGetPassphraseForm::exec() {
  // Each run starts from the first address, so a choice made in an earlier run does not carry
  // over.
  if (m_recipients->count() > 0) {
    m_recipients->setCurrentIndex(0);
  }
  m_passphrase->clear();
  // Centres the dialog on its screen's available area, excluding taskbars. When screen() is null
  // the dialog keeps its position.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  // Focus is set before QDialog::exec, so typing goes straight into the passphrase field.
  m_passphrase->setFocus();
  return QDialog::exec();
}

std::string TGetPassphraseForm::SelectedAddress() const {
  return WideToSystem(ToU16(m_recipients->currentText()));
}

std::string TGetPassphraseForm::PassphraseBytes() const {
  return WideToUtf8(ToU16(m_passphrase->text()));
}

}  // namespace qlx::reader::ui
