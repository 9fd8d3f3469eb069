// The SAMI converter's walk: the end of the body, the classes, the captions
// between the SYNC and P tags, and one output per class.
#include "sami/SamiConverter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cues/CueSteps.h"
#include "cues/CueTiming.h"
#include "cues/Merge.h"
#include "cues/OutputFormat.h"
#include "sami/CaptionCleaning.h"
#include "sami/ClassList.h"
#include "sami/DeclaredLanguages.h"
#include "sami/MergeSelection.h"
#include "sami/SamiTags.h"
#include "textfile/NumberedNames.h"
#include "textfile/TextBuffer.h"
#include "textfile/TextFileWriter.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

// One pass over the tags of the body, in the order a search from the start
// of the text meets them, up to the body end tag. Every P tag names a
// class. A caption is the text after a P tag up to the next SYNC or P tag,
// or up to the end of the body, and starts at the time of the SYNC tag that
// the walk read last: from a SYNC tag the walk goes on to the first P tag
// after it, so a SYNC tag that directly follows another (no P between) is
// passed over and its time never read. Text before the first P tag after a
// SYNC tag belongs to no caption, and P tags before the first SYNC tag only
// name classes. A caption is cleaned while the tag that ends it is looked
// for, so its text is read once.
void WalkBody(const char16_t* text, std::int32_t length, ClassList& classes) {
  enum class State { kBeforeFirstSync, kAfterSync, kInCaption };
  State state = State::kBeforeFirstSync;
  CSamiConverter::CleaningBuffers buffers;
  std::u16string name;
  std::u16string caption;
  std::uint32_t start = 0;
  std::size_t track = 0;
  std::int32_t from = 0;
  for (;;) {
    detail::TagKind kind = detail::TagKind::kOther;
    std::int32_t open = 0;
    std::int32_t close = 0;
    if (state == State::kInCaption) {
      const detail::CaptionEnd end =
          detail::CleanCaptionUpToTag(text, from, length, buffers, caption);
      classes.Track(track).Collect({start, caption});
      kind = end.kind;
      open = end.open;
      close = end.close;
    } else {
      if (CSamiConverter::FindTag(text, length, from, open, close) == 0) return;
      kind = detail::KindOfTag(text, open);
    }
    from = close + 1;
    switch (kind) {
      case detail::TagKind::kOther:
        break;
      case detail::TagKind::kBodyEnd:
      case detail::TagKind::kTextEnd:
        return;
      case detail::TagKind::kSync:
        if (state != State::kAfterSync) start = CSamiConverter::SyncStartTime(text, open, close);
        state = State::kAfterSync;
        break;
      case detail::TagKind::kParagraph:
        CSamiConverter::ExtractClassName(text, open, close, name);
        track = classes.IndexOf(name);
        if (state != State::kBeforeFirstSync) state = State::kInCaption;
        break;
    }
  }
}

// Writes each output beside the input: its path without the last four
// characters, ".", the output's name and the format's suffix, in the
// encoding asked. Keeps the first failure, for the outcome, and every
// output left unwritten for a file not ours.
class FileOutput final : public ISamiOutput {
 public:
  FileOutput(std::u16string_view path, IFileSystem& fs, const OutputChoices& choices)
      : m_stem(path.substr(0, path.size() < 4 ? 0 : path.size() - 4)),
        m_fs(fs),
        m_choices(choices) {}

