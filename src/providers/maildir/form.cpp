#include "providers/maildir/form.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "outlook/mapi/flags.h"
#include "platform/ascii.h"
#include "platform/utf.h"
#include "providers/maildir/composer.h"
#include "providers/maildir/message.h"

namespace qlx::providers::maildir {

namespace {

constexpr std::size_t kLongestBodyArgument = 100 * 1024;

// At most `size` bytes of `text`, not cutting a UTF-8 sequence.
std::string Utf8Prefix(const std::string& text, std::size_t size) {
  while (size > 0 && size < text.size() &&
         (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
    --size;
  }
  return text.substr(0, size);
}

// What the composer gets from a message that is not one of ours: subject and plain body.
MessageContent ForeignContent(mapi::IMessage& message) {
  MessageContent content;
  mapi::PropRow values;
  message.GetProps({mapi::ChangePropType(mapi::PR_SUBJECT, mapi::PT_UNICODE), mapi::PR_BODY_W}, 0,
                   values);
  for (const mapi::PropValue& value : values) {
    const auto* text = std::get_if<std::u16string>(&value.data);
    if (text == nullptr) {
      continue;
    }
    if (value.tag == mapi::PR_BODY_W) {
      content.textBody = platform::Utf16ToUtf8(*text);
    } else {
      content.subject = platform::Utf16ToUtf8(*text);
    }
  }
  return content;
}

}  // namespace

mapi::HRESULT MaildirFormManager::LoadForm(mapi::UiParam, mapi::ULONG,
                                           const std::string& messageClass, mapi::ULONG,
                                           mapi::ULONG, mapi::IMAPIFolder*, mapi::IMAPIMessageSite*,
                                           mapi::IMessage*, mapi::IMAPIViewContext*,
                                           const mapi::IID& iid, void** form) {
  if (form == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *form = nullptr;
  const bool isNote = messageClass.size() >= 8 &&
                      (messageClass.size() == 8 || messageClass[8] == '.') &&
                      platform::StartsWithIgnoringAsciiCase(messageClass, "IPM.Note");
  if (!isNote) {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  auto* created = new ComposerForm();
  const mapi::HRESULT result = created->QueryInterface(iid, form);
  created->Release();
  return result;
}

mapi::HRESULT ComposerForm::GetLastError(mapi::HRESULT result, mapi::ULONG,
                                         mapi::MapiError& error) {
  return m_lastError.Report(result, error);
}

mapi::HRESULT ComposerForm::DoVerb(std::int32_t verb, mapi::IMAPIViewContext*, mapi::UiParam,
                                   const mapi::Rect*) {
  if (verb != static_cast<std::int32_t>(mapi::EXCHIVERB_OPEN)) {
    return mapi::MAPI_E_NO_SUPPORT;
  }
  if (!m_message) {
    return mapi::MAPI_E_CALL_FAILED;
  }
  auto* ours = dynamic_cast<MaildirMessage*>(m_message.get());
  const MessageContent content =
      ours != nullptr ? ours->Content() : ForeignContent(*m_message.get());
  ComposeRequest request{content.subject, content.textBody.value_or(""), {}};
  std::string error;
  std::vector<AttachmentContent> attachments = content.attachments;
  if (request.body.size() > kLongestBodyArgument) {
    // One argument holds at most 128 KiB on Linux: the whole text travels as a file.
    attachments.push_back({"message.txt", "text/plain", request.body});
    request.body = Utf8Prefix(request.body, kLongestBodyArgument) + "\n[...]";
  }
  bool started = false;
  try {
    request.attachments = StageAttachments(attachments);
    started = StartComposer(request, error);
  } catch (const std::system_error& failure) {
    error =
        "the attachments could not be written for the mail program: " + std::string(failure.what());
    started = false;
  }
  if (!started && !request.attachments.empty()) {
    // Decrypted content must not stay behind for a composer that never came.
    std::error_code ignored;
    std::filesystem::remove_all(request.attachments.front().parent_path(), ignored);
  }
  // Either way the form has done what it can; holding the site and sinks longer would only
  // keep the site and the form alive through each other.
  mapi::ComPtr<ComposerForm> self(this);
  m_site.Reset();
  if (!started) {
    m_sinks.clear();
    return m_lastError.Fail(mapi::MAPI_E_CALL_FAILED, error);
  }
  // The composer is the user's window now; ours is gone. A sink may Unadvise while it is told,
  // so it is told from a copy.
  const auto sinks = m_sinks;
  for (const auto& [connection, sink] : sinks) {
    sink->OnShutdown();
  }
  m_sinks.clear();
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::Advise(mapi::IMAPIViewAdviseSink* sink, mapi::ULONG* connection) {
  if (sink == nullptr || connection == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  *connection = m_nextConnection++;
  m_sinks.emplace(*connection, mapi::ComPtr<mapi::IMAPIViewAdviseSink>(sink));
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::Unadvise(mapi::ULONG connection) {
  // The sink may be the caller: keep it alive until this call returns.
  auto found = m_sinks.find(connection);
  if (found == m_sinks.end()) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  mapi::ComPtr<mapi::IMAPIViewAdviseSink> sink = std::move(found->second);
  m_sinks.erase(found);
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::Load(mapi::IMAPIMessageSite* site, mapi::IMessage* message, mapi::ULONG,
                                 mapi::ULONG) {
  if (message == nullptr) {
    return mapi::MAPI_E_INVALID_PARAMETER;
  }
  m_site = mapi::ComPtr<mapi::IMAPIMessageSite>(site);
  m_message = mapi::ComPtr<mapi::IMessage>(message);
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::Save(mapi::IMessage*, bool) {
  // The form edits nothing: the message already holds everything it shows.
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::SaveCompleted(mapi::IMessage* message) {
  if (message != nullptr) {
    m_message = mapi::ComPtr<mapi::IMessage>(message);
  }
  return mapi::S_OK;
}

mapi::HRESULT ComposerForm::HandsOffMessage() {
  m_message.Reset();
  m_site.Reset();
  return mapi::S_OK;
}

}  // namespace qlx::providers::maildir
