/*
 * Computes MD5 digests over memory, files and data that comes in pieces. Md5Hex and Md5HexOfFile
 * both feed a local Md5Stream through Update and take the text from FinishHex, so the OpenSSL
 * context is handled in that one class.
 */
#include "src/framework/md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace shell {

namespace {
constexpr std::size_t kFileBlockSize = 64 * 1024;

// Each byte gives two digits, high half first: 0xAF becomes "af", and a 16-byte digest gives 32
// characters.
std::string ToHex(const unsigned char* digest, unsigned int size) {
  static const char* digits = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (unsigned int i = 0; i < size; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 15];
  }
  return out;
}
}  // namespace

Md5Stream::Md5Stream() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 is not available");
  }
}

Md5Stream::~Md5Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Md5Stream::Update(const void* data, std::size_t size) {
  // An empty piece changes nothing, so a null pointer with size zero is not passed on to OpenSSL.
  if (size) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

std::string Md5Stream::FinishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  auto* ctx = static_cast<EVP_MD_CTX*>(ctx_);
  EVP_DigestFinal_ex(ctx, digest, &size);
  // A finalised context takes no more data until it is initialised again; this makes the stream
  // reusable.
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  return ToHex(digest, size);
}

std::string Md5Hex(std::string_view bytes) {
  Md5Stream md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.FinishHex();
}

std::string Md5HexOfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  // Closes the descriptor on every way out, including the throw after a failed read.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // One block per thread, reused by every file: most content files are smaller than it, and a
  // fresh zero-filled buffer per file cost more than hashing them.
  thread_local std::unique_ptr<unsigned char[]> block(new unsigned char[kFileBlockSize]);
  Md5Stream md5;
  for (;;) {
    const ssize_t n = ::read(fd, block.get(), kFileBlockSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(path + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    // A read may return fewer bytes than the block holds, so only n are hashed.
    md5.Update(block.get(), static_cast<std::size_t>(n));
  }
  return md5.FinishHex();
}

}  // namespace shell
