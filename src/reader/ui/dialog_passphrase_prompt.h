#pragma once

#include "reader/core/open_flow.h"

class QWidget;

namespace qlx::reader::ui {

/// The open flow's passphrase step through TGetPassphraseForm, created for one question and
/// freed after it.
class DialogPassphrasePrompt : public PassphrasePrompt {
 public:
  explicit DialogPassphrasePrompt(QWidget* owner) : m_owner(owner) {}

  std::optional<Answer> Ask(const std::vector<std::string>& addresses) override;

 private:
  QWidget* m_owner;
};

}  // namespace qlx::reader::ui
