// End-to-end rendering of a large message: an HTML body referencing many inline images, plus
// attachments, from its text lines to the files in a working directory. Prints the median
// time of several runs for a series of sizes, so that growth with size can be read off.
//
//   reader_render_bench [RUNS]                 the series, RUNS runs each (default 5)
//   reader_render_bench --write-message PATH   only write the 5 MB / 1,000-image message

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mime/message.h"
#include "reader/core/render.h"

namespace {

// Each attachment is one Base64Block(20000, i), about 26,666 characters.
constexpr int kAttachments = 20;

// Emits bytes * 4 / 3 characters (300 gives 400), a CRLF after every 76th, and a closing CRLF. The
// seed shifts the pattern, so each block differs.
std::string Base64Block(std::size_t bytes, unsigned seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes * 4 / 3; ++i) {
    text += kAlphabet[(i * 131 + seed * 17) % 64];
    if (i % 76 == 75)
      text += "\r\n";
  }
  return text + "\r\n";
}

// A multipart/mixed message: multipart/related (HTML + images), then the attachments.
std::string MakeMessage(std::size_t htmlBytes, int images) {
  std::string html = "<html><head><title>Bench</title></head><body>\r\n";
  // Filler is appended until it reaches perImage, so each image's share rounds up to whole
  // paragraphs. Example: 5 MiB over 1,000 images is 5,242 bytes each.
  const std::size_t perImage = htmlBytes / static_cast<std::size_t>(images);
  const std::string filler =
      "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
      "incididunt ut labore et dolore magna aliqua.</p>\r\n";
  for (int i = 0; i < images; ++i) {
    // The cid matches the Content-ID of image part i written below, so every reference resolves
    // inside the message.
    html += "<img src=\"cid:image-" + std::to_string(i) + "@bench.example\" alt=\"" +
            std::to_string(i) + "\">\r\n";
    for (std::size_t written = 0; written < perImage; written += filler.size())
      html += filler;
  }
  html += "</body></html>\r\n";

  // The HTML part carries no transfer encoding; its lines go in as built.
  std::string message =
      "From: Bench <bench@example.com>\r\nTo: reader@example.com\r\nSubject: Render bench\r\n"
      "Date: Sat, 12 Dec 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"mixed\"\r\n\r\n"
      "--mixed\r\nContent-Type: multipart/related; boundary=\"related\"\r\n\r\n"
      "--related\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
      html;
  for (int i = 0; i < images; ++i) {
    message +=
        "--related\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-ID: <image-" +
        std::to_string(i) + "@bench.example>\r\n\r\n" + Base64Block(300, i);
  }
  // Closing the related part first makes the attachments siblings of it inside multipart/mixed.
  message += "--related--\r\n";
  for (int i = 0; i < kAttachments; ++i) {
    message +=
        "--mixed\r\nContent-Type: application/octet-stream\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"file-" +
        std::to_string(i) + ".bin\"\r\n\r\n" + Base64Block(20000, i);
  }
  return message + "--mixed--\r\n";
}

// The clock covers splitting the text into lines as well as rendering. Each run builds a fresh
// message, document and view, writing into the same working directory.
double RenderSeconds(const std::string& text, const std::string& workDir) {
  const auto start = std::chrono::steady_clock::now();
  qlx::mime::TMimeMessage message;
  message.SourceLines() = qlx::mime::LineList::FromText(text);
  qlx::reader::ViewerDocument document;
  document.WorkDir = workDir;
  qlx::reader::MessageView view;
  qlx::reader::RenderMessage(message, document, view);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Writes the message and exits before any working directory is made.
  if (argc == 3 && std::string(argv[1]) == "--write-message") {
    std::ofstream(argv[2], std::ios::binary) << MakeMessage(5u << 20, 1000);
    return 0;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The process id keeps concurrent runs apart; the directory is removed after the series.
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("qlx-bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  std::printf("%10s %8s %12s %12s %14s\n", "html_MiB", "images", "message_MiB", "median_s",
              "s_per_html_MiB");
  const struct {
    std::size_t htmlBytes;
    int images;
  } sizes[] = {{(5u << 20) / 4, 250}, {(5u << 20) / 2, 500}, {5u << 20, 1000}, {10u << 20, 2000}};
  for (const auto& size : sizes) {
    const std::string text = MakeMessage(size.htmlBytes, size.images);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
      times.push_back(RenderSeconds(text, (work / "vwuser").string()));
    std::sort(times.begin(), times.end());
    // Upper middle for an even count, as in the other benches.
    const double median = times[times.size() / 2];
    // Throughput is per MiB of HTML only; message_MiB also counts images, attachments and base64
    // overhead.
    const double mib = static_cast<double>(size.htmlBytes) / (1u << 20);
    std::printf("%10.2f %8d %12.2f %12.4f %14.4f\n", mib, size.images,
                static_cast<double>(text.size()) / (1u << 20), median, median / mib);
  }
  std::filesystem::remove_all(work);
  return 0;
}
