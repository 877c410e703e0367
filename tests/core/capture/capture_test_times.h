/*
 * Turns readable wall times into the instants and reference times the capture tests compare, in
 * Shanghai unless another zone is given. It also teaches GoogleTest to print a decision, so a
 * failed comparison shows its kind, content and whichever times are set. The printer sits in the
 * decision's namespace, where GoogleTest finds it by argument-dependent lookup.
 */
#pragma once

#include <QDateTime>
#include <QTimeZone>

#include "core/src/capture/capture_reference_time.h"
#include "core/src/util/instant.h"

namespace orvane::test {

// The fixed zone of the capture tests (UTC+8, no daylight saving).
inline QTimeZone shanghai() {
  return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// "yyyy-MM-dd HH:mm[:ss]" read as wall time in `zone`.
inline Instant wall(const QString& text, const QTimeZone& zone = shanghai()) {
  QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Text without seconds fails the first format and is read again, giving second 0.
  if (!at.isValid())
    at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
  // Only date and time are taken from the parsed value, whose own zone is the machine's.
  return instantFromDateTime(QDateTime(at.date(), at.time(), zone));
}

inline CaptureReferenceTime referenceAt(const QString& text, const QTimeZone& zone = shanghai()) {
  return CaptureReferenceTime{wall(text, zone), zone};
}

}  // namespace orvane::test

#include <ostream>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_time_format.h"

namespace orvane {

inline void PrintTo(const CaptureDecision& d, std::ostream* os) {
  *os << "CaptureDecision(" << d.kind().toStdString() << ", \"" << d.content().toStdString()
      << "\"";
  if (d.dueAt())
    *os << ", dueAt " << formatCaptureTime(*d.dueAt()).toStdString();
  if (d.dueDate())
    *os << ", dueDate " << d.dueDate()->toStdString();
  if (d.remindAt())
    *os << ", remindAt " << formatCaptureTime(*d.remindAt()).toStdString();
  *os << ")";
}

}  // namespace orvane
