#include "srt/SrtCues.h"

#include <exception>
#include <limits>
#include <new>
#include <string_view>

#include "srt/SrtRewriter.h"
#include "text/CharRules.h"
#include "text/WordScan.h"
#include "textfile/TextSink.h"

namespace carvelin {

namespace {

// Hours up to this many digits are counted in milliseconds without
// overflow; longer ones are kept as spelled.
constexpr std::size_t kMostCountedHourDigits = 12;

// Reads a strict time, "H...H:MM:SS,mmm", at line[p], moving p behind it.
// Returns false when a field lies beyond its range or the hours are too
// many to count; ms is then the largest time, so that such a cue has no
// length for the steps that count time.
bool ReadTime(std::u16string_view line, std::size_t& p, std::uint64_t& ms) {
  std::uint64_t hours = 0;
  const std::size_t first = p;
  while (IsAsciiDigit(line[p])) hours = hours * 10 + (line[p++] - u'0');
  const bool counted = p - first <= kMostCountedHourDigits;
  const auto two = [&](std::size_t at) {
    return static_cast<std::uint64_t>((line[at] - u'0') * 10 + (line[at + 1] - u'0'));
  };
  const std::uint64_t minutes = two(p + 1);
  const std::uint64_t seconds = two(p + 4);
  const std::uint64_t millis = two(p + 7) * 10 + static_cast<std::uint64_t>(line[p + 9] - u'0');
  p += 10;
  if (!counted) {
    ms = std::numeric_limits<std::uint64_t>::max();
    return false;
  }
  ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
  return minutes < 60 && seconds < 60;
}

// Reads the cues of the rewrite as it writes them, one at a time, so that
// its whole text is never held: every cue ends in CR CR, and no cue of the
// rewrite holds an empty line before that.
class CueReader final : public ITextSink {
 public:
  explicit CueReader(const std::function<void(const Cue&)>& each) : m_each(each) {}

  using ITextSink::Append;
  void Append(const char16_t* text, std::size_t count) override {
    // A CR at the end of what came before may begin the CR CR.
    std::size_t search = m_pending.empty() ? 0 : m_pending.size() - 1;
    m_pending.append(text, count);
    if (m_pending.size() < 2) return;
    const char16_t* const all = m_pending.data();
    const char16_t* const last = all + m_pending.size() - 1;
    std::size_t begin = 0;
    for (;;) {
      // The CRs are found a word at a time: the scan goes over every unit
      // the rewrite writes.
      const char16_t* cr = detail::FindUnit(all + search, last, u'\r');
      if (cr == last) break;
      if (cr[1] != u'\r') {
        search = static_cast<std::size_t>(cr - all) + 1;
        continue;
      }
      const auto end = static_cast<std::size_t>(cr - all);
      ReadCue(std::u16string_view(m_pending).substr(begin, end - begin));
      begin = end + 2;
      search = begin;
      if (begin >= m_pending.size()) break;
    }
    if (begin == m_pending.size()) {
      m_pending.clear();
    } else {
      m_pending.erase(0, begin);
    }
  }

 private:
  // block: the cue's number, CR, timing line, CR, caption lines.
  void ReadCue(std::u16string_view block) {
    const std::size_t timing = block.find(u'\r') + 1;
    const std::size_t caption = block.find(u'\r', timing) + 1;
    const std::u16string_view line = block.substr(timing, caption - 1 - timing);
    Cue& cue = m_cue;
    cue.spelledTimes.clear();
    std::size_t q = 0;
    bool counted = ReadTime(line, q, cue.start);
    q += 5;  // " --> "
    counted = ReadTime(line, q, cue.end) && counted;
    if (!counted) cue.spelledTimes = line.substr(0, q);
    cue.timingTail = line.substr(q);
    cue.text = block.substr(caption);
    m_each(cue);
  }

  const std::function<void(const Cue&)>& m_each;
  Cue m_cue;
  std::u16string m_pending;
};

}  // namespace

CueList RewrittenCues(const char16_t* text, std::int32_t length) {
  CueList cues;
  ForEachRewrittenCue(text, length, [&cues](const Cue& cue) { cues.push_back(cue); });
  return cues;
}

std::int32_t ForEachRewrittenCue(const char16_t* text, std::int32_t length,
                                 const std::function<void(const Cue&)>& each) {
  // The rewrite's text is read back: its layout is fixed (number, CR,
  // strict timing line, CR, caption lines, CR, CR), and the cues are then
  // exactly those it writes. RewriteText stops only at std::bad_alloc, so
  // whatever each throws is kept, the rewrite stopped so, and the kept
  // exception thrown on.
  std::exception_ptr thrown;
  const std::function<void(const Cue&)> guarded = [&](const Cue& cue) {
    try {
      each(cue);
    } catch (...) {
      thrown = std::current_exception();
      throw std::bad_alloc();
    }
  };
  CueReader reader(guarded);
  const std::int32_t cues = CSrtRewriter::RewriteText(text, length, reader);
  if (thrown) std::rethrow_exception(thrown);
  if (cues < 0) throw std::bad_alloc();
  return cues;
}

}  // namespace carvelin
