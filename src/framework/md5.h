#pragma once
// MD5 digests as 32 lower-case hexadecimal digits (OpenSSL's EVP underneath).

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

std::string Md5Hex(std::string_view bytes);
// Streams the file in blocks; throws std::runtime_error (with the system's reason) when it cannot
// be read.
std::string Md5HexOfFile(const std::string& path);

// Incremental digest, for data that arrives in pieces (downloads).
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;
  void Update(const void* data, std::size_t size);
  // The digest of everything so far; the stream starts again afterwards.
  std::string FinishHex();

 private:
  void* ctx_;
};

}  // namespace shell
