/*
 * Turns each kind of argument a recorded call carries into text: hex numbers, hex byte runs in
 * angle brackets, single-quoted escaped strings, GUIDs or known IID names, property values, rows
 * and tag lists. Data hands a property value's variant to one formatter per alternative, and List
 * is the shared helper that joins any formatted vector with commas between given brackets, so rows
 * nest as {…} inside […]. The only state is the constant IID table; every function builds and
 * returns a fresh string.
 */
#include "call_text.h"

#include <chrono>
#include <cstdio>

#include "platform/utf.h"

namespace qlx::outlook::testing::text {

namespace {

// Pairs an IID with the name Iid prints for it.
struct NamedIid {
  const mapi::IID* iid;
  const char* name;
};

// Iid searches this table in order; an IID not listed prints as its braced GUID.
const NamedIid kIids[] = {
    {&mapi::IID_IUnknown, "IID_IUnknown"},
    {&mapi::IID_IStream, "IID_IStream"},
    {&mapi::IID_IMAPISession, "IID_IMAPISession"},
    {&mapi::IID_IMAPITable, "IID_IMAPITable"},
    {&mapi::IID_IMAPIAdviseSink, "IID_IMAPIAdviseSink"},
    {&mapi::IID_IMAPIProp, "IID_IMAPIProp"},
    {&mapi::IID_IMsgStore, "IID_IMsgStore"},
    {&mapi::IID_IMessage, "IID_IMessage"},
    {&mapi::IID_IAttachment, "IID_IAttachment"},
    {&mapi::IID_IAddrBook, "IID_IAddrBook"},
    {&mapi::IID_IMAPIContainer, "IID_IMAPIContainer"},
    {&mapi::IID_IMAPIFolder, "IID_IMAPIFolder"},
    {&mapi::IID_IMAPIViewContext, "IID_IMAPIViewContext"},
    {&mapi::IID_IMAPIFormMgr, "IID_IMAPIFormMgr"},
    {&mapi::IID_IMAPIForm, "IID_IMAPIForm"},
    {&mapi::IID_IPersistMessage, "IID_IPersistMessage"},
    {&mapi::IID_IMAPIViewAdviseSink, "IID_IMAPIViewAdviseSink"},
    {&mapi::IID_IMAPIMessageSite, "IID_IMAPIMessageSite"},
};

// The clock reading of a FILETIME, without any zone.
std::string Time(mapi::FileTime time) {
  using namespace std::chrono;
  // A FILETIME counts 100-nanosecond ticks from 1601-01-01; expressing that epoch as sys_days lets
  // chrono do the calendar arithmetic.
  constexpr sys_days kEpoch = year{1601} / January / 1;
  // A ratio of 1/10'000'000 second makes one unit of this duration one FILETIME tick.
  const auto ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>(time.ticks);
  // duration_cast truncates to whole milliseconds, so 10'015 ticks (1.0015 ms) prints as .001.
  const sys_time<milliseconds> moment = kEpoch + duration_cast<milliseconds>(ticks);
  // Flooring to the day leaves moment - day as the time of day, which hh_mm_ss splits into hours,
  // minutes, seconds and milliseconds.
  const sys_days day = floor<days>(moment);
  const year_month_day date(day);
  const hh_mm_ss clock(moment - day);
  // "YYYY-MM-DD HH:MM:SS.mmm" is 23 characters, well inside 40.
  char out[40];
  std::snprintf(
      out, sizeof out, "%04d-%02u-%02u %02ld:%02ld:%02ld.%03ld", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
      static_cast<long>(clock.seconds().count()), static_cast<long>(clock.subseconds().count()));
  return out;
}

// %g gives six significant digits, so 0.5 prints "0.5" and 1234567.0 prints "1.23457e+06"; floats
// are widened to double first.
std::string Floating(double value) {
  char out[32];
  std::snprintf(out, sizeof out, "%g", value);
  return out;
}

// The comma goes before every item but the first, so an empty vector gives just open and close,
// e.g. "[]".
template <typename T, typename Format>
std::string List(const std::vector<T>& items, Format format, const char* open, const char* close) {
  std::string out = open;
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += (i == 0 ? "" : ",") + format(items[i]);
  }
  return out + close;
}

std::string Data(const mapi::PropData& data) {
  // One overload per PropData alternative; a value with no data prints "null" and a property error
  // "error:" plus its code in hex.
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(std::int16_t v) const { return std::to_string(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return Floating(v); }
    std::string operator()(double v) const { return Floating(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(mapi::FileTime v) const { return Time(v); }
    std::string operator()(const std::string& v) const { return Quoted(v); }
    // Wide strings get a "u" prefix from the u16string Quoted, which keeps them apart from narrow
    // ones in the log.
    std::string operator()(const std::u16string& v) const { return Quoted(v); }
    std::string operator()(const mapi::Binary& v) const { return Bytes(v); }
    std::string operator()(const std::vector<std::int32_t>& v) const {
      return List(
          v, [](std::int32_t n) { return std::to_string(n); }, "[", "]");
    }
    std::string operator()(const std::vector<std::string>& v) const {
      return List(
          v, [](const std::string& s) { return Quoted(s); }, "[", "]");
    }
    std::string operator()(const std::vector<mapi::Binary>& v) const {
      return List(
          v, [](const mapi::Binary& b) { return Bytes(b); }, "[", "]");
    }
    std::string operator()(mapi::PropError v) const { return "error:" + Hex(v.code); }
  };
  return std::visit(Visitor{}, data);
}

}  // namespace

std::string Hex(mapi::ULONG value) {
  char out[16];
  // %08X zero-pads to eight upper-case digits, e.g. 26 gives "0x0000001A".
  std::snprintf(out, sizeof out, "0x%08X", value);
  return out;
}

// Two upper-case hex digits per byte with no separators: bytes 0x01, 0xAB give "<01AB>", an empty
// binary "<>".
std::string Bytes(const mapi::Binary& bytes) {
  std::string out = "<";
  for (std::uint8_t byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    out += pair;
  }
  return out + ">";
}

// CR, LF and tab become \r, \n and \t, other control bytes and DEL become \xNN, and bytes 0x80 and
// up pass through unchanged, so UTF-8 text stays readable.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // Compared as unsigned so that bytes 0x80 and above, negative where char is signed, don't fall
    // into the control-byte branch.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Converts to UTF-8 first, so u"ab" prints as u'ab'.
std::string Quoted(std::u16string_view text) {
  return "u" + Quoted(platform::Utf16ToUtf8(text));
}

std::string Guid(const mapi::IID& iid) {
  char out[48];
  std::snprintf(out, sizeof out, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", iid.data1,
                iid.data2, iid.data3, iid.data4[0], iid.data4[1], iid.data4[2], iid.data4[3],
                iid.data4[4], iid.data4[5], iid.data4[6], iid.data4[7]);
  return out;
}

// A null IID pointer prints "null", a listed one its name, any other its GUID.
std::string Iid(const mapi::IID* iid) {
  if (iid == nullptr) {
    return "null";
  }
  for (const NamedIid& known : kIids) {
    if (*known.iid == *iid) {
      return known.name;
    }
  }
  return Guid(*iid);
}

// E.g. tag 0x00010003 holding int32 5 gives "0x00010003=5".
std::string Value(const mapi::PropValue& value) {
  return Hex(value.tag) + "=" + Data(value.data);
}

std::string Row(const mapi::PropRow& row) {
  return List(
      row, [](const mapi::PropValue& v) { return Value(v); }, "{", "}");
}

// Each row in braces inside one bracket pair: "[{0x00010003=5},{}]".
std::string Rows(const std::vector<mapi::PropRow>& rows) {
  return List(
      rows, [](const mapi::PropRow& r) { return Row(r); }, "[", "]");
}

std::string Tags(const std::vector<mapi::PropTag>& tags) {
  return List(
      tags, [](mapi::PropTag t) { return Hex(t); }, "[", "]");
}

// A null rectangle prints "null", otherwise "{left,top,right,bottom}".
std::string Position(const mapi::Rect* rect) {
  if (rect == nullptr) {
    return "null";
  }
  return "{" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
         std::to_string(rect->right) + "," + std::to_string(rect->bottom) + "}";
}

std::string Name(const mapi::MapiName& name) {
  return Guid(name.propertySet) + ":" + Quoted(name.name);
}

// Compares each element's address with begin() to skip the comma before the first; Join({"a","b"})
// gives "a,b", Join({}) an empty string, and an empty part still gets its comma.
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (&part != parts.begin()) {
      out += ',';
    }
    out += part;
  }
  return out;
}

}  // namespace qlx::outlook::testing::text
