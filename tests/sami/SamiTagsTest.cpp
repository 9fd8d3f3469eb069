// Tag scanning: which tags the searches find, where the body ends, and the
// start times and class names read from tags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sami/SamiConverter.h"
#include "sami/SamiTestSupport.h"

namespace carvelin {
namespace {

using testing::Utf8;

// Checks the tag scanning functions of CSamiConverter on short literals, without touching any
// file. Most tests walk a table of rows, and each row's name goes into the failure trace. FindAll
// repeats one search over a text and joins the hits into a string, so a single row can state the
// result of all three searches. Positions count UTF-16 units from 0. The searches, FindBodyEnd and
// ParseDigits take an exclusive end, while SyncStartTime and ExtractClassName take the index of
// the closing bracket itself.
std::int32_t Length(std::u16string_view text) { return static_cast<std::int32_t>(text.size()); }

using FindFunction = int (*)(const char16_t*, std::int32_t, std::int32_t, std::int32_t&,
                             std::int32_t&) noexcept;

// Every tag a search finds from 0, each search going on after the last
// close, as "open-close" separated by spaces.
std::string FindAll(FindFunction find, std::u16string_view text) {
  std::string found;
  std::int32_t open = 0;
  std::int32_t close = 0;
  std::int32_t from = 0;
  // A result of 1 means open and close were filled in; anything else ends the loop.
  while (find(text.data(), Length(text), from, open, close) == 1) {
    if (!found.empty()) found += ' ';
    found += std::to_string(open) + "-" + std::to_string(close);
    // Moving past the close makes from grow with each hit, so the loop ends. In "<PRE><PARAM>" the
    // first hit is 0-4, the next search starts at 5 and finds 5-11.
    from = close + 1;
  }
  return found;
}

// One text with the FindAll string expected from FindTag, FindSyncTag and FindParagraphTag, in
// that order.
struct SearchCase {
  const char* name;
  std::u16string_view text;
  const char* tags;
  const char* syncs;
  const char* paragraphs;
};

TEST(SamiTags, SearchesFindTagsByTheirFirstUnits) {
  // A tag runs from its "<" to the first ">", whatever lies between. In "<P<SYNC Start=5>" the tag
  // opened at 0 closes at 15, so the SYNC inside is content and the sync search passes it by. The
  // kind is decided by the units right after "<" alone: SYNCX counts as a sync and PRE as a
  // paragraph, but "< P>" as neither.
  const SearchCase cases[] = {
      {"empty brackets are a tag of no kind", u"<>", "0-1", "", ""},
      {"no closing bracket, no tag", u"<SYNC Start=1", "", "", ""},
      {"a stray < is content of the tag", u"<P<SYNC Start=5>", "0-15", "", "0-15"},
      {"sync in any case", u"<Sync start=100>", "0-15", "0-15", ""},
      {"a bare sync", u"<SYNC>", "0-5", "0-5", ""},
      {"a name that begins with sync", u"<SYNCX>", "0-6", "0-6", ""},
      {"too short for sync", u"<SYN>", "0-4", "", ""},
      {"a bare P", u"<P>", "0-2", "", "0-2"},
      {"p in lower case", u"<p class=x>", "0-10", "", "0-10"},
      {"PRE and PARAM begin with P", u"<PRE><PARAM>", "0-4 5-11", "", "0-4 5-11"},
      {"a closing P is no P tag", u"</P>", "0-3", "", ""},
      {"a space before the name", u"< P>", "0-3", "", ""},
      {"text between tags", u"ab<SYNC Start=1>cd<P>ef", "2-15 18-20", "2-15", "18-20"},
      {"a tag inside another tag's brackets", u"<P>x<y <SYNC>", "0-2 4-12", "", "0-2"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindAll(&CSamiConverter::FindTag, c.text), c.tags);
    EXPECT_EQ(FindAll(&CSamiConverter::FindSyncTag, c.text), c.syncs);
    EXPECT_EQ(FindAll(&CSamiConverter::FindParagraphTag, c.text), c.paragraphs);
  }
}

TEST(SamiTags, SearchesStopAtTheirEnd) {
  const std::u16string_view text = u"<P>abc<SYNC>";
  // No search can report -1, so the 6 checked below must have been written by a call.
  std::int32_t open = -1;
  std::int32_t close = -1;
  // The SYNC tag's ">" lies at 11: a search that must stop before it finds
  // nothing.
  EXPECT_EQ(CSamiConverter::FindSyncTag(text.data(), 11, 0, open, close), 0);
  // With the end at 12 the ">" at 11 is within reach, which shows that the end is exclusive.
  EXPECT_EQ(CSamiConverter::FindSyncTag(text.data(), 12, 0, open, close), 1);
  EXPECT_EQ(open, 6);
  // Starting at 1 skips the "<" of the P tag at 0, and the only tag left is a SYNC.
  EXPECT_EQ(CSamiConverter::FindParagraphTag(text.data(), 12, 1, open, close), 0);
}

// expected is the position of the "<" that opens the end tag, so the caption text before it is
// kept whole.
struct BodyEndCase {
  const char* name;
  std::u16string_view text;
  std::int32_t expected;  // -1: the end of the text
};

TEST(SamiTags, BodyEndsAtARealEndTag) {
  // The name must end where BODY or SAMI ends. "</SAMIParam>" at 12 is therefore passed over and
  // the body ends at 28; "</BODYX>" at 4 is passed over for the real tag at 12. In "<P </BODY>x"
  // the P tag opened at 0 swallows the end tag, so the body runs to the end of the text.
  const BodyEndCase cases[] = {
      {"neither tag", u"<BODY><P>x", -1},
      {"body end", u"<P>x</BODY>", 4},
      {"sami end", u"<P>x</sami>", 4},
      {"the first of the two", u"<P>x</SAMI></BODY>", 4},
      {"the first of the two, other order", u"<P>x</Body></SAMI>", 4},
      {"white space after the name", u"<P>x</BODY\r>", 4},
      {"an attribute after the name", u"<P>x</body class=y>", 4},
      {"the header's SAMIParam block", u"<SAMIParam>a</SAMIParam><P>x</BODY>", 28},
      {"a longer name", u"<P>x</BODYX></BODY>", 12},
      {"an opening body tag", u"<BODY>", -1},
      {"inside another tag", u"<P </BODY>x", -1},
  };
  for (const BodyEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t end = Length(c.text);
    EXPECT_EQ(CSamiConverter::FindBodyEnd(c.text.data(), end, 0),
              c.expected < 0 ? end : c.expected);
  }
}

// Both readings of the same tag stand side by side, to show where the attribute matters and where
// each digit counts.
struct NumberCase {
  const char* name;
  std::u16string_view tag;
  std::uint32_t digits;     // ParseDigits over the whole tag
  std::uint32_t startTime;  // SyncStartTime
};

TEST(SamiTags, StartTimeComesFromTheStartAttribute) {
  // ParseDigits joins each digit it meets, so "Start=1000 End=2000" reads as 10002000, while
  // SyncStartTime stops at the end of the value and gives 1000. Without a "Start=" it falls back
  // to all digits: "Time=15 Frame=2" gives 152. The name must stand alone, so xStart=3 is ignored
  // in favour of Start=5. Values wrap modulo 2^32.
  const NumberCase cases[] = {
      {"plain", u"<SYNC Start=1000>", 1000, 1000},
      {"a second attribute", u"<SYNC Start=1000 End=2000>", 10002000, 1000},
      {"start after another attribute", u"<SYNC End=5 Start=7>", 57, 7},
      {"a comma in the value", u"<SYNC Start=1,500>", 1500, 1500},
      {"quoted", u"<SYNC Start=\"1,500\">", 1500, 1500},
      {"single quotes and white space", u"<sync START = '250' End=9>", 2509, 250},
      {"no digits", u"<SYNC Start=abc>", 0, 0},
      {"an empty value", u"<SYNC Start= >", 0, 0},
      {"no start attribute: every digit", u"<SYNC Time=15 Frame=2>", 152, 152},
      {"start inside a longer name", u"<SYNC xStart=3 Start=5>", 35, 5},
      {"start without =", u"<SYNC Start 10>", 10, 10},
      {"2^32 wraps to 0", u"<SYNC Start=4294967296>", 0, 0},
      {"2^32 + 1 wraps to 1", u"<SYNC Start=4294967297>", 1, 1},
      {"the largest time", u"<SYNC Start=4294967295>", 4294967295u, 4294967295u},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of ">", passed as it is to SyncStartTime; ParseDigits needs one more to cover the
    // whole tag.
    const std::int32_t close = Length(c.tag) - 1;
    EXPECT_EQ(CSamiConverter::ParseDigits(c.tag.data(), 0, close + 1), c.digits);
    EXPECT_EQ(CSamiConverter::SyncStartTime(c.tag.data(), 0, close), c.startTime);
  }
  // An empty range holds no digits and gives 0; the range from 1 to 3 leaves out the leading 1 and
  // gives 23.
  EXPECT_EQ(CSamiConverter::ParseDigits(u"123", 2, 2), 0u);
  EXPECT_EQ(CSamiConverter::ParseDigits(u"123", 1, 3), 23u);
}

struct ClassCase {
  const char* name;
  std::u16string_view tag;
  std::u16string_view className;
};

TEST(SamiTags, ClassNameComesFromTheClassAttribute) {
  // The value ends at white space or at the tag's close, and units such as hyphens, underscores,
  // quotes and Hangul are dropped from it: "KR-CC" becomes KRCC. Case is kept. The attribute needs
  // a separator before it, so "<PClass=KR>" yields no name.
  const ClassCase cases[] = {
      {"plain", u"<P Class=KRCC>", u"KRCC"},
      {"quoted, case kept", u"<p class=\"enUSCC\">", u"enUSCC"},
      {"white space and a hyphen", u"<P CLASS = KR-CC>", u"KRCC"},
      {"no attribute", u"<P>", u""},
      {"a space only", u"<P >", u""},
      {"another attribute after it", u"<P Class=KRCC ID=Source>", u"KRCC"},
      {"another attribute before it", u"<P ID=x Class=KR>", u"KR"},
      {"an empty value", u"<P Class=>", u""},
      {"only another attribute", u"<P ID=x>", u""},
      {"underscores and quotes dropped", u"<P Class='en_US'>", u"enUS"},
      {"letters outside ASCII dropped", u"<P Class=한국KR>", u"KR"},
      {"class glued to the tag name", u"<PClass=KR>", u""},
      {"a value that ends at the tag", u"<P Class=ENCC>", u"ENCC"},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are turned into UTF-8 so that a failure prints readable text.
    EXPECT_EQ(Utf8(CSamiConverter::ExtractClassName(c.tag.data(), 0, Length(c.tag) - 1)),
              Utf8(c.className));
  }
}

}  // namespace
}  // namespace carvelin
