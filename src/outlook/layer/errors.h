#pragma once

// The exceptions of the MAPI layer: one family, each with an English message and an error
// code (normally the HRESULT).

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "outlook/mapi/hresult.h"
#include "outlook/mapi/objects.h"
#include "platform/abort.h"

namespace qlx::outlook {

class EViDuroException : public std::runtime_error {
 public:
  EViDuroException(const std::string& message, std::int32_t errorCode)
      : std::runtime_error(message), m_message(message), m_errorCode(errorCode) {}
  std::int32_t ErrorCode() const { return m_errorCode; }
  const char* what() const noexcept override { return m_message.c_str(); }
  // Puts a line of what the user was doing before the message ("... in the folder X"); the
  // exception keeps its class, so a handler rethrowing it loses nothing.
  void AddContext(const std::string& line) { m_message = line + "\r\n" + m_message; }

 private:
  std::string m_message;
  std::int32_t m_errorCode;
};

// The silent kind: the top level shows nothing for it.
class EViDuroAbort : public platform::EAbort {
 public:
  EViDuroAbort(const std::string& message, std::int32_t errorCode)
      : platform::EAbort(message), m_errorCode(errorCode) {}
  std::int32_t ErrorCode() const { return m_errorCode; }

 private:
  std::int32_t m_errorCode;
};

class EMAPI_USER_CANCEL : public EViDuroAbort {
 public:
  using EViDuroAbort::EViDuroAbort;
};

// An out-of-memory failure like any other; its error code is 0.
class EMAPI_NOT_ENOUGH_MEMORY : public std::bad_alloc {
 public:
  explicit EMAPI_NOT_ENOUGH_MEMORY(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }
  std::int32_t ErrorCode() const { return 0; }

 private:
  std::string m_message;
};

#define QLX_MAPI_ERROR_CLASS(NAME)               \
  class EMAPI_##NAME : public EViDuroException { \
   public:                                       \
    using EViDuroException::EViDuroException;    \
  };
#include "outlook/layer/error_classes.inc"
#undef QLX_MAPI_ERROR_CLASS

// Raises the general MAPI error of operation `operation` on an object of class `className`;
// S_OK raises nothing, warnings raise like failures.
void RaiseMapiError(std::string_view className, std::string_view operation, mapi::HRESULT result);

// The same with the provider's own account of the failure (see ProviderReason): when `reason` is
// not empty it replaces the general text, "C.O failed!\r\nREASON\r\n[MAPI_E_NAME CODE]", since it
// says what actually went wrong (a path and the system's reason) where the general text guesses.
void RaiseMapiError(std::string_view className, std::string_view operation, mapi::HRESULT result,
                    const std::string& reason);

// What a provider object says about its failing `result` (GetLastError of IMAPIProp or
// IMAPIForm); empty when it says nothing.
template <typename T>
std::string ProviderReason(T* object, mapi::HRESULT result) {
  mapi::MapiError error;
  if (object == nullptr || !mapi::Failed(result) ||
      object->GetLastError(result, 0, error) != mapi::S_OK) {
    return {};
  }
  return error.error;
}

// The name of a MAPI code for people who look it up: "MAPI_E_NO_ACCESS", or "0x%08X" when no
// table has it.
std::string MapiCodeName(mapi::HRESULT result);

// Raises the error of a Simple MAPI result code; SUCCESS_SUCCESS raises nothing.
void RaiseSimpleMapiError(mapi::ULONG result);

// EMAPI_NOT_SUPPORTED "C.O is not supported by Simple MAPI!".
[[noreturn]] void RaiseNotSupportedBySimpleMapi(std::string_view className,
                                                std::string_view operation);

// Raises the loader's error for a failing MAPIInitialize; S_OK raises nothing.
void RaiseInitializeError(mapi::HRESULT result);

// E "C.O failed!\r\nDETAIL" with `code`: the texts an operation gives for particular results.
template <typename E>
[[noreturn]] void RaiseOperationFailed(std::string_view className, std::string_view operation,
                                       std::string_view detail, mapi::HRESULT code) {
  std::string message;
  message.append(className).append(".").append(operation).append(" failed!\r\n").append(detail);
  throw E(message, code);
}

// EViDuroException with one of the layer's own texts; its code is E_FAIL.
[[noreturn]] void RaiseViDuroError(const std::string& message);

// EViDuroException "The action O can not be performed when C is not active!".
[[noreturn]] void RaiseNotActive(std::string_view operation, std::string_view className);

// The text the general error names for `result` ("<unknown>" when no table has it).
std::string_view MapiErrorText(mapi::HRESULT result);
// The class the general error raises for `result`, e.g. "EMAPI_NOT_FOUND"; empty for a code
// in no table.
std::string_view MapiErrorClassName(mapi::HRESULT result);

// The error code of a MAPI-layer exception; nothing for any other exception.
std::optional<std::int32_t> MapiErrorCode(const std::exception& error);

}  // namespace qlx::outlook
