#pragma once

// The reference-counted base of every MAPI interface, and a smart pointer that holds one
// reference.

#include <array>
#include <cstdint>
#include <utility>

#include "outlook/mapi/hresult.h"

namespace qlx::outlook::mapi {

struct IID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend bool operator==(const IID&, const IID&) = default;
};

namespace detail {
constexpr IID OleGuid(std::uint32_t data1) {
  return IID{data1, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}
}  // namespace detail

inline constexpr IID IID_IUnknown = detail::OleGuid(0x00000000);
inline constexpr IID IID_IStream = detail::OleGuid(0x0000000C);
inline constexpr IID IID_IMAPISession = detail::OleGuid(0x00020300);
inline constexpr IID IID_IMAPITable = detail::OleGuid(0x00020301);
inline constexpr IID IID_IMAPIAdviseSink = detail::OleGuid(0x00020302);
inline constexpr IID IID_IMAPIProp = detail::OleGuid(0x00020303);
inline constexpr IID IID_IMsgStore = detail::OleGuid(0x00020306);
inline constexpr IID IID_IMessage = detail::OleGuid(0x00020307);
inline constexpr IID IID_IAttachment = detail::OleGuid(0x00020308);
inline constexpr IID IID_IAddrBook = detail::OleGuid(0x00020309);
inline constexpr IID IID_IMAPIContainer = detail::OleGuid(0x0002030B);
inline constexpr IID IID_IMAPIFolder = detail::OleGuid(0x0002030C);
inline constexpr IID IID_IMAPIViewContext = detail::OleGuid(0x00020321);
inline constexpr IID IID_IMAPIFormMgr = detail::OleGuid(0x00020322);
inline constexpr IID IID_IMAPIForm = detail::OleGuid(0x00020327);
inline constexpr IID IID_IPersistMessage = detail::OleGuid(0x0002032A);
inline constexpr IID IID_IMAPIViewAdviseSink = detail::OleGuid(0x0002032B);
inline constexpr IID IID_IMAPIMessageSite = detail::OleGuid(0x00020370);

class IUnknown {
 public:
  // On success `object` holds a new reference to the asked interface.
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Objects end through Release, never through delete.
  ~IUnknown() = default;
};

// Holds one reference; Attach takes over a reference an out parameter returned.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(T* object) : m_object(object) {  // NOLINT: adds its own reference like a copy
    if (m_object != nullptr) {
      m_object->AddRef();
    }
  }
  ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
  ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~ComPtr() { Reset(); }

  static ComPtr Attach(T* object) {
    ComPtr result;
    result.m_object = object;
    return result;
  }
  void Reset() {
    if (T* object = std::exchange(m_object, nullptr)) {
      object->Release();
    }
  }
  // For an out parameter: drops the current reference first.
  T** Receive() {
    Reset();
    return &m_object;
  }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  T* m_object = nullptr;
};

}  // namespace qlx::outlook::mapi
