/*
 * Runs one asio context on a thread of its own and re-enters the loop after a handler throws,
 * until Stop ends it.
 */
#include "src/net/net_io_thread.h"

#include <exception>
#include <string>

#include "host/engine/core/log.h"

namespace shell {

NetIoThread::NetIoThread() : work_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("NetIoThread: ") + e.what());
      }
    }
  });
}

NetIoThread::~NetIoThread() { Stop(); }

void NetIoThread::Stop() {
  work_.reset();
  io_.stop();
  if (thread_.joinable()) {
    // A thread cannot join itself, so Stop called from a handler detaches it.
    if (OnIoThread())
      thread_.detach();
    else
      thread_.join();
  }
}

}  // namespace shell
