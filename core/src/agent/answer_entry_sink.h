#pragma once

#include <QCoroTask>
#include <QString>

namespace orvane {

// Where a completed answer is saved as a quick-capture entry; the entry controller fills it.
class AnswerEntrySink {
 public:
  virtual ~AnswerEntrySink() = default;

  // An entry with this source and source reference exists.
  virtual bool hasEntry(const QString& source, const QString& sourceReferenceId) const = 0;
  // Creates a note entry with that id, text, source and source reference.
  virtual QCoro::Task<void> createEntry(QString id, QString text, QString source,
                                        QString sourceReferenceId) = 0;
};

}  // namespace orvane
