/*
 * Checks three helpers of the command. Sha256Hex is tested against known answers read from a
 * vector file. ValidUtf8 is tested on how it replaces ill-formed bytes. JsonWriter is tested on
 * escaping and on the separators it puts between nested values.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/vec_file.h"
#include "cli/json_writer.h"
#include "cli/sha256.h"

namespace {

TEST(Sha256, MatchesKnownAnswers) {
  const auto records = qlx::testing::ReadVecFile(QLX_TEST_DATA_DIR "/cli/sha256.vec");
  ASSERT_FALSE(records.empty());
  for (const auto& record : records) {
    const auto bytes = qlx::testing::FromHex(record.at("In"));
    std::string input;
    // A record may give a Repeat count so that a short hex input stands for a long message;
    // without one, the input is hashed once.
    const int repeat = record.count("Repeat") ? std::stoi(record.at("Repeat")) : 1;
    for (int i = 0; i < repeat; ++i)
      input.append(bytes.begin(), bytes.end());
    EXPECT_EQ(qlx::cli::Sha256Hex(input), record.at("Out")) << record.at("In") << " x" << repeat;
  }
}

// Each byte that cannot start or continue a valid sequence becomes its own U+FFFD (EF BF BD). A
// three-byte surrogate therefore yields three replacements, while an embedded NUL is kept.
TEST(ValidUtf8, ReplacesEachIllFormedByteWithTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x94\x91", "caf\xC3\xA9 \xF0\x9F\x94\x91"},
      {"caf\xE9", "caf" + r},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\xBD", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {"\xE2\x82", r + r},                  // cut short at the end
      {"\xE2\x82x", r + r + "x"},           // cut short before ASCII
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qlx::cli::ValidUtf8(c.in), c.out);
}

TEST(JsonWriter, EscapesStringsAndSeparatesValues) {
  qlx::cli::JsonWriter json;
  json.BeginObject();
  json.Key("text");
  json.String(std::string("q\"b\\s\n\r\t\x01\x1f\x7f\xE9", 12));
  json.Key("list");
  json.BeginArray();
  json.Number(-3);
  json.Bool(true);
  json.Null();
  json.BeginObject();
  json.EndObject();
  json.BeginArray();
  json.EndArray();
  json.EndArray();
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\"text\":\"q\\\"b\\\\s\\n\\r\\t\\u0001\\u001f\x7f\xEF\xBF\xBD\","
            "\"list\":[-3,true,null,{},[]]}\n");
}

}  // namespace
