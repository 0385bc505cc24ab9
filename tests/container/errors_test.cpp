#include "container/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx::container {
namespace {

// The messages stay word for word as users and scripts see them; the framing's short-input
// message is the one without the period.
TEST(ContainerErrors, EachKindHasItsMessage) {
  const struct {
    const char* name;
    EInkvaultError error;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"format", EInkvaultError(ErrorKind::kFormat), ErrorKind::kFormat, "Invalid file format."},
      {"framing", ECipherException(), ErrorKind::kFormat, "Invalid file format"},
      {"passphrase", EInkvaultError(ErrorKind::kPassphrase), ErrorKind::kPassphrase,
       "Invalid passphrase."},
      {"address", EInkvaultError(ErrorKind::kAddressNotFound), ErrorKind::kAddressNotFound,
       "E-mail address not found."},
      {"random source", EInkvaultError(ErrorKind::kRandomSource), ErrorKind::kRandomSource,
       "Cannot read random bytes."},
      {"random source with its reason",
       EInkvaultError(ErrorKind::kRandomSource, "Cannot read random bytes. Bad address"),
       ErrorKind::kRandomSource, "Cannot read random bytes. Bad address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error.Kind(), c.kind);
    EXPECT_EQ(std::string(c.error.what()), c.message);
  }
}

}  // namespace
}  // namespace qlx::container
