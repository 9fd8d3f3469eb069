/*
 * Answers for a build without media: every path is kNotMedia.
 */
#include "cli/FilmReference.h"

namespace carvelin {

bool FilmReferencesBuilt() noexcept { return false; }

FilmRead ReadFilmReference(std::u16string_view, std::optional<int>) noexcept { return {}; }

}  // namespace carvelin
