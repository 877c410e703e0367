#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <cstdint>
#include <span>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A read outside the bytes a source holds.
class ByteRangeException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return QStringLiteral("RangeError: ") + message(); }
};

// Bounds-checked random access to foreign bytes (a buffer or an open file) at 64-bit
// offsets. Every read names its range, which is checked against the bytes present before
// anything is copied, so a declared size in a header can never make a reader allocate or
// read more than the source holds.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual int64_t size() const = 0;

  // True when [offset, offset + length) lies inside the source; no overflow for any input.
  bool contains(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
  }
  // Copies exactly out.size() bytes from `offset`; throws ByteRangeException when the range
  // is not inside the source.
  void read(int64_t offset, std::span<char> out) const;
  QByteArray bytes(int64_t offset, int64_t length) const;
  uint16_t u16le(int64_t offset) const;
  uint32_t u32le(int64_t offset) const;
  // Whether the four bytes at `offset` are present and equal `tag`.
  bool hasTag(int64_t offset, const char (&tag)[5]) const;

 protected:
  // Copies a range already known to be inside the source.
  virtual void readInside(int64_t offset, std::span<char> out) const = 0;
};

// Bytes held in memory; the view must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(QByteArrayView bytes) : bytes_(bytes) {}
  int64_t size() const override { return bytes_.size(); }

 protected:
  void readInside(int64_t offset, std::span<char> out) const override;

 private:
  QByteArrayView bytes_;
};

// An open file, read on demand; its size is taken once when the source is made. A failed
// read throws FileIoException.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(QFile& file);
  int64_t size() const override { return size_; }

 protected:
  void readInside(int64_t offset, std::span<char> out) const override;

 private:
  QFile& file_;
  int64_t size_ = 0;
};

}  // namespace orvane
