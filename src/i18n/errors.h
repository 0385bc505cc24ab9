#pragma once

#include <stdexcept>

namespace qlx::i18n {

// A catalog file that exists but cannot be read or is no .mo catalog; the message names the
// file and reaches whoever asked for the translation.
class ECatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qlx::i18n
