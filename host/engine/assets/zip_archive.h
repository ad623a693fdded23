#pragma once
// Zip archives through libzip: the container of asset bundles. The reader opens a file or a byte
// buffer and reads whole entries; the writer builds an archive with entries sorted by name, fixed
// timestamps and fixed attributes, so the same entries always give the same bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A corrupt, truncated or unreadable archive, or a failed write.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZipReader {
 public:
  // Throws ZipError when the file is missing or not a readable zip archive.
  static ZipReader OpenFile(const std::string& path);
  // The buffer is copied; throws ZipError on bad bytes.
  static ZipReader OpenBytes(std::string bytes);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // Entry names in archive order (directories excluded).
  std::vector<std::string> names() const;
  bool contains(const std::string& name) const;
  // Largest entry Read accepts (a damaged or hostile size field must not exhaust memory).
  static constexpr std::uint64_t kMaxEntrySize = 512ull * 1024 * 1024;

  // The whole entry; nullopt when missing. Throws ZipError when the entry cannot be read
  // (damaged data, bad checksum, larger than kMaxEntrySize).
  std::optional<std::string> Read(const std::string& name) const;

 private:
  ZipReader() = default;
  void Open();
  std::unique_ptr<std::string> bytes_;  // stable address for libzip
  void* archive_ = nullptr;             // zip_t*
};

class ZipWriter {
 public:
  // Fixed modification time of every entry, 1 January 2000 00:00, written as DOS date and time
  // directly so that the bytes do not depend on the time zone.
  static constexpr std::uint16_t kFixedDosDate = (20 << 9) | (1 << 5) | 1;
  static constexpr std::uint16_t kFixedDosTime = 0;

  // Adds or replaces an entry.
  void Add(const std::string& name, std::string bytes);
  bool empty() const { return entries_.empty(); }
  // The archive's bytes. Throws ZipError.
  std::string Build() const;
  // Writes the archive to a file (parent folders are created). Throws ZipError.
  void WriteFile(const std::string& path) const;

 private:
  std::map<std::string, std::string> entries_;  // sorted by name
};

}  // namespace engine
