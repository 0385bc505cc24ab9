/*
 * Renders a message into the directory named on the command line and prints either the files
 * written or a JSON summary. RunRender creates the directory, builds a MessageController with file
 * writing on and replacement set by line.force, and opens the message through OpenMessage. It then
 * reads the controller's document and view. RenderJson reports the header labels, the body file
 * name, the inline map and, for each attachment, its content size and SHA-256.
 */
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/message_source.h"
#include "cli/sha256.h"
#include "platform/directory.h"
#include "platform/utf.h"
#include "reader/core/conversions.h"
#include "reader/core/message_controller.h"
#include "reader/core/part_collector.h"

namespace qlx::cli {
namespace {

std::string RenderJson(reader::MessageController& controller) {
  const reader::ViewerDocument& document = controller.Document();
  const reader::MessageView& view = controller.View();
  JsonWriter json;
  json.BeginObject();
  auto label = [&json](const char* key, const std::u16string& value) {
    json.StringField(key, platform::Utf16ToUtf8(value));
  };
  label("subject", view.subject);
  label("from", view.from);
  label("date", view.date);
  json.Key("date_iso");
  // date_iso is JSON null when the header has no date, so a reader can tell "no date" apart from a
  // date text that failed to parse.
  const mime::DateTime date = controller.Message().Header().Date();
  if (date.IsSet())
    json.String(date.ToIsoString());
  else
    json.Null();
  label("to", view.to);
  label("cc", view.cc);
  json.StringField("body_file", reader::BodyFileName(document));
  json.Key("unicode_body");
  json.Bool(document.UnicodeBody);
  json.Key("inline");
  json.BeginArray();
  // Each inline entry pairs the Name and Value of the document's inline map and is written out as
  // "id" and "file".
  for (const auto& entry : document.InlineMap) {
    json.BeginObject();
    json.StringField("id", entry.Name);
    json.StringField("file", entry.Value);
    json.EndObject();
  }
  json.EndArray();
  json.Key("attachments");
  json.BeginArray();
  for (const auto& entry : document.Attachments) {
    // The content is fetched again here only to measure it and hash it. The size is the byte
    // length of that content.
    const std::string content = reader::AttachmentContent(*entry.Part);
    json.BeginObject();
    json.StringField("name", entry.FileName);
    json.NumberField("size", static_cast<std::int64_t>(content.size()));
    json.StringField("sha256", Sha256Hex(content));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

}  // namespace

int RunRender(const CommandLine& line) {
  // The directory is created first, so the controller can write into a path that did not exist
  // before.
  platform::CreateDirectories(*line.directory);
  reader::MessageController controller(
      *line.directory,
      reader::RenderOptions{.writeFiles = true, .emptyWorkDir = false, .replaceFiles = line.force});
  OpenMessage(line, controller);
  std::string text;
  if (line.json) {
    text = RenderJson(controller);
  } else {
    // When line.json is false, the output is the controller's list of written paths, each followed
    // by a newline.
    for (const auto& path : controller.WrittenFiles())
      text += path + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace qlx::cli
