// The rule-based optimizer over a one-hour dictation: about 10,000 words of Mandarin with
// English words mixed in, with the fillers, stutters, repeated clauses and self-corrections
// that recognisers produce. The transcript is generated from a fixed seed, so every run
// measures the same text.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdint>

#include "core/src/text/speech_text_optimizer.h"

namespace orvane {
namespace {

// A linear congruential generator: the unsigned state wraps modulo 2^64, so a seed gives the same
// sequence on every platform.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  // Returns 0 to bound - 1; bound must not be zero. The upper 31 bits are used because the low
  // bits of such a generator repeat after short periods.
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_;
};

// The list's size is the bound of the draw that picks a word, so adding or reordering entries
// changes the transcript, and timings no longer compare with earlier ones.
const QStringList& chineseWords() {
  static const QStringList words = {
      "我们", "今天", "讨论", "项目", "进度", "下周", "上线", "需要",   "确认", "接口",
      "文档", "测试", "用户", "反馈", "问题", "修复", "版本", "发布",   "会议", "时间",
      "安排", "团队", "负责", "数据", "分析", "结果", "还有", "方案",   "可以", "已经",
      "完成", "设计", "评审", "客户", "需求", "性能", "优化", "服务器", "部署", "计划"};
  return words;
}

const QStringList& englishWords() {
  static const QStringList words = {"API",    "iPhone", "release", "deadline", "bug",
                                    "review", "sprint", "feature", "PR",       "backend",
                                    "OK",     "Lumeth", "demo",    "cache",    "v2"};
  return words;
}

const QStringList& fillers() {
  static const QStringList words = {"嗯", "呃", "那个", "就是", "然后那个", "你知道吧"};
  return words;
}

// About `wordCount` words in clauses of 4 to 12 words.
QString oneHourTranscript(int wordCount) {
  Lcg random(20260101);
  QString text;
  int words = 0;
  while (words < wordCount) {
    QStringList clause;
    const int length = 4 + static_cast<int>(random.next(9));
    for (int i = 0; i < length; ++i) {
      // Of the 100 values, 70 give a Chinese word, 15 an English word, 8 a filler between commas
      // and 7 a Chinese word said three times.
      const std::uint32_t kind = random.next(100);
      if (kind < 70)
        clause << chineseWords()[random.next(chineseWords().size())];
      else if (kind < 85)
        clause << QStringLiteral(" ") + englishWords()[random.next(englishWords().size())] +
                      QStringLiteral(" ");
      else if (kind < 93)
        clause << QStringLiteral("，") + fillers()[random.next(fillers().size())] +
                      QStringLiteral("，");
      else
        clause << QString(chineseWords()[random.next(chineseWords().size())]).repeated(3);
    }
    // Counts slots: a filler or a tripled word is one, and the repeats and corrections added below
    // are not counted. The last clause can pass wordCount by up to 11.
    words += length;
    const QString joined = clause.join(QString());
    text += joined;
    // One draw settles repeat, punctuation and line break together: 0 repeats the clause, ends it
    // with a full stop and breaks the line; 10 adds a correction and a comma.
    const std::uint32_t end = random.next(100);
    if (end < 8)
      text += QStringLiteral("，") + joined;  // a clause said twice
    else if (end < 12)
      text += QStringLiteral("，不对，") + chineseWords()[random.next(chineseWords().size())];
    text += end % 3 == 0 ? QStringLiteral("。") : QStringLiteral("，");
    if (end % 17 == 0)
      text += u'\n';
  }
  return text;
}

const QStringList kProtectedTerms = {QStringLiteral("Lumeth"), QStringLiteral("就是网"),
                                     QStringLiteral("iPhone")};

void BM_OptimizeOneHourDictation(benchmark::State& state) {
  // Built before the loop, so generating the text is not timed.
  const QString transcript = oneHourTranscript(10'000);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        SpeechTextOptimizer::optimizeSingleSpeakerText(transcript, kProtectedTerms));
  state.counters["utf16_units"] = static_cast<double>(transcript.size());
}
BENCHMARK(BM_OptimizeOneHourDictation)->Unit(benchmark::kMillisecond);

// The same seed and word count give the text of the benchmark above, so the two times compare
// directly.
void BM_CollapseRepetitionsOneHourDictation(benchmark::State& state) {
  const QString transcript = oneHourTranscript(10'000);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        SpeechTextOptimizer::collapseMechanicalRepetitions(transcript, kProtectedTerms));
}
BENCHMARK(BM_CollapseRepetitionsOneHourDictation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
