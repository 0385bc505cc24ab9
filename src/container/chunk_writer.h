#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "container/secure_memory.h"
#include "container/stream.h"

namespace qlx::container::detail {

// Hands filled buffers to a stream in order, optionally from a second thread so that writing
// one chunk overlaps reading and deciphering the next. Writes stop at the first failure,
// which Finish() (or the next Submit()) raises on the caller's thread.
class TChunkWriter {
 public:
  TChunkWriter(TStream& output, std::size_t bufferSize, bool threaded);
  TChunkWriter(const TChunkWriter&) = delete;
  TChunkWriter& operator=(const TChunkWriter&) = delete;
  ~TChunkWriter();

  // The buffer to fill next; its size is the buffer size given at construction.
  SecureBuffer& Buffer() { return m_current; }
  // Queues the first `bytes` of Buffer() for writing and provides a fresh Buffer().
  void Submit(std::size_t bytes);
  // Waits until everything queued is written; raises the writer's failure if any.
  void Finish();

 private:
  void Run();
  void RaiseFailure();

  TStream& m_output;
  std::size_t m_bufferSize;
  SecureBuffer m_current;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::pair<SecureBuffer, std::size_t>> m_pending;
  std::vector<SecureBuffer> m_spare;
  std::exception_ptr m_failure;
  bool m_writing = false;
  bool m_closing = false;
  std::thread m_thread;
};

}  // namespace qlx::container::detail
