/*
 * Serves the files of one folder over HTTP or TLS with asynchronous operations run by a pool of
 * threads. Start resolves the folder, prepares the optional TLS context, binds the port, queues
 * the first accept and only then starts the threads. An admitted socket goes to a Connection,
 * which lives as long as a pending handler holds a shared_ptr to it. The connection reads a head,
 * parses it, answers, and either reads the next head or ends its sending side, drains and closes.
 * One timer per connection guards the step in progress, and all connections share the options, the
 * resolved folder and the connection count.
 */
#include "apps/sample-server/content_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

namespace sample {

namespace {

using asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

// Bounds the memory a connection needs for a reply: a file of any size passes through one buffer
// of this size, which draining reuses.
constexpr std::size_t kFileChunk = 64 * 1024;
// After a refusal the connection reads (and drops) what the peer still sends for a moment, so
// that the reply is not lost to a reset while the peer is still sending its body.
constexpr std::chrono::milliseconds kLingerTime{1000};
// Caps the drained input together with kLingerTime; whichever limit is reached first ends the
// connection.
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::chrono::milliseconds kAcceptRetry{50};
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr const char* kIndexFile = "index.html";
constexpr const char* kTlsSessionContext = "sample-server";

// Owned jointly by the server and its connections, so a connection may keep a plain reference to
// the options. The options and rootReal are not changed once the threads run and are read without
// a lock; the count changes on several threads and is therefore atomic.
struct Shared {
  ContentServerOptions options;
  std::string rootReal;  // the content folder's real path, without a trailing '/'
  std::atomic<std::size_t> connections{0};
  void Log(const std::string& text) const {
    if (options.log) options.log(text);
  }
};

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// Compares the end of the name with case kept, so "a.PNG" falls through to the default. The caller
// passes the real path, so for a link the target's extension decides.
const char* ContentType(std::string_view path) {
  struct Kind {
    std::string_view extension;
    const char* type;
  };
  static constexpr Kind kinds[] = {
      {".txt", "text/plain"},       {".lua", "text/plain"},  {".json", "application/json"},
      {".html", "text/html"},       {".png", "image/png"},   {".jpg", "image/jpeg"},
      {".wav", "audio/wav"},        {".zip", "application/zip"},
  };
  for (const auto& k : kinds)
    if (path.size() >= k.extension.size() && path.substr(path.size() - k.extension.size()) == k.extension) return k.type;
  return "application/octet-stream";
}

// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Looks for a whole element of a comma-separated list, ignoring the list's case; `token` must
// already be lower case. "Foo, Close" is split into "foo" and "close", so "close" matches but
// "clos" does not.
bool HasToken(std::string_view list, std::string_view token) {
  const std::string lower = Lower(list);
  std::string_view rest = lower;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (TrimSpace(rest.substr(0, comma)) == token) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once, from left to right: "/a%20b" gives "/a b", and "%2541" gives "%41", which is not
// decoded again. A '%' without two hex digits after it, also at the end of the text, makes the
// whole result empty.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Takes digits only, so a sign or an inner space is refused. Eighteen digits stay below 10^18,
// which a 64-bit size_t holds, so the multiplication cannot overflow there.
std::optional<std::size_t> ParseLength(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// Gives the TCP socket under either kind of stream, so that closing, shutdown and the executor are
// written once for both.
tcp::socket& Lowest(tcp::socket& s) { return s; }
tcp::socket& Lowest(TlsStream& s) { return s.next_layer(); }

// What a request head asks for, or the status that refuses it.
struct Head {
  // Zero means the head is acceptable; otherwise the status to answer with, and the other fields
  // keep their defaults.
  int refusal = 0;
  std::string method, target;
  bool keepAlive = true;
  std::size_t contentLength = 0;
};

Head Refusal(int status) {
  Head head;
  head.refusal = status;
  return head;
}

// `text` must end with the empty line, as OnHead passes it: the loop counts on finding a line end
// each time. The result holds copies, so it may outlive `text`.
Head ParseHead(std::string_view text, const ContentServerOptions& options) {
  Head head;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == 0) break;  // the empty line that ends the head
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  // Happens when the head begins with an empty line.
  if (lines.empty()) return Refusal(400);
  if (lines.size() - 1 > options.maxHeaderCount) return Refusal(431);
  const std::string_view requestLine = lines[0];
  // The target is what lies between the first and the last space, so "GET /a b HTTP/1.1" asks for
  // "/a b". With a single space, as in "GET /", both searches find the same place and the line is
  // refused.
  const std::size_t sp1 = requestLine.find(' ');
  const std::size_t sp2 = requestLine.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return Refusal(400);
  head.method = std::string(requestLine.substr(0, sp1));
  head.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
  const std::string_view version = requestLine.substr(sp2 + 1);
  // A last word that is not HTTP at all is a malformed request (400); a well-formed but other
  // version, such as "HTTP/2.0", gets 505.
  if (version.substr(0, 5) != "HTTP/") return Refusal(400);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Refusal(505);
  // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless a Connection
  // header asks for keep-alive.
  head.keepAlive = version == "HTTP/1.1";
  // Body refusals wait until every header line has been checked, so a malformed line yields 400
  // even after a Transfer-Encoding line.
  bool haveLength = false, chunked = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t colon = line.find(':');
    // A line that starts with a blank would continue the previous header in the old folded form;
    // it is refused, not joined.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') return Refusal(400);
    const std::string name = Lower(line.substr(0, colon));
    if (name.find_first_of(" \t") != std::string::npos) return Refusal(400);
    const std::string_view value = TrimSpace(line.substr(colon + 1));
    if (name == "content-length") {
      auto length = ParseLength(value);
      // Repeated lengths are accepted when they agree. Two different ones would leave it unclear
      // where the next request begins.
      if (!length || (haveLength && *length != head.contentLength)) return Refusal(400);
      head.contentLength = *length;
      haveLength = true;
    } else if (name == "transfer-encoding") {
      chunked = true;
    } else if (name == "connection") {
      if (HasToken(value, "close")) head.keepAlive = false;
      if (HasToken(value, "keep-alive")) head.keepAlive = true;
    }
  }
  // The server takes no body: a small declared one is read and dropped, a larger one or one of
  // undeclared length is refused before it is read.
  if (chunked) return Refusal(411);
  if (head.contentLength > options.maxBody) return Refusal(413);
  return head;
}

// Serves one peer over plain TCP or TLS. The accepted socket, and through it the timer, runs on a
// strand, so handlers of one connection never overlap and its members need no lock. It must be
// owned by a shared_ptr before Start, because each operation captures one to keep the object
// alive.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

