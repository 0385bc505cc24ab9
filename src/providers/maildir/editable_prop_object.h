#pragma once

// A property object whose properties live in its own bag and change only when it was opened
// writable: messages and attachments.

#include <utility>
#include <vector>

#include "providers/maildir/com_object.h"
#include "providers/maildir/prop_bag.h"

namespace qlx::providers::maildir {

template <typename Interface, const mapi::IID&... Offered>
class EditablePropObject : public PropComObject<Interface, Offered...> {
 public:
  mapi::HRESULT SetProps(const mapi::PropRow& values,
                         std::vector<mapi::PropProblem>* problems) override {
    if (!m_writable) {
      return mapi::MAPI_E_NO_ACCESS;
    }
    return WriteProps(m_props, values, problems);
  }
  mapi::HRESULT DeleteProps(const std::vector<mapi::PropTag>& tags,
                            std::vector<mapi::PropProblem>* problems) override {
    if (!m_writable) {
      return mapi::MAPI_E_NO_ACCESS;
    }
    return EraseProps(m_props, tags, problems);
  }

 protected:
  EditablePropObject(PropBag props, bool writable)
      : m_props(std::move(props)), m_writable(writable) {}

  PropBag m_props;
  bool m_writable;
};

}  // namespace qlx::providers::maildir
