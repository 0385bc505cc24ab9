#pragma once

// The platform's silent abort exception: a failure that has already been dealt with (or that
// the user chose), so the top level reports nothing for it.

#include <stdexcept>

namespace qlx::platform {

class EAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qlx::platform
