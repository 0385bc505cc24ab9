#pragma once

// A note in the recording provider's Outbox, shown through the session's form manager in the
// scripted form, for the tests of the form manager, the message site and the recipients.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outlook/layer/form_manager.h"
#include "outlook/layer/message_site.h"
#include "outlook/layer/session.h"
#include "provider_message.h"

namespace qlx::outlook::testing {

// The index of the first recorded call that starts with `prefix`; -1 when none does.
inline int CallPosition(const Recorder& recorder, std::string_view prefix) {
  for (std::size_t i = 0; i < recorder.calls.size(); ++i) {
    if (std::string_view(recorder.calls[i]).starts_with(prefix)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// One step of the scripted form's script.
inline FormStep Step(FormCall call, mapi::ULONG flags = 0, mapi::HRESULT result = 0,
                     mapi::EntryId folder = {}) {
  FormStep step;
  step.call = call;
  step.flags = flags;
  step.result = result;
  step.folder = std::move(folder);
  return step;
}

// A note in the Outbox, shown through the session's form manager.
class ShowFormTest : public ::testing::Test {
 protected:
  explicit ShowFormTest(const ProviderSetup& setup = {}) : m_provider(setup) {
    m_provider.message().Session()->Component().SetLiveSites(m_liveSites);
  }

  std::shared_ptr<IViDuroMessage> Message() const {
    return std::static_pointer_cast<IViDuroMessage>(m_provider.message().shared_from_this());
  }
  std::shared_ptr<TViDuroFormMgr> FormMgr() const {
    return m_provider.message().Session()->GetFormMgr();
  }
  Recorder& recorder() const { return m_provider.recorder(); }
  // Shows `message` (the Outbox note when null) with the form playing `script`.
  TShowFormResult Show(std::vector<FormStep> script,
                       std::shared_ptr<IViDuroMessage> message = nullptr) {
    const std::shared_ptr<TViDuroFormMgr> formMgr = FormMgr();
    recorder().formScript = std::move(script);
    recorder().calls.clear();
    return formMgr->ShowForm(message ? message : Message(), {100, 100, 400, 400});
  }
  int Position(std::string_view prefix) const { return CallPosition(recorder(), prefix); }
  // The calls the scripted form made into the site, in order.
  std::vector<std::string> FormCalls() const {
    std::vector<std::string> made;
    for (const std::string& call : recorder().calls) {
      if (call.find(" -> ") != std::string::npos) {
        made.push_back(call);
      }
    }
    return made;
  }

  // The sites of the windows still open.
  const std::vector<TViDuroMessageSite*>& LiveSites() const { return m_liveSites->Sites(); }

  std::shared_ptr<LiveMessageSites> m_liveSites = std::make_shared<LiveMessageSites>();
  ProviderMessage m_provider;
};

}  // namespace qlx::outlook::testing