  Connection(std::shared_ptr<Shared> shared, Stream stream)
      : shared_(std::move(shared)),
        options_(shared_->options),
        stream_(std::move(stream)),
        timer_(Lowest(stream_).get_executor()),
        input_(options_.maxHeadBytes) {}

  // Gives back the place that Accept counted. That happens when the last handler lets go of the
  // object, which may be after Close.
  ~Connection() {
    if (file_ >= 0) ::close(file_);
    --shared_->connections;
  }

  void Start() {
    // Covers the TLS handshake; ReadHead arms the timer afresh, so the first head gets a full
    // headTimeout of its own.
    Arm(options_.headTimeout);
    if constexpr (kTls) {
      stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](std::error_code ec) {
        if (ec) return self->Close();
        self->ReadHead();
      });
    } else {
      ReadHead();
    }
  }

 private:
  // Closes the connection when `limit` passes before the timer is re-armed or cancelled.
  void Arm(std::chrono::milliseconds limit) {
    timer_.expires_after(limit);
    // Cancelling cannot recall a handler that is already queued with success, hence the number. If
    // wait 5 has fired but the timer is armed again as 6 before its handler runs, the handler sees
    // 5 against 6 and does nothing.
    timer_.async_wait([self = this->shared_from_this(), armed = ++armed_](std::error_code ec) {
      if (ec || armed != self->armed_) return;  // re-armed or cancelled (also after it fired)
      self->timedOut_ = true;
      self->Close();
    });
  }
  void Disarm() {
    ++armed_;
    timer_.cancel();
  }

  void ReadHead() {
    Arm(options_.headTimeout);
    timedOut_ = false;
    // The read may take in more than the head; the surplus stays in input_ for the body or the
    // next request. A complete head that is already buffered is delivered without waiting for the
    // peer.
    asio::async_read_until(stream_, input_, std::string(kHeadEnd),
                           [self = this->shared_from_this()](std::error_code ec, std::size_t n) { self->OnHead(ec, n); });
  }

  void OnHead(std::error_code ec, std::size_t n) {
    // Reported when input_ reaches the maxHeadBytes it was built with and still holds no empty
    // line.
    if (ec == asio::error::not_found) {  // the head outgrew its limit
      const auto data = input_.data();
      // Searches for the first two characters of kHeadEnd, a single line end. If one is there, the
      // header lines are too large; if not, the request line alone is.
      const bool requestLineEnded =
          std::search(asio::buffers_begin(data), asio::buffers_end(data), kHeadEnd.begin(), kHeadEnd.begin() + 2) !=
          asio::buffers_end(data);
      // Clears the previous request on this connection: its method would otherwise decide whether
      // the refusal carries a body.
      head_ = Head{};
      return Refuse(requestLineEnded ? 431 : 414, "(head too large)");
    }
    if (ec) {
      // The timer has already closed the socket, so the 408 is only logged. A kept-alive
      // connection that was merely idle has nothing buffered and ends without a log line.
      if (timedOut_ && input_.size() > 0) shared_->Log("(request head not in time) -> 408");
      return Close();
    }
    const auto data = input_.data();
    const std::string text(asio::buffers_begin(data), asio::buffers_begin(data) + static_cast<std::ptrdiff_t>(n));
    input_.consume(n);
    head_ = ParseHead(text, options_);
    if (head_.refusal) return Refuse(head_.refusal, text.substr(0, std::min<std::size_t>(text.find('\r'), 200)));
    // Drop a small body: what has arrived with the head, then the rest.
    const std::size_t buffered = std::min(input_.size(), head_.contentLength);
    input_.consume(buffered);
    // With a declared length of 100 and 30 bytes buffered, 70 are still to be read; with 150
    // buffered, 50 remain for the next request. ParseHead has limited the length to maxBody, and
    // the timer from ReadHead still runs, so head and body share one headTimeout.
    const std::size_t rest = head_.contentLength - buffered;
    if (rest == 0) return Respond();
    body_.resize(rest);
    asio::async_read(stream_, asio::buffer(body_), [self = this->shared_from_this()](std::error_code ec2, std::size_t) {
      if (ec2) return self->Close();
      self->Respond();
    });
  }

  void Respond() {
    Disarm();
    // requests_ counts finished replies, so this one is added. With a limit of 1000, the request
    // that finds 999 finished is the last and is answered with "Connection: close".
    head_.keepAlive = head_.keepAlive && requests_ + 1 < options_.maxRequestsPerConnection;
    const std::string what = head_.method + " " + head_.target;
    if (head_.method != "GET" && head_.method != "HEAD") return Refuse(405, what, "Allow: GET, HEAD\r\n", head_.keepAlive);
    std::string_view target = head_.target;
    // The query is cut off before decoding, so an encoded "%3F" remains part of the file name.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return Refuse(400, what);
    auto path = PercentDecode(target);
    if (!path) return Refuse(400, what);
    if (!OpenInside(*path)) return Refuse(404, what, "", head_.keepAlive);
    // Built while fileSize_ is still the real size, so HEAD announces the same length as GET.
    std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(ContentType(realPath_)) +
                          "\r\nContent-Length: " + std::to_string(fileSize_) + "\r\n" +
                          (head_.keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n") + "\r\n";
    shared_->Log(what + " -> 200");
    out_ = std::move(headers);
    sent_ = 0;
    if (head_.method == "HEAD") {
      ::close(file_);
      // Without a file and with size 0, SendPiece sends just the headers.
      file_ = -1;
      fileSize_ = 0;
    }
    SendPiece();
  }

  // Opens the file a decoded request path names: a regular file whose real path (every link
  // followed) lies inside the content folder, else nothing.
  bool OpenInside(std::string path) {
    // A decoded "%00" would end the C string early, and a different path would be opened than the
    // one logged. The path must not be empty here; Respond has checked its leading '/'.
    if (path.find('\0') != std::string::npos) return false;
    // "/docs/" asks for "/docs/index.html", while "/docs" resolves to the folder itself and fails
    // the regular-file test below.
    if (path.back() == '/') path += kIndexFile;
    char real[PATH_MAX];
    if (!::realpath((shared_->rootReal + path).c_str(), real)) return false;
    const std::string_view resolved = real;
    const std::string& root = shared_->rootReal;
    // The separator test matters: for the root "/srv/www", the path "/srv/www2/a" has the same
    // first eight characters but continues with '2'. An empty root, standing for "/", passes the
    // same test.
    if (resolved.size() <= root.size() + 1 || resolved.substr(0, root.size()) != root || resolved[root.size()] != '/')
      return false;
    // Not blocking: opening a named pipe would otherwise wait for a writer.
    const int fd = ::open(real, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // Asks the open descriptor and not the path, so the answer is about the very file that will be
    // read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return false;
    }
    if (file_ >= 0) ::close(file_);
    file_ = fd;
    // Fixed for the whole reply: a file that grows later is still sent only up to the announced
    // length.
    fileSize_ = static_cast<std::size_t>(st.st_size);
    realPath_ = real;
    return true;
  }

  // Sends the headers still unsent and the next piece of the file, in one write.
  void SendPiece() {
    // A 150000-byte file goes out as pieces of 65536, 65536 and 18928 bytes; the call after that
    // finds nothing left and finishes the reply.
    std::size_t piece = 0;
    if (file_ >= 0 && sent_ < fileSize_) {
      if (chunk_.empty()) chunk_.resize(kFileChunk);
      const ssize_t n = ::pread(file_, chunk_.data(), std::min(kFileChunk, fileSize_ - sent_), static_cast<off_t>(sent_));
      if (n <= 0) return Close();  // the file shrank or failed while it was sent: the reply stays short
      piece = static_cast<std::size_t>(n);
    }
    if (out_.empty() && piece == 0) return AfterReply();
    // The first write joins headers and data; out_ is cleared afterwards, so later ones carry data
    // only. Both buffers are members and stay untouched until the write completes.
    std::array<asio::const_buffer, 2> buffers{asio::buffer(out_), asio::buffer(chunk_.data(), piece)};
    // Armed anew for each piece, so a large file may take longer than sendTimeout as long as the
    // peer keeps taking data.
    Arm(options_.sendTimeout);
    asio::async_write(stream_, buffers, [self = this->shared_from_this(), piece](std::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->out_.clear();
      self->sent_ += piece;
      self->SendPiece();
    });
  }

  void AfterReply() {
    Disarm();
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    ++requests_;
    if (head_.keepAlive) return ReadHead();
    LingerClose();
  }

  // Answers with a status and no body; the connection stays open only for a request that was read
  // whole (`keepAlive`).
  void Refuse(int status, const std::string& what, const std::string& extra = "", bool keepAlive = false) {
    shared_->Log(what + " -> " + std::to_string(status));
    // Caller, request head and request limit must all agree to keep the connection open.
    keepAlive = keepAlive && head_.keepAlive && requests_ + 1 < options_.maxRequestsPerConnection;
    head_.keepAlive = keepAlive;
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    fileSize_ = sent_ = 0;
    // The reply does carry a short text, except for HEAD: for 404 it is "Not Found" and a newline,
    // which makes Content-Length 10.
    const std::string body = std::string(StatusText(status)) + "\n";
    out_ = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n" + extra +
           "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           (keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n") + "\r\n";
    if (head_.method != "HEAD") out_ += body;
    Arm(options_.sendTimeout);
    asio::async_write(stream_, asio::buffer(out_), [self = this->shared_from_this(), keepAlive](std::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->out_.clear();
      if (keepAlive) return self->AfterReply();
      self->LingerClose();
    });
  }

  // Ends the sending side and drops what the peer still sends, for a moment, before closing.
  // Over TLS a close_notify goes first (a peer may decline to resume a session that ended without
  // one); the peer's own is not waited for.
  void LingerClose() {
    // Over TLS this method runs twice: the first pass sends the close_notify, and its handler
    // calls again with tlsClosing_ set to do the TCP part.
    if constexpr (kTls) {
      if (!tlsClosing_) {
        tlsClosing_ = true;
        // Marks the peer's close_notify as received already, which lets async_shutdown complete
        // once our own is sent.
        SSL_set_shutdown(stream_.native_handle(), SSL_RECEIVED_SHUTDOWN);
        Arm(options_.sendTimeout);
        stream_.async_shutdown([self = this->shared_from_this()](std::error_code ec) {
          if (ec) return self->Close();
          self->LingerClose();
        });
        return;
      }
    }
    std::error_code ec;
    Lowest(stream_).shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    // Armed once for the whole drain and not for each read, so a peer that sends slowly cannot
    // extend it.
    Arm(kLingerTime);
    lingered_ = 0;
    Drain();
  }

  void Drain() {
    if (chunk_.empty()) chunk_.resize(kFileChunk);
    Lowest(stream_).async_read_some(asio::buffer(chunk_), [self = this->shared_from_this()](std::error_code ec, std::size_t n) {
      self->lingered_ += n;
      if (ec || self->lingered_ >= kLingerBytes) return self->Close();
      self->Drain();
    });
  }

  // May be called more than once. Closing the socket makes pending operations complete with an
  // error, and their handlers then release the object; a file still open is closed by the
  // destructor.
  void Close() {
    Disarm();
    std::error_code ec;
    Lowest(stream_).close(ec);
  }

  // The order of the members matters: options_ refers into *shared_, and timer_ takes its executor
  // from stream_.
  std::shared_ptr<Shared> shared_;
  const ContentServerOptions& options_;
  Stream stream_;
  asio::steady_timer timer_;
  asio::streambuf input_;
  Head head_;
  std::vector<char> body_, chunk_;
  std::string out_, realPath_;
  int file_ = -1;
  std::size_t fileSize_ = 0, sent_ = 0, requests_ = 0, lingered_ = 0;
  std::uint64_t armed_ = 0;
  bool timedOut_ = false;
  bool tlsClosing_ = false;
};

}  // namespace

