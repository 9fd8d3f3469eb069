// Whole conversions, from the input's bytes to the bytes of every output:
// which captions a file holds, the names of the outputs, the results, and
// what a failed output leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"
#include "support/MemoryFileSystem.h"

namespace carvelin {
namespace {

using testing::SrtFile;
using testing::Utf8;

// These tests store a file's bytes in an in-memory file system, run the converter at one fixed
// path and compare the whole set of files left afterwards, so an extra or misnamed output fails
// just as wrong text does. ConvertBytes does this for one input with a new file system per call,
// so no case depends on another. ExpectConversions feeds it tables of rows, and the failure and
// naming tests pass it a setUp hook or output choices. The tests of ConvertText skip files and
// hand the converter an output object that collects each class's text.
constexpr char16_t kInputPath[] = u"/subs/movie.smi";
// Must spell the same path as kInputPath: the input is stored and erased under this name but
// opened under the other. Expected output names are this path with the class name and "srt" in
// place of "smi".
constexpr char kInputName[] = "/subs/movie.smi";

using Files = std::map<std::string, std::string>;

// Converts input (the file's bytes) at kInputPath; outputs holds every file
// but the input afterwards.
int ConvertBytes(std::string_view input, Files& outputs,
                 const std::function<void(testing::MemoryFileSystem&)>& setUp = {},
                 const OutputChoices& options = {}) {
  testing::MemoryFileSystem fs;
  fs.Put(kInputName, std::string(input));
  // Runs after the input is stored and before the conversion, so a hook can plant earlier outputs
  // or arm a failure. The default is an empty function, and calling that would throw.
  if (setUp) setUp(fs);
  CSamiConverter converter;
  const int result = converter.Convert(kInputPath, fs, options);
  // A fatal ASSERT would not compile here, because the function returns a value.
  EXPECT_EQ(fs.Get(kInputName), std::string(input)) << "the input must never change";
  outputs = fs.Files();
  // Only the input is taken out, so any other leftover stays in the map and fails the caller's
  // comparison.
  outputs.erase(kInputName);
  return result;
}

// The result is the number of classes, 0 when there is none and -1 when the input cannot be
// loaded. Outputs are keyed by full path, and a class without captions still counts and still has
// its file.
struct ConvertCase {
  const char* name;
  std::string_view input;
  int result;
  Files outputs;
};

// Since the map sorts by path, these comparisons do not check the order in which classes are
// written; ManyClassesKeepTheirOrderAndCaptions does that.
void ExpectConversions(const std::vector<ConvertCase>& cases) {
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    Files outputs;
    EXPECT_EQ(ConvertBytes(c.input, outputs), c.result);
    EXPECT_EQ(outputs, c.outputs);
  }
}

// A caption ends where the next entry of its own class starts, and the last one lasts ten seconds:
// "Bye" at 4000 ends at 14000. An entry that cleans to nothing, such as the &nbsp; at 2500, ends
// "Hello" but takes no number, so "Bye" is caption 2. When SYNC tags at 2000 and 3000 precede one
// P tag, the earlier time counts. Two entries with one start keep their order, and the first gets
// no duration.
TEST(SamiConvert, CaptionsLieBetweenSyncAndPTags) {
  ExpectConversions({
      {"a clearing point ends a caption",
       "<SAMI>\n<BODY>\n<SYNC Start=1000><P Class=ENCC>Hello\n"
       "<SYNC Start=2500><P Class=ENCC>&nbsp;\n"
       "<SYNC Start=4000><P Class=ENCC>Bye\n</BODY>\n</SAMI>\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:02,500", "Hello", "", "2",
                                          "00:00:04,000 --> 00:00:14,000", "Bye", ""})}}},
      {"two classes, one caption range ending at the next P tag",
       "<SYNC Start=1000><P Class=KRCC>Annyeong<P Class=ENCC>Hello\n"
       "<SYNC Start=3000><P Class=KRCC>Bye\n",
       2,
       {{"/subs/movie.KRCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:03,000", "Annyeong", "", "2",
                                          "00:00:03,000 --> 00:00:13,000", "Bye", ""})},
        {"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Hello", ""})}}},
      {"a SYNC tag without P lends its time to the next P",
       "<SYNC Start=1000><P Class=ENCC>One\n<SYNC Start=2000>\n"
       "<SYNC Start=3000><P Class=ENCC>Two\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:02,000", "One", "", "2",
                                          "00:00:02,000 --> 00:00:12,000", "Two", ""})}}},
      {"a last SYNC tag without P only ends the text",
       "<SYNC Start=1000><P Class=ENCC>One\n<SYNC Start=5000>\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "One", ""})}}},
      {"two P tags of one class share a start",
       "<SYNC Start=1000><P Class=ENCC>A<P Class=ENCC>B\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:01,000", "A", "", "2",
                                          "00:00:01,000 --> 00:00:11,000", "B", ""})}}},
      {"a class before the first SYNC tag gets an empty file",
       "<P Class=JPCC>Title\n<SYNC Start=1000><P Class=ENCC>Hi\n",
       2,
       {{"/subs/movie.JPCC.srt", SrtFile({})},
        {"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Hi", ""})}}},
      {"P tags but no SYNC tag",
       "<P Class=A>x<P Class=B>y",
       2,
       {{"/subs/movie.A.srt", SrtFile({})}, {"/subs/movie.B.srt", SrtFile({})}}},
      {"the empty class",
       "<SYNC Start=0><P>Text\n",
       1,
       {{"/subs/movie..srt", SrtFile({"1", "00:00:00,000 --> 00:00:10,000", "Text", ""})}}},
      {"nothing after the body end counts",
       "<BODY>\n<SYNC Start=1000><P Class=ENCC>In\n</BODY>\n"
       "<SYNC Start=2000><P Class=KRCC>Out\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "In", ""})}}},
      {"no P tag: no class, nothing written",
       "<SAMI><BODY><SYNC Start=1000>Hello</BODY></SAMI>",
       0,
       {}},
      {"a file of one byte cannot be loaded", "x", -1, {}},
  });
}

