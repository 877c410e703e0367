#pragma once

#include <QList>
#include <memory>
#include <utility>

namespace orvane {

// An immutable value that a collaborator publishes, carried by reference: copying a state
// copies a pointer, never the value, so a state holding a 10,000-record history costs as much
// to copy as one holding none. An unset handle means the owner has published nothing yet;
// get() then reads the type's default value (its initial value), or, for an optional field,
// the field is absent. Two handles are equal when they share one value: owners publish a new
// value on every change.
template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(std::shared_ptr<const T> value) : value_(std::move(value)) {}
  static Shared of(T value) { return Shared(std::make_shared<const T>(std::move(value))); }

  bool isSet() const { return value_ != nullptr; }
  // Instantiated only where T is complete: the coordinator itself never looks inside.
  const T& get() const {
    if (value_)
      return *value_;
    static const T initial{};
    return initial;
  }
  const T* operator->() const { return &get(); }
  const std::shared_ptr<const T>& pointer() const { return value_; }

  bool operator==(const Shared&) const = default;

 private:
  std::shared_ptr<const T> value_;
};

// A list that a collaborator publishes, shared like Shared<T>, that also knows its length
// without the element type being complete (the state's text form counts the records).
template <typename T>
class SharedList {
 public:
  SharedList() = default;
  // A list kept by its owner, with its length.
  SharedList(std::shared_ptr<const QList<T>> items, qsizetype size)
      : items_(std::move(items)), size_(size) {}
  static SharedList of(QList<T> items) {
    SharedList list;
    list.size_ = items.size();
    list.items_ = std::make_shared<const QList<T>>(std::move(items));
    return list;
  }

  bool isSet() const { return items_ != nullptr; }
  qsizetype size() const { return size_; }
  // The element at `index`, kept alive by the list it belongs to: no copy of the element.
  std::shared_ptr<const T> share(qsizetype index) const {
    return std::shared_ptr<const T>(items_, &items_->at(index));
  }
  bool isEmpty() const { return size_ == 0; }
  // The list; empty when unset. Instantiated only where T is complete.
  const QList<T>& get() const {
    if (items_)
      return *items_;
    static const QList<T> empty;
    return empty;
  }

  bool operator==(const SharedList&) const = default;

 private:
  std::shared_ptr<const QList<T>> items_;
  qsizetype size_ = 0;
};

}  // namespace orvane
