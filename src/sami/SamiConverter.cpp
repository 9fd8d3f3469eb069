// The SAMI converter's walk: the end of the body, the classes, the captions
// between the SYNC and P tags, and one output per class.
#include "sami/SamiConverter.h"

#include <memory>
#include <unordered_map>

#include "platform/PathRules.h"
#include "textfile/TextBuffer.h"
#include "textfile/Utf8Writer.h"

namespace carvelin {

namespace {

using FindFunction = int (*)(const char16_t*, std::int32_t, std::int32_t, std::int32_t&,
                             std::int32_t&) noexcept;

// The next tag of one kind, remembered between searches. The walk asks
// again and again from later positions, each of them the end of a tag that
// the searches themselves met, so every search from such a position sees
// the same tags as the one before: as long as the position has not passed
// the tag found last, that tag is still the answer, and each part of the
// text is scanned once for each kind rather than once for each caption.
class NextTag {
 public:
  explicit NextTag(FindFunction find) : m_find(find) {}

  bool Find(const char16_t* text, std::int32_t end, std::int32_t start) {
    if (m_from < 0 || start < m_from || (m_found && start > m_open)) {
      m_from = start;
      m_found = m_find(text, end, start, m_open, m_close) == 1;
    }
    return m_found;
  }
  std::int32_t Open() const { return m_open; }
  std::int32_t Close() const { return m_close; }

 private:
  FindFunction m_find;
  std::int32_t m_from = -1;
  bool m_found = false;
  std::int32_t m_open = 0;
  std::int32_t m_close = 0;
};

// The classes in the order of their first P tags, and the index of each.
struct ClassList {
  std::vector<std::u16string> names;
  std::unordered_map<std::u16string, std::int32_t> index;

  // The track for name: the one of its class, or the first when no class
  // has that name.
  std::int32_t TrackOf(const std::u16string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? 0 : it->second;
  }
};

ClassList CollectClasses(const char16_t* text, std::int32_t bodyEnd) {
  ClassList classes;
  std::u16string name;
  std::int32_t open = 0;
  std::int32_t close = 0;
  std::int32_t from = 0;
  while (CSamiConverter::FindParagraphTag(text, bodyEnd, from, open, close) == 1) {
    CSamiConverter::ExtractClassName(text, open, close, name);
    const auto [it, added] =
        classes.index.try_emplace(name, static_cast<std::int32_t>(classes.names.size()));
    if (added) classes.names.push_back(name);
    from = close + 1;
  }
  return classes;
}

// Files every caption of the body in the track of its class. A caption is
// the text after a P tag up to the next SYNC or P tag, or up to the end of
// the body; it starts at the time of the last SYNC tag read. Text before
// the first P tag after a SYNC tag belongs to no caption, and a SYNC tag
// before which no P tag stands lends nothing: the walk goes from a SYNC tag
// to the first P tag after it, over any further SYNC tags.
void WalkCaptions(const char16_t* text, std::int32_t bodyEnd, const ClassList& classes,
                  std::vector<CaptionTrack>& tracks) {
  NextTag syncs(&CSamiConverter::FindSyncTag);
  NextTag paragraphs(&CSamiConverter::FindParagraphTag);
  if (!syncs.Find(text, bodyEnd, 0)) return;

  CSamiConverter::CleaningBuffers buffers;
  std::u16string name;
  std::u16string caption;
  std::uint32_t start = 0;
  bool atSync = true;
  std::int32_t open = syncs.Open();
  std::int32_t close = syncs.Close();
  for (;;) {
    if (atSync) {
      start = CSamiConverter::SyncStartTime(text, open, close);
      if (!paragraphs.Find(text, bodyEnd, close + 1)) return;
      open = paragraphs.Open();
      close = paragraphs.Close();
    }
    CSamiConverter::ExtractClassName(text, open, close, name);
    const std::int32_t first = close + 1;
    const bool sync = syncs.Find(text, bodyEnd, first);
    const bool paragraph = paragraphs.Find(text, bodyEnd, first);
    std::int32_t last = bodyEnd - 1;
    if (paragraph && (!sync || paragraphs.Open() < syncs.Open())) {
      atSync = false;
      open = paragraphs.Open();
      close = paragraphs.Close();
      last = open - 1;
    } else if (sync) {
      atSync = true;
      open = syncs.Open();
      close = syncs.Close();
      last = open - 1;
    }
    CSamiConverter::CleanCaptionText(text, first, last, buffers, caption);
    tracks[static_cast<std::size_t>(classes.TrackOf(name))].Collect({start, caption});
    if (!paragraph && !sync) return;
  }
}

// Writes each output beside the input: its path without the last four
// characters, ".", the class and ".srt".
class FileOutput final : public ISamiOutput {
 public:
  FileOutput(std::u16string_view path, IFileSystem& fs)
      : m_stem(path.substr(0, path.size() < 4 ? 0 : path.size() - 4)), m_fs(fs) {}

  bool WriteClass(std::u16string_view className,
                  const std::function<void(ITextSink&)>& compose) override {
    std::u16string name(m_stem);
    name += u'.';
    name += className;
    name += u".srt";
    const std::unique_ptr<IOutputFile> file = m_fs.CreateReplacing(PathFromText(name));
    if (!file) return false;
    Utf8Writer writer(*file);
    compose(writer);
    return writer.Finish() && file->Commit();
  }

 private:
  std::u16string_view m_stem;
  IFileSystem& m_fs;
};

}  // namespace

int CSamiConverter::Convert(std::u16string_view path, IFileSystem& fs) noexcept {
  try {
    CTextBuffer input;
    if (input.Load(PathFromText(path), fs) == 0) return kLoadFailed;
    FileOutput out(path, fs);
    return ConvertText(input.m_pszText, input.m_nLength, out);
  } catch (...) {
    return kLoadFailed;
  }
}

int CSamiConverter::ConvertText(const char16_t* text, std::int32_t length,
                                ISamiOutput& out) noexcept {
  if (length < 0 || (text == nullptr && length > 0)) return kLoadFailed;
  std::vector<CaptionTrack> tracks;
  ClassList classes;
  try {
    // Everything from the body end tag on is ignored.
    const std::int32_t bodyEnd = FindBodyEnd(text, length, 0);
    classes = CollectClasses(text, bodyEnd);
    if (classes.names.empty()) return kNoClass;
    tracks.resize(classes.names.size());
    WalkCaptions(text, bodyEnd, classes, tracks);
  } catch (...) {
    return kLoadFailed;
  }

  // Every class is written, even after one has failed.
  bool failed = false;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    try {
      CaptionTrack& track = tracks[i];
      track.Order();
      const bool written = out.WriteClass(classes.names[i], [&track](ITextSink& sink) {
        ComposeSrt(track, sink);
      });
      if (!written) failed = true;
    } catch (...) {
      failed = true;
    }
    // The track is not needed again: its memory goes back at once.
    tracks[i] = CaptionTrack();
  }
  return failed ? kWriteFailed : static_cast<int>(classes.names.size());
}

}  // namespace carvelin