  bool WriteClass(std::u16string_view outputName,
                  const std::function<void(ITextSink&)>& compose) override {
    std::u16string name = NameOf(outputName);
    const TextFileResult result = m_choices.encoding == OutputEncoding::kUtf8Bom
                                      ? TextFileResult{WriteUtf8File(name, m_fs, compose), {}}
                                      : WriteTextFile(name, m_fs, m_choices.encoding, compose);
    return Took(result, std::move(name));
  }
  bool WriteChosen(std::u16string_view outputName,
                   const std::function<void(ITextSink&)>& compose) override {
    std::u16string name = NameOf(outputName);
    if (m_choices.encoding == OutputEncoding::kUtf8Bom) {
      const FileError error = WriteUtf8FileIfOurs(name, m_fs, compose, m_choices.replace);
      return Took({error, {}}, std::move(name));
    }
    const TextFileResult result = WriteTextFileIfOurs(
        name, m_fs, m_choices.encoding,
        [&compose](ITextSink& sink) {
          compose(sink);
          return true;
        },
        m_choices.replace);
    return Took(result, std::move(name));
  }

  const FileError& FirstError() const { return m_firstError; }
  const Unencodable& FirstUnencodable() const { return m_firstUnencodable; }
  std::u16string& FirstFailed() { return m_firstFailed; }
  std::vector<std::u16string>& NotReplaced() { return m_notReplaced; }
  bool NamesIgnoreCase() override { return m_fs.NamesIgnoreCase(m_stem); }

 private:
  std::u16string NameOf(std::u16string_view outputName) const {
    std::u16string name(m_stem);
    name += u'.';
    name += outputName;
    name += OutputSuffix(m_choices.format);
    return name;
  }

  bool Took(const TextFileResult& result, std::u16string name) {
    if (result.Succeeded()) return true;
    if (result.error.kind == FileError::Kind::kNotReplaced) m_notReplaced.push_back(name);
    if (!m_firstError && !m_firstUnencodable) {
      m_firstError = result.error;
      m_firstUnencodable = result.unencodable;
      m_firstFailed = std::move(name);
    }
    return false;
  }

  std::u16string_view m_stem;
  IFileSystem& m_fs;
  const OutputChoices& m_choices;
  FileError m_firstError;
  Unencodable m_firstUnencodable;
  std::u16string m_firstFailed;
  std::vector<std::u16string> m_notReplaced;
};

// A conversion's result when the sync refused the file: nothing written.
constexpr int kSyncRefused = -4;

// The class a sync lays over the reference: the one called name when the
// file has it, else the first.
std::size_t PrimaryClass(ClassList& classes, std::u16string_view name) {
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (classes.Name(i) == name) return i;
  }
  return 0;
}

// Asks out at most once per conversion whether names differ by A-Z case.
std::function<bool()> IgnoreCaseOf(ISamiOutput& out, int& ignoresCase) {
  return [&out, &ignoresCase] {
    if (ignoresCase < 0) ignoresCase = out.NamesIgnoreCase() ? 1 : 0;
    return ignoresCase == 1;
  };
}

