/*
 * A form manager and a scripted form. LoadForm builds a ScriptedForm and hands the caller the
 * interface it asks for. The form's DoVerb plays the recorder's formScript: each FormStep calls
 * back into the message site, view context or advise sink that the reader under test gave it
 * through Load, DoVerb and Advise, and logs that outgoing call with its result and outputs as
 * "Interface::Method(args) -> 0x…,outs". Calls into the form go through Record, or RecordPersist
 * for the IPersistMessage ones, and return an injected failure first. Objects the callees hand
 * back are described and released at once, so the form keeps only its site, view, sink and
 * message.
 */
#include "form.h"

#include "folder.h"

namespace qlx::outlook::testing {

namespace {

// Drops the reference an out parameter handed over, after describing it.
template <typename Interface>
std::string Taken(Interface* object) {
  // Described before Release, which may destroy the object.
  const std::string described = DescribeObject(object);
  if (object != nullptr) {
    object->Release();
  }
  return described;
}

}  // namespace

FormManager::FormManager(Recorder& recorder) : Counted(recorder, "IMAPIFormMgr") {}

mapi::HRESULT FormManager::LoadForm(mapi::UiParam uiParam, mapi::ULONG flags,
                                    const std::string& messageClass, mapi::ULONG messageStatus,
                                    mapi::ULONG messageFlags, mapi::IMAPIFolder* parentFolder,
                                    mapi::IMAPIMessageSite* messageSite, mapi::IMessage* message,
                                    mapi::IMAPIViewContext* viewContext, const mapi::IID& iid,
                                    void** form) {
  *form = nullptr;
  // Logs every argument, the asked-for IID included, before anything is created.
  const auto injected =
      Record("LoadForm",
             text::Join({std::to_string(uiParam), text::Hex(flags), text::Quoted(messageClass),
                         text::Hex(messageStatus), text::Hex(messageFlags),
                         DescribeObject(parentFolder), DescribeObject(messageSite),
                         DescribeObject(message), DescribeObject(viewContext), text::Iid(&iid)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Release drops the reference that creation gave, leaving the one QueryInterface gave the
  // caller; when the IID is refused, that release is the last and the form goes away.
  auto* created = new ScriptedForm(recorder());
  void* asked = nullptr;
  const mapi::HRESULT found = created->QueryInterface(iid, &asked);
  created->Release();
  if (mapi::Failed(found)) {
    return found;
  }
  *form = asked;
  return injected.value_or(mapi::S_OK);
}

ScriptedForm::ScriptedForm(Recorder& recorder) : Counted(recorder, "IMAPIForm") {}

bool ScriptedForm::Offers(const mapi::IID& iid) const {
  return iid == mapi::IID_IMAPIForm || iid == mapi::IID_IPersistMessage;
}

// IPersistMessage is a separate base with its own pointer, so it gets its own cast; IUnknown is
// answered with the IMAPIForm pointer.
mapi::HRESULT ScriptedForm::QueryInterface(const mapi::IID& iid, void** object) {
  if (iid == mapi::IID_IPersistMessage) {
    return Answer(iid, true, static_cast<mapi::IPersistMessage*>(this), object);
  }
  return Answer(iid, iid == mapi::IID_IUnknown || iid == mapi::IID_IMAPIForm,
                static_cast<mapi::IMAPIForm*>(this), object);
}

mapi::HRESULT ScriptedForm::DoVerb(std::int32_t verb, mapi::IMAPIViewContext* viewContext,
                                   mapi::UiParam parentWindow, const mapi::Rect* position) {
  const auto injected =
      Record("DoVerb", text::Join({std::to_string(verb), DescribeObject(viewContext),
                                   std::to_string(parentWindow), text::Position(position)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Kept for the script steps that call the view context.
  m_viewContext = viewContext;
  // The site may release the form while the script runs.
  AddReference();
  // Copied so the loop runs on a fixed vector even if a call made by a step changes the recorder's
  // script.
  const std::vector<FormStep> script = recorder().formScript;
  for (const FormStep& step : script) {
    Play(step);
  }
  // Drops the reference taken above; the form may be destroyed here if the site let go of it
  // during the script.
  DropReference();
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::Advise(mapi::IMAPIViewAdviseSink* sink, mapi::ULONG* connection) {
  *connection = 0;
  const auto injected = Record("Advise", DescribeObject(sink));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  m_sink = sink;
  *connection = ++m_connection;
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::Unadvise(mapi::ULONG connection) {
  const auto injected = Record("Unadvise", std::to_string(connection));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Only the latest connection unregisters: after two Advise calls Unadvise(1) gives
  // MAPI_E_NOT_FOUND, as does any Unadvise with no sink held.
  if (connection != m_connection || !m_sink) {
    return mapi::MAPI_E_NOT_FOUND;
  }
  m_sink.Reset();
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::Load(mapi::IMAPIMessageSite* site, mapi::IMessage* message,
                                 mapi::ULONG messageStatus, mapi::ULONG messageFlags) {
  const auto injected =
      RecordPersist("Load", text::Join({DescribeObject(site), DescribeObject(message),
                                        text::Hex(messageStatus), text::Hex(messageFlags)}));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Kept so the script's site steps have a site to call.
  m_site = site;
  m_message = message;
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::Save(mapi::IMessage* message, bool sameAsLoad) {
  // Only logged; the form keeps no state from Save.
  return RecordPersist("Save", text::Join({DescribeObject(message), sameAsLoad ? "true" : "false"}))
      .value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::SaveCompleted(mapi::IMessage* message) {
  const auto injected = RecordPersist("SaveCompleted", DescribeObject(message));
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // A null message keeps the one the form already holds.
  if (message != nullptr) {
    m_message = message;
  }
  return injected.value_or(mapi::S_OK);
}

mapi::HRESULT ScriptedForm::HandsOffMessage() {
  const auto injected = RecordPersist("HandsOffMessage", "");
  if (injected && mapi::Failed(*injected)) {
    return *injected;
  }
  // Drops the message until SaveCompleted hands one back.
  m_message.Reset();
  return injected.value_or(mapi::S_OK);
}

// Logs the outgoing call as "call -> 0xRESULT", with ",outs" appended when there are outputs, e.g.
// "IMAPIViewContext::GetViewStatus() -> 0x00000000,0x00000001". These lines go straight into
// calls, so no result can be injected for them.
void ScriptedForm::Made(const std::string& call, mapi::HRESULT result, const std::string& outs) {
  recorder().calls.push_back(call + " -> " + text::Hex(static_cast<mapi::ULONG>(result)) +
                             (outs.empty() ? "" : "," + outs));
}

void ScriptedForm::Play(const FormStep& step) {
  // Local references: a call may make the reader drop what the form holds.
  const mapi::ComPtr<mapi::IMAPIMessageSite> site = m_site;
  const mapi::ComPtr<mapi::IMAPIViewContext> view = m_viewContext;
  const mapi::ComPtr<mapi::IMAPIViewAdviseSink> sink = m_sink;
  // Relies on FormCall's order: site calls come before SetAdviseSink, view-context calls run from
  // SetAdviseSink through GetViewStatus, and sink calls from OnShutdown on.
  const bool needsView =
      step.call >= FormCall::SetAdviseSink && step.call <= FormCall::GetViewStatus;
  const bool needsSink = step.call >= FormCall::OnShutdown;
  const char* missing = needsSink   ? "IMAPIViewAdviseSink"
                        : needsView ? "IMAPIViewContext"
                                    : "IMAPIMessageSite";
  // When the object a step needs is not held, "<interface> missing" is logged and the step is
  // skipped.
  if ((needsSink && !sink) || (needsView && !needsSink && !view) ||
      (!needsView && !needsSink && !site)) {
    recorder().calls.push_back(std::string(missing) + " missing");
    return;
  }
  const std::string kSite = "IMAPIMessageSite::";
  const std::string kView = "IMAPIViewContext::";
  const std::string kSink = "IMAPIViewAdviseSink::";
  switch (step.call) {
    case FormCall::GetSession: {
      mapi::IMAPISession* out = nullptr;
      const mapi::HRESULT result = site->GetSession(&out);
      Made(kSite + "GetSession()", result, Taken(out));
      break;
    }
    case FormCall::GetStore: {
      mapi::IMsgStore* out = nullptr;
      const mapi::HRESULT result = site->GetStore(&out);
      Made(kSite + "GetStore()", result, Taken(out));
      break;
    }
    case FormCall::GetFolder: {
      mapi::IMAPIFolder* out = nullptr;
      const mapi::HRESULT result = site->GetFolder(&out);
      Made(kSite + "GetFolder()", result, Taken(out));
      break;
    }
    case FormCall::GetMessage: {
      mapi::IMessage* out = nullptr;
      const mapi::HRESULT result = site->GetMessage(&out);
      Made(kSite + "GetMessage()", result, Taken(out));
      break;
    }
    case FormCall::GetFormManager: {
      mapi::IMAPIFormMgr* out = nullptr;
      const mapi::HRESULT result = site->GetFormManager(&out);
      Made(kSite + "GetFormManager()", result, Taken(out));
      break;
    }
    case FormCall::NewMessage: {
      mapi::IMessage* message = nullptr;
      mapi::IMAPIMessageSite* newSite = nullptr;
      mapi::IMAPIViewContext* newView = nullptr;
      const mapi::HRESULT result =
          site->NewMessage(false, nullptr, this, &message, &newSite, &newView);
      Made(kSite + "NewMessage(false,null,form)", result,
           text::Join({Taken(message), Taken(newSite), Taken(newView)}));
      break;
    }
    case FormCall::CopyMessage:
    case FormCall::MoveMessage: {
      // Attach adopts the reference new gave without adding one, so the folder is freed when this
      // step ends; it is built for step.folder whether or not the world knows that id.
      const auto folder =
          mapi::ComPtr<mapi::IMAPIFolder>::Attach(new Folder(recorder(), step.folder));
      const std::string target = DescribeObject(folder.get());
      if (step.call == FormCall::CopyMessage) {
        Made(kSite + "CopyMessage(" + target + ")", site->CopyMessage(folder.get()));
      } else {
        // Passes the view context held (null when none) and a null second argument, as the logged
        // text shows.
        Made(
            kSite + "MoveMessage(" + text::Join({target, DescribeObject(view.get()), "null"}) + ")",
            site->MoveMessage(folder.get(), view.get(), nullptr));
      }
      break;
    }
    case FormCall::DeleteMessage:
      Made(kSite + "DeleteMessage(" + DescribeObject(view.get()) + ",null)",
           site->DeleteMessage(view.get(), nullptr));
      break;
    case FormCall::SaveMessage:
      Made(kSite + "SaveMessage()", site->SaveMessage());
      break;
    case FormCall::SubmitMessage:
      Made(kSite + "SubmitMessage(" + text::Hex(step.flags) + ")", site->SubmitMessage(step.flags));
      break;
    case FormCall::GetSiteStatus: {
      mapi::ULONG status = 0;
      const mapi::HRESULT result = site->GetSiteStatus(&status);
      Made(kSite + "GetSiteStatus()", result, text::Hex(status));
      break;
    }
    case FormCall::GetLastError: {
      mapi::MapiError error;
      // step.result is the HRESULT the site is asked to explain, step.flags its flags.
      const mapi::HRESULT result = site->GetLastError(step.result, step.flags, error);
      Made(kSite + "GetLastError(" + text::Join({text::Hex(step.result), text::Hex(step.flags)}) +
               ")",
           result,
           "{" +
               text::Join({std::to_string(error.version), text::Quoted(error.error),
                           text::Quoted(error.component), text::Hex(error.lowLevelError),
                           text::Hex(error.context)}) +
               "}");
      break;
    }
    case FormCall::SetAdviseSink:
      // The form passes itself as the view's advise sink.
      Made(kView + "SetAdviseSink(form)", view->SetAdviseSink(this));
      break;
    case FormCall::ActivateNext:
      Made(kView + "ActivateNext(" + text::Hex(step.flags) + ",null)",
           view->ActivateNext(step.flags, nullptr));
      break;
    case FormCall::GetPrintSetup:
      Made(kView + "GetPrintSetup(" + text::Hex(step.flags) + ")", view->GetPrintSetup(step.flags));
      break;
    case FormCall::GetSaveStream: {
      mapi::ULONG flags = 0;
      mapi::ULONG format = 0;
      mapi::IStream* stream = nullptr;
      const mapi::HRESULT result = view->GetSaveStream(&flags, &format, &stream);
      Made(kView + "GetSaveStream()", result,
           text::Join({text::Hex(flags), text::Hex(format), Taken(stream)}));
      break;
    }
    case FormCall::GetViewStatus: {
      mapi::ULONG status = 0;
      const mapi::HRESULT result = view->GetViewStatus(&status);
      Made(kView + "GetViewStatus()", result, text::Hex(status));
      break;
    }
    case FormCall::OnShutdown:
      // Called through the local sink, which keeps it alive while the held references are dropped
      // below.
      Made(kSink + "OnShutdown()", sink->OnShutdown());
      // The window is gone.
      m_site.Reset();
      m_viewContext.Reset();
      m_sink.Reset();
      m_message.Reset();
      break;
    case FormCall::OnNewMessage:
      Made(kSink + "OnNewMessage()", sink->OnNewMessage());
      break;
    case FormCall::OnPrint:
      // step.flags and step.result are passed as OnPrint's two arguments and logged in that order.
      Made(kSink + "OnPrint(" + text::Join({std::to_string(step.flags), text::Hex(step.result)}) +
               ")",
           sink->OnPrint(step.flags, step.result));
      break;
    case FormCall::OnSubmitted:
      Made(kSink + "OnSubmitted()", sink->OnSubmitted());
      break;
    case FormCall::OnSaved:
      Made(kSink + "OnSaved()", sink->OnSaved());
      break;
  }
}

}  // namespace qlx::outlook::testing
