// The steps on cues, over cues made from the input: merged cues never
// overlap, start before they end, join equal neighbours and show at every
// moment what the tracks show together; plain captions hold no style tag of
// their own making and no line that shows nothing, and no cue is left
// empty; WebVTT begins with its header, numbers its cues 1..n, each with a
// well-formed timing line whose end is after its start and lines that are
// neither empty nor blank, holds no "-->" in a text and no "<" but those of
// the kept tags; SubRip from cues numbers them 1..n; CP949 either reads
// back as the text written or fails naming a character of the line it
// names, writing nothing.
//
// The input: the first byte gives the number of tracks (1 to 4); then each
// cue is a start (two bytes, in steps of 10 ms), a length (one byte, in
// steps of 10 ms, 0 included), a text length and that many bytes, each one
// unit; its track is its number modulo the tracks. Times meet often, and the
// dictionary's tags land in the texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "cues/BlankLine.h"
#include "cues/CueTestSupport.h"
#include "cues/CueWriters.h"
#include "cues/Merge.h"
#include "cues/PlainText.h"
#include "support/MemoryFileSystem.h"
#include "textfile/AnsiDecoder.h"
#include "textfile/Cp949Encoder.h"
#include "textfile/TextFileWriter.h"
#include "textfile/TextSink.h"

