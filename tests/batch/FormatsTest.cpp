// Which format the run gives a file: by its extension, any A-Z case; a
// listed row no format claims is converted as SAMI, as the window did.
#include <gtest/gtest.h>

#include "batch/Formats.h"
#include "platform/PathRules.h"
#include "sami/SamiFormat.h"
#include "srt/SrtFormat.h"

namespace carvelin {
namespace {

TEST(Formats, EachNameFindsItsFormat) {
  const InputFormat* const srt = &SubRipFormat();
  const InputFormat* const sami = &SamiFormat();
  const struct {
    std::u16string_view name;
    const InputFormat* file;  // FormatOfFile
    const InputFormat* row;   // FormatOfRow
  } cases[] = {
      {u"a.srt", srt, srt},   {u"a.SrT", srt, srt},        {u"a.smi", sami, sami},
      {u"a.SMI", sami, sami}, {u"asrt", nullptr, srt},     {u"a.txt", nullptr, sami},
      {u"", nullptr, sami},   {u"d.srt/a", nullptr, sami},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TextToOutputBytes(c.name));
    EXPECT_EQ(FormatOfFile(c.name), c.file);
    EXPECT_EQ(&FormatOfRow(c.name), c.row);
  }
}

}  // namespace
}  // namespace carvelin
