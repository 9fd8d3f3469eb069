/*
 * Reads a subtitle file's cues and gives back their time spans with the file's name, or a null
 * reference and an English reason. Text from a .srt path goes straight to RewrittenCues; text from
 * a .smi path is first converted to SubRip, which ChosenClass keeps in memory, so both kinds end
 * in the same cue list. Running out of memory is also told as a reason, since the function is
 * noexcept.
 */
#include "batch/SyncReference.h"

#include <functional>
#include <new>
#include <utility>

#include "batch/OutcomeText.h"
#include "cues/CueTiming.h"
#include "platform/PathRules.h"
#include "sami/SamiConverter.h"
#include "srt/SrtCues.h"
#include "textfile/TextBuffer.h"

namespace carvelin {

namespace {

// Keeps the SubRip text of the one class the reference is taken from.
class ChosenClass final : public ISamiOutput {
 public:
  explicit ChosenClass(std::u16string_view name) : m_name(name) {}

  bool WriteClass(std::u16string_view name,
                  const std::function<void(ITextSink&)>& compose) override {
    // An empty m_name takes the first class offered. Once one is taken, later ones are passed over
    // uncomposed, even under the same name, so m_text holds one class only.
    if (m_found || (!m_name.empty() && name != m_name)) return true;
    m_found = true;
    compose(m_text);
    return true;
  }

  bool Found() const { return m_found; }
  const std::u16string& Text() const { return m_text.Text(); }

 private:
  // A view, not a copy: the text given to the constructor must outlive this object.
  std::u16string_view m_name;
  bool m_found = false;
  StringSink m_text;
};

// Only path is folded to lower case, so suffix must be given in lower case: "A.SRT" ends with
// ".srt", but no path ends with ".SRT".
bool EndsWith(std::u16string_view path, std::u16string_view suffix) {
  if (path.size() < suffix.size()) return false;
  const std::u16string_view end = path.substr(path.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char16_t unit = end[i];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != suffix[i]) return false;
  }
  return true;
}

}  // namespace

ReadReference ReadSyncReference(std::u16string_view path, IFileSystem& fs,
                                std::u16string_view className) noexcept {
  try {
    const bool subRip = EndsWith(path, u".srt");
    if (!subRip && !EndsWith(path, u".smi")) return {nullptr, u"not a SubRip or SAMI file"};
    CTextBuffer input;
    if (const FileError error = input.LoadFile(path, fs)) {
      return {nullptr,
              EnglishReason(FileOutcome::ReadFailed(FileOutcome::Conversion::kRewriteSrt, error))};
    }
    const char16_t* text = input.m_pszText != nullptr ? input.m_pszText : u"";
    CueList cues;
    if (subRip) {
      cues = RewrittenCues(text, input.m_nLength);
    } else {
      ChosenClass chosen(className);
      if (CSamiConverter::ConvertText(text, input.m_nLength, chosen) ==
          CSamiConverter::kLoadFailed) {
        return {nullptr, u"out of memory"};
      }
      if (!chosen.Found()) {
        return {nullptr, className.empty() ? std::u16string(u"has no class")
                                           : u"has no class " + std::u16string(className)};
      }
      cues = RewrittenCues(chosen.Text().data(), static_cast<std::int32_t>(chosen.Text().size()));
    }
    // Cues without text go before the check for none left, so they add no span and a file of blank
    // cues alone is refused.
    std::erase_if(cues, [](const Cue& cue) { return cue.text.empty(); });
    if (cues.empty()) return {nullptr, u"holds no cue"};
    auto reference = std::make_shared<SyncReference>();
    reference->spans = SpansOf(cues);
    const std::size_t slash = LastPathSeparator(path);
    reference->name = path.substr(slash == std::u16string_view::npos ? 0 : slash + 1);
    return {std::move(reference), {}};
  } catch (const std::bad_alloc&) {
    return {nullptr, u"out of memory"};
  }
}

}  // namespace carvelin
