#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

struct evp_md_ctx_st;

namespace orvane {

// An incremental SHA-256 whose result is the digest as 64 lower-case hexadecimal characters.
// Computed by OpenSSL, which uses the processor's SHA instructions where it has them: the
// digest of every uploaded recording goes through here. Finishes once; feeding or finishing
// again is a StateException.
class StreamingSha256 {
 public:
  // Throws StateException when the digest cannot be set up.
  StreamingSha256();
  ~StreamingSha256();
  StreamingSha256(const StreamingSha256&) = delete;
  StreamingSha256& operator=(const StreamingSha256&) = delete;

  // Feeds `bytes` (an empty chunk is ignored).
  void add(QByteArrayView bytes);
  // Closes the computation and gives the digest text.
  QString finish();

 private:
  struct ContextDeleter {
    void operator()(evp_md_ctx_st* context) const;
  };

  std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
  bool finished_ = false;
};

}  // namespace orvane
