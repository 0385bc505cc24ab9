// AddAttachmentFromFile against the recording provider: the name properties, the content in
// blocks, the commit and the save, and the errors of opening the content's stream.

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "errors/file_error.h"
#include "outlook/layer/attachment.h"
#include "outlook/layer/errors.h"
#include "platform/codepage.h"
#include "provider_message.h"

namespace qlx::outlook {
namespace {

using testing::FindValue;
using testing::ProviderMessage;

// Each test runs with the system code page set to 65001, which is UTF-8, so the UTF-8 file name in
// the name cases is handled as UTF-8 text. TearDown sets it back to 0 so later tests do not
// inherit the setting.
class AttachmentTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetSystemCodePage(65001); }
  void TearDown() override { platform::SetSystemCodePage(0); }

  // A file of `size` bytes in the scratch directory of `target`.
  static std::filesystem::path File(const ProviderMessage& target, const std::string& name,
                                    std::size_t size) {
    // Byte i is 'a' + i % 26, so byte 27 is 'b'. The content therefore differs from block to
    // block, and comparing it with the file catches blocks that are dropped or copied in the wrong
    // order.
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      content[i] = static_cast<char>('a' + i % 26);
    }
    // The file goes into the scratch directory of this ProviderMessage, so each target has its own
    // files and its own recorder.
    const std::filesystem::path path = target.Dir() / name;
    qlx::testing::WriteFile(path, content);
    return path;
  }

  // Returns the string value of the tag, or "<missing>" when the row lacks it. An absent property
  // then fails the EXPECT_EQ with readable text instead of a null dereference. std::get throws if
  // the value holds something other than a string.
  static std::string Text(const mapi::PropRow& props, mapi::PropTag tag) {
    const mapi::PropValue* value = FindValue(props, tag);
    if (value == nullptr) {
      return "<missing>";
    }
    return std::get<std::string>(value->data);
  }
};

// Each case gives a file name and the display name and extension expected from it. The cases show
// that the split happens at the last dot only.
struct NameCase {
  const char* file;
  const char* displayName;
  const char* extension;
};

// Names each instance by its file name in gtest output.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.file;
}

class AttachmentNameTest : public AttachmentTest, public ::testing::WithParamInterface<NameCase> {};

// Both the long and short file name properties get the whole file name, and both path properties
// get the full path, whatever the name looks like.
TEST_P(AttachmentNameTest, SetsTheNamePropertiesFromThePath) {
  const NameCase& c = GetParam();
  ProviderMessage target;
  const std::filesystem::path path = File(target, c.file, 10);

  target.message().AddAttachmentFromFile(path);

  ASSERT_EQ(target.record().attachments.size(), 1u);
  const mapi::PropRow& props = target.record().attachments[0].props;
  EXPECT_EQ(Text(props, mapi::PR_DISPLAY_NAME), c.displayName);
  EXPECT_EQ(Text(props, mapi::PR_ATTACH_EXTENSION), c.extension);
  EXPECT_EQ(Text(props, mapi::PR_ATTACH_LONG_FILENAME), c.file);
  EXPECT_EQ(Text(props, mapi::PR_ATTACH_FILENAME), c.file);
  EXPECT_EQ(Text(props, mapi::PR_ATTACH_LONG_PATHNAME), path.string());
  EXPECT_EQ(Text(props, mapi::PR_ATTACH_PATHNAME), path.string());
}

// "archive.tar.gz" splits into "archive.tar" and ".gz". "README" has no dot, so it keeps its whole
// name and gets an empty extension. "notes." gives "notes" and ".". A space and an inner dot in
// "my letter.v2.docx" stay in the display name.
INSTANTIATE_TEST_SUITE_P(Names, AttachmentNameTest,
                         ::testing::Values(NameCase{"report.pdf", "report", ".pdf"},
                                           NameCase{"archive.tar.gz", "archive.tar", ".gz"},
                                           NameCase{"README", "README", ""},
                                           NameCase{"notes.", "notes", "."},
                                           NameCase{"Gr\xC3\xBC\xC3\x9F"
                                                    "e.txt",
                                                    "Gr\xC3\xBC\xC3\x9F"
                                                    "e",
                                                    ".txt"},
                                           NameCase{"my letter.v2.docx", "my letter.v2", ".docx"}));

