// Caption text cleaning: every caption of the realistic file one by one, as
// the conversion cleans them, and whole texts cleaned as one caption, where
// work that grows faster than the caption shows at once.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "sami/SamiConverter.h"
#include "textfile/TextBuffer.h"

namespace carvelin::bench {
namespace {

// The caption ranges of a SAMI text: from behind each P tag up to the next
// SYNC or P tag, as the conversion takes them.
std::vector<std::pair<std::int32_t, std::int32_t>> CaptionRanges(const CTextBuffer& buffer) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  const char16_t* text = buffer.m_pszText;
  const std::int32_t end = buffer.m_nLength;
  std::int32_t open = 0;
  std::int32_t close = 0;
  std::int32_t pos = 0;
  while (CSamiConverter::FindParagraphTag(text, end, pos, open, close) == 1) {
    const std::int32_t first = close + 1;
    std::int32_t nextOpen = end;
    std::int32_t syncOpen = 0;
    std::int32_t syncClose = 0;
    std::int32_t pOpen = 0;
    std::int32_t pClose = 0;
    if (CSamiConverter::FindSyncTag(text, end, first, syncOpen, syncClose) == 1) {
      nextOpen = syncOpen;
    }
    if (CSamiConverter::FindParagraphTag(text, end, first, pOpen, pClose) == 1 &&
        pOpen < nextOpen) {
      nextOpen = pOpen;
    }
    ranges.emplace_back(first, nextOpen - 1);
    pos = first;
  }
  return ranges;
}

// Short captions of a few words, <br>, font tags and &nbsp; clearing
// points: the common case, where per-caption costs count.
void BM_CleanEachCaption(benchmark::State& state, std::size_t size) {
  const std::string_view input = Input(Shape::kRealisticSami, Encoding::kUtf8, size);
  const LoadedText loaded(input);
  const auto ranges = CaptionRanges(loaded.buffer);
  Measure(state, input.size(), [&] {
    CSamiConverter::CleaningBuffers buffers;
    std::u16string caption;
    for (const auto& [first, last] : ranges) {
      CSamiConverter::CleanCaptionText(loaded.buffer.m_pszText, first, last, buffers, caption);
      benchmark::DoNotOptimize(caption.data());
    }
  });
  state.counters["captions"] = static_cast<double>(ranges.size());
}

// A whole file as one caption: its SYNC and P tags are dropped, the rest
// cleaned. For the spaces shape every line end has a million spaces before
// it; for the empty-pairs shape the text is all empty and nested pairs.
void BM_CleanWholeText(benchmark::State& state, Shape shape, std::size_t size) {
  const std::string_view input = Input(shape, Encoding::kUtf8, size);
  const LoadedText loaded(input);
  Measure(state, input.size(), [&] {
    std::u16string caption =
        CSamiConverter::CleanCaptionText(loaded.buffer.m_pszText, 0, loaded.buffer.m_nLength - 1);
    benchmark::DoNotOptimize(caption.data());
  });
}

const bool registered = [] {
  for (std::size_t size : kSizes) {
    Register(Name({"BM_CleanEachCaption/sami", SizeName(size)}), BM_CleanEachCaption, size);
  }
  for (std::size_t size : {std::size_t{64} << 10, std::size_t{1} << 20, std::size_t{10} << 20}) {
    for (Shape shape : {Shape::kRealisticSami, Shape::kMillionSpaces, Shape::kEmptyStylePairs}) {
      Register(Name({"BM_CleanWholeText", ShapeName(shape), SizeName(size)}), BM_CleanWholeText,
               shape, size);
    }
  }
  return true;
}();

}  // namespace
}  // namespace carvelin::bench
