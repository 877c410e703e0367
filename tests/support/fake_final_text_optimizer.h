/*
 * Captures what the code under test hands to the text optimizer, without processing any text. Each
 * call logs its name and appends its arguments to `levels` or `contexts`, in call order. The
 * CallLog is held by reference and must outlive this object.
 */
#pragma once

#include <QList>

#include "core/src/orchestration/final_text_optimizer.h"
#include "tests/support/call_log.h"

namespace orvane::test {

// Records the levels and contexts it was given.
class FakeFinalTextOptimizer final : public FinalTextOptimizer {
 public:
  explicit FakeFinalTextOptimizer(CallLog& log) : log_(log) {}

  void applyPolishLevel(VoiceInputPolishLevel level) override {
    log_.add(QStringLiteral("optimizer.applyPolishLevel"));
    levels << level;
  }
  void applyContext(Shared<SceneSelection> scenes, VoiceInputPolishLevel level,
                    QStringList protectedTerms) override {
    log_.add(QStringLiteral("optimizer.applyContext"));
    // The level given here goes into the Context alone; `levels` has just those from
    // applyPolishLevel().
    contexts << Context{scenes, level, protectedTerms};
  }

  struct Context {
    Shared<SceneSelection> scenes;
    VoiceInputPolishLevel level;
    QStringList protectedTerms;
  };
  QList<VoiceInputPolishLevel> levels;
  QList<Context> contexts;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