// Composes and hands out every class's text, in class-list order, each
// track released once written, each under its class's name or, given
// languages, the language the class declares unless an earlier output took
// it (A-Z case ignored), made unique by names. Without a choice on the
// cues, the SubRip text is streamed as composed; with one, the cues take
// the run's steps and are written in the format asked. Only the classes
// of only, when given, are written. Every class is tried, even after one
// has failed. Every output's times move by sync, when given. Never throws.
int WriteOutputs(ClassList& classes, const DeclaredLanguages* languages, NumberedNames& names,
                 const OutputChoices& choices, const timing::PiecewiseTiming* sync,
                 ISamiOutput& out, const std::vector<std::size_t>* only = nullptr) noexcept {
  bool failed = false;
  int ignoresCase = -1;
  const std::function<bool()> ignoreCase = IgnoreCaseOf(out, ignoresCase);
  const bool stepped = choices.StepsOnCues();
  for (std::size_t i = 0; i < classes.size(); ++i) {
    CaptionTrack& track = classes.Track(i);
    try {
      std::u16string_view label = classes.Name(i);
      if (languages != nullptr) {
        const std::u16string_view language = languages->LanguageOf(label);
        if (!language.empty() && !names.HasNameLike(language)) label = language;
      }
      // A class left out still takes its name, so that the others are named
      // as their usual outputs are.
      const std::u16string name = names.Take(label, label.size(), ignoreCase);
      if (only != nullptr && std::find(only->begin(), only->end(), i) == only->end()) {
        track = CaptionTrack();
        continue;
      }
      track.Order();
      const auto compose = [&track, &choices, sync, stepped](ITextSink& sink) {
        if (stepped) {
          // Cue by cue, each stepped in place: no list of the track's cues.
          CueFormatWriter writer(sink, choices.format);
          std::u16string scratch;
          CSamiConverter::ForEachTrackCue(track, [&](Cue& cue) {
            if (ApplyCueSteps(cue, choices, scratch, sync)) writer.Write(cue);
          });
        } else {
          CSamiConverter::ComposeSrt(track, sink);
        }
      };
      // Named after its class, with the usual suffix, the output is named
      // as the converter always named it; otherwise, by a choice.
      const bool chosen = label != classes.Name(i) || choices.format != OutputFormat::kSubRip;
      const bool written = chosen ? out.WriteChosen(name, compose) : out.WriteClass(name, compose);
      if (!written) failed = true;
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    track = CaptionTrack();
  }
  return failed ? CSamiConverter::kWriteFailed : static_cast<int>(classes.size());
}

// Writes the one output of the classes selection picks, merged on one time
// line, named after their labels joined by "+". Never throws.
int WriteMerged(ClassList& classes, const MergeSelection& selection, const OutputChoices& choices,
                const timing::PiecewiseTiming* sync, ISamiOutput& out) noexcept {
  try {
    // The classes' cues are merged as they are written, their texts read
    // where the tracks keep them.
    std::vector<std::vector<TrackCue>> tracks;
    tracks.reserve(selection.classes.size());
    for (const std::size_t index : selection.classes) {
      CaptionTrack& track = classes.Track(index);
      track.Order();
      tracks.push_back(CSamiConverter::TrackToMerge(track));
    }
    std::u16string label;
    for (const std::u16string& part : selection.labels) {
      if (!label.empty()) label += u'+';
      label += part;
    }
    const bool written = out.WriteChosen(label, [&](ITextSink& sink) {
      CueFormatWriter writer(sink, choices.format);
      std::u16string scratch;
      MergeCues(tracks, [&](Cue& cue) {
        if (ApplyCueSteps(cue, choices, scratch, sync)) writer.Write(cue);
      });
    });
    return written ? static_cast<int>(selection.classes.size()) : CSamiConverter::kWriteFailed;
  } catch (const std::bad_alloc&) {
    return CSamiConverter::kWriteFailed;
  }
}

// ConvertText, and what a sync to the run's reference found.
int ConvertTimed(const char16_t* text, std::int32_t length, ISamiOutput& out,
                 const OutputChoices& options, std::optional<timing::SyncResult>& sync) noexcept {
  using C = CSamiConverter;
  if (length < 0 || (text == nullptr && length > 0)) return C::kLoadFailed;
  try {
    ClassList classes;
    WalkBody(text, length, classes);
    if (classes.size() == 0) return C::kNoClass;
    // With a reference, the primary class is laid over it, and the timing
    // found moves every output alike.
    const timing::PiecewiseTiming* found = nullptr;
    if (options.timing.syncTo != nullptr) {
      CaptionTrack& primary = classes.Track(PrimaryClass(classes, options.timing.syncClass));
      primary.Order();
      sync = SyncSpans(SpansOf(C::TrackCues(primary)), options.timing);
      if (sync->status == timing::SyncStatus::kOutOfMemory) return C::kLoadFailed;
      if (sync->status != timing::SyncStatus::kMatched) return kSyncRefused;
      found = &sync->timing;
    }
    std::optional<DeclaredLanguages> languages;
    if (options.languageNames || options.merge) {
      languages.emplace(DeclaredLanguages::Read(text, length));
    }
    const DeclaredLanguages* labels = options.languageNames ? &*languages : nullptr;
    NumberedNames names;
    if (!options.merge) return WriteOutputs(classes, labels, names, options, found, out);
    std::vector<std::u16string> classNames;
    classNames.reserve(classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i) classNames.push_back(classes.Name(i));
    const MergeSelection selection =
        SelectClassesToMerge(classNames, *languages, options.languageNames, options.mergeNames);
    if (selection.classes.empty()) return C::kNothingToMerge;
    // One class present: its usual output.
    if (selection.classes.size() == 1) {
      return WriteOutputs(classes, labels, names, options, found, out, &selection.classes) > 0
                 ? 1
                 : C::kWriteFailed;
    }
    return WriteMerged(classes, selection, options, found, out);
  } catch (const std::bad_alloc&) {
    // Memory ran out before any output was started.
    return C::kLoadFailed;
  }
}

// The conversion of the file at path, as an outcome and as Convert's
// number. They differ only for a file of fewer than 2 bytes: it loads no
// text (Convert gives kLoadFailed), and it holds no class.
FileOutcome ConvertPath(std::u16string_view path, IFileSystem& fs, const OutputChoices& options,
                        int& result) noexcept {
  constexpr FileOutcome::Conversion kConvert = FileOutcome::Conversion::kConvertSami;
  result = CSamiConverter::kLoadFailed;
  try {
    CTextBuffer input;
    if (const FileError error = input.LoadFile(path, fs)) {
      return FileOutcome::ReadFailed(kConvert, error);
    }
    if (input.m_pszText == nullptr) return FileOutcome::NoClass();
    FileOutput out(path, fs, options);
    std::optional<timing::SyncResult> sync;
    result = ConvertTimed(input.m_pszText, input.m_nLength, out, options, sync);
    if (result == kSyncRefused) {
      result = CSamiConverter::kWriteFailed;
      return FileOutcome::SyncRefused(kConvert, std::move(*sync));
    }
    if (result > 0) {
      FileOutcome written = FileOutcome::Written(kConvert, result);
      written.sync = std::move(sync);
      return written;
    }
    if (result == CSamiConverter::kNoClass) return FileOutcome::NoClass();
    if (result == CSamiConverter::kNothingToMerge) return FileOutcome::NothingToMerge();
    if (result == CSamiConverter::kWriteFailed && out.FirstUnencodable()) {
      return FileOutcome::Unencodable(kConvert, std::move(out.FirstFailed()),
                                      out.FirstUnencodable().character,
                                      out.FirstUnencodable().line);
    }
    // Without a failed output, memory ran out (before any output, or while
    // a class's track was put in order).
    if (result == CSamiConverter::kWriteFailed && out.FirstError()) {
      FileOutcome failed =
          FileOutcome::WriteFailed(kConvert, std::move(out.FirstFailed()), out.FirstError());
      failed.notReplaced = std::move(out.NotReplaced());
      return failed;
    }
    return FileOutcome::OutOfMemory(kConvert);
  } catch (const std::bad_alloc&) {
    return FileOutcome::OutOfMemory(kConvert);
  }
}

}  // namespace

int CSamiConverter::Convert(std::u16string_view path, IFileSystem& fs,
                            const OutputChoices& options) noexcept {
  int result = kLoadFailed;
  [[maybe_unused]] const FileOutcome outcome = ConvertPath(path, fs, options, result);
  return result;
}

FileOutcome CSamiConverter::ConvertFile(std::u16string_view path, IFileSystem& fs,
                                        const OutputChoices& options) noexcept {
  int result = kLoadFailed;
  return ConvertPath(path, fs, options, result);
}

int CSamiConverter::ConvertText(const char16_t* text, std::int32_t length, ISamiOutput& out,
                                const OutputChoices& options) noexcept {
  std::optional<timing::SyncResult> sync;
  const int result = ConvertTimed(text, length, out, options, sync);
  return result == kSyncRefused ? kWriteFailed : result;
}

}  // namespace carvelin
