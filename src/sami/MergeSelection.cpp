#include "sami/MergeSelection.h"

#include <algorithm>

#include "textfile/NumberedNames.h"

namespace carvelin {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// An entry of the list as a language: A-Z folded, "kr" (the country code
// Korean files often give) read as "ko", as declared languages are read.
std::u16string EntryAsLanguage(std::u16string_view entry) {
  std::u16string language(entry);
  for (char16_t& u : language) {
    if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + 32);
  }
  if (language == u"kr") language = u"ko";
  return language;
}

}  // namespace

MergeSelection SelectClassesToMerge(const std::vector<std::u16string>& classNames,
                                    const DeclaredLanguages& declared, bool languageLabels,
                                    const std::vector<std::u16string>& names) {
  // Each class's language label as its own output would be named, or empty
  // when that output keeps the class name.
  std::vector<std::u16string> languageOf(classNames.size());
  NumberedNames taken;
  const auto sameCase = [] { return false; };
  for (std::size_t i = 0; i < classNames.size(); ++i) {
    const std::u16string_view language = declared.LanguageOf(classNames[i]);
    if (!language.empty() && !taken.HasNameLike(language)) languageOf[i] = language;
    const std::u16string_view label =
        languageOf[i].empty() ? std::u16string_view(classNames[i]) : languageOf[i];
    taken.Take(label, label.size(), sameCase);
  }

  MergeSelection selection;
  const auto pick = [&](std::size_t i) {
    if (i == kNone) return;
    if (std::find(selection.classes.begin(), selection.classes.end(), i) !=
        selection.classes.end()) {
      return;
    }
    selection.classes.push_back(i);
    selection.labels.push_back(languageLabels && !languageOf[i].empty() ? languageOf[i]
                                                                        : classNames[i]);
  };
  if (names.empty()) {
    for (std::size_t i = 0; i < classNames.size(); ++i) pick(i);
    return selection;
  }
  for (const std::u16string& entry : names) {
    std::size_t found = static_cast<std::size_t>(
        std::find(classNames.begin(), classNames.end(), entry) - classNames.begin());
    if (found == classNames.size()) {
      const std::u16string language = EntryAsLanguage(entry);
      found = static_cast<std::size_t>(std::find(languageOf.begin(), languageOf.end(), language) -
                                       languageOf.begin());
      if (language.empty() || found == languageOf.size()) found = kNone;
    }
    pick(found);
  }
  return selection;
}

}  // namespace carvelin
