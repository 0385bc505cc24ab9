#pragma once

#include "cli/command_line.h"

namespace qlx::cli {

// Each command returns the process exit status; failures are thrown.
int RunRecipients(const CommandLine& line);
int RunDecrypt(const CommandLine& line);
int RunTree(const CommandLine& line);
int RunShow(const CommandLine& line);
int RunRender(const CommandLine& line);
int RunExtract(const CommandLine& line);
int RunFolders(const CommandLine& line);
int RunSave(const CommandLine& line);
int RunPdf(const CommandLine& line);

}  // namespace qlx::cli
