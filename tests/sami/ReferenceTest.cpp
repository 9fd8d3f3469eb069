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
      u"<i>", u"</i>", u"<b>", u"</b>", u"<u>", u"</u>", u"<font x>", u"</font>",
      u" ", u"\r", u"\t", u"a", u"b"};
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    const std::u16string text = RandomText(random, kPieces, 16);
    ASSERT_EQ(Utf8(Clean(text)), Utf8(reference::CleanCaptionText(text))) << "range: " << Utf8(text);
  }
}

// Captions made of raw markup: entities whole and cut short, tags in every
// case and spacing, stray brackets, U+0000 and White_Space beyond ASCII.
// Only a font tag whose attributes take in a "<" may part the two forms
// (the converter never pairs such an attribute's end with a closing tag);
// those are left out here and shown in the cleaning tests.
TEST(CaptionTextReference, RawMarkup) {
  static constexpr std::array<std::u16string_view, 30> kPieces = {
      u"<", u">", u"/", u"i", u"b", u"u", u"font", u"FONT", u"br", u"&nbsp;", u"&nbsp", u"&NbSp",
      u"&", u";", u" ", u"  ", u"\r", u"\t", u"\u3000", u"\u00A0", u"x", u"<I>", u"</ I>",
      u"<font color=red>", u"</Font >", u"<br/>", u"<p class=y>", u"<big>", u"<>", u"\0"sv};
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

// Random tracks filed three ways: entry by entry with InsertEntry, in bulk
// with Collect and Order, and by the plain walk. Start times include the
// ten-digit ones, which must order by value; texts include prefixes of one
// another and clearing points.
TEST(CaptionTracksReference, InsertionAndBulkFilingAgree) {
  static constexpr std::array<std::uint32_t, 6> kStarts = {0, 1000, 2500, 999999999, 1000000000,
                                                           4294967295u};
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
    for (const auto& [start, text] : expected) fromReference.Insert(fromReference.size(), {start, text});
    ASSERT_EQ(Utf8(testing::Dump(inserted)), Utf8(testing::Dump(fromReference)));
    ASSERT_EQ(Utf8(testing::Dump(collected)), Utf8(testing::Dump(fromReference)));
  }
}

}  // namespace
}  // namespace carvelin
