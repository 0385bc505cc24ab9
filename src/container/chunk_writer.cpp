#include "container/chunk_writer.h"

namespace qlx::container::detail {
namespace {

// Buffers in flight besides the one being filled: enough to keep the writer busy without
// letting memory grow with the input.
constexpr std::size_t kMaxPending = 2;

}  // namespace

TChunkWriter::TChunkWriter(TStream& output, std::size_t bufferSize, bool threaded)
    : m_output(output), m_bufferSize(bufferSize), m_current(bufferSize) {
  if (threaded) {
    m_thread = std::thread(&TChunkWriter::Run, this);
  }
}

// Whatever was queued is still written, so that a failure while reading leaves the output
// as a writer without a thread would have.
TChunkWriter::~TChunkWriter() {
  if (m_thread.joinable()) {
    {
      const std::lock_guard lock(m_mutex);
      m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
}

void TChunkWriter::RaiseFailure() {
  if (m_failure) {
    std::rethrow_exception(m_failure);
  }
}

void TChunkWriter::Submit(std::size_t bytes) {
  if (!m_thread.joinable()) {
    m_output.Write(m_current.first(bytes));
    return;
  }
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_pending.size() < kMaxPending || m_failure; });
  RaiseFailure();
  m_pending.emplace_back(std::move(m_current), bytes);
  if (m_spare.empty()) {
    m_current = SecureBuffer(m_bufferSize);
  } else {
    m_current = std::move(m_spare.back());
    m_spare.pop_back();
  }
  lock.unlock();
  m_changed.notify_all();
}

void TChunkWriter::Finish() {
  if (!m_thread.joinable()) {
    return;
  }
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return (m_pending.empty() && !m_writing) || m_failure; });
  RaiseFailure();
}

void TChunkWriter::Run() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_changed.wait(lock, [&] { return !m_pending.empty() || m_closing; });
    if (m_pending.empty()) {
      return;
    }
    auto [buffer, bytes] = std::move(m_pending.front());
    m_pending.pop_front();
    m_writing = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      m_output.Write(buffer.first(bytes));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    m_writing = false;
    m_spare.push_back(std::move(buffer));
    if (failure) {
      m_failure = failure;
      m_pending.clear();
    }
    m_changed.notify_all();
  }
}

}  // namespace qlx::container::detail
