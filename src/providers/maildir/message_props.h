#pragma once

// The way between a message's properties and its MIME content: what SaveChanges writes and
// what reading a message file gives back.

#include <vector>

#include "outlook/mapi/objects.h"
#include "providers/maildir/message_content.h"
#include "providers/maildir/named_props.h"
#include "providers/maildir/prop_bag.h"

namespace qlx::providers::maildir {

// FILETIME ticks and seconds since 1970.
std::int64_t UnixSeconds(mapi::FileTime time);
mapi::FileTime FileTimeOf(std::int64_t unixSeconds);

// PR_HTML's bytes as UTF-8: bytes that are valid UTF-8 and not plain ASCII are taken as UTF-8
// (the reader writes UTF-8 to a Unicode store); otherwise the charset the HTML declares in a
// <meta>; otherwise the message's character set.
std::string HtmlBytesAsUtf8(const std::string& bytes, mime::CharsetId messageCharset);

MessageContent ContentFromProps(const PropBag& message, const mapi::AdrList& recipients,
                                const std::vector<PropBag>& attachments, NameMap& names);

struct MessageProps {
  PropBag props;
  mapi::AdrList recipients;
  std::vector<PropBag> attachments;  // with PR_ATTACH_NUM 0, 1, ...
};
MessageProps PropsFromContent(const MessageContent& content, NameMap& names);

}  // namespace qlx::providers::maildir
