/*
 * Asks for a passphrase with a modal form that lists the recipient addresses and returns the
 * passphrase bytes with the chosen address.
 */
#include "reader/ui/dialog_passphrase_prompt.h"

#include "reader/ui/passphrase_form.h"

namespace qlx::reader::ui {

std::optional<PassphrasePrompt::Answer> DialogPassphrasePrompt::Ask(
    const std::vector<std::string>& addresses) {
  TGetPassphraseForm form(m_owner);
  for (const std::string& address : addresses) {
    form.AddRecipient(address);
  }
  // Any result other than Accepted counts as no answer.
  if (form.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  Answer answer;
  answer.passphrase = form.PassphraseBytes();
  answer.address = form.SelectedAddress();
  return answer;
}

}  // namespace qlx::reader::ui
