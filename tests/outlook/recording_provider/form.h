#pragma once

// The form manager of MAPIOpenFormMgr and the scripted form its LoadForm hands out. The form
// plays the recorder's formScript during DoVerb, calling the reader's site, view context and
// view advise sink the way a mail client's window would.

#include "object.h"

namespace qlx::outlook::testing {

class FormManager final : public Counted<mapi::IMAPIFormMgr> {
 public:
  explicit FormManager(Recorder& recorder);

  // A new scripted form, asked for by `iid`.
  mapi::HRESULT LoadForm(mapi::UiParam uiParam, mapi::ULONG flags, const std::string& messageClass,
                         mapi::ULONG messageStatus, mapi::ULONG messageFlags,
                         mapi::IMAPIFolder* parentFolder, mapi::IMAPIMessageSite* messageSite,
                         mapi::IMessage* message, mapi::IMAPIViewContext* viewContext,
                         const mapi::IID& iid, void** form) override;

  std::string Describe() const override { return "formmgr"; }

 private:
  bool Offers(const mapi::IID& iid) const override { return iid == mapi::IID_IMAPIFormMgr; }
};

// Keeps the site and message of Load, the view context of DoVerb and the sink of Advise until
// the script's OnShutdown step, as an open window does; HandsOffMessage drops the message.
class ScriptedForm final : public Counted<mapi::IMAPIForm>, public mapi::IPersistMessage {
 public:
  explicit ScriptedForm(Recorder& recorder);

  mapi::HRESULT QueryInterface(const mapi::IID& iid, void** object) override;
  mapi::ULONG AddRef() override { return AddReference(); }
  mapi::ULONG Release() override { return DropReference(); }

  mapi::HRESULT GetLastError(mapi::HRESULT, mapi::ULONG, mapi::MapiError& error) override {
    return recorder().LastError(error);
  }
  // Plays the script unless an injected failure answers first.
  mapi::HRESULT DoVerb(std::int32_t verb, mapi::IMAPIViewContext* viewContext,
                       mapi::UiParam parentWindow, const mapi::Rect* position) override;
  mapi::HRESULT Advise(mapi::IMAPIViewAdviseSink* sink, mapi::ULONG* connection) override;
  mapi::HRESULT Unadvise(mapi::ULONG connection) override;

  mapi::HRESULT Load(mapi::IMAPIMessageSite* site, mapi::IMessage* message,
                     mapi::ULONG messageStatus, mapi::ULONG messageFlags) override;
  mapi::HRESULT Save(mapi::IMessage* message, bool sameAsLoad) override;
  mapi::HRESULT SaveCompleted(mapi::IMessage* message) override;
  mapi::HRESULT HandsOffMessage() override;

  std::string Describe() const override { return "form"; }

 private:
  bool Offers(const mapi::IID& iid) const override;
  std::optional<mapi::HRESULT> RecordPersist(const std::string& method,
                                             const std::string& arguments) {
    return RecordAs("IPersistMessage", method, arguments);
  }
  void Play(const FormStep& step);
  // Records a call the form made: "Interface::Method(arguments) -> 0xRESULT,out,...".
  void Made(const std::string& call, mapi::HRESULT result, const std::string& outs = "");

  mapi::ComPtr<mapi::IMAPIMessageSite> m_site;
  mapi::ComPtr<mapi::IMessage> m_message;
  mapi::ComPtr<mapi::IMAPIViewContext> m_viewContext;
  mapi::ComPtr<mapi::IMAPIViewAdviseSink> m_sink;
  mapi::ULONG m_connection = 0;
};

}  // namespace qlx::outlook::testing
