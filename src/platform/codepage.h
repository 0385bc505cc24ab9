#pragma once

// The system code page of the process: the locale's codeset, unless the process sets a
// code-page number (tests use 1252).
// The mapping of both to a character-set identifier is qlx::mime::SystemCharset(), since
// platform/ does not know the character-set tables.

#include <string>

namespace qlx::platform {

/// The codeset name of the current locale (nl_langinfo(CODESET)), e.g. "UTF-8" or
/// "ANSI_X3.4-1968"; empty when the C library gives none.
std::string LocaleCodeset();

/// Sets the process-wide system code page to a code-page number; 0 removes the
/// setting so that the locale's codeset counts again. Safe to call from any thread.
void SetSystemCodePage(int codePage);

/// The code-page number set with SetSystemCodePage, or 0 when none is set.
int SystemCodePage();

}  // namespace qlx::platform
