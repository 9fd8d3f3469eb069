// The one-pass cleaning and the bulk filing of tracks set against the plain
// step-by-step forms of tests/sami/Reference.h, on random inputs from fixed
// seeds: whatever the fast forms do, they must give the same results.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sami/Reference.h"
#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using namespace std::string_view_literals;
using testing::Clean;
using testing::Utf8;

// Random text made of pieces, 0 to maxPieces of them.
template <std::size_t N>
std::u16string RandomText(std::mt19937& random, const std::array<std::u16string_view, N>& pieces,
                          std::size_t maxPieces) {
  std::uniform_int_distribution<std::size_t> count(0, maxPieces);
  std::uniform_int_distribution<std::size_t> pick(0, N - 1);
  std::u16string text;
  for (std::size_t n = count(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

// Captions made of the tags that the tag pass writes, white space and
// letters: the empty-pair removal in all its nestings and orders.
TEST(CaptionTextReference, StyleTagsAndBlanks) {
  static constexpr std::array<std::u16string_view, 13> kPieces = {
      u"<i>",     u"</i>", u"<b>", u"</b>", u"<u>", u"</u>", u"<font x>",
      u"</font>", u" ",    u"\r",  u"\t",   u"a",   u"b"};
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    const std::u16string text = RandomText(random, kPieces, 16);
    ASSERT_EQ(Utf8(Clean(text)), Utf8(reference::CleanCaptionText(text)))
        << "range: " << Utf8(text);
  }
}

// Captions made of raw markup: entities whole and cut short, tags in every
// case and spacing, stray brackets, U+0000 and White_Space beyond ASCII.
// Only a font tag whose attributes take in a "<" may part the two forms
// (the converter never pairs such an attribute's end with a closing tag);
// those are left out here and shown in the cleaning tests.
TEST(CaptionTextReference, RawMarkup) {
  static constexpr std::array<std::u16string_view, 30> kPieces = {
      u"<",        u">",      u"/",           u"i",      u"b",     u"u",
      u"font",     u"FONT",   u"br",          u"&nbsp;", u"&nbsp", u"&NbSp",
      u"&",        u";",      u" ",           u"  ",     u"\r",    u"\t",
      u"\u3000",   u"\u00A0", u"x",           u"<I>",    u"</ I>", u"<font color=red>",
      u"</Font >", u"<br/>",  u"<p class=y>", u"<big>",  u"<>",    u"\0"sv};
  std::mt19937 random(7);
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::u16string text = RandomText(random, kPieces, 14);
    bool fontTakesLt = false;
    const std::u16string expected = reference::CleanCaptionText(text, &fontTakesLt);
    if (fontTakesLt) continue;
    ++compared;
    ASSERT_EQ(Utf8(Clean(text)), Utf8(expected)) << "range: " << Utf8(text);
  }
  // The generator must not drift into leaving most captions out.
  EXPECT_GT(compared, 15000);
}

// Whole files of random markup: SYNC and P tags in every form, body ends
// real and not, tags inside tags, stray brackets, U+0000. The converter
// walks them in one pass and cleans each caption while it looks for its
// end; it must find the same captions as the plain walk.
TEST(SamiConvertReference, RandomFiles) {
  // Tags that shape the walk come often, body ends seldom, so that most
  // files hold captions.
  static constexpr std::array<std::u16string_view, 48> kPieces = {u"<SYNC Start=1000>",
                                                                  u"<SYNC Start=500>",
                                                                  u"<Sync start=\"2000\" end=9>",
                                                                  u"<SYNC>",
                                                                  u"<SYNC Start=4294967295>",
                                                                  u"<SYNC Start=1000>",
                                                                  u"<SYNC Start=3000>",
                                                                  u"<SYNC Start=7>",
                                                                  u"<P Class=A>",
                                                                  u"<p class=B>",
                                                                  u"<P>",
                                                                  u"<PRE>",
                                                                  u"<P Class=A>",
                                                                  u"<P Class=B>",
                                                                  u"<P Class=A>",
                                                                  u"</P>",
                                                                  u"</BODY>",
                                                                  u"</SAMIParam>",
                                                                  u"<BODY>",
                                                                  u"<br>",
                                                                  u"<i>",
                                                                  u"</i>",
                                                                  u"<b> ",
                                                                  u"<font color=red>",
                                                                  u"</font>",
                                                                  u"<",
                                                                  u">",
                                                                  u"&nbsp;",
                                                                  u"&nbsp",
                                                                  u"Hi",
                                                                  u"x",
                                                                  u"Hello",
                                                                  u"there",
                                                                  u"a b",
                                                                  u"Hi",
                                                                  u"x",
                                                                  u" ",
                                                                  u" ",
                                                                  u"\r",
                                                                  u"\r",
                                                                  u"\t",
                                                                  u"<!-- c -->",
                                                                  u"\u3000",
                                                                  u"\0"sv,
                                                                  u"text",
                                                                  u"one two",
                                                                  u"<SYNC Start=2500>",
                                                                  u"<P Class=C>"};
  std::mt19937 random(31337);
  int compared = 0;
  int withCaptions = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::u16string text = RandomText(random, kPieces, 30);
    bool fontTakesLt = false;
    const reference::Conversion expected = reference::ConvertText(text, &fontTakesLt);
    if (fontTakesLt) continue;
    ++compared;
    for (const auto& output : expected.outputs) withCaptions += output.second.empty() ? 0 : 1;
    SamiStringOutput out;
    ASSERT_EQ(CSamiConverter::ConvertText(text.data(), static_cast<std::int32_t>(text.size()), out),
              expected.result)
        << "text: " << Utf8(text);
    std::vector<std::pair<std::u16string, std::u16string>> outputs;
    for (const SamiStringOutput::Output& output : out.Outputs()) {
      outputs.emplace_back(output.className, output.text);
    }
    ASSERT_EQ(outputs.size(), expected.outputs.size()) << "text: " << Utf8(text);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      ASSERT_EQ(Utf8(outputs[i].first), Utf8(expected.outputs[i].first)) << "text: " << Utf8(text);
      ASSERT_EQ(Utf8(outputs[i].second), Utf8(expected.outputs[i].second))
          << "text: " << Utf8(text);
    }
  }
  // The generator must not drift into files without captions.
  EXPECT_GT(compared, 15000);
  EXPECT_GT(withCaptions, 6000);
}