// Members are destroyed in reverse order, so io goes before tls and shared, and drops the handlers
// that still hold connections. The acceptor and the retry timer are built on io and must follow
// it.
struct ContentServer::Impl {
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::optional<asio::ssl::context> tls;  // outlives the connections that the context ends
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  std::vector<std::thread> threads;
  std::uint16_t port = 0;

  // Each socket gets its own strand. The next accept is queued only at the end of the handler, so
  // one is pending at a time.
  void Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](std::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (ec) {  // out of descriptors, say: try again shortly rather than spin
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](std::error_code e) {
          if (!e) Accept();
        });
        return;
      }
      // Only this handler raises the count, so it cannot pass the limit between test and
      // increment; other threads can only lower it.
      if (shared->connections.load() >= shared->options.maxConnections) {
        shared->Log("too many connections: one closed unserved");
        std::error_code ignored;
        socket.close(ignored);
      } else {
        ++shared->connections;
        std::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls) {
          std::make_shared<Connection<TlsStream>>(shared, TlsStream(std::move(socket), *tls))->Start();
        } else {
          std::make_shared<Connection<tcp::socket>>(shared, std::move(socket))->Start();
        }
      }
      Accept();
    });
  }
};

ContentServer::ContentServer(ContentServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->shared->options = std::move(options);
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Start() {
  Shared& shared = *impl_->shared;
  char real[PATH_MAX];
  if (!::realpath(shared.options.root.c_str(), real)) throw std::runtime_error("no content folder " + shared.options.root);
  shared.rootReal = real;
  if (shared.rootReal == "/") shared.rootReal.clear();  // every path then starts with the separator
  // Either file name alone already selects TLS, so a half-filled pair is never served as plain
  // HTTP.
  if (!shared.options.certFile.empty() || !shared.options.keyFile.empty()) {
    try {
      impl_->tls.emplace(asio::ssl::context::tls_server);
      impl_->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                              asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                              asio::ssl::context::no_tlsv1_1);
      impl_->tls->use_certificate_chain_file(shared.options.certFile);
      impl_->tls->use_private_key_file(shared.options.keyFile, asio::ssl::context::pem);
    } catch (const std::exception& e) {
      impl_->tls.reset();
      throw std::runtime_error(std::string("cannot load the certificate or key: ") + e.what());
    }
    // Returning clients resume their session (a session ticket, or the session cache) instead of
    // a full handshake.
    SSL_CTX* ctx = impl_->tls->native_handle();
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    // A peer that closes without a close_notify (most just close a kept-alive connection) ends
    // the connection, not the session: it still resumes.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_session_id_context(ctx, reinterpret_cast<const unsigned char*>(kTlsSessionContext),
                                   static_cast<unsigned>(std::char_traits<char>::length(kTlsSessionContext)));
  }
  // Takes a literal IP address, not a host name, and throws on anything else.
  const tcp::endpoint endpoint(asio::ip::make_address(shared.options.bindAddress), shared.options.port);
  impl_->acceptor.open(endpoint.protocol());
  // Must precede bind; it lets a restarted server take its port while old connections are still in
  // TIME_WAIT.
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen(asio::socket_base::max_listen_connections);
  // Read back from the socket because a configured 0 lets the system choose.
  impl_->port = impl_->acceptor.local_endpoint().port();
  // Queued before the threads start: io.run() returns at once when there is no work.
  impl_->Accept();
  const std::size_t count = std::max<std::size_t>(1, shared.options.threads);
  for (std::size_t i = 0; i < count; ++i) impl_->threads.emplace_back([this] { impl_->io.run(); });
}

// Does nothing before Start or on a second call. Replies in progress are abandoned, not finished.
// It must not be called from the log callback, which can run on a thread that is joined here.
void ContentServer::Stop() {
  if (!impl_ || impl_->threads.empty()) return;
  impl_->io.stop();
  for (auto& t : impl_->threads) t.join();
  impl_->threads.clear();
}

std::uint16_t ContentServer::port() const { return impl_->port; }

}  // namespace sample
