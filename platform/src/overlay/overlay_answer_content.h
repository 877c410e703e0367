#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// An agent answer as the overlay's answer card shows it, read from the "answer" map of a
// presentation together with the card's texts that travel beside it.
struct OverlayAnswerContent {
  struct Source {
    QString title;
    // As sent, not normalised: the "source" action reports it back unchanged.
    QString url;
    QString domain;

    bool operator==(const Source&) const = default;
  };

  // Answer text above this many UTF-8 bytes is refused.
  static constexpr qsizetype kMaximumTextBytes = 524'288;
  // Sources after this many are dropped unread.
  static constexpr qsizetype kMaximumSources = 50;

  QString id;
  QString question;
  QString text;
  QString mode;
  QString status;
  bool recoverable = false;
  QList<Source> sources;
  QString title;
  QString message;
  QString sourcesLabel;
  QMap<QString, QString> labels;

  bool operator==(const OverlayAnswerContent&) const = default;

  bool running() const;
  bool isFailed() const;
  bool canSave() const;
  bool isWeb() const { return mode == u"web"; }
  // The label under key, else the key itself.
  QString label(const QString& key) const { return labels.value(key, key); }

  // None when a required field is missing or mistyped, the id is no UUID, the status is
  // unknown, the text is too long, or one of the first 50 sources has an unusable URL.
  static std::optional<OverlayAnswerContent> parse(const engine::EncodableMap& answer,
                                                   const QString& title, const QString& message,
                                                   const std::optional<QString>& sourcesLabel,
                                                   const QMap<QString, QString>& labels);
};

// The answer card's height, estimated from character counts so that the panel can be sized
// before the card lays its text out; taller text scrolls inside the card.
namespace agent_answer_overlay_layout {

inline constexpr double kMaximumAnswerHeight = 336;
inline constexpr double kMaximumSourcesHeight = 460;

// The number of user-perceived characters (grapheme clusters).
qint64 characterCount(const QString& text);

// Lines of 34 user-perceived characters, each line-feed-separated piece at least one; at least 1.
qint64 estimatedLineCount(const QString& text);
double height(const QString& text, qint64 sourceCount, bool sourcesExpanded, double minimumHeight);

}  // namespace agent_answer_overlay_layout

}  // namespace orvane::platform