// Random tracks filed entry by entry with InsertEntry (ordered after each
// entry) and in bulk with Collect and one Order, set against the plain
// ordered insertion. Start times include the ten-digit ones, which must
// order by value; texts include prefixes of one another and clearing
// points.
TEST(CaptionTracksReference, InsertionAndBulkFilingAgree) {
  static constexpr std::array<std::uint32_t, 6> kStarts = {0,         1000,       2500,
                                                           999999999, 1000000000, 4294967295u};
  static constexpr std::array<std::u16string_view, 5> kTexts = {u"", u"A", u"AB", u"B", u"\uFFFFa"};
  std::mt19937 random(99);
  std::uniform_int_distribution<std::size_t> count(0, 24);
  std::uniform_int_distribution<std::size_t> pickStart(0, kStarts.size() - 1);
  std::uniform_int_distribution<std::size_t> pickText(0, kTexts.size() - 1);
  for (int round = 0; round < 5000; ++round) {
    reference::Track expected;
    CaptionTrack inserted;
    CaptionTrack collected;
    for (std::size_t n = count(random); n > 0; --n) {
      const CaptionEntry entry{kStarts[pickStart(random)], kTexts[pickText(random)]};
      reference::InsertEntry(expected, entry.start, entry.text);
      CSamiConverter::InsertEntry(inserted, entry);
      collected.Collect(entry);
    }
    collected.Order();

    CaptionTrack fromReference;
    for (const auto& [start, text] : expected) {
      fromReference.Insert(fromReference.size(), {start, text});
    }
    ASSERT_EQ(Utf8(testing::Dump(inserted)), Utf8(testing::Dump(fromReference)));
    ASSERT_EQ(Utf8(testing::Dump(collected)), Utf8(testing::Dump(fromReference)));
  }
}

}  // namespace
}  // namespace carvelin
