/*
 * Converts between Instant and RFC 3339 text. Formatting splits the time into a calendar date and
 * a time of day. Parsing makes a single pass with a Scanner: first the syntax, then the field
 * ranges, then whether the date exists, and only then the arithmetic. parseRfc3339 is the throwing
 * form of tryParseRfc3339, with fractions accepted and the strict calendar.
 */
#include "core/src/api/rfc3339.h"

#include "core/src/api/date_format_exception.h"

#include <algorithm>
#include <cstdlib>

namespace orvane {

using namespace std::chrono;

namespace {

// Appends `value` as decimal digits, zero-padded to `width`.
void appendPadded(QString& out, long long value, int width) {
  // The width is a minimum: a five-digit year keeps all its digits.
  out += QString::number(value).rightJustified(width, u'0');
}

// A cursor over the text. The single-character methods move it only on a match; takeNumber may
// stop halfway with some digits consumed, so a caller has to give up after it fails.
class Scanner {
 public:
  explicit Scanner(QStringView text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  bool peek(char16_t c) const { return !atEnd() && text_[pos_] == c; }
  bool take(char16_t c) {
    if (!peek(c))
      return false;
    ++pos_;
    return true;
  }
  bool takeAnyOf(std::u16string_view set) {
    if (atEnd() || set.find(text_[pos_].unicode()) == std::u16string_view::npos)
      return false;
    ++pos_;
    return true;
  }
  bool takeDigit(int& digit) {
    if (atEnd())
      return false;
    const char16_t c = text_[pos_].unicode();
    if (c < u'0' || c > u'9')
      return false;
    digit = c - u'0';
    ++pos_;
    return true;
  }
  // Exactly `count` ASCII digits.
  bool takeNumber(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      int digit = 0;
      if (!takeDigit(digit))
        return false;
      value = value * 10 + digit;
    }
    return true;
  }

 private:
  QStringView text_;
  qsizetype pos_ = 0;
};

}  // namespace

QString formatRfc3339(Instant time) {
  // floor rounds towards the past, also before 1970: half a second before the epoch gives
  // 1969-12-31T23:59:59Z. A truncating cast would give 1970-01-01T00:00:00Z.
  const auto secs = floor<seconds>(time);
  const auto day = floor<days>(secs);
  const year_month_day date{day};
  const hh_mm_ss clock{secs - day};
  const int yearValue = int(date.year());

  QString out;
  out.reserve(20);
  if (yearValue < 0)
    out += u'-';
  appendPadded(out, std::abs(yearValue), 4);
  out += u'-';
  appendPadded(out, unsigned(date.month()), 2);
  out += u'-';
  appendPadded(out, unsigned(date.day()), 2);
  out += u'T';
  appendPadded(out, clock.hours().count(), 2);
  out += u':';
  appendPadded(out, clock.minutes().count(), 2);
  out += u':';
  appendPadded(out, clock.seconds().count(), 2);
  out += u'Z';
  return out;
}

Instant parseRfc3339(const QString& text) {
  if (const auto time = tryParseRfc3339(text, Rfc3339Fraction::accept))
    return *time;
  throw DateFormatException(text);
}

std::optional<Instant> tryParseRfc3339(QStringView text, Rfc3339Fraction fraction,
                                       Rfc3339Calendar calendar) {
  const bool strict = calendar == Rfc3339Calendar::strict;
  Scanner in(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!(in.takeNumber(4, y) && in.take(u'-') && in.takeNumber(2, mo) && in.take(u'-') &&
        in.takeNumber(2, d) && in.takeAnyOf(u"Tt ") && in.takeNumber(2, h) && in.take(u':') &&
        in.takeNumber(2, mi) && in.take(u':') && in.takeNumber(2, s)))
    return std::nullopt;

  Duration micros{0};
  // With refuse, the point stays unread and the zone check below rejects the text.
  if (fraction == Rfc3339Fraction::accept && in.take(u'.')) {
    int digit = 0;
    if (!in.takeDigit(digit))
      return std::nullopt;
    // ".25" gives 2 * 100000 + 5 * 10000 = 250000. After six digits the scale is 0, so further
    // digits are consumed without effect.
    int scale = 100000;  // microseconds of the first digit; digits past the sixth add nothing
    do {
      micros += Duration{digit * scale};
      scale /= 10;
    } while (in.takeDigit(digit));
  }

  seconds offset{0};
  if (!in.takeAnyOf(u"Zz")) {
    int sign = 0;
    if (in.take(u'+'))
      sign = 1;
    else if (in.take(u'-'))
      sign = -1;
    else
      return std::nullopt;
    int oh = 0, om = 0;
    if (!in.takeNumber(2, oh))
      return std::nullopt;
    // The result is ignored on purpose: the colon is optional, so "+0530" and "+05:30" read the
    // same.
    in.take(u':');
    if (!in.takeNumber(2, om))
      return std::nullopt;
    if (strict && (oh > 23 || om > 59))
      return std::nullopt;
    // With localDocument, minutes above 59 simply add up: "+01:75" is 60 + 75 = 135 minutes.
    offset = sign * (hours{oh} + minutes{om});
  }
  if (!in.atEnd())
    return std::nullopt;

  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
    return std::nullopt;
  // The range check above lets 31 pass for every month; ok() refuses days such as 2025-02-30,
  // which the conversion to sys_days would otherwise carry into March.
  const year_month_day date{year{y}, month(unsigned(mo)), day(unsigned(d))};
  if (!date.ok())
    return std::nullopt;
  const sys_days dayStart{date};
  if (!strict) {
    // 12:00:60 becomes 12:01:00, while 23:59:60 lands on the next day and is refused. The day
    // compared is the local one, before the offset is applied.
    const sys_seconds local = dayStart + hours{h} + minutes{mi} + seconds{s};
    if (floor<days>(local) != dayStart)  // a second 60 that rolled over into the next day
      return std::nullopt;
    return Instant{local - offset + micros};
  }
  // Clamping keeps a leap second inside its minute, so the check below sees the right one:
  // 01:59:60+02:00 becomes 23:59:59 UTC and is accepted, 23:59:60+02:00 becomes 21:59:59 UTC and
  // is refused.
  const sys_seconds local = dayStart + hours{h} + minutes{mi} + seconds{std::min(s, 59)};
  const sys_seconds utc = local - offset;
  // A leap second exists only as the last second of a UTC day; it is read as :59, the last
  // second the calendar knows. Anywhere else 60 seconds is not a time.
  if (s == 60) {
    const hh_mm_ss clock{utc - floor<days>(utc)};
    if (clock.hours() != hours{23} || clock.minutes() != minutes{59})
      return std::nullopt;
  }
  return Instant{utc + micros};
}

}  // namespace orvane
