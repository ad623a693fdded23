#include "src/framework/md5.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace shell {

namespace {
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
  if (size) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

std::string Md5Stream::FinishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  auto* ctx = static_cast<EVP_MD_CTX*>(ctx_);
  EVP_DigestFinal_ex(ctx, digest, &size);
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  return ToHex(digest, size);
}

std::string Md5Hex(std::string_view bytes) {
  Md5Stream md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.FinishHex();
}

std::string Md5HexOfFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error(path + ": " + std::strerror(errno));
  Md5Stream md5;
  std::vector<unsigned char> block(1 << 20);
  for (;;) {
    std::size_t n = std::fread(block.data(), 1, block.size(), file.get());
    if (n) md5.Update(block.data(), n);
    if (n < block.size()) {
      if (std::ferror(file.get())) throw std::runtime_error(path + ": read error");
      break;
    }
  }
  return md5.FinishHex();
}

}  // namespace shell