// Each property goes in its own SetProps call, in this order. The content stream is opened only
// after all names are set. The save comes after the commit. A 1500-byte file is written as 1024 +
// 476.
TEST_F(AttachmentTest, CreatesWritesCommitsAndSavesInOrder) {
  ProviderMessage target;
  const std::filesystem::path path = File(target, "data.bin", 1500);

  const std::shared_ptr<TViDuroAttachment> attachment =
      target.message().AddAttachmentFromFile(path);

  // String values appear in the recorded calls wrapped in single quotes, so the path is quoted the
  // same way here.
  const std::string p = "'" + path.string() + "'";
  EXPECT_EQ(target.Writes(),
            (std::vector<std::string>{
                "IMessage::CreateAttach(null,0x00000000)",
                "IAttach::SetProps({0x37050003=1})",
                "IAttach::SetProps({0x3001001E='data'})",
                "IAttach::SetProps({0x370D001E=" + p + "})",
                "IAttach::SetProps({0x3708001E=" + p + "})",
                "IAttach::SetProps({0x3707001E='data.bin'})",
                "IAttach::SetProps({0x3704001E='data.bin'})",
                "IAttach::SetProps({0x3703001E='.bin'})",
                "IAttach::OpenProperty(0x37010102,IID_IStream,0x00000000,0x00000003)",
                "IStream::Write(1024)",
                "IStream::Write(476)",
                "IStream::Commit(0x00000000)",
                "IAttach::SaveChanges(0x00000002)",
            }));
  // The first attachment of a new message gets number 0.
  EXPECT_EQ(attachment->AttachmentNumber(), 0u);
  const mapi::PropValue* data =
      FindValue(target.record().attachments[0].props, mapi::PR_ATTACH_DATA_BIN);
  ASSERT_NE(data, nullptr);
  // The stored binary has the file's length and its exact bytes, in order.
  EXPECT_EQ(std::get<mapi::Binary>(data->data).size(), 1500u);
  EXPECT_EQ(std::string(std::get<mapi::Binary>(data->data).begin(),
                        std::get<mapi::Binary>(data->data).end()),
            qlx::testing::ReadFile(path));
}

// Files of 0, 1024, 2048 and 2049 bytes give no Write at all, one block of 1024, two blocks of
// 1024, and two blocks of 1024 plus one of 1. An exact multiple of 1024 gets no trailing
// zero-length Write. Even the empty file gets its stream opened and committed once with flag 0.
TEST_F(AttachmentTest, CopiesInBlocksUntilOneComesBackShorter) {
  for (const auto& [size, blocks] : std::vector<std::pair<std::size_t, std::vector<mapi::ULONG>>>{
           {0, {}}, {1024, {1024}}, {2048, {1024, 1024}}, {2049, {1024, 1024, 1}}}) {
    ProviderMessage target;
    target.message().AddAttachmentFromFile(File(target, "f.bin", size));
    // Exactly one stream is opened per attachment.
    ASSERT_EQ(target.recorder().streams.size(), 1u);
    EXPECT_EQ(target.recorder().streams[0].writeSizes, blocks) << size;
    EXPECT_EQ(target.recorder().streams[0].commitFlags, std::vector<mapi::ULONG>{0}) << size;
  }
}

