/*
 * Tests the COM base templates through two small interfaces. ComObjectOf takes the interface bases
 * in Implements and an Offer per IID naming the base handed out for it; ComObject takes one
 * interface followed by the IIDs it answers to. QueryInterface returns the offered base for each
 * listed IID, answers IID_IUnknown with the first base whichever interface is asked, and for an
 * unknown IID nulls the out pointer and returns E_NOINTERFACE. A null out pointer gets
 * E_INVALIDARG. The count starts at one for the creator, each successful QueryInterface adds one,
 * and the last Release runs the destructor.
 */
#include <gtest/gtest.h>

#include "outlook/mapi/com_object.h"

namespace qlx::outlook::mapi {
namespace {

// Two interfaces of our own, so that an object with both has two distinct base pointers.
class IFirst : public IUnknown {
 public:
  virtual int First() = 0;

 protected:
  // Protected and non-virtual, so an object cannot be deleted through the interface; only its own
  // Release can end it.
  ~IFirst() = default;
};
class ISecond : public IUnknown {
 public:
  virtual int Second() = 0;

 protected:
  ~ISecond() = default;
};
inline constexpr IID kFirstIid = detail::OleGuid(0x0E000001);
inline constexpr IID kSecondIid = detail::OleGuid(0x0E000002);
inline constexpr IID kUnofferedIid = detail::OleGuid(0x0E000003);

// Both bases sit at different addresses, which is what lets the test tell the pointer for each IID
// apart.
class Both final : public ComObjectOf<Implements<IFirst, ISecond>, Offer<IFirst, kFirstIid>,
                                      Offer<ISecond, kSecondIid>> {
 public:
  explicit Both(bool& ended) : m_ended(ended) {}
  int First() override { return 1; }
  int Second() override { return 2; }

 private:
  // Private, so only the final Release can run it, and it sets the flag the test reads to see that
  // this happened.
  ~Both() override { m_ended = true; }
  bool& m_ended;
};

class One final : public ComObject<IFirst, IID_IMAPIProp, kFirstIid> {
 public:
  int First() override { return 1; }
};

TEST(ComObject, QueryInterfaceHandsOutEachRowAndOneIdentity) {
  bool ended = false;
  auto* both = new Both(ended);
  IFirst* const asFirst = both;
  ISecond* const asSecond = both;
  ASSERT_NE(static_cast<void*>(asFirst), static_cast<void*>(asSecond));

  struct Row {
    const IID& iid;
    void* expected;
  };
  const Row rows[] = {{IID_IUnknown, asFirst}, {kFirstIid, asFirst}, {kSecondIid, asSecond}};
  for (const Row& row : rows) {
    void* out = nullptr;
    EXPECT_EQ(both->QueryInterface(row.iid, &out), S_OK);
    EXPECT_EQ(out, row.expected);
    // Each successful QueryInterface added a reference, released at once so the count stays at the
    // creator's one.
    static_cast<IUnknown*>(out)->Release();
  }
  // Asked through either interface, IUnknown is the same pointer.
  void* fromSecond = nullptr;
  ASSERT_EQ(asSecond->QueryInterface(IID_IUnknown, &fromSecond), S_OK);
  EXPECT_EQ(fromSecond, static_cast<void*>(asFirst));
  static_cast<IUnknown*>(fromSecond)->Release();

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(both->QueryInterface(kUnofferedIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(both->QueryInterface(kFirstIid, nullptr), E_INVALIDARG);

  EXPECT_FALSE(ended);
  // Releasing through the second interface reaches zero because both interfaces share one count.
  EXPECT_EQ(asSecond->Release(), 0u);
  EXPECT_TRUE(ended);
}

TEST(ComObject, CountsReferencesFromTheCreatorsOne) {
  auto* one = new One();
  EXPECT_EQ(one->AddRef(), 2u);
  void* prop = nullptr;
  ASSERT_EQ(one->QueryInterface(IID_IMAPIProp, &prop), S_OK);
  EXPECT_EQ(prop, static_cast<void*>(static_cast<IFirst*>(one)));
  // Trace: new gives 1, AddRef 2, QueryInterface 3, so these releases give 2 and 1 and the one
  // through prop gives 0.
  EXPECT_EQ(one->Release(), 2u);
  EXPECT_EQ(one->Release(), 1u);
  EXPECT_EQ(static_cast<IFirst*>(prop)->First(), 1);
  EXPECT_EQ(static_cast<IFirst*>(prop)->Release(), 0u);
}

}  // namespace
}  // namespace qlx::outlook::mapi
