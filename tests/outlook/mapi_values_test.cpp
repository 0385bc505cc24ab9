/*
 * Tests the MAPI value helpers: tag arithmetic that splits a tag into id and type and changes its
 * type, PropValue's check that the stored alternative fits the type in its tag, FindProp's lookup
 * in a row, and ComPtr's reference accounting. Counted is a minimal IUnknown whose storage belongs
 * to the test, so ComPtr's releases show only in its counters and never free memory.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "outlook/mapi/prop_value.h"
#include "outlook/mapi/unknown.h"

namespace qlx::outlook::mapi {
namespace {

TEST(PropTags, IdTypeAndChangedType) {
  EXPECT_EQ(PropType(PR_BODY), PT_STRING8);
  EXPECT_EQ(PropId(PR_BODY), 0x1000);
  // ChangePropType swaps only the type half, so PR_BODY with PT_UNICODE becomes PR_BODY_W.
  EXPECT_EQ(ChangePropType(PR_BODY, PT_UNICODE), PR_BODY_W);
  EXPECT_EQ(MakePropTag(PT_BINARY, 0x1013), PR_HTML);
  // PR_HTML and PR_BODY_HTML share id 0x1013 and differ only in type.
  EXPECT_EQ(ChangePropType(PR_HTML, PT_STRING8), PR_BODY_HTML);
}

TEST(PropValue, WellFormedWhenTheDataFitsTheTagsType) {
  struct Case {
    PropValue value;
    bool wellFormed;
  };
  // A string fits only PT_STRING8 and a u16string only PT_UNICODE; a double fits PT_APPTIME and
  // PT_DOUBLE but not PT_R4; an error tag takes PropError, and monostate fits none.
  const std::vector<Case> cases = {
      {{PR_SUBJECT, std::string("hello")}, true},
      {{PR_SUBJECT, std::u16string(u"hello")}, false},
      {{PR_BODY_W, std::u16string(u"hello")}, true},
      {{PR_MESSAGE_FLAGS, std::int32_t{0}}, true},
      {{PR_MESSAGE_FLAGS, std::int16_t{0}}, false},
      {{PR_DEFAULT_STORE, true}, true},
      {{PR_CREATION_TIME, FileTime{1}}, true},
      {{PR_ENTRYID, Binary{1, 2}}, true},
      {{PR_ENTRYID, std::string("0102")}, false},
      {{ChangePropType(PR_SUBJECT, PT_ERROR), PropError{MAPI_E_NOT_FOUND}}, true},
      {{MakePropTag(PT_APPTIME, 0x8000), 1.5}, true},
      {{MakePropTag(PT_DOUBLE, 0x8000), 1.5}, true},
      {{MakePropTag(PT_R4, 0x8000), 1.5}, false},
      {{MakePropTag(PT_MV_STRING8, 0x8000), std::vector<std::string>{"a"}}, true},
      {{MakePropTag(PT_MV_BINARY, 0x8000), std::vector<Binary>{}}, true},
      {{MakePropTag(PT_MV_LONG, 0x8000), std::vector<std::int32_t>{1}}, true},
      {{MakePropTag(0x0048, 0x8000), std::monostate{}}, false},  // PT_CLSID: not carried
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].value.IsWellFormed(), cases[i].wellFormed) << "case " << i;
  }
}

TEST(PropValue, FindPropTakesTheFirstWithTheTag) {
  const PropRow row = {
      {PR_ATTACH_NUM, std::int32_t{3}}, {PR_ENTRYID, Binary{9}}, {PR_ATTACH_NUM, std::int32_t{4}}};
  ASSERT_NE(FindProp(row, PR_ATTACH_NUM), nullptr);
  EXPECT_EQ(std::get<std::int32_t>(FindProp(row, PR_ATTACH_NUM)->data), 3);
  EXPECT_EQ(FindProp(row, PR_DISPLAY_NAME), nullptr);
}

// Counts its references and reports reaching zero; the test owns the storage, so nothing
// is freed while the pointer under test might still reach it.
class Counted final : public IUnknown {
 public:
  explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    // Reaching zero only lowers the alive count; nothing is deleted.
    if (--m_references == 0) {
      --m_alive;
    }
    return m_references;
  }
  ULONG References() const { return m_references; }

 private:
  int& m_alive;
  ULONG m_references = 1;
};

TEST(ComPtr, HoldsExactlyOneReferencePerHolder) {
  int alive = 0;
  // A deque keeps earlier elements in place on emplace_back, so pointers already held stay valid.
  std::deque<Counted> objects;
  {
    // An out parameter's reference is taken over, not added to.
    ComPtr<Counted> first = ComPtr<Counted>::Attach(&objects.emplace_back(alive));
    // Attach adopts the constructor's reference instead of adding one.
    EXPECT_EQ(first->References(), 1u);
    {
      ComPtr<Counted> copy = first;
      EXPECT_EQ(first->References(), 2u);
      ComPtr<Counted> moved = std::move(copy);
      EXPECT_FALSE(copy);
      // The move transfers the reference, leaving the count at 2 and the source empty.
      EXPECT_EQ(first->References(), 2u);
    }
    EXPECT_EQ(first->References(), 1u);
    // Receive drops the old object before the call fills the slot.
    Counted** slot = first.Receive();
    // Receive released first's object, so its count hit zero and alive fell from 1 to 0.
    EXPECT_EQ(alive, 0);
    *slot = &objects.emplace_back(alive);
    ComPtr<Counted> other = ComPtr<Counted>::Attach(&objects.emplace_back(alive));
    // Trace: the slot's object and other's object make alive 2; assigning releases the slot's
    // object, leaving 1, and other's object has 2 holders.
    first = other;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(other->References(), 2u);
  }
  // Leaving the scope releases first and other, taking the last object to zero.
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace qlx::outlook::mapi