// The stream is left at position 4 before the call, yet all ten bytes are stored. LoadFromStream
// therefore copies from the start of the stream, not from its current position. The path given
// here is only used for naming and does not have to exist.
TEST_F(AttachmentTest, LoadFromStreamCopiesFromTheStart) {
  ProviderMessage target;
  const std::shared_ptr<TViDuroAttachment> attachment = target.message().CreateAttachment();
  std::istringstream content("0123456789");
  content.ignore(4);
  attachment->LoadFromStream(content, "/work/x.txt");
  const mapi::PropValue* data =
      FindValue(target.record().attachments[0].props, mapi::PR_ATTACH_DATA_BIN);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::get<mapi::Binary>(data->data),
            (mapi::Binary{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
}

// A missing file fails at the open step. The FileError carries the open action, the path as given,
// and errno ENOENT.
TEST_F(AttachmentTest, AFileThatCannotBeReadRaisesItsFileError) {
  ProviderMessage target;
  const std::filesystem::path missing = target.Dir() / "gone.pdf";
  try {
    target.message().AddAttachmentFromFile(missing);
    FAIL() << "no error";
  } catch (const errors::FileError& error) {
    EXPECT_EQ(error.Action(), errors::FileAction::kOpenFile);
    EXPECT_EQ(error.Path(), missing.string());
    EXPECT_EQ(error.Error(), ENOENT);
  }
  // A directory opens but cannot be read: no attachment is saved with part of nothing.
  try {
    // The directory itself opens but fails at the read step, so the error names the read action
    // and the directory's path. error.what() is streamed to show the full text if the action
    // differs.
    target.message().AddAttachmentFromFile(target.Dir());
    FAIL() << "no error";
  } catch (const errors::FileError& error) {
    EXPECT_EQ(error.Action(), errors::FileAction::kReadFile) << error.what();
    EXPECT_EQ(error.Path(), target.Dir().string());
  }
  // Neither failure reaches SaveChanges, so no half-filled attachment is saved.
  EXPECT_EQ(target.recorder().CallsOf("IAttach::SaveChanges"), std::vector<std::string>{});
}

// Pairs an HRESULT that the recorder returns from OpenProperty with the exact exception text
// expected for it.
struct OpenPropertyCase {
  mapi::HRESULT result;
  const char* message;
};

void PrintTo(const OpenPropertyCase& c, std::ostream* out) {
  *out << std::hex << c.result;
}

class OpenPropertyErrorTest : public AttachmentTest,
                              public ::testing::WithParamInterface<OpenPropertyCase> {};

// recorder().results makes the named call return the given HRESULT. The exception keeps that
// HRESULT as its error code. No IStream call and no SaveChanges follow the failed open.
TEST_P(OpenPropertyErrorTest, NamesTheReason) {
  ProviderMessage target;
  target.recorder().results["IAttach::OpenProperty"] = GetParam().result;
  try {
    target.message().AddAttachmentFromFile(File(target, "a.txt", 3));
    FAIL() << "no error";
  } catch (const EViDuroException& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
    EXPECT_EQ(error.ErrorCode(), GetParam().result);
  }
  EXPECT_EQ(target.recorder().CallsOf("IStream::"), std::vector<std::string>{});
  EXPECT_EQ(target.recorder().CallsOf("IAttach::SaveChanges"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Results, OpenPropertyErrorTest,
    ::testing::Values(
        OpenPropertyCase{mapi::MAPI_E_INTERFACE_NOT_SUPPORTED,
                         "TViDuroAttachment.OpenProperty failed!\r\nThe requested interface is "
                         "not supported for this property."},
        OpenPropertyCase{mapi::MAPI_E_NO_SUPPORT,
                         "TViDuroAttachment.OpenProperty failed!\r\nThe object cannot provide "
                         "access to this property through the requested interface."},
        OpenPropertyCase{mapi::MAPI_E_NOT_FOUND,
                         "TViDuroAttachment.OpenProperty failed!\r\nThe requested property does "
                         "not exist and MAPI_CREATE was not set in the ulFlags parameter."},
        OpenPropertyCase{mapi::E_ACCESSDENIED,
                         "TViDuroAttachment.OpenProperty failed!\r\nThe caller has insufficient "
                         "permissions to access the property."},
        OpenPropertyCase{mapi::E_INVALIDARG,
                         "TViDuroAttachment.OpenProperty failed!\r\nThe property type in the tag "
                         "is set to PT_UNSPECIFIED."}));

// An HRESULT outside that list, here MAPI_E_NOT_ENOUGH_DISK, gets the general "has raised the
// following exception" text. The original code is still kept on the exception.
TEST_F(AttachmentTest, OtherOpenPropertyFailuresRaiseTheGeneralError) {
  ProviderMessage target;
  target.recorder().results["IAttach::OpenProperty"] = mapi::MAPI_E_NOT_ENOUGH_DISK;
  try {
    target.message().AddAttachmentFromFile(File(target, "a.txt", 3));
    FAIL() << "no error";
  } catch (const EViDuroException& error) {
    EXPECT_TRUE(std::string(error.what())
                    .starts_with("TViDuroAttachment.OpenProperty has raised the following "
                                 "exception:\r\n"))
        << error.what();
    EXPECT_EQ(error.ErrorCode(), mapi::MAPI_E_NOT_ENOUGH_DISK);
  }
}

}  // namespace
}  // namespace qlx::outlook
