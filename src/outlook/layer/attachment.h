#pragma once

// An attachment of a message.

#include <filesystem>
#include <istream>
#include <memory>

#include "outlook/layer/mapi_object.h"

namespace qlx::outlook {

class IViDuroMessage;

class TViDuroAttachment : public TViDuroPropObject {
 public:
  TViDuroAttachment(std::shared_ptr<TViDuroSessionImpl> session,
                    std::shared_ptr<IViDuroMessage> message, mapi::ComPtr<mapi::IAttach> attach,
                    mapi::ULONG attachmentNumber);
  const char* ClassName() const override { return "TViDuroAttachment"; }

  mapi::IAttach* MapiAttach() const { return m_attach.get(); }
  mapi::ULONG AttachmentNumber() const { return m_number; }

  // The six name properties of `path` and its content into PR_ATTACH_DATA_BIN
  // (message_attachments.cpp).
  void LoadFromStream(std::istream& content, const std::filesystem::path& path);

  void ReleaseMapi() override;

 private:
  mapi::ComPtr<mapi::IAttach> m_attach;
  mapi::ULONG m_number = 0;
};

}  // namespace qlx::outlook
