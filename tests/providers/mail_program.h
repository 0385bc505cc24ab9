#pragma once

// A message file read the way a mail program reads it, by Python's email package: the threading
// headers, then every leaf part with where it stands ("mixed/alternative/related/html"), its
// headers and its content (text decoded by its declared charset, other content as hex).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/files.h"
#include "flat_json.h"
#include "platform/ascii.h"

namespace qlx::providers::maildir::testing {

struct MailProgramView {
  FlatJson headers;
  std::vector<FlatJson> parts;
  // The first part at `path`; an empty object when there is none.
  FlatJson Part(const std::string& path) const {
    for (const FlatJson& part : parts) {
      if (part.strings.at("path") == path) {
        return part;
      }
    }
    ADD_FAILURE() << "no part at " << path;
    return {};
  }
};

inline MailProgramView ReadAsMailProgram(const std::filesystem::path& message,
                                         const std::filesystem::path& scratch) {
  const std::filesystem::path script = scratch / "read_mail.py";
  qlx::testing::WriteFile(script, R"(import email, email.policy, json, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
print(json.dumps({h: str(msg[h] or '') for h in ('message-id', 'in-reply-to', 'references')}))
def walk(part, path):
    here = path + [part.get_content_subtype()]
    if part.is_multipart():
        for sub in part.iter_parts():
            walk(sub, here)
        return
    if part.get_content_maintype() == 'text':
        content = part.get_content()
    else:
        content = part.get_payload(decode=True).hex()
    print(json.dumps({'path': '/'.join(here), 'type': part.get_content_type(),
        'charset': part.get_content_charset() or '', 'cid': str(part['content-id'] or ''),
        'disposition': part.get_content_disposition() or '',
        'filename': part.get_filename() or '', 'content': content}))
walk(msg, [])
)");
  const std::string command = "python3 '" + script.string() + "' '" + message.string() + "'";
  MailProgramView view;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "python3 did not start";
    return view;
  }
  std::string line;
  char buffer[65536];
  bool first = true;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (line.empty() || line.back() != '\n') {
      continue;  // a long line comes in pieces
    }
    FlatJson object = FlatJsonReader(line).Object();
    line.clear();
    if (first) {
      view.headers = std::move(object);
      first = false;
    } else {
      view.parts.push_back(std::move(object));
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  return view;
}

// Bytes in the lower-case hexadecimal form the mail program's view gives part contents in.
inline std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += platform::kLowerHexDigits[c >> 4];
    hex += platform::kLowerHexDigits[c & 0xF];
  }
  return hex;
}

}  // namespace qlx::providers::maildir::testing
