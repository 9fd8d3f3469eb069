/*
 * Turns a film's sound track into a speech reference for syncing. The path is made native and read
 * once, and the resulting status picks the kind returned. Running out of memory becomes a problem
 * text, as nothing may be thrown.
 */
#include <memory>
#include <new>
#include <string>

#include "cli/FilmReference.h"
#include "media/SpeechSpans.h"
#include "platform/PathRules.h"

namespace carvelin {

bool FilmReferencesBuilt() noexcept { return true; }

FilmRead ReadFilmReference(std::u16string_view path, std::optional<int> audioStream) noexcept {
  try {
    const NativePath native = PathFromText(path);
    const media::SpeechSpansResult read = media::ReadSpeechSpans(native, audioStream);
    using media::SoundTrackStatus;
    if (read.status == SoundTrackStatus::kNotMedia) return {};
    if (read.status != SoundTrackStatus::kDecoded) {
      std::u16string problem;
      // Through unsigned char, a byte above 0x7F is not sign-extended: 0xE9 becomes 0x00E9, not
      // 0xFFE9.
      for (const char c : read.error) problem.push_back(static_cast<unsigned char>(c));
      // Asking for track 0 explicitly makes a missing track a film's problem, while nullopt makes
      // the file silent.
      const bool silent = read.status == SoundTrackStatus::kNoSoundTrack && !audioStream;
      return {silent ? FilmRead::Kind::kSilent : FilmRead::Kind::kFilm,
              {nullptr, std::move(problem)}};
    }
    auto reference = std::make_shared<SyncReference>();
    reference->kind = timing::ReferenceKind::kSpeech;
    reference->name = std::u16string(path.substr(
        LastPathSeparator(path) == std::u16string_view::npos ? 0 : LastPathSeparator(path) + 1));
    reference->spans.reserve(read.spans.size());
    for (const auto& span : read.spans) reference->spans.push_back({span.start, span.end});
    return {FilmRead::Kind::kFilm, {std::move(reference), {}}};
  } catch (const std::bad_alloc&) {
    return {FilmRead::Kind::kFilm, {nullptr, u"out of memory"}};
  }
}

}  // namespace carvelin
