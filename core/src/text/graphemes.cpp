/*
 * Divides text into clusters with one forward scanner, clusterEnd, which the other functions step
 * through from the start of the text. Positions are UTF-16 indexes, while the counts and ranges
 * given by callers are in clusters. Nothing is cached, so each call walks the text again, and sub
 * walks it once to count and again to cut.
 */
#include "core/src/text/graphemes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/src/text/code_points.h"

namespace orvane {
namespace {

constexpr char32_t kCarriageReturn = 0x000D;
constexpr char32_t kLineFeed = 0x000A;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// Code points that extend the cluster before them: combining marks of the common scripts,
// variation selectors and emoji skin-tone modifiers. Sorted, inclusive ranges.
constexpr auto kExtenders = std::to_array<std::pair<char32_t, char32_t>>({
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05C7}, {0x0610, 0x061A},   {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0711, 0x0711}, {0x0730, 0x074A},   {0x07A6, 0x07B0},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0F71, 0x0F84},   {0x135D, 0x135F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20F0}, {0x2CEF, 0x2CF1},   {0x302A, 0x302F},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
});

// upper_bound finds the first range that starts after c, so only the range before it can hold c.
// For 0x0301 that is 0x0300 to 0x036F, a hit; for 0x0041 there is none before. This needs the
// ranges sorted and disjoint.
bool isExtender(char32_t c) {
  const auto* it = std::upper_bound(kExtenders.begin(), kExtenders.end(), c,
                                    [](char32_t v, const auto& range) { return v < range.first; });
  return it != kExtenders.begin() && c <= std::prev(it)->second;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Clusters [start, end) of the text, or all of it when the range covers it.
QString clusterRange(const QString& text, qsizetype start, qsizetype end) {
  if (start >= end)
    return {};
  qsizetype from = 0;
  // Both loops share this index: the first leaves it at `start` and the second carries on to
  // `end`. If the text runs out first, `from` rests at its end and the result is empty.
  qsizetype index = 0;
  for (; index < start && from < text.size(); ++index)
    from = Graphemes::clusterEnd(text, from);
  qsizetype to = from;
  for (; index < end && to < text.size(); ++index)
    to = Graphemes::clusterEnd(text, to);
  if (from == 0 && to == text.size())
    return text;
  return text.mid(from, to - from);
}

}  // namespace

// `position` must be the start of a cluster, since the code point there is taken as a base even if
// it is an extender.
qsizetype Graphemes::clusterEnd(QStringView text, qsizetype position) {
  const qsizetype size = text.size();
  if (position >= size)
    return size;
  auto [first, firstLength] = code_points::at(text, position);
  qsizetype end = position + firstLength;
  if (first == kCarriageReturn)
    return end < size && text[end].unicode() == kLineFeed ? end + 1 : end;
  // Returning before the loop keeps marks and joiners from attaching to a control character.
  if (isControl(first))
    return end;
  // Takes at most one more indicator, so four in a row form two flags, not one cluster.
  if (isRegionalIndicator(first) && end < size) {
    auto [next, nextLength] = code_points::at(text, end);
    if (isRegionalIndicator(next))
      end += nextLength;
  }
  while (end < size) {
    auto [c, length] = code_points::at(text, end);
    if (isExtender(c)) {
      end += length;
    } else if (c == kZeroWidthJoiner) {
      // The joiner belongs to this cluster even at the end of the text or before a control. For
      // U+1F469 U+200D U+1F4BB, `end` goes 2, 3, 5, giving one cluster, and the loop continues so
      // longer sequences chain.
      end += length;
      if (end < size) {
        auto [joined, joinedLength] = code_points::at(text, end);
        if (!isControl(joined))
          end += joinedLength;
      }
    } else {
      break;
    }
  }
  return end;
}

QStringList Graphemes::split(QStringView text) {
  QStringList clusters;
  for (qsizetype position = 0; position < text.size();) {
    const qsizetype end = clusterEnd(text, position);
    clusters.append(text.sliced(position, end - position).toString());
    position = end;
  }
  return clusters;
}

qsizetype Graphemes::count(QStringView text) {
  qsizetype clusters = 0;
  for (qsizetype position = 0; position < text.size(); position = clusterEnd(text, position))
    ++clusters;
  return clusters;
}

// No count is needed, because clusterRange stops at the end of the text when n is too large.
QString Graphemes::take(const QString& text, qsizetype n) {
  if (n < 1)
    return {};
  return clusterRange(text, 0, n);
}

QString Graphemes::sub(const QString& text, qsizetype start, qsizetype end) {
  const qsizetype clusters = count(text);
  const qsizetype s = std::clamp<qsizetype>(start, 0, clusters);
  // The lower bound is `s`, so a reversed range becomes empty. For "abc", 1 to 9 gives "bc", and 5
  // to 9 gives nothing.
  const qsizetype e = std::clamp<qsizetype>(end, s, clusters);
  return clusterRange(text, s, e);
}

}  // namespace orvane
