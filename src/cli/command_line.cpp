/*
 * Turns the argument list into a CommandLine and checks it against the kCommands table. Each table
 * entry pairs a command name with a bit set of the options it accepts, plus its synopsis and
 * summary. ParseCommandLine looks the command up there and lets each option through only when its
 * bit is set. After the loop it checks the message source and the required options. UsageText
 * walks the same table, so the usage text and the accepted options come from one place. Every
 * misuse is thrown as UsageError.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qlx::cli {
namespace {

// Each option is one bit, so a command's accepted set and the set already seen each fit in one
// unsigned and are tested with &.
enum Option : unsigned {
  kAddress = 1u << 0,
  kPassphrase = 1u << 1,
  kOutput = 1u << 2,
  kEml = 1u << 3,
  kDirectory = 1u << 4,
  kJson = 1u << 5,
  kForce = 1u << 6,
  kFolder = 1u << 7,
  // The command reads no message file.
  kNoFile = 1u << 8,
};

struct CommandInfo {
  std::string_view name;
  unsigned options;
  std::string_view synopsis;
  std::string_view summary;
};

// UsageText prints the entries in this order. An options value of 0, as for recipients, means the
// command takes only the sealed file.
constexpr CommandInfo kCommands[] = {
    {"recipients", 0, "recipients SEALED",
     "list the recipient addresses, one per line, in file order"},
    {"decrypt", kAddress | kPassphrase | kOutput, "decrypt SEALED -a ADDR [PASS] -o OUT|-",
     "write the decrypted message bytes to OUT (or standard output)"},
    {"tree", kAddress | kPassphrase | kEml | kJson,
     "tree (SEALED -a ADDR [PASS] | --eml FILE) [--json]",
     "the MIME part tree, pre-order, one part per line (or per JSON object)"},
    {"show", kAddress | kPassphrase | kEml, "show (SEALED -a ADDR [PASS] | --eml FILE)",
     "the header labels and the text body (an HTML-only body as plain text)"},
    {"render", kAddress | kPassphrase | kEml | kDirectory | kJson | kForce,
     "render (SEALED -a ADDR [PASS] | --eml FILE) -d DIR [--json] [--force]",
     "write what the reader writes into its working directory (body file, inline files) into "
     "DIR"},
    {"extract", kAddress | kPassphrase | kEml | kDirectory | kForce,
     "extract (SEALED -a ADDR [PASS] | --eml FILE) -d DIR [--force]",
     "write every attachment into DIR under its safe file name"},
    {"folders", kNoFile, "folders",
     "every folder of the configured mail stores, one per line as STORE/FOLDER/SUBFOLDER "
     "(default store first; \\/ and \\\\ stand for / and \\ inside a name)"},
    {"save", kAddress | kPassphrase | kEml | kFolder,
     "save (SEALED -a ADDR [PASS] | --eml FILE) --folder PATH",
     "save the message into the mail folder PATH (as \"inkvault folders\" prints it), as "
     "\"Save in Outlook folder\" does"},
    {"pdf", kAddress | kPassphrase | kEml | kOutput | kForce,
     "pdf (SEALED -a ADDR [PASS] | --eml FILE) -o OUT.pdf [--force]",
     "the message as the reader shows it (header, body with inline images, attachment names) "
     "as a PDF file"},
};

// A linear search that returns null for an unknown name; the caller turns that into a usage error.
const CommandInfo* FindCommand(std::string_view name) {
  for (const auto& info : kCommands) {
    if (info.name == name)
      return &info;
  }
  return nullptr;
}

// Only the whole text as a non-negative decimal passes: "3" gives 3, while "3x" (end stops short
// of the text), "-1" and "" all throw.
int ParseFd(const std::string& text) {
  int fd = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (ec != std::errc() || end != text.data() + text.size() || fd < 0) {
    throw UsageError("--passphrase-fd needs a file descriptor number, not \"" + text + "\"");
  }
  return fd;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty())
    throw UsageError("a command is missing");
  std::size_t i = 0;
  // Help as the first word is handled before the command lookup, so "help nosuch" returns without
  // error. The next word only picks the usage section, and UsageText with a name that matches no
  // entry prints just the passphrase notes.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    line.help = true;
    if (args.size() > 1)
      line.command = args[1];
    return line;
  }
  line.command = args[i++];
  const CommandInfo* info = FindCommand(line.command);
  if (info == nullptr)
    throw UsageError("unknown command \"" + line.command + "\"");

  unsigned seen = 0;
  // Takes the next argument as the value whatever it looks like, so "-o --force" makes "--force"
  // the output path.
  auto value = [&](const std::string& name) -> const std::string& {
    if (i >= args.size())
      throw UsageError(name + " needs a value");
    return args[i++];
  };
  // kPassphrase is spared the "given twice" check because two options share its bit; their
  // branches reject a second source with their own message.
  auto accept = [&](Option option, const std::string& name) {
    if ((info->options & option) == 0) {
      throw UsageError(line.command + " does not take " + name);
    }
    if (option != kPassphrase && (seen & option) != 0)
      throw UsageError(name + " given twice");
    seen |= option;
  };
  bool onlyPositional = false;
  while (i < args.size()) {
    const std::string arg = args[i++];
    // "-" and empty text count as positional, and after "--" every argument does, so a file named
    // "-x" can follow "--".
    if (onlyPositional || arg == "-" || arg.empty() || arg[0] != '-') {
      line.positional.push_back(arg);
    } else if (arg == "--") {
      onlyPositional = true;
    } else if (arg == "-h" || arg == "--help") {
      line.help = true;
    } else if (arg == "-a" || arg == "--address") {
      accept(kAddress, arg);
      line.address = value(arg);
    } else if (arg == "--passphrase-file") {
      accept(kPassphrase, arg);
      if (line.passphraseFile || line.passphraseFd)
        throw UsageError("give one passphrase source");
      line.passphraseFile = value(arg);
    } else if (arg == "--passphrase-fd") {
      accept(kPassphrase, arg);
      if (line.passphraseFile || line.passphraseFd)
        throw UsageError("give one passphrase source");
      line.passphraseFd = ParseFd(value(arg));
    } else if (arg == "-o" || arg == "--output") {
      accept(kOutput, arg);
      line.output = value(arg);
    } else if (arg == "--eml") {
      accept(kEml, arg);
      line.eml = value(arg);
    } else if (arg == "-d" || arg == "--directory") {
      accept(kDirectory, arg);
      line.directory = value(arg);
    } else if (arg == "--json") {
      accept(kJson, arg);
      line.json = true;
    } else if (arg == "--folder") {
      accept(kFolder, arg);
      line.folder = value(arg);
    } else if (arg == "--force") {
      accept(kForce, arg);
      line.force = true;
    } else {
      throw UsageError("unknown option " + arg);
    }
  }
  if (line.help)
    return line;

  // These checks run after the whole line is read, so options may come in any order.
  const bool fromEml = line.eml.has_value();
  if ((info->options & kNoFile) != 0) {
    if (!line.positional.empty())
      throw UsageError(line.command + " takes no file");
  } else if (fromEml) {
    if (!line.positional.empty())
      throw UsageError("give either SEALED or --eml FILE, not both");
    // The address is a plain string, so an empty one means -a was not given.
    if (!line.address.empty() || line.passphraseFile || line.passphraseFd) {
      throw UsageError("--eml takes no address or passphrase");
    }
  } else {
    if (line.positional.empty())
      throw UsageError("the sealed file is missing");
    if (line.positional.size() > 1)
      throw UsageError("give one sealed file");
    // Commands without kAddress, such as recipients, need only the file.
    if ((info->options & kAddress) != 0 && line.address.empty()) {
      throw UsageError("the recipient address (-a ADDR) is missing");
    }
  }
  if ((info->options & kOutput) != 0 && !line.output)
    throw UsageError("-o OUT is missing");
  // output is set here because the pdf entry has kOutput and the check above throws otherwise.
  // decrypt takes "-" as standard output; pdf refuses it.
  if (line.command == "pdf" && (*line.output == "-" || line.output->empty()))
    throw UsageError("pdf writes a file: give -o OUT.pdf");
  if ((info->options & kDirectory) != 0 && !line.directory)
    throw UsageError("-d DIR is missing");
  if ((info->options & kFolder) != 0 && !line.folder)
    throw UsageError("--folder PATH is missing");
  return line;
}

// With an empty command no entry is skipped and every command is listed.
std::string UsageText(const std::string& command) {
  std::string text = "usage:\n";
  for (const auto& info : kCommands) {
    if (!command.empty() && info.name != command)
      continue;
    text +=
        "  inkvault " + std::string(info.synopsis) + "\n      " + std::string(info.summary) + "\n";
  }
  text +=
      "\nPASS: --passphrase-file F   the bytes of F, one trailing newline dropped\n"
      "      --passphrase-fd N     the bytes read from file descriptor N, likewise\n"
      "      (neither)             asked for without echo on the terminal\n"
      "Errors go to standard error; exit status 0 success, 1 failure, 2 usage.\n";
  return text;
}

}  // namespace qlx::cli
