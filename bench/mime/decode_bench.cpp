// Decoding speed of one message file: load its lines, DecodeMessage, WalkParts, and
// DecodePart of every leaf into UTF-8 (as the reader does). Prints the median wall time of
// RUNS runs and the throughput; run once under /usr/bin/time for the peak RSS.
//
//   mime_decode_bench FILE [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mime/message.h"

namespace {

std::size_t DecodeFile(const std::string& path) {
  qlx::mime::TMimeMessage message;
  message.SourceLines() = qlx::mime::LineList::FromFile(path);
  message.Header().SetCharset(qlx::mime::kCharsetUtf8);
  message.DecodeMessage();
  std::size_t decoded = 0;
  message.RootPart().SetOnWalkPart([&decoded](qlx::mime::TMimePart& part, int) {
    if (part.SubPartCount() > 0) {
      return;
    }
    part.DecodePartHeader();
    part.SetOutputCharset(qlx::mime::kCharsetUtf8);
    part.DecodePart();
    decoded += part.TakeDecodedContent().size();
  });
  message.RootPart().WalkParts();
  return decoded;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mime_decode_bench FILE [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> seconds;
  std::size_t decoded = 0;
  std::size_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    decoded = DecodeFile(path);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fseek(file, 0, SEEK_END);
    bytes = static_cast<std::size_t>(std::ftell(file));
    std::fclose(file);
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("bytes=%zu decoded=%zu median_s=%.4f MB_per_s=%.1f\n", bytes, decoded, median,
              static_cast<double>(bytes) / 1e6 / median);
  return 0;
}
