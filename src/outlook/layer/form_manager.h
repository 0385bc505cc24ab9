#pragma once

// The form manager: where the mail client keeps a message window's position, and showing a
// message in the client's own window with a message site that serves it.

#include <cstdint>
#include <memory>
#include <string>

#include "outlook/layer/mapi_object.h"
#include "outlook/mapi/forms.h"
#include "platform/registry.h"

namespace qlx::outlook {

class IViDuroMessage;

// A window rectangle as left, top, width and height.
struct TFormRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const TFormRect&, const TFormRect&) = default;
};

// What ShowForm reports.
enum TShowFormResult { sfShown = 0, sfShownModal = 1, sfCancelled = 2 };

// The stored window position of `messageClass` in the user's Outlook settings, or the
// defaults when Outlook never stored one. Raises ERegistryException when the Outlook key
// exists without a readable "MSIApplicationLCID".
TFormRect ReadFormRect(const platform::Registry& registry, const std::string& messageClass,
                       const TFormRect& defaults);

class TViDuroFormMgr : public TViDuroObject {
 public:
  TViDuroFormMgr(std::shared_ptr<TViDuroSessionImpl> session,
                 mapi::ComPtr<mapi::IMAPIFormMgr> formMgr);
  const char* ClassName() const override { return "TViDuroFormMgr"; }

  mapi::IMAPIFormMgr* MapiFormMgr() const { return m_formMgr.get(); }

  // ReadFormRect on the session's registry files.
  TFormRect GetFormRect(const std::string& messageClass, std::int32_t left, std::int32_t top,
                        std::int32_t width, std::int32_t height) const;
  // Loads the form of the message's class with a new message site and opens it at `rect`.
  // A status of 0 is computed from the message.
  TShowFormResult ShowForm(const std::shared_ptr<IViDuroMessage>& message, const TFormRect& rect,
                           mapi::ULONG viewStatus = 0, mapi::ULONG siteStatus = 0);

  void ReleaseMapi() override;

 private:
  mapi::ComPtr<mapi::IMAPIFormMgr> m_formMgr;
};

}  // namespace qlx::outlook
