#pragma once

// The texts of the message view's tools built in code: find, links, remote content, printing.

#include <QString>
#include <vector>

#include "i18n/resource_strings.h"

namespace qlx::reader::ui {

inline constexpr i18n::ResourceString kOpenLinkQuestion{"Open this link in your web browser?"};
inline constexpr i18n::ResourceString kMailLinkQuestion{
    "Write to this address with your mail program?"};
inline constexpr i18n::ResourceString kLinkNotOpened{
    "The reader does not open links of this kind."};
inline constexpr i18n::ResourceString kCopyLinkAddress{"Copy link address"};
inline constexpr i18n::ResourceString kRemoteBlockedOne{
    "%s remote resource was blocked: this message does not load content from elsewhere."};
inline constexpr i18n::ResourceString kRemoteBlockedMany{
    "%s remote resources were blocked: this message does not load content from elsewhere."};
inline constexpr i18n::ResourceString kFindMatchOf{"%s of %s"};
inline constexpr i18n::ResourceString kFindNoMatch{"No matches"};
inline constexpr i18n::ResourceString kPrintAttachments{"Attachments:"};
inline constexpr i18n::ResourceString kPrintFailed{"The message could not be printed."};
inline constexpr i18n::ResourceString kExportPdfTitle{"Export as PDF"};
inline constexpr i18n::ResourceString kPdfFilter{"PDF files (*.pdf)"};

/// Every text above, for the catalog template.
std::vector<i18n::ResourceString> ViewTexts();

/// The notice for `count` blocked remote resources; empty for none.
QString RemoteBlockedNotice(int count);

/// A loaded text with its "%s" placeholders filled in order.
QString FormatText(const i18n::ResourceString& resource, const QStringList& values);

}  // namespace qlx::reader::ui
