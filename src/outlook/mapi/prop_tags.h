/*
 * A property tag packs a property id into its upper 16 bits and a property type into its lower 16;
 * helpers here split a tag and rebuild it, alongside fixed tags for the properties the layer and
 * the Maildir provider read and write. The same id with another type names the same property in
 * another form. PR_BODY (0x1000001E) and PR_BODY_W (0x1000001F) differ only in the type half, as
 * do PR_BODY_HTML and PR_HTML at id 0x1013. ChangePropType moves a tag between such forms.
 */
#pragma once

// Property tags: a 16-bit property id above a 16-bit property type.

#include <cstdint>

namespace qlx::outlook::mapi {

using PropTag = std::uint32_t;

// PT_UNSPECIFIED is the type GetIDsFromNames gives named-property tags, so such a tag needs
// ChangePropType with a real type before its value can be read or set.
inline constexpr std::uint16_t PT_UNSPECIFIED = 0x0000;
inline constexpr std::uint16_t PT_NULL = 0x0001;
inline constexpr std::uint16_t PT_I2 = 0x0002;
inline constexpr std::uint16_t PT_LONG = 0x0003;
inline constexpr std::uint16_t PT_R4 = 0x0004;
inline constexpr std::uint16_t PT_DOUBLE = 0x0005;
inline constexpr std::uint16_t PT_APPTIME = 0x0007;
// PT_ERROR marks a value slot that holds an error in place of the value, as GetProps returns for a
// missing property.
inline constexpr std::uint16_t PT_ERROR = 0x000A;
inline constexpr std::uint16_t PT_BOOLEAN = 0x000B;
inline constexpr std::uint16_t PT_STRING8 = 0x001E;
inline constexpr std::uint16_t PT_UNICODE = 0x001F;
inline constexpr std::uint16_t PT_SYSTIME = 0x0040;
inline constexpr std::uint16_t PT_BINARY = 0x0102;
// Each multi-valued type is its single-valued type with bit 0x1000 set: PT_MV_LONG 0x1003 is
// 0x1000 | PT_LONG.
inline constexpr std::uint16_t PT_MV_LONG = 0x1003;
inline constexpr std::uint16_t PT_MV_STRING8 = 0x101E;
inline constexpr std::uint16_t PT_MV_BINARY = 0x1102;

constexpr std::uint16_t PropType(PropTag tag) {
  return static_cast<std::uint16_t>(tag & 0xFFFF);
}
constexpr std::uint16_t PropId(PropTag tag) {
  return static_cast<std::uint16_t>(tag >> 16);
}
// The type comes first here even though it is stored in the low half. MakePropTag(PT_LONG, 0x0E07)
// shifts 0x0E07 up 16 bits and ORs in 0x0003, giving 0x0E070003, which is PR_MESSAGE_FLAGS.
constexpr PropTag MakePropTag(std::uint16_t type, std::uint16_t id) {
  return (static_cast<PropTag>(id) << 16) | type;
}
// Keeps the id and replaces the type: ChangePropType(PR_SUBJECT, PT_UNICODE) turns 0x0037001E into
// 0x0037001F.
constexpr PropTag ChangePropType(PropTag tag, std::uint16_t type) {
  return MakePropTag(type, PropId(tag));
}

// String tags here carry PT_STRING8. To get the Unicode value of the same property, a caller
// changes the type to PT_UNICODE with ChangePropType.
inline constexpr PropTag PR_MESSAGE_CLASS = 0x001A001E;
inline constexpr PropTag PR_SUBJECT = 0x0037001E;
inline constexpr PropTag PR_CLIENT_SUBMIT_TIME = 0x00390040;
inline constexpr PropTag PR_SENT_REPRESENTING_NAME = 0x0042001E;
inline constexpr PropTag PR_SENT_REPRESENTING_EMAIL_ADDRESS = 0x0065001E;
inline constexpr PropTag PR_RECIPIENT_TYPE = 0x0C150003;
inline constexpr PropTag PR_SENDER_NAME = 0x0C1A001E;
inline constexpr PropTag PR_SENDER_EMAIL_ADDRESS = 0x0C1F001E;
inline constexpr PropTag PR_MESSAGE_DELIVERY_TIME = 0x0E060040;
inline constexpr PropTag PR_MESSAGE_FLAGS = 0x0E070003;
inline constexpr PropTag PR_PARENT_ENTRYID = 0x0E090102;
inline constexpr PropTag PR_MSG_STATUS = 0x0E170003;
inline constexpr PropTag PR_ATTACH_NUM = 0x0E210003;
inline constexpr PropTag PR_ENTRYID = 0x0FFF0102;
inline constexpr PropTag PR_BODY = 0x1000001E;
inline constexpr PropTag PR_BODY_W = 0x1000001F;
inline constexpr PropTag PR_RTF_COMPRESSED = 0x10090102;
inline constexpr PropTag PR_HTML = 0x10130102;
inline constexpr PropTag PR_BODY_HTML = 0x1013001E;
inline constexpr PropTag PR_DISPLAY_NAME = 0x3001001E;
inline constexpr PropTag PR_ADDRTYPE = 0x3002001E;
inline constexpr PropTag PR_EMAIL_ADDRESS = 0x3003001E;
inline constexpr PropTag PR_CREATION_TIME = 0x30070040;
inline constexpr PropTag PR_DEFAULT_STORE = 0x3400000B;
inline constexpr PropTag PR_STORE_SUPPORT_MASK = 0x340D0003;
inline constexpr PropTag PR_IPM_SUBTREE_ENTRYID = 0x35E00102;
inline constexpr PropTag PR_IPM_OUTBOX_ENTRYID = 0x35E20102;
inline constexpr PropTag PR_IPM_WASTEBASKET_ENTRYID = 0x35E30102;
inline constexpr PropTag PR_IPM_SENTMAIL_ENTRYID = 0x35E40102;
inline constexpr PropTag PR_VIEWS_ENTRYID = 0x35E50102;
inline constexpr PropTag PR_COMMON_VIEWS_ENTRYID = 0x35E60102;
inline constexpr PropTag PR_FINDER_ENTRYID = 0x35E70102;
inline constexpr PropTag PR_IPM_APPOINTMENT_ENTRYID = 0x36D00102;
inline constexpr PropTag PR_IPM_CONTACT_ENTRYID = 0x36D10102;
inline constexpr PropTag PR_IPM_JOURNAL_ENTRYID = 0x36D20102;
inline constexpr PropTag PR_IPM_NOTE_ENTRYID = 0x36D30102;
inline constexpr PropTag PR_IPM_TASK_ENTRYID = 0x36D40102;
inline constexpr PropTag PR_IPM_DRAFTS_ENTRYID = 0x36D70102;
inline constexpr PropTag PR_ATTACH_DATA_BIN = 0x37010102;
inline constexpr PropTag PR_ATTACH_EXTENSION = 0x3703001E;
inline constexpr PropTag PR_ATTACH_FILENAME = 0x3704001E;
inline constexpr PropTag PR_ATTACH_METHOD = 0x37050003;
inline constexpr PropTag PR_ATTACH_LONG_FILENAME = 0x3707001E;
inline constexpr PropTag PR_ATTACH_PATHNAME = 0x3708001E;
inline constexpr PropTag PR_ATTACH_LONG_PATHNAME = 0x370D001E;
inline constexpr PropTag PR_SEND_INTERNET_ENCODING = 0x3A710003;
inline constexpr PropTag PR_SEND_RICH_INFO = 0x3A40000B;
inline constexpr PropTag PR_INTERNET_CPID = 0x3FDE0003;
inline constexpr PropTag PR_INETMAIL_OVERRIDE_FORMAT = 0x59020003;
inline constexpr PropTag PR_MSG_EDITOR_FORMAT = 0x59090003;

// Used by the Maildir provider.
inline constexpr PropTag PR_MESSAGE_SIZE = 0x0E080003;
inline constexpr PropTag PR_HASATTACH = 0x0E1B000B;
inline constexpr PropTag PR_RECORD_KEY = 0x0FF90102;
inline constexpr PropTag PR_OBJECT_TYPE = 0x0FFE0003;
inline constexpr PropTag PR_CONTENT_COUNT = 0x36020003;
inline constexpr PropTag PR_SUBFOLDERS = 0x360A000B;
inline constexpr PropTag PR_ATTACH_MIME_TAG = 0x370E001E;

// Inline parts and threading: what keeps a saved copy the same message.
inline constexpr PropTag PR_INTERNET_MESSAGE_ID = 0x1035001E;
inline constexpr PropTag PR_INTERNET_REFERENCES = 0x1039001E;
inline constexpr PropTag PR_IN_REPLY_TO_ID = 0x1042001E;
inline constexpr PropTag PR_ATTACH_CONTENT_ID = 0x3712001E;  // without angle brackets
inline constexpr PropTag PR_ATTACH_FLAGS = 0x37140003;
inline constexpr PropTag PR_ATTACHMENT_HIDDEN = 0x7FFE000B;
// A bit within the PR_ATTACH_FLAGS value, not a tag; it is tested with & against the long that
// property holds.
inline constexpr std::uint32_t ATT_MHTML_REF = 0x4;  // PR_ATTACH_FLAGS: referenced by the HTML

}  // namespace qlx::outlook::mapi
