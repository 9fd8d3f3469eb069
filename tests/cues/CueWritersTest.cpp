// Cues written as SubRip (the layout of every SubRip output) and as WebVTT:
// the header, the timing lines, the text WebVTT would read as markup, and
// the cues that are not written. Every WebVTT output of these tables is read
// back by a real WebVTT parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cues/CueTestSupport.h"
#include "cues/CueWriters.h"
#include "support/TempFolder.h"
#include "textfile/TextBuffer.h"
#include "textfile/TextSink.h"

namespace carvelin {
namespace {

Cue MakeCue(std::uint64_t start, std::uint64_t end, std::u16string_view text,
            std::u16string_view tail = u"") {
  Cue cue;
  cue.start = start;
  cue.end = end;
  cue.text = text;
  cue.timingTail = tail;
  return cue;
}

std::u16string SubRip(const CueList& cues) {
  StringSink out;
  WriteSubRip(cues, out);
  return out.Text();
}

std::u16string WebVtt(const CueList& cues) {
  StringSink out;
  WriteWebVtt(cues, out);
  return out.Text();
}

TEST(WriteSubRip, WritesWhatTheConverterComposesForATrack) {
  CaptionTrack track;
  for (const auto& [start, text] :
       std::initializer_list<std::pair<std::uint32_t, std::u16string_view>>{
           {1000, u"Hello"}, {2500, u""}, {4000, u"<i>Bye</i>\rnow"}, {360000000, u"late"}}) {
    track.Collect({start, text});
  }
  track.Order();
  StringSink composed;
  CSamiConverter::ComposeSrt(track, composed);
  EXPECT_EQ(SubRip(CSamiConverter::TrackCues(track)), composed.Text());
}

TEST(WriteSubRip, WritesTimingTailsAndSpelledTimesAndLeavesOutEmptyCues) {
  Cue spelled = MakeCue(5940000, 5941000, u"C");
  spelled.spelledTimes = u"00:99:00,000 --> 00:99:01,000";
  const CueList cues = {MakeCue(1000, 2000, u"A", u" X1:100 X2:200"), MakeCue(2000, 3000, u""),
                        spelled};
  EXPECT_EQ(SubRip(cues),
            u"1\r00:00:01,000 --> 00:00:02,000 X1:100 X2:200\rA\r\r"
            u"2\r00:99:00,000 --> 00:99:01,000\rC\r\r");
}

struct VttCase {
  const char* name;
  CueList cues;
  std::u16string_view expected;
};

// Every case's output is also read back by ffprobe below.
const std::vector<VttCase>& VttCases() {
  static const std::vector<VttCase> cases = {
      {"no cue: the header alone", {}, u"WEBVTT\r\r"},
      {"times with a period, nothing after the end time",
       {MakeCue(62500, 64000, u"A", u" X1:100 X2:200 Y1:10 Y2:20")},
       u"WEBVTT\r\r1\r00:01:02.500 --> 00:01:04.000\rA\r\r"},
      {"hours of 100 and more",
       {MakeCue(360000000, 360001500, u"A")},
       u"WEBVTT\r\r1\r100:00:00.000 --> 100:00:01.500\rA\r\r"},
      {"bold, italic and underline stay as written",
       {MakeCue(0, 1000, u"<b>A</b> <i>B</i>\r<u>C</u>")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\r<b>A</b> <i>B</i>\r<u>C</u>\r\r"},
      {"font tags go",
       {MakeCue(0, 1000, u"<font color=\"red\">A</font> <FONT>B</FONT >")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\rA B\r\r"},
      {"every other < is escaped",
       {MakeCue(0, 1000, u"a < b <B>x</B> <b >y <br> <c.red>z</c>")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\r"
       u"a &lt; b &lt;B>x&lt;/B> &lt;b >y &lt;br> &lt;c.red>z&lt;/c>\r\r"},
      {"an arrow in the text",
       {MakeCue(0, 1000, u"A --> B\r--->")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\rA --&gt; B\r---&gt;\r\r"},
      {"an arrow that a removed font tag joins",
       {MakeCue(0, 1000, u"A --<font color=red>> B")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\rA --&gt; B\r\r"},
      {"lines left empty go; a cue left with none takes no number",
       {MakeCue(0, 1000, u"<font color=red></font>\rA"), MakeCue(1000, 2000, u"<font size=2>"),
        MakeCue(2000, 3000, u"B\r \t")},
       u"WEBVTT\r\r1\r00:00:00.000 --> 00:00:01.000\rA\r\r"
       u"2\r00:00:02.000 --> 00:00:03.000\rB\r\r"},
      {"a cue whose end is not after its start is left out",
       {MakeCue(5000, 5000, u"A"), MakeCue(6000, 5000, u"B"), MakeCue(6000, 7000, u"C")},
       u"WEBVTT\r\r1\r00:00:06.000 --> 00:00:07.000\rC\r\r"},
      {"a merged caption of two languages",
       {MakeCue(1000, 2000, u"안녕\rHello")},
       u"WEBVTT\r\r1\r00:00:01.000 --> 00:00:02.000\r안녕\rHello\r\r"},
  };
  return cases;
}

TEST(WriteWebVtt, WritesTheHeaderCuesAndTextWebVttReadsAsWritten) {
  for (const VttCase& c : VttCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebVtt(c.cues), c.expected);
  }
}

#ifdef CARVELIN_FFPROBE
// The file bytes of text, as the writer of the outputs makes them: UTF-8,
// each CR as CR LF.
std::string FileBytes(std::u16string_view text) {
  return CTextBuffer::EncodeUtf8(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif

// ffprobe reads each output with ffmpeg's WebVTT demuxer and lists its cues
// as "start,duration,bytes of text," (milliseconds). A parser that stops a
// text at a stray empty line, reads a timing line wrongly or takes text for
// a cue lists other cues than were written, so the list is compared, not
// only the exit code (which is 0 for nearly anything).
TEST(WriteWebVtt, OutputsAreReadBackByARealWebVttParser) {
#ifndef CARVELIN_FFPROBE
  GTEST_SKIP() << "ffprobe (ffmpeg) is not installed: scripts/install-deps --with-compare";
#else
  testing::TempFolder folder;
  for (const VttCase& c : VttCases()) {
    SCOPED_TRACE(c.name);
    // Outputs are written with a byte-order mark unless asked otherwise.
    const auto vtt = folder.Write("cues.vtt", "\xEF\xBB\xBF" + FileBytes(WebVtt(c.cues)));
    const std::string command =
        std::string(CARVELIN_FFPROBE) +
        " -v error -f webvtt -show_entries packet=pts,duration,size -of csv=p=0 '" + vtt.string() +
        "' >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(folder / "err");
    EXPECT_EQ(ReadAll(folder / "err"), "");
    std::string expected;
    for (const Cue& cue : c.cues) {
      // The cue's text as written alone: behind its number and timing line,
      // without the empty line that closes it.
      const std::u16string alone = WebVtt({cue});
      std::size_t text = alone.find(u'\r', alone.find(u"-->"));
      if (text == std::u16string::npos) continue;
      ++text;
      const std::string bytes = FileBytes(alone.substr(text, alone.size() - 2 - text));
      expected += std::to_string(cue.start) + "," + std::to_string(cue.end - cue.start) + "," +
                  std::to_string(bytes.size()) + ",\n";
    }
    // ffprobe puts an empty line after each cue's side data (its number).
    std::string listed;
    std::istringstream lines(ReadAll(folder / "out"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) listed += line + "\n";
    }
    EXPECT_EQ(listed, expected);
  }
#endif
}

}  // namespace
}  // namespace carvelin
