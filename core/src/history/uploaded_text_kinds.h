#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace orvane {

// The wire names of a record's texts already uploaded, sorted and each once, as the history
// file lists them. A shared list: copies share one, and the history's reader gives records of
// the same kinds one list, so a long history holds the few combinations once.
class UploadedTextKinds {
 public:
  UploadedTextKinds() = default;
  UploadedTextKinds(std::initializer_list<QString> kinds);
  // Sorts the kinds and drops repeats.
  explicit UploadedTextKinds(QStringList kinds);

  void insert(const QString& kind);
  bool contains(const QString& kind) const;
  qsizetype size() const { return kinds_.size(); }
  bool empty() const { return kinds_.isEmpty(); }
  QStringList::const_iterator begin() const { return kinds_.cbegin(); }
  QStringList::const_iterator end() const { return kinds_.cend(); }
  const QStringList& list() const { return kinds_; }

  bool operator==(const UploadedTextKinds&) const = default;

 private:
  QStringList kinds_;
};

}  // namespace orvane
