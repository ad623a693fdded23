#pragma once
// The network service's one I/O thread: an asio io_context run by a thread of its own until the
// object is destroyed (or Stop is called). Socket objects created on its context must be gone, or
// owned only by handlers queued on it, before it is destroyed.

#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace shell {

class NetIoThread {
 public:
  NetIoThread();
  ~NetIoThread();
  NetIoThread(const NetIoThread&) = delete;
  NetIoThread& operator=(const NetIoThread&) = delete;

  asio::io_context& context() { return io_; }
  // Runs the work on the I/O thread, in the order posted.
  template <class F>
  void Post(F&& work) {
    asio::post(io_, std::forward<F>(work));
  }
  // Stops the context and joins the thread (idempotent). Handlers not yet run are dropped with
  // the context.
  void Stop();
  bool OnIoThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace shell
