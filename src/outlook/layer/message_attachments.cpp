// Attachments taken from files: IViDuroMessage::AddAttachmentFromFile and
// TViDuroAttachment::LoadFromStream.

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "errors/file_error.h"
#include "outlook/layer/attachment.h"
#include "outlook/layer/code_page_text.h"
#include "outlook/layer/message.h"
#include "outlook/layer/prop_item.h"
#include "outlook/layer/property_stream.h"
#include "outlook/mapi/flags.h"

namespace qlx::outlook {

namespace {

// The reason an iostream failure carries, when it carries one.
int ReadErrorNumber(const std::ios_base::failure& failure) {
  // Codes in the generic or system category are errno values and pass through unchanged. A code of
  // any other category, such as an iostream one, is reported as EIO.
  const std::error_code code = failure.code();
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    return code.value();
  }
  return EIO;
}

}  // namespace

// The attachment is created and marked as stored by value before the file is opened, so an open
// failure raises after CreateAttachment has already run.
std::shared_ptr<TViDuroAttachment> IViDuroMessage::AddAttachmentFromFile(
    const std::filesystem::path& path) {
  std::shared_ptr<TViDuroAttachment> attachment = CreateAttachment();
  attachment->PropByName(mapi::PR_ATTACH_METHOD)
      ->SetAsInteger(static_cast<std::int32_t>(mapi::ATTACH_BY_VALUE));
  // Cleared so that an errno left over from earlier calls is not reported for this open. If the
  // open fails without setting errno, ENOENT is reported instead.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    throw errors::FileError(errors::FileAction::kOpenFile, path.string(),
                            errno != 0 ? errno : ENOENT);
  }
  // A failing read raises instead of ending the copy early as if the file were shorter.
  file.exceptions(std::ios::badbit);
  try {
    // Only iostream failures are turned into a read error here; any other exception from the load
    // passes through unchanged.
    attachment->LoadFromStream(file, path);
  } catch (const std::ios_base::failure& failure) {
    throw errors::FileError(errors::FileAction::kReadFile, path.string(), ReadErrorNumber(failure));
  }
  // The properties are saved only after the content has been copied into its stream and committed.
  attachment->SaveProps(mapi::KEEP_OPEN_READWRITE);
  return attachment;
}

void TViDuroAttachment::LoadFromStream(std::istream& content, const std::filesystem::path& path) {
  const std::u16string fullPath = SystemToWideText(path.native());
  const std::u16string fileName = SystemToWideText(path.filename().native());
  // The last dot splits name from extension: "report.final.pdf" gives display name "report.final"
  // and extension ".pdf". With no dot, substr(0, npos) keeps the whole name and the extension is
  // empty. ".profile" gives an empty display name and the extension ".profile".
  const std::size_t dot = fileName.rfind(u'.');
  const std::u16string extension = dot == std::u16string::npos ? u"" : fileName.substr(dot);
  PropByName(mapi::PR_DISPLAY_NAME)->SetAsString(fileName.substr(0, dot));
  PropByName(mapi::PR_ATTACH_LONG_PATHNAME)->SetAsString(fullPath);
  // Linux has no short (8.3) form of a path: the short-name properties get the long one.
  PropByName(mapi::PR_ATTACH_PATHNAME)->SetAsString(fullPath);
  PropByName(mapi::PR_ATTACH_LONG_FILENAME)->SetAsString(fileName);
  PropByName(mapi::PR_ATTACH_FILENAME)->SetAsString(fileName);
  PropByName(mapi::PR_ATTACH_EXTENSION)->SetAsString(extension);

  // The data stream is opened with create and modify, filled from the input and committed with
  // STGC_DEFAULT before LoadFromStream returns.
  const mapi::ComPtr<mapi::IStream> stream =
      OpenPropertyStream(mapi::PR_ATTACH_DATA_BIN, mapi::MAPI_CREATE | mapi::MAPI_MODIFY);
  CopyToStream(*stream.get(), content, ClassName());
  CommitStream(*stream.get(), mapi::STGC_DEFAULT, ClassName());
}

}  // namespace qlx::outlook
