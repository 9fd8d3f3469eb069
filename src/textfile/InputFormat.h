// What a run needs to know of one input format, supplied by the format's own
// folder (srt/SrtFormat.h, sami/SamiFormat.h) and kept in batch's table
// (batch/Formats.h): which names are its inputs, what the outputs of an
// input are called, which names beside an input are its outputs, and the
// conversion itself. A run asks the table and never names a format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "textfile/FileOutcome.h"
#include "textfile/OutputChoices.h"

namespace carvelin {

// What is known of an input's outputs from its name alone, before it is
// read, as path text beside the input.
struct OutputReach {
  // False when the name is too short to tell: the outputs may then reach
  // into the folder's own name.
  bool known = false;
  // The one output's name, or, when family, the beginning that every
  // output's name has, up to and including a '.' (and nothing more is
  // told).
  std::u16string name;
  bool family = false;
};

struct InputFormat {
  // The inputs' extension, dot included; a name is an input when it ends
  // in it, A-Z case ignored. The input's stem is the name without it.
  std::u16string_view extension;
  // Which conversion its outcomes tell of.
  FileOutcome::Conversion conversion;
  // The outputs of the input named (or at) name under choices, as far as
  // the name tells. May throw std::bad_alloc.
  OutputReach (*reach)(std::u16string_view name, const OutputChoices& choices);
  // Appends to stems the stem of every input of this format beside name
  // that may write a file of that name under choices, by the names alone
  // (outputsOf then tells): the skip rule of a walk asks it of each name in
  // a folder. Names are compared as the file system compares them
  // (SamePathText), and ignoring A-Z case as well when ignoreAsciiCase.
  // stems are views into name. May throw std::bad_alloc.
  void (*ownerStems)(std::u16string_view name, const OutputChoices& choices, bool ignoreAsciiCase,
                     std::vector<std::u16string_view>& stems);
  // The outputs the input at path writes beside it under choices, in the
  // order written (path text, numbered as the conversion numbers them), with
  // nothing written: from the name alone where it tells, else read as a
  // dry run reads it (an input that cannot be read then writes none). Also
  // those it writes without a choice that renames them, whose names are
  // ours by their shape. May throw std::bad_alloc.
  std::vector<std::u16string> (*outputsOf)(std::u16string_view path, IFileSystem& fs,
                                           const OutputChoices& choices);
  // Converts the file at path through fs, its outputs beside it, named and
  // written as choices say. Never throws.
  FileOutcome (*convert)(std::u16string_view path, IFileSystem& fs,
                         const OutputChoices& choices) noexcept;
};

// True when name ends in format's extension, A-Z case ignored.
[[nodiscard]] bool IsInputOf(const InputFormat& format, std::u16string_view name) noexcept;

// name without the last format.extension.size() units (empty for a shorter
// name): the stem its outputs are named from.
[[nodiscard]] std::u16string_view InputStem(const InputFormat& format,
                                            std::u16string_view name) noexcept;

// An output of a dry run: its bytes go nowhere.
class DiscardedOutput final : public IOutputFile {
 public:
  bool Write(const void*, std::size_t) override { return true; }
  FileError Commit() override { return {}; }
};

// The paths that convert, run on the file at path as a dry run (reading
// through fs, nothing written), would write, in order. Throws
// std::bad_alloc when memory runs out, there or in convert.
[[nodiscard]] std::vector<std::u16string> OutputsOfDryRun(
    FileOutcome (*convert)(std::u16string_view, IFileSystem&, const OutputChoices&) noexcept,
    std::u16string_view path, IFileSystem& fs, const OutputChoices& choices);

// True when name ends in suffix as the file system compares names, and
// ignoring A-Z case as well when ignoreAsciiCase. May throw std::bad_alloc.
[[nodiscard]] bool NameEndsWith(std::u16string_view name, std::u16string_view suffix,
                                bool ignoreAsciiCase);

}  // namespace carvelin