// The End attribute does not shorten a caption: with Start=1000 and End=2000 it still runs the ten
// seconds to 11000. An unquoted class ends at the space, so "KRCC ID=Source" gives KRCC, and the
// closing tags leave nothing in the text.
TEST(SamiConvert, StartAndClassComeFromTheirAttributes) {
  ExpectConversions({
      {"start time of a tag with two times",
       "<SYNC Start=1000 End=2000><P Class=ENCC>X\n",
       1,
       {{"/subs/movie.ENCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "X", ""})}}},
      {"class among other attributes",
       "<SYNC Start=1000><P Class=KRCC ID=Source>Hi\n",
       1,
       {{"/subs/movie.KRCC.srt", SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Hi", ""})}}},
      {"quoted values, closing tags",
       "<SYNC Start=\"1500\"><P Class=\"ENUSCC\" ID=\"Source\">Hi</P></SYNC>\n",
       1,
       {{"/subs/movie.ENUSCC.srt", SrtFile({"1", "00:00:01,500 --> 00:00:11,500", "Hi", ""})}}},
  });
}

// Compared as text, 999999999 would sort after 1000000000, so the order shows that values are
// compared. The last end time, 4294967295 + 10000, does not fit in 32 bits; a wrapped sum would be
// 9999 and print as 00:00:09,999.
TEST(SamiConvert, LargeStartTimesOrderByValue) {
  ExpectConversions({
      {"ten-digit times in descending order",
       "<SYNC Start=4294967295><P Class=A>z\n<SYNC Start=1000000000><P Class=A>y\n"
       "<SYNC Start=999999999><P Class=A>x\n",
       1,
       {{"/subs/movie.A.srt", SrtFile({"1", "277:46:39,999 --> 277:46:40,000", "x", "", "2",
                                       "277:46:40,000 --> 1193:02:47,295", "y", "", "3",
                                       "1193:02:47,295 --> 1193:02:57,295", "z", ""})}}},
  });
}

// A hundred thousand captions in descending order, each filed before all
// the others, come out in ascending order.
TEST(SamiConvert, ManyCaptionsInDescendingOrder) {
  constexpr int kCaptions = 100000;
  std::string input;
  // Starts are ten milliseconds apart, so c1 runs from 10 to 20, while c100000 starts at 1000000,
  // which is 00:16:40,000, and as the last gets ten seconds.
  for (int i = kCaptions; i >= 1; --i) {
    input += "<SYNC Start=" + std::to_string(i * 10) + "><P Class=A>c" + std::to_string(i) + "\n";
  }
  Files outputs;
  EXPECT_EQ(ConvertBytes(input, outputs), 1);
  // Fatal, because the next line dereferences the first map entry.
  ASSERT_EQ(outputs.size(), 1u);
  const std::string& srt = outputs.begin()->second;
  // The byte order mark is a literal of its own because a hex escape takes in all hex digits that
  // follow: "\xBF1" would be read as one escape.
  EXPECT_TRUE(
      srt.starts_with("\xEF\xBB\xBF"
                      "1\r\n00:00:00,010 --> 00:00:00,020\r\nc1\r\n\r\n2\r\n"));
  EXPECT_TRUE(srt.ends_with("\r\n100000\r\n00:16:40,000 --> 00:16:50,000\r\nc100000\r\n\r\n"));
}

// Classes in the order of their first P tags, however many there are, and
// each caption in the track of its own class.
TEST(SamiConvertText, ManyClassesKeepTheirOrderAndCaptions) {
  constexpr int kClasses = 1000;
  // Names in an order that a sorted or hashed walk would not give back.
  const auto nameOf = [](int i) {
    // The letter cycles every 26 names and the number of x's grows after each cycle: 0 gives Ca,
    // 25 gives Cz, 26 gives Cax. The pair of remainder and quotient is different for each i, so no
    // two classes merge. Sorting would move Cax up to just after Ca.
    return u"C" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
           std::u16string(static_cast<std::size_t>(i / 26), u'x');
  };
  std::u16string text;
  // Each string packs a start time and a word around one ">". The cuts below rely on a start of
  // exactly four digits: "1000>first" splits into "1000" and "first".
  for (const std::u16string_view round : {u"1000>first", u"2000>second"}) {
    const std::u16string_view start = round.substr(0, 4);
    const std::u16string_view words = round.substr(5);
    // All classes get an entry at the same start before the second round begins, so each class's
    // two captions lie a thousand SYNC tags apart and can only meet again through the class name.
    for (int i = 0; i < kClasses; ++i) {
      text += u"<SYNC Start=" + std::u16string(start) + u"><P Class=" + nameOf(i) + u">" +
              std::u16string(words) + u" " + nameOf(i);
    }
  }
  SamiStringOutput out;
  EXPECT_EQ(CSamiConverter::ConvertText(text.data(), static_cast<std::int32_t>(text.size()), out),
            kClasses);
  // Fatal, so that the loop below cannot index past the end.
  ASSERT_EQ(out.Outputs().size(), static_cast<std::size_t>(kClasses));
  for (int i = 0; i < kClasses; ++i) {
    const std::string name = Utf8(nameOf(i));
    const SamiStringOutput::Output& output = out.Outputs()[static_cast<std::size_t>(i)];
    ASSERT_EQ(Utf8(output.className), name);
    // Text in memory has no byte order mark and ends its lines with a bare carriage return, where
    // the files have both bytes of a line end. "first" ends at 2000, the start of the same class's
    // second entry.
    ASSERT_EQ(Utf8(output.text), "1\r00:00:01,000 --> 00:00:02,000\rfirst " + name +
                                     "\r\r2\r00:00:02,000 --> 00:00:12,000\rsecond " + name +
                                     "\r\r");
  }
}

// ConvertBytes cannot be used here, as it always stores an input. The second check shows that the
// failed load creates no file.
TEST(SamiConvert, MissingInputGivesMinusOne) {
  testing::MemoryFileSystem fs;
  CSamiConverter converter;
  EXPECT_EQ(converter.Convert(kInputPath, fs), -1);
  EXPECT_TRUE(fs.Files().empty());
}

// KRCC comes first, and the failure cases below depend on it: they choose the output that fails by
// the count of writes.
constexpr std::string_view kTwoClasses = "<SYNC Start=1000><P Class=KRCC>안녕<P Class=ENCC>Hello\n";
// The class name appears in an output's path and not in its content, so this and the next constant
// also serve for classes of other names with the same caption.
const std::string kKoreanOutput = SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "안녕", ""});
const std::string kEnglishOutput = SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Hello", ""});

// One failed output makes the whole result -2 but does not stop the others: with the first write
// failing, the ENCC file is still complete.
TEST(SamiConvert, FailedOutputsGiveMinusTwoAndLeaveNoFile) {
  struct Case {
    const char* name;
    std::function<void(testing::MemoryFileSystem&)> setUp;
    Files outputs;
  };
  const Case cases[] = {
      {"no output can be started", [](testing::MemoryFileSystem& fs) { fs.failCreate = true; }, {}},
      {"the first output's write fails, the second is still written",
       [](testing::MemoryFileSystem& fs) { fs.failWriteAt = 1; },
       {{"/subs/movie.ENCC.srt", kEnglishOutput}}},
      {"the second output's write fails",
       [](testing::MemoryFileSystem& fs) { fs.failWriteAt = 2; },
       {{"/subs/movie.KRCC.srt", kKoreanOutput}}},
      {"no output can be put in place, earlier files stay",
       [](testing::MemoryFileSystem& fs) {
         // Only the first output has an earlier file. It must keep its old content when the new
         // one cannot be put in place, while the second output must leave nothing.
         fs.Put("/subs/movie.KRCC.srt", "earlier");
         fs.failCommit = true;
       },
       {{"/subs/movie.KRCC.srt", "earlier"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files outputs;
    EXPECT_EQ(ConvertBytes(kTwoClasses, outputs, c.setUp), -2);
    EXPECT_EQ(outputs, c.outputs);
  }
}

TEST(SamiConvert, ReplacesEarlierOutputs) {
  Files outputs;
  EXPECT_EQ(ConvertBytes(kTwoClasses, outputs,
                         [](testing::MemoryFileSystem& fs) {
                           // The planted text has to be longer than the new file, or a write that
                           // leaves the old tail in place would go unnoticed. It is so by a single
                           // byte, 47 against 46, so keep this in mind when changing either.
                           fs.Put("/subs/movie.ENCC.srt",
                                  "an earlier, longer output that must go entirely");
                         }),
            2);
  EXPECT_EQ(outputs, (Files{{"/subs/movie.KRCC.srt", kKoreanOutput},
                            {"/subs/movie.ENCC.srt", kEnglishOutput}}));
}

// Outputs named after the languages their classes declare: the same files,
// under other names, and never two on one file.
TEST(SamiConvert, LanguageNamesNameOutputsAfterDeclaredLanguages) {
  // Outputs are named by the part of the language before the hyphen, so ko-KR and ko both give
  // "ko". That makes KRCC and KRSUB compete for one name although their rules differ.
  constexpr std::string_view kStyle =
      "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\n"
      ".KRCC { Name: Korean; lang: ko-KR; SAMIType: CC; }\n"
      ".ENCC { Name: English; lang: en-US; SAMIType: CC; }\n"
      ".KRSUB { lang: ko; }\n"
      "--></STYLE></HEAD><BODY>\n";
  const std::string koreanOnly = SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Annyeong", ""});
  struct Case {
    const char* name;
    std::string body;
    Files outputs;
  };
  // Names go to classes in the order of their P tags. KRCC takes "ko", so KRSUB falls back to its
  // class name; a class itself called ko finds that name taken as well and becomes "ko.2".
  const Case cases[] = {
      {"each class under its language",
       std::string(kTwoClasses),
       {{"/subs/movie.ko.srt", kKoreanOutput}, {"/subs/movie.en.srt", kEnglishOutput}}},
      {"a class without a language keeps its name",
       "<SYNC Start=1000><P Class=KRCC>안녕<P Class=JPCC>Hello\n",
       {{"/subs/movie.ko.srt", kKoreanOutput}, {"/subs/movie.JPCC.srt", kEnglishOutput}}},
      {"the second class of a language keeps its name",
       "<SYNC Start=1000><P Class=KRCC>안녕<P Class=KRSUB>Hello\n",
       {{"/subs/movie.ko.srt", kKoreanOutput}, {"/subs/movie.KRSUB.srt", kEnglishOutput}}},
      {"a class named as an earlier language gets a number",
       "<SYNC Start=1000><P Class=KRCC>안녕<P Class=ko>Hello\n",
       {{"/subs/movie.ko.srt", kKoreanOutput}, {"/subs/movie.ko.2.srt", kEnglishOutput}}},
      {"a class in other case matches the rule",
       "<SYNC Start=1000><P Class=krcc>Annyeong\n",
       {{"/subs/movie.ko.srt", koreanOnly}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files outputs;
    // The result counts classes and the map counts files, so two classes written to one path would
    // make the two differ.
    EXPECT_EQ(ConvertBytes(std::string(kStyle) + c.body, outputs, {}, {.languageNames = true}),
              static_cast<int>(c.outputs.size()));
    EXPECT_EQ(outputs, c.outputs);
  }

  Files outputs;
  // The same styled input with default choices shows that the language rules alone do not change
  // the names.
  EXPECT_EQ(ConvertBytes(std::string(kStyle) + std::string(kTwoClasses), outputs), 2);
  EXPECT_EQ(outputs, (Files{{"/subs/movie.KRCC.srt", kKoreanOutput},
                            {"/subs/movie.ENCC.srt", kEnglishOutput}}))
      << "without the option, outputs keep their class names";
}

// Classes whose names differ only in case would write one file where
// names ignore case, the second replacing the first; the second gets a
// number there, and nothing changes where case tells names apart.
TEST(SamiConvert, ClassesThatDifferInCaseNeverShareAFile) {
  // The third class gets 3 and not 2, because "Kr.2" would again match "kr.2" where case is
  // ignored.
  constexpr std::string_view kInput =
      "<SYNC Start=1000><P Class=KR>안녕<P Class=kr>Hello<P Class=Kr>Annyeong\n";
  const std::string third = SrtFile({"1", "00:00:01,000 --> 00:00:11,000", "Annyeong", ""});
  Files outputs;
  EXPECT_EQ(
      ConvertBytes(kInput, outputs, [](testing::MemoryFileSystem& fs) { fs.ignoreCase = true; }),
      3);
  EXPECT_EQ(outputs, (Files{{"/subs/movie.KR.srt", kKoreanOutput},
                            {"/subs/movie.kr.2.srt", kEnglishOutput},
                            {"/subs/movie.Kr.3.srt", third}}));
  EXPECT_EQ(ConvertBytes(kInput, outputs), 3);
  EXPECT_EQ(outputs, (Files{{"/subs/movie.KR.srt", kKoreanOutput},
                            {"/subs/movie.kr.srt", kEnglishOutput},
                            {"/subs/movie.Kr.srt", third}}));
}

// An output that reports the first class as failed, and remembers what it
// was asked for.
class FailFirstOutput final : public ISamiOutput {
 public:
  // The text is composed and recorded before the failure is reported, so the list also holds the
  // class that fails. The first call leaves one entry and returns false; the second leaves two and
  // returns true.
  bool WriteClass(std::u16string_view className,
                  const std::function<void(ITextSink&)>& compose) override {
    StringSink sink;
    compose(sink);
    written.push_back(Utf8(className) + "=" + Utf8(sink.Text()));
    return written.size() > 1;
  }
  // Its size also decides what WriteClass returns, so an object serves for one conversion: in a
  // second one no class would fail.
  std::vector<std::string> written;
};

TEST(SamiConvertText, RunsOnTextInMemory) {
  const std::u16string_view text = u"<SYNC Start=1000><P Class=KRCC>안녕<P Class=ENCC>Hello";
  // The length is in UTF-16 code units, not in characters or bytes.
  const auto length = static_cast<std::int32_t>(text.size());
  SamiStringOutput out;
  EXPECT_EQ(CSamiConverter::ConvertText(text.data(), length, out), 2);
  ASSERT_EQ(out.Outputs().size(), 2u);
  EXPECT_EQ(out.Outputs()[0].className, u"KRCC");
  EXPECT_EQ(Utf8(out.Outputs()[0].text), "1\r00:00:01,000 --> 00:00:11,000\r안녕\r\r");
  EXPECT_EQ(out.Outputs()[1].className, u"ENCC");

  FailFirstOutput failing;
  // The failure gives -2, yet the check below expects both classes, in order and with full text:
  // the converter must go on after a failed one.
  EXPECT_EQ(CSamiConverter::ConvertText(text.data(), length, failing), -2);
  EXPECT_EQ(failing.written,
            (std::vector<std::string>{"KRCC=1\r00:00:01,000 --> 00:00:11,000\r안녕\r\r",
                                      "ENCC=1\r00:00:01,000 --> 00:00:11,000\rHello\r\r"}));

  SamiStringOutput none;
  // A null pointer with length zero is valid input and holds no class, hence 0 and not the -1 of a
  // file that cannot be loaded.
  EXPECT_EQ(CSamiConverter::ConvertText(nullptr, 0, none), 0);
  EXPECT_TRUE(none.Outputs().empty());
}

}  // namespace
}  // namespace carvelin
