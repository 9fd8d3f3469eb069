// A film as the reference of --sync-to: the speech in its sound track, found
// where the program was built with FFmpeg's libraries. The only file of the
// command line that sees the media input is its _media source.
#pragma once

#include <optional>
#include <string_view>

#include "batch/SyncReference.h"

namespace carvelin {

// Whether this build can sync to a film.
[[nodiscard]] bool FilmReferencesBuilt() noexcept;

// What reading a file as a film came to.
struct FilmRead {
  enum class Kind {
    kNotMedia,  // FFmpeg's libraries do not open it (or media is not built)
    kSilent,    // a media file without a sound track (a SubRip file is one)
    kFilm,      // a film: read holds its speech, or why it cannot serve
  };
  Kind kind = Kind::kNotMedia;
  // For kFilm the reference or its problem; for kSilent only the problem.
  ReadReference read;
};

// Reads path (path text) as a film: the speech of its audioStream-th sound
// track (0 the first; nullopt the first). A file that has no sound track
// while none was asked for is kSilent, so that it is read as a subtitle.
// Always kNotMedia where FilmReferencesBuilt() is false. Never throws.
[[nodiscard]] FilmRead ReadFilmReference(std::u16string_view path,
                                         std::optional<int> audioStream) noexcept;

}  // namespace carvelin
