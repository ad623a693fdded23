/*
 * Reads and builds zip archives in memory through libzip; files are loaded whole before opening
 * and written whole after building. A reader owns both the bytes and the handle that reads from
 * them, so the bytes must outlive the handle. A writer only collects entries until Build, which
 * has libzip write into a memory source and then copies the result out. Failures surface as
 * ZipError, with the library's handles released first.
 */
#include "host/engine/assets/zip_archive.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::string ErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  // Constructing a std::string from a null pointer is undefined, hence the fallback.
  return text ? text : "unknown zip error";
}

}  // namespace

ZipReader ZipReader::OpenFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ZipError("cannot open archive '" + path + "'");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  try {
    return OpenBytes(std::move(buffer).str());
  } catch (const ZipError& e) {
    // Rethrown only to put the path in front, since OpenBytes does not know it.
    throw ZipError("'" + path + "': " + e.what());
  }
}

ZipReader ZipReader::OpenBytes(std::string bytes) {
  ZipReader reader;
  // The heap allocation keeps the data's address fixed when the reader is moved; a short string
  // held directly in the object would move with it.
  reader.bytes_ = std::make_unique<std::string>(std::move(bytes));
  reader.Open();
  return reader;
}

void ZipReader::Open() {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays owned by bytes_.
  zip_source_t* source = zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error);
  if (!source) {
    // The text is copied before zip_error_fini, which may release the string it came from.
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw ZipError("not a zip archive: " + text);
  }
  // ZIP_CHECKCONS adds consistency checks at opening. On success the archive takes over the
  // source, so only the failure branch frees it.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    zip_source_free(source);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw ZipError("not a zip archive: " + text);
  }
  zip_error_fini(&error);
  archive_ = archive;
}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : bytes_(std::move(other.bytes_)), archive_(other.archive_) {
  // Leaves one owner, so the handle is discarded once. A moved-from reader has no handle and is
  // fit only for destruction or assignment.
  other.archive_ = nullptr;
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    // The old handle goes first because it still refers to the bytes that the next line releases.
    if (archive_) zip_discard(static_cast<zip_t*>(archive_));
    bytes_ = std::move(other.bytes_);
    archive_ = other.archive_;
    other.archive_ = nullptr;
  }
  return *this;
}

ZipReader::~ZipReader() {
  // Discarding closes without writing. Members are destroyed after this body, so bytes_ is still
  // alive here.
  if (archive_) zip_discard(static_cast<zip_t*>(archive_));
}

std::vector<std::string> ZipReader::names() const {
  std::vector<std::string> out;
  auto* archive = static_cast<zip_t*>(archive_);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    std::string text = name;
    // A trailing slash marks a directory: of "a/" and "a/b.txt" only the second is listed.
    if (!text.empty() && text.back() == '/') continue;
    out.push_back(std::move(text));
  }
  return out;
}

bool ZipReader::contains(const std::string& name) const {
  return zip_name_locate(static_cast<zip_t*>(archive_), name.c_str(), 0) >= 0;
}

std::optional<std::string> ZipReader::Read(const std::string& name) const {
  auto* archive = static_cast<zip_t*>(archive_);
  zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t stat;
  zip_stat_init(&stat);
  // A successful stat may still lack a size, so the valid bit is tested before stat.size is used.
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    throw ZipError("cannot read entry '" + name + "': " + zip_strerror(archive));
  // Checked before the buffer of that size is allocated.
  if (stat.size > kMaxEntrySize)
    throw ZipError("entry '" + name + "' is too large (" + std::to_string(stat.size) + " bytes)");
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) throw ZipError("cannot read entry '" + name + "': " + zip_strerror(archive));
  std::string out(static_cast<std::size_t>(stat.size), '\0');
  zip_uint64_t done = 0;
  // One read may return less than asked: a 10-byte entry may arrive as 6 and then 4. A result of 0
  // before the full size means the data ended early.
  while (done < stat.size) {
    zip_int64_t n = zip_fread(file, out.data() + done, stat.size - done);
    if (n <= 0) {
      // The message belongs to the file handle, so it is copied before the handle is closed.
      std::string text = zip_file_strerror(file);
      zip_fclose(file);
      throw ZipError("cannot read entry '" + name + "': " + (n < 0 ? text : "unexpected end of data"));
    }
    done += static_cast<zip_uint64_t>(n);
  }
  // A trailing read reports a CRC mismatch for damaged data.
  char extra;
  zip_int64_t tail = zip_fread(file, &extra, 1);
  if (tail < 0) {
    std::string text = zip_file_strerror(file);
    zip_fclose(file);
    throw ZipError("cannot read entry '" + name + "': " + text);
  }
  if (zip_fclose(file) != 0) throw ZipError("cannot read entry '" + name + "': damaged data");
  return out;
}

void ZipWriter::Add(const std::string& name, std::string bytes) { entries_[name] = std::move(bytes); }

std::string ZipWriter::Build() const {
  // libzip writes nothing for an archive without entries: the empty archive is its end record.
  if (entries_.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) {
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw ZipError("cannot create archive: " + text);
  }
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(target);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw ZipError("cannot create archive: " + text);
  }
  zip_error_fini(&error);
  // The archive owns the target and releases it in zip_close or zip_discard. This extra reference
  // keeps the buffer readable afterwards and is given back by the zip_source_free calls in fail
  // and after reading.
  zip_source_keep(target);
  // Always throws, so code after a call to it runs only on success. The message is copied before
  // the archive that holds it is discarded.
  auto fail = [&](const std::string& what) {
    std::string text = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(target);
    throw ZipError(what + ": " + text);
  };
  for (const auto& [name, bytes] : entries_) {
    // libzip refers to the bytes without copying them and reads them in zip_close, so entries_
    // must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source) fail("cannot add '" + name + "'");
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes over the source only when adding succeeds; otherwise it is still ours to
      // free.
      zip_source_free(source);
      fail("cannot add '" + name + "'");
    }
    auto i = static_cast<zip_uint64_t>(index);
    // Time, compression level and attributes are set explicitly to keep the output repeatable. The
    // upper 16 bits of the attributes hold the Unix mode, here a regular file with permissions
    // 0644.
    if (zip_file_set_dostime(archive, i, kFixedDosTime, kFixedDosDate, 0) != 0 ||
        zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0)
      fail("cannot set attributes of '" + name + "'");
  }
  // Entries are compressed and written here, so errors in doing so show up at this call. A failed
  // close leaves the archive open, which lets fail discard it.
  if (zip_close(archive) != 0) fail("cannot write archive");
  std::string out;
  if (zip_source_open(target) == 0) {
    // The position at the end gives the size to allocate. A short read clears the result, so the
    // emptiness test below turns it into an error.
    zip_source_seek(target, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<std::size_t>(size));
      zip_int64_t n = zip_source_read(target, out.data(), static_cast<zip_uint64_t>(size));
      if (n != size) out.clear();
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  if (out.empty()) throw ZipError("cannot write archive");
  return out;
}

void ZipWriter::WriteFile(const std::string& path) const {
  // Built before the file is opened with truncation, so a failed build leaves an existing file as
  // it was.
  std::string bytes = Build();
  std::filesystem::path p(path);
  std::error_code ec;
  // The error code is not examined: if the folder is missing, opening the file fails just below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw ZipError("cannot write '" + path + "'");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw ZipError("cannot write '" + path + "'");
}

}  // namespace engine
