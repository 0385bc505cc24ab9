// The same work as mime_decode_bench done by GMime 3: parse the file, visit every part,
// decode each leaf's content (text parts converted to UTF-8). Prints the same line.
//
//   mime_gmime_peer FILE [RUNS]

#include <fcntl.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Callback for g_mime_message_foreach; data points to the running byte count. Text parts add the
// length of their UTF-8 text, which the caller must g_free.
void DecodeLeaf(GMimeObject*, GMimeObject* part, gpointer data) {
  auto* decoded = static_cast<std::size_t*>(data);
  if (GMIME_IS_TEXT_PART(part)) {
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    if (text) {
      *decoded += std::strlen(text);
      g_free(text);
    }
    return;
  }
  // Multiparts and message parts are not GMimePart, so containers add nothing.
  if (!GMIME_IS_PART(part)) {
    return;
  }
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
  if (!content) {
    return;
  }
  // Writing the content wrapper to a null stream decodes the transfer encoding and only counts the
  // bytes, so nothing is kept in memory.
  GMimeStream* sink = g_mime_stream_null_new();
  g_mime_data_wrapper_write_to_stream(content, sink);
  *decoded += GMIME_STREAM_NULL(sink)->written;
  g_object_unref(sink);
}

// A file that cannot be opened ends the process. If parsing yields no message, the count stays 0.
std::size_t DecodeFile(const char* path) {
  GMimeStream* stream = g_mime_stream_fs_open(path, O_RDONLY, 0644, nullptr);
  if (!stream) {
    std::fprintf(stderr, "cannot open %s\n", path);
    std::exit(1);
  }
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  std::size_t decoded = 0;
  if (message) {
    g_mime_message_foreach(message, DecodeLeaf, &decoded);
    g_object_unref(message);
  }
  // Unreferenced after the message that was built from them.
  g_object_unref(parser);
  g_object_unref(stream);
  return decoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mime_gmime_peer FILE [RUNS]\n");
    return 2;
  }
  // Must come before any other GMime call and is paired with g_mime_shutdown at the end.
  g_mime_init();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> seconds;
  std::size_t decoded = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    decoded = DecodeFile(argv[1]);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The size is read after timing, so this open is not counted.
  std::size_t bytes = 0;
  if (FILE* file = std::fopen(argv[1], "rb")) {
    std::fseek(file, 0, SEEK_END);
    bytes = static_cast<std::size_t>(std::ftell(file));
    std::fclose(file);
  }
  std::sort(seconds.begin(), seconds.end());
  // For an even count this takes the upper middle, e.g. 4 runs give index 2, the third smallest.
  const double median = seconds[seconds.size() / 2];
  std::printf("bytes=%zu decoded=%zu median_s=%.4f MB_per_s=%.1f\n", bytes, decoded, median,
              static_cast<double>(bytes) / 1e6 / median);
  g_mime_shutdown();
  return 0;
}
