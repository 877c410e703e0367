/*
 * Picks which recordings the sweep may delete, without deleting anything itself. selectPurgeable
 * first gathers the referenced paths, then selects each candidate that has a known recording name,
 * that nothing references and that is old enough for its kind.
 */
#include "core/src/audio/audio_recording_retention.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "core/src/audio/audio_recording_files.h"

namespace orvane {

namespace {

QString normalised(const QString& path) {
  // Works on the text of the path, so "a/../b.wav" and "b.wav" match, but a symbolic link is not
  // resolved.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool AudioRecordingRetention::isCaptureRecording(const QString& path) {
  static const QRegularExpression pattern(QStringLiteral(
      "^capture-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.wav$"));
  return pattern.match(QFileInfo(path).fileName()).hasMatch();
}

bool AudioRecordingRetention::isPurgeable(Instant modified, Instant now) {
  return now - modified > std::chrono::days(7);
}

std::vector<AudioRecordingCandidate> AudioRecordingRetention::selectPurgeable(
    const std::vector<AudioRecordingCandidate>& candidates, Instant appStartedAt, Instant now,
    const QStringList& referencedPaths) {
  QSet<QString> referenced;
  for (const QString& path : referencedPaths)
    if (!path.isEmpty())
      referenced.insert(normalised(path));

  std::vector<AudioRecordingCandidate> selected;
  for (const auto& candidate : candidates) {
    const bool capture = isCaptureRecording(candidate.path);
    const auto name = AudioRecordingFiles::parse(candidate.path);
    if ((!capture && !name) || referenced.contains(normalised(candidate.path)))
      continue;
    // A capture name has too many dashes for parse and yields no name, so capture must be tested
    // before name is read.
    const bool meeting = !capture && name->mode == RecordingMode::multiSpeaker;
    // Strictly earlier than the start, so a dictation or capture file this run has written stays.
    if (meeting ? isPurgeable(candidate.modified, now) : candidate.modified < appStartedAt)
      selected.push_back(candidate);
  }
  return selected;
}

}  // namespace orvane
