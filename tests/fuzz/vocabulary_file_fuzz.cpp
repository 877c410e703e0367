// Feeds arbitrary bytes to the reader of "vocabulary.json" (the user's hot words). What it reads
// must be written without failure and read back equal, in a canonical form.
#include <exception>

#include "core/src/history/vocabulary_store.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QList<VocabularyTerm> terms;
  try {
    terms = VocabularyStore::decode(fuzz::bytesOf(data, size));
  } catch (const std::exception&) {
    return 0;  // the store loads nothing and copies the file aside before its next save
  }
  const QByteArray written = VocabularyStore::encode(terms);
  const QList<VocabularyTerm> again = VocabularyStore::decode(written);
  FUZZ_REQUIRE(again == terms);
  FUZZ_REQUIRE(VocabularyStore::encode(again) == written);
  return 0;
}
