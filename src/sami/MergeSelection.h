// Which classes of a SAMI file go into its one merged output, in which
// order, and what the output is named after. A list names a class by its
// exact name, or by the language it declares as language names read it
// ("ko,en"), so that one list serves files whose classes are named
// differently.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sami/DeclaredLanguages.h"

namespace carvelin {

struct MergeSelection {
  // Indexes into the class list, in the order their texts are stacked.
  std::vector<std::size_t> classes;
  // For each of them, its label: the class name, or under language names
  // the language its own output would be named after.
  std::vector<std::u16string> labels;
};

// Picks the classes to merge from classNames (the class list, in order).
// languages, when not null, are the file's declared languages and make the
// labels languages as language names make them: a class's language unless
// an earlier class's output took that name (A-Z case ignored). names is the
// list asked for; empty, it picks every class in class-list order. Else
// each entry picks the class of exactly that name, or else the class whose
// label under language names would be the entry in lower case (with "kr"
// read as "ko"), whether or not languages are given; entries that pick no
// class, or a class picked before, are passed over. May throw
// std::bad_alloc.
MergeSelection SelectClassesToMerge(const std::vector<std::u16string>& classNames,
                                    const DeclaredLanguages& declared, bool languageLabels,
                                    const std::vector<std::u16string>& names);

}  // namespace carvelin