namespace {

using carvelin::Cue;
using carvelin::CueList;
using carvelin::fuzz::Require;

std::vector<CueList> ReadTracks(const std::uint8_t* data, std::size_t size) {
  std::vector<CueList> tracks(size == 0 ? 1 : 1 + data[0] % 4);
  std::size_t p = 1;
  for (std::size_t n = 0; p + 4 <= size; ++n) {
    Cue cue;
    cue.start = 10u * (data[p] | unsigned{data[p + 1]} << 8);
    cue.end = cue.start + 10u * data[p + 2];
    const std::size_t length = data[p + 3];
    p += 4;
    // Loaded text holds no U+0000 and no LF: its line ends are CRs.
    for (std::size_t taken = 0; p < size && taken < length; ++p, ++taken) {
      if (data[p] != 0) cue.text += data[p] == '\n' ? u'\r' : static_cast<char16_t>(data[p]);
    }
    tracks[n % tracks.size()].push_back(cue);
  }
  return tracks;
}

void CheckMerge(const std::vector<CueList>& tracks, const CueList& merged) {
  for (std::size_t i = 0; i < merged.size(); ++i) {
    Require(merged[i].start < merged[i].end, "a merged cue starts before it ends");
    if (i == 0) continue;
    Require(merged[i - 1].end <= merged[i].start, "merged cues never overlap");
    Require(merged[i - 1].end != merged[i].start || merged[i - 1].text != merged[i].text,
            "neighbours of equal text are one cue");
  }
  std::vector<std::uint64_t> times;
  for (const CueList& track : tracks) {
    for (const Cue& cue : track) times.insert(times.end(), {cue.start, cue.end, cue.start + 5});
  }
  for (const std::uint64_t t : times) {
    Require(carvelin::testing::ShownAt({merged}, t) == carvelin::testing::ShownAt(tracks, t),
            "a merge shows what the tracks show");
  }
}

// Calls each(line) for the lines of text, separated by CRs.
template <typename Each>
void ForEachLine(std::u16string_view text, Each each) {
  for (;;) {
    const std::size_t cr = text.find(u'\r');
    each(text.substr(0, cr));
    if (cr == std::u16string_view::npos) return;
    text.remove_prefix(cr + 1);
  }
}

void CheckPlain(const CueList& plain) {
  for (const Cue& cue : plain) {
    Require(!cue.text.empty(), "no plain cue is empty");
    ForEachLine(cue.text, [](std::u16string_view line) {
      Require(!carvelin::detail::IsBlankLine(line), "no plain line shows nothing");
    });
  }
}

bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// The milliseconds of "hh:mm:ss.mmm" at the start of text (two or more hour
// digits, minutes and seconds below 60), setting length; length 0 when it is
// not there.
std::uint64_t ReadVttTime(std::u16string_view text, std::size_t& length) {
  std::size_t p = 0;
  std::uint64_t hours = 0;
  while (p < text.size() && IsDigit(text[p])) hours = hours * 10 + (text[p++] - u'0');
  length = 0;
  if (p < 2 || text.size() < p + 10) return 0;
  const std::u16string_view rest = text.substr(p, 10);
  const auto two = [&](std::size_t at) { return (rest[at] - u'0') * 10u + (rest[at + 1] - u'0'); };
  if (rest[0] != u':' || rest[3] != u':' || rest[6] != u'.') return 0;
  for (const std::size_t at : {1, 2, 4, 5, 7, 8, 9}) {
    if (!IsDigit(rest[at])) return 0;
  }
  if (two(1) >= 60 || two(4) >= 60) return 0;
  length = p + 10;
  return ((hours * 60 + two(1)) * 60 + two(4)) * 1000 + two(7) * 10u + (rest[9] - u'0');
}

void CheckWebVtt(std::u16string_view vtt) {
  constexpr std::u16string_view kHeader = u"WEBVTT\r\r";
  Require(vtt.starts_with(kHeader), "WebVTT begins with its header");
  vtt.remove_prefix(kHeader.size());
  std::uint64_t number = 0;
  while (!vtt.empty()) {
    const std::size_t end = vtt.find(u"\r\r");
    Require(end != std::u16string_view::npos, "every WebVTT cue ends in an empty line");
    std::u16string_view cue = vtt.substr(0, end);
    vtt.remove_prefix(end + 2);
    const std::string digits = std::to_string(++number);
    Require(cue.size() > digits.size() && cue[digits.size()] == u'\r' &&
                std::equal(digits.begin(), digits.end(), cue.begin()),
            "WebVTT cues are numbered 1..n");
    cue.remove_prefix(digits.size() + 1);
    std::size_t length = 0;
    const std::uint64_t start = ReadVttTime(cue, length);
    Require(length > 0 && cue.substr(length).starts_with(u" --> "), "a WebVTT start time");
    cue.remove_prefix(length + 5);
    const std::uint64_t stop = ReadVttTime(cue, length);
    Require(length > 0 && length < cue.size() && cue[length] == u'\r',
            "a WebVTT end time, then the line end");
    Require(start < stop, "a WebVTT cue ends after it starts");
    ForEachLine(cue.substr(length + 1), [](std::u16string_view line) {
      Require(!carvelin::detail::IsBlankLine(line), "no WebVTT line is empty or blank");
      Require(line.find(u"-->") == std::u16string_view::npos, "no WebVTT text holds -->");
      for (std::size_t lt = line.find(u'<'); lt != std::u16string_view::npos;
           lt = line.find(u'<', lt + 1)) {
        const std::u16string_view tag = line.substr(lt);
        bool kept = false;
        for (const std::u16string_view k : {u"<b>", u"<i>", u"<u>", u"</b>", u"</i>", u"</u>"}) {
          kept = kept || tag.starts_with(k);
        }
        Require(kept, "every < of a WebVTT text opens a kept tag");
      }
    });
  }
}

void CheckSubRip(std::u16string_view srt, const CueList& cues) {
  std::size_t written = 0;
  for (const Cue& cue : cues) written += cue.text.empty() ? 0 : 1;
  std::size_t number = 0;
  for (std::size_t p = 0; p < srt.size();) {
    const std::string digits = std::to_string(++number);
    Require(
        std::equal(digits.begin(), digits.end(), srt.begin() + static_cast<std::ptrdiff_t>(p)) &&
            srt[p + digits.size()] == u'\r',
        "SubRip cues are numbered 1..n");
    // Past the number, the timing line and the text: the cue's text holds no
    // empty line here, since the fuzzed texts are plain.
    p = srt.find(u"\r\r", p);
    Require(p != std::u16string_view::npos, "every SubRip cue ends in an empty line");
    p += 2;
  }
  Require(number == written, "every cue with text is written, and no other");
}

void CheckCp949(std::u16string_view text) {
  carvelin::testing::MemoryFileSystem fs;
  const carvelin::TextFileResult result =
      carvelin::WriteTextFile(u"out", fs, carvelin::OutputEncoding::kCp949,
                              [&](carvelin::ITextSink& sink) { sink.Append(text); });
  Require(!result.error, "CP949 output to memory is written or stopped by a character");
  const std::optional<std::string> bytes = fs.Get("out");
  if (result.unencodable) {
    Require(!bytes, "nothing of a CP949 output that failed is left");
    std::uint64_t line = 1;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
      const char16_t u = text[at];
      if (u == u'\r') ++line;
      if (u != u'\r' && carvelin::Cp949CodeOf(u) == 0) break;
    }
    Require(at < text.size(), "a failed CP949 output holds a character it cannot hold");
    Require(result.unencodable.line == line, "the failure names the line of the first one");
    const char16_t u = text[at];
    const bool pair = u >= 0xD800 && u <= 0xDBFF && at + 1 < text.size() &&
                      text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
    const char32_t character =
        pair ? 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00) : u;
    Require(result.unencodable.character == character, "the failure names the first one");
    return;
  }
  Require(bytes.has_value(), "a CP949 output that succeeded is written");
  std::u16string back(bytes->size(), u'\0');
  back.resize(carvelin::DecodeAnsiFoldingLineEnds(
      reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), back.data()));
  Require(back == text, "CP949 reads back as the text written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  const std::vector<CueList> tracks = ReadTracks(data, size);

  const CueList merged = carvelin::MergeCues(tracks);
  CheckMerge(tracks, merged);

  CueList plain = merged;
  carvelin::MakePlain(plain);
  CheckPlain(plain);

  carvelin::StringSink vtt;
  carvelin::WriteWebVtt(merged, vtt);
  CheckWebVtt(vtt.Text());

  carvelin::StringSink srt;
  carvelin::WriteSubRip(plain, srt);
  CheckSubRip(srt.Text(), plain);

  CheckCp949(srt.Text());
  return 0;
}
