/*
 * Checks how the layer turns MAPI and Simple MAPI result codes into exceptions: which exact class
 * is thrown, what its text says, and which code MapiErrorCode reads back from it. Catch runs an
 * action and records the dynamic type, text and code of any std::exception it throws, or an empty
 * Raised when nothing is thrown. General builds the text of the general error. Tables of cases
 * drive RaiseMapiError, RaiseInitializeError and RaiseSimpleMapiError. Further tests cover a
 * provider's reason, added context, the silent abort kind, out of memory, the layer's own texts
 * and the class names the message site reports.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "outlook/layer/errors.h"

namespace qlx::outlook {
namespace {

using mapi::HRESULT;

// A null type means nothing was thrown. code is nullopt when MapiErrorCode finds no MAPI code, as
// for a std::runtime_error.
struct Raised {
  const std::type_info* type = nullptr;
  std::string message;
  std::optional<std::int32_t> code;
};

// Only std::exception and its subclasses are caught, and anything else leaves the test. typeid on
// the caught reference gives the dynamic class, so callers can compare exact classes rather than
// bases.
template <typename Action>
Raised Catch(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    return {&typeid(error), error.what(), MapiErrorCode(error)};
  }
  return {};
}

// Builds "Class.Operation has raised the following exception:", a CRLF, the text, then the code in
// signed decimal within parentheses; MAPI_E_NOT_FOUND, for instance, prints as -2147221233.
std::string General(const std::string& text, HRESULT code) {
  return "TViDuroSessionImpl.Logon has raised the following exception:\r\n" + text + " (" +
         std::to_string(code) + ")";
}

// The result to raise, the exact class expected, the expected text and the code MapiErrorCode
// should read back. In these tables the code differs from the result only for out of memory.
struct GeneralCase {
  HRESULT result;
  const std::type_info* type;
  std::string text;
  std::int32_t code;
};

// Codes in no table raise a plain EViDuroException with the text "<unknown>"; S_FALSE is treated
// like any other code in no table, so it raises too.
TEST(MapiErrors, GeneralErrorNamesClassOperationTextAndSignedCode) {
  const std::vector<GeneralCase> cases = {
      // sentence texts
      {mapi::MAPI_E_NOT_FOUND, &typeid(EMAPI_NOT_FOUND), "The requested object does not exist.",
       mapi::MAPI_E_NOT_FOUND},
      {mapi::MAPI_E_BAD_CHARWIDTH, &typeid(EMAPI_BAD_CHARWIDTH),
       "Either the MAPI_UNICODE flag was set and the implementation does not support "
       "Unicode,\r\nor MAPI_UNICODE was not set and the implementation only supports Unicode.",
       mapi::MAPI_E_BAD_CHARWIDTH},
      {mapi::MAPI_E_INVALID_OBJECT, &typeid(EMAPI_INVALID_OBJECT), "MAPI_INVALID_OBJECT",
       mapi::MAPI_E_INVALID_OBJECT},
      {mapi::E_ACCESSDENIED, &typeid(EMAPI_NO_ACCESS),
       "The caller does not have sufficient access rights to perform the requested operation.",
       mapi::E_ACCESSDENIED},
      {mapi::MAPI_E_UNKNOWN_CPID, &typeid(EMAPI_UNKNOWN_CPID),
       "The server is not configured to support the client''s code page.",
       mapi::MAPI_E_UNKNOWN_CPID},
      {mapi::MAPI_E_LOGON_FAILED, &typeid(EMAPI_LOGON_FAILED),
       "The logon did not succeed, either because one or more of the logon-parameters were "
       "invalid \r\nor because there were too many sessions open already.",
       mapi::MAPI_E_LOGON_FAILED},
      {mapi::MAPI_E_UNKNOWN_LCID, &typeid(EMAPI_UNKNOWN_LCID),
       "The server is not configured to support the client''s locale information.",
       mapi::MAPI_E_UNKNOWN_LCID},
      {mapi::MAPI_E_TIMEOUT, &typeid(EMAPI_TIMEOUT), "A TimeOut has occurred.",
       mapi::MAPI_E_TIMEOUT},
      {mapi::MAPI_E_INVALID_ENTRYID, &typeid(EMAPI_INVALID_ENTRYID),
       "The given EntryID is not a valid EntryID!", mapi::MAPI_E_INVALID_ENTRYID},
      {mapi::MAPI_E_UNKNOWN_ENTRYID, &typeid(EMAPI_UNKNOWN_ENTRYID),
       "The given EntryID could not be located.", mapi::MAPI_E_UNKNOWN_ENTRYID},
      {mapi::MAPI_E_NOT_ENOUGH_RESOURCES, &typeid(EMAPI_NOT_ENOUGH_RESOURCES),
       "Not enough system resources were available to complete the operation.",
       mapi::MAPI_E_NOT_ENOUGH_RESOURCES},
      // two codes share one class
      {mapi::E_INVALIDARG, &typeid(EMAPI_INVALID_PARAMETER),
       "The caller passed an invalid parameter or flag.", mapi::E_INVALIDARG},
      {static_cast<HRESULT>(0x81002746), &typeid(EMAPI_INVALID_PARAMETER),
       "The name specified for PR_PROFILE_UNRESOLVED_NAME is incorrect, invalid, or otherwise "
       "not found.",
       static_cast<HRESULT>(0x81002746)},
      // the out-of-memory class carries code 0 but the message names the HRESULT
      {mapi::MAPI_E_NOT_ENOUGH_MEMORY, &typeid(EMAPI_NOT_ENOUGH_MEMORY), "MAPI_E_NOT_ENOUGH_MEMORY",
       0},
      // texts that are the error's name
      {mapi::MAPI_E_CALL_FAILED, &typeid(EMAPI_CALL_FAILED), "MAPI_E_CALL_FAILED",
       mapi::MAPI_E_CALL_FAILED},
      {mapi::MAPI_E_AMBIGUOUS_RECIP, &typeid(EMAPI_AMBIGUOUS_RECIP), "MAPI_E_AMBIGUOUS_RECIP",
       mapi::MAPI_E_AMBIGUOUS_RECIP},
      {mapi::MAPI_E_NOT_INITIALIZED, &typeid(EMAPI_NOT_INITIALIZED), "MAPI_E_NOT_INITIALIZED",
       mapi::MAPI_E_NOT_INITIALIZED},
      {mapi::MAPI_E_BAD_VALUE, &typeid(EMAPI_BAD_VALUE), "MAPI_E_BAD_VALUE",
       mapi::MAPI_E_BAD_VALUE},
      {mapi::MAPI_E_TABLE_EMPTY, &typeid(EMAPI_TABLE_EMPTY), "MAPI_E_TABLE_EMPTY",
       mapi::MAPI_E_TABLE_EMPTY},
      // warnings raise too
      {mapi::MAPI_W_NO_SERVICE, &typeid(EMAPI_NO_SERVICE), "MAPI_W_NO_SERVICE",
       mapi::MAPI_W_NO_SERVICE},
      {mapi::MAPI_W_ERRORS_RETURNED, &typeid(EMAPI_ERRORS_RETURNED), "MAPI_W_ERRORS_RETURNED",
       mapi::MAPI_W_ERRORS_RETURNED},
      {mapi::MAPI_W_PARTIAL_COMPLETION, &typeid(EMAPI_PARTIAL_COMPLETION),
       "MAPI_W_PARTIAL_COMPLETION", mapi::MAPI_W_PARTIAL_COMPLETION},
      // in no table
      {static_cast<HRESULT>(0x80040999), &typeid(EViDuroException), "<unknown>",
       static_cast<HRESULT>(0x80040999)},
      {mapi::S_FALSE, &typeid(EViDuroException), "<unknown>", mapi::S_FALSE},
  };
  // SCOPED_TRACE labels each failure with the case's text. The ASSERT ends the whole test at the
  // first case that throws nothing, before the null type is dereferenced.
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Raised raised = Catch([&] { RaiseMapiError("TViDuroSessionImpl", "Logon", c.result); });
    ASSERT_NE(raised.type, nullptr);
    // Comparing type_info objects checks the exact class, so a base class would not pass.
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, General(c.text, c.result));
    EXPECT_EQ(raised.code, c.code);
  }
}

// With a reason, the text becomes "C.O failed!", the reason, then the code's name and signed code
// in brackets, each on its own line. The class is unchanged, and E_ACCESSDENIED is named
// MAPI_E_NO_ACCESS in the brackets.
TEST(MapiErrors, AProvidersReasonReplacesTheGeneralTextAndKeepsTheClass) {
  const Raised saved = Catch([] {
    RaiseMapiError("TIpmNoteMessage", "SaveChanges", mapi::E_ACCESSDENIED,
                   "create /home/u/Maildir/.Archive/tmp/1: Permission denied");
  });
  EXPECT_EQ(*saved.type, typeid(EMAPI_NO_ACCESS));
  EXPECT_EQ(saved.message,
            "TIpmNoteMessage.SaveChanges failed!\r\ncreate /home/u/Maildir/.Archive/tmp/1: "
            "Permission denied\r\n[MAPI_E_NO_ACCESS -2147024891]");
  EXPECT_EQ(saved.code, mapi::E_ACCESSDENIED);
  // A cancel stays silent; a code in no table is named in hex; no reason is the general error.
  EXPECT_EQ(*Catch([] { RaiseMapiError("C", "O", mapi::MAPI_E_USER_CANCEL, "why"); }).type,
            typeid(EMAPI_USER_CANCEL));
  // A code with no name is shown in hex, 0x80041234, before its signed value.
  EXPECT_EQ(
      Catch([] { RaiseMapiError("C", "O", static_cast<HRESULT>(0x80041234), "why"); }).message,
      "C.O failed!\r\nwhy\r\n[0x80041234 -2147216844]");
  // An empty reason counts as no reason, so the general text is used.
  EXPECT_EQ(Catch([] { RaiseMapiError("C", "O", mapi::MAPI_E_DISK_ERROR, ""); }).message,
            "C.O has raised the following exception:\r\nMAPI_E_DISK_ERROR (-2147221226)");
  // MapiCodeName gives the constant's own name for errors and warnings alike.
  EXPECT_EQ(MapiCodeName(mapi::MAPI_E_NOT_FOUND), "MAPI_E_NOT_FOUND");
  EXPECT_EQ(MapiCodeName(mapi::MAPI_W_ERRORS_RETURNED), "MAPI_W_ERRORS_RETURNED");

  // Context put before the message keeps the exception what it was.
  try {
    // A bare throw rethrows the same object, so the outer handler for EMAPI_DISK_ERROR still
    // matches. Writing throw error would copy it as an EViDuroException and lose the derived
    // class.
    try {
      RaiseMapiError("C", "O", mapi::MAPI_E_DISK_ERROR, "why");
    } catch (EViDuroException& error) {
      // AddContext puts its line before the existing text, separated by CRLF.
      error.AddContext("The message could not be saved in the folder \"Archive\".");
      throw;
    }
  } catch (const EMAPI_DISK_ERROR& error) {
    EXPECT_EQ(std::string(error.what()),
              "The message could not be saved in the folder \"Archive\".\r\nC.O failed!\r\nwhy"
              "\r\n[MAPI_E_DISK_ERROR -2147221226]");
  }
}

// A cancelled dialog raises EMAPI_USER_CANCEL, an EViDuroAbort, with the general text and
// ErrorCode kept.
TEST(MapiErrors, CancelledProfileDialogIsTheSilentKind) {
  try {
    RaiseMapiError("TViDuroSessionImpl", "Logon", mapi::MAPI_E_USER_CANCEL);
    FAIL() << "nothing raised";
  } catch (const EViDuroAbort& abort) {
    EXPECT_EQ(typeid(abort), typeid(EMAPI_USER_CANCEL));
    EXPECT_EQ(std::string(abort.what()),
              General("The user canceled the operation, typically by clicking the Cancel button "
                      "in a dialog box.",
                      -2147221229));
    EXPECT_EQ(abort.ErrorCode(), mapi::MAPI_E_USER_CANCEL);
  }
  // Not an EViDuroException: handlers of the loud kind let it pass.
  EXPECT_THROW(
      try { RaiseMapiError("C", "O", mapi::MAPI_E_USER_CANCEL); } catch (const EViDuroException&){},
      EMAPI_USER_CANCEL);
}

// The handler for platform::EAbort comes first in the loop, so a loud code that was also an EAbort
// would be reported. MAPI_E_CANCEL stays loud, unlike MAPI_E_USER_CANCEL.
TEST(MapiErrors, AbortsAreThePlatformsSilentKind) {
  // The top level shows nothing for a platform::EAbort, and nothing else is one.
  EXPECT_THROW(RaiseMapiError("C", "O", mapi::MAPI_E_USER_CANCEL), platform::EAbort);
  EXPECT_THROW(throw EViDuroAbort("quiet", 5), platform::EAbort);
  // An EViDuroAbort built directly keeps the code it was given, here 5.
  EXPECT_EQ(MapiErrorCode(EViDuroAbort("quiet", 5)), 5);
  for (const HRESULT loud : {mapi::MAPI_E_CANCEL, mapi::MAPI_E_CALL_FAILED}) {
    try {
      RaiseMapiError("C", "O", loud);
    } catch (const platform::EAbort&) {
      ADD_FAILURE() << loud << " is silent";
    } catch (const EViDuroException&) {
    }
  }
}

// RaiseOperationFailed throws the given class with "C.O failed!" and the text, and puts no
// bracketed code after it, though the code is kept. RaiseNotActive throws a plain EViDuroException
// whose code is E_FAIL.
TEST(MapiErrors, LayerTextsOfOneOperationAndOfTheInactiveSession) {
  const Raised failed = Catch([] {
    RaiseOperationFailed<EMAPI_OBJECT_CHANGED>("TIpmNoteMessage", "SaveChanges",
                                               "The object has changed since it was opened.",
                                               mapi::MAPI_E_OBJECT_CHANGED);
  });
  ASSERT_NE(failed.type, nullptr);
  EXPECT_EQ(*failed.type, typeid(EMAPI_OBJECT_CHANGED));
  EXPECT_EQ(failed.message,
            "TIpmNoteMessage.SaveChanges failed!\r\nThe object has changed since it was opened.");
  EXPECT_EQ(failed.code, mapi::MAPI_E_OBJECT_CHANGED);

  const Raised inactive = Catch([] { RaiseNotActive("GetDefaultMsgStore", "TViDuroSessionImpl"); });
  ASSERT_NE(inactive.type, nullptr);
  EXPECT_EQ(*inactive.type, typeid(EViDuroException));
  EXPECT_EQ(inactive.message,
            "The action GetDefaultMsgStore can not be performed when TViDuroSessionImpl is not "
            "active!");
  EXPECT_EQ(inactive.code, mapi::E_FAIL);
}

// Each raiser must throw nothing for its own success code.
TEST(MapiErrors, SuccessRaisesNothing) {
  EXPECT_NO_THROW(RaiseMapiError("C", "O", mapi::S_OK));
  EXPECT_NO_THROW(RaiseInitializeError(mapi::S_OK));
  EXPECT_NO_THROW(RaiseSimpleMapiError(mapi::SUCCESS_SUCCESS));
}

// Out of memory is thrown as something a std::bad_alloc handler catches, so generic
// allocation-failure handlers take it.
TEST(MapiErrors, OutOfMemoryIsCaughtAsBadAlloc) {
  EXPECT_THROW(RaiseMapiError("C", "O", mapi::MAPI_E_NOT_ENOUGH_MEMORY), std::bad_alloc);
}

// The first line of text is the loader's own prefix, as it stands. MAPI_E_CALL_FAILED gets a
// sentence of its own with no prefix, and every other listed code gets the prefix and then its
// sentence. A code off the list falls back to the general text under TViDuroSession.
TEST(MapiErrors, InitializeErrorsOfTheLoader) {
  const std::string prefix = "ZoZediRIRU failed!\r\n";
  const std::vector<GeneralCase> cases = {
      {mapi::MAPI_E_CALL_FAILED, &typeid(EMAPI_CALL_FAILED),
       "There is no MAPI Client Library (like MS Outlook) installed, or it is not the default "
       "MAPI client!",
       mapi::MAPI_E_CALL_FAILED},
      {mapi::MAPI_E_UNKNOWN_FLAGS, &typeid(EMAPI_UNKNOWN_FLAGS),
       prefix + "The Caller passed an invalid parameter or flag.", mapi::MAPI_E_UNKNOWN_FLAGS},
      {mapi::MAPI_E_INVALID_PARAMETER, &typeid(EMAPI_INVALID_PARAMETER),
       prefix + "The Caller passed an invalid parameter or flag.", mapi::MAPI_E_INVALID_PARAMETER},
      {mapi::MAPI_E_VERSION, &typeid(EMAPI_VERSION),
       prefix +
           "The version of OLE installed on the workstation is not compatible with this version "
           "of MAPI.",
       mapi::MAPI_E_VERSION},
      {mapi::MAPI_E_NOT_INITIALIZED, &typeid(EMAPI_NOT_INITIALIZED),
       prefix + "The profile provider has encountered an error.", mapi::MAPI_E_NOT_INITIALIZED},
      {mapi::MAPI_E_INVALID_OBJECT, &typeid(EMAPI_INVALID_OBJECT),
       prefix + "Check if system resources are exhausted.", mapi::MAPI_E_INVALID_OBJECT},
      {mapi::MAPI_E_NOT_ENOUGH_RESOURCES, &typeid(EMAPI_NOT_ENOUGH_RESOURCES),
       prefix + "Not enough system resources were available to complete the operation.",
       mapi::MAPI_E_NOT_ENOUGH_RESOURCES},
      {mapi::MAPI_E_SESSION_LIMIT, &typeid(EMAPI_SESSION_LIMIT),
       prefix + "MAPI sets up context specific to the current process.\r\nFailures may occur on "
                "Win16 if the number of processes exceeds a certain number, or on any system if "
                "available memory is exhausted.",
       mapi::MAPI_E_SESSION_LIMIT},
      {mapi::MAPI_E_TOO_COMPLEX, &typeid(EMAPI_TOO_COMPLEX),
       prefix +
           "(Windows NT only) The calling process is an NT service and registry keys required "
           "by MAPI could not be initialized.\r\nAdditional information may be available in the "
           "application event log.",
       mapi::MAPI_E_TOO_COMPLEX},
      // another code: the general error of the session component
      {mapi::MAPI_E_NOT_FOUND, &typeid(EMAPI_NOT_FOUND),
       "TViDuroSession.ZoZediRIRU has raised the following exception:\r\nThe requested object "
       "does not exist. (-2147221233)",
       mapi::MAPI_E_NOT_FOUND},
  };
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Raised raised = Catch([&] { RaiseInitializeError(c.result); });
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, c.text);
    EXPECT_EQ(raised.code, c.code);
  }
}

// Simple MAPI results are small numbers, and each named one gives its class and sentence with the
// number as its code. 7 and 27 give an EViDuroException with "Unknown error" and keep their number
// as the code.
TEST(MapiErrors, SimpleMapiResults) {
  const std::vector<GeneralCase> cases = {
      {1, &typeid(EMAPI_USER_ABORT), "The user cancelled the action.", 1},
      {2, &typeid(EMAPI_FAILURE), "One or more errors occurred while executing this action.", 2},
      {3, &typeid(EMAPI_LOGON_FAILURE), "Failed to logon.", 3},
      {4, &typeid(EMAPI_DISK_FULL),
       "The action failed, because there is not enough free space on the disk.", 4},
      {14, &typeid(EMAPI_UNKNOWN_RECIPIENT),
       "The action failed, because a recipient did not appear in the address list.", 14},
      {25, &typeid(EMAPI_INVALID_RECIPS),
       "The action failed, because one or more recipients are invalid.", 25},
      {26, &typeid(EMAPI_NOT_SUPPORTED), "The action is not supported by Simple MAPI.", 26},
      // 7 has no name, 27 is past the end
      {7, &typeid(EViDuroException), "Unknown error", 7},
      {27, &typeid(EViDuroException), "Unknown error", 27},
  };
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Raised raised = Catch([&] { RaiseSimpleMapiError(static_cast<mapi::ULONG>(c.result)); });
    ASSERT_NE(raised.type, nullptr);
    EXPECT_EQ(*raised.type, *c.type);
    EXPECT_EQ(raised.message, c.text);
    EXPECT_EQ(raised.code, c.code);
  }
  // Every code from 4 to 25 that has a class gives a sentence of the same form.
  for (mapi::ULONG code = 4; code <= 25; ++code) {
    // 7 is skipped because it has no class.
    if (code == 7) {
      continue;
    }
    const Raised raised = Catch([&] { RaiseSimpleMapiError(code); });
    // rfind at position 0 tests for the prefix only, and a match gives index 0.
    EXPECT_EQ(raised.message.rfind("The action failed, because ", 0), 0u) << code;
    EXPECT_NE(*raised.type, typeid(EViDuroException)) << code;
  }
}

// The class and code 26 match Simple MAPI result 26.
TEST(MapiErrors, NotSupportedBySimpleMapi) {
  const Raised raised =
      Catch([] { RaiseNotSupportedBySimpleMapi("TViDuroSessionImpl", "GetFormMgr"); });
  ASSERT_NE(raised.type, nullptr);
  EXPECT_EQ(*raised.type, typeid(EMAPI_NOT_SUPPORTED));
  EXPECT_EQ(raised.message, "TViDuroSessionImpl.GetFormMgr is not supported by Simple MAPI!");
  EXPECT_EQ(raised.code, 26);
}

// These are the class names GetLastError reports in the message site. A code in no table gives an
// empty name, and an exception from outside the layer gives no code.
TEST(MapiErrors, ClassNamesForTheMessageSite) {
  EXPECT_EQ(MapiErrorClassName(mapi::MAPI_E_NOT_FOUND), "EMAPI_NOT_FOUND");
  EXPECT_EQ(MapiErrorClassName(mapi::MAPI_E_USER_CANCEL), "EMAPI_USER_CANCEL");
  EXPECT_EQ(MapiErrorClassName(static_cast<HRESULT>(0x81002746)), "EMAPI_INVALID_PARAMETER");
  EXPECT_EQ(MapiErrorClassName(static_cast<HRESULT>(0x80040999)), "");
  EXPECT_EQ(MapiErrorCode(std::runtime_error("other")), std::nullopt);
}

}  // namespace
}  // namespace qlx::outlook
