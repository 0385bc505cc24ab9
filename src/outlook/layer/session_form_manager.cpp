// The session component's form manager, apart from the rest of the session so that programs
// that never show a form do not need the form manager's code.

#include "outlook/layer/errors.h"
#include "outlook/layer/session.h"

namespace qlx::outlook {

std::shared_ptr<TViDuroFormMgr> TViDuroSession::GetFormMgr() {
  if (!m_impl) {
    RaiseNotActive("GetFormMgr", "TViDuroSessionImpl");
  }
  return m_impl->GetFormMgr();
}

}  // namespace qlx::outlook
