// What became of one file's conversion: success with the number of cues or
// classes written, or the kind of failure with what is known of it. The
// SubRip rewriter and the SAMI converter both give it, and never include
// each other; both build on the text buffer, whose loading and saving
// failures are most of these, so the outcome lives here, the lowest layer
// they share. The texts shown for an outcome (status, reasons) are derived
// from it in one place, batch/OutcomeText.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileError.h"
#include "timing/Sync.h"

namespace carvelin {

struct FileOutcome {
  // Which conversion ran: it decides what count counts and which status
  // texts the outcome has.
  enum class Conversion {
    kRewriteSrt,   // a SubRip file rewritten as NAME.UTF8.srt
    kConvertSami,  // a SAMI file converted into one NAME.CLASS.srt per class
  };
  enum class Kind {
    kSucceeded,       // every output written
    kReadFailed,      // the input could not be read (or memory ran out): see error
    kNoCue,           // the SubRip text holds no cue with caption text; nothing written
    kNoClass,         // the SAMI body holds no P tag; nothing written
    kWriteFailed,     // an output could not be written: see output and error
    kUnencodable,     // an output's encoding cannot hold a character: see output,
                      // character and line; that output is not written
    kNothingToMerge,  // none of the classes to merge is in the SAMI file; nothing written
    kSyncRefused,     // the input does not lie over the sync reference: see sync;
                      // nothing written
  };

  Conversion conversion = Conversion::kRewriteSrt;
  Kind kind = Kind::kSucceeded;
  // kSucceeded: the cues (rewrite) or classes (SAMI) written.
  std::int32_t count = 0;
  // kReadFailed, kWriteFailed: why.
  FileError error;
  // kWriteFailed: the path text of the output that failed, the first one
  // when several did (every other class of a SAMI file is still written).
  std::u16string output;
  // kWriteFailed: every output left unwritten because a file that is not
  // an output of ours holds its name (FileError::Kind::kNotReplaced), in
  // the order tried.
  std::vector<std::u16string> notReplaced;
  // kUnencodable: the first character the encoding cannot hold, and its
  // line in the output (from 1).
  char32_t character = 0;
  std::uint64_t line = 0;
  // When the run syncs to a reference: what the sync of this input found
  // (a match for any outcome but kSyncRefused and a failed read).
  std::optional<timing::SyncResult> sync{};

  bool Succeeded() const noexcept { return kind == Kind::kSucceeded; }

  static FileOutcome Written(Conversion conversion, std::int32_t count) {
    return {conversion, Kind::kSucceeded, count, {}, {}, {}};
  }
  static FileOutcome ReadFailed(Conversion conversion, FileError error) {
    return {conversion, Kind::kReadFailed, 0, error, {}, {}};
  }
  // Memory ran out before any output was started.
  static FileOutcome OutOfMemory(Conversion conversion) {
    return ReadFailed(conversion, {FileError::Kind::kOutOfMemory,
                                   std::make_error_code(std::errc::not_enough_memory)});
  }
  static FileOutcome NoCue() { return {Conversion::kRewriteSrt, Kind::kNoCue, 0, {}, {}, {}}; }
  static FileOutcome NoClass() { return {Conversion::kConvertSami, Kind::kNoClass, 0, {}, {}, {}}; }
  static FileOutcome Unencodable(Conversion conversion, std::u16string output, char32_t character,
                                 std::uint64_t line) {
    FileOutcome outcome{conversion, Kind::kUnencodable, 0, {}, std::move(output), {}};
    outcome.character = character;
    outcome.line = line;
    return outcome;
  }
  static FileOutcome NothingToMerge() {
    return {Conversion::kConvertSami, Kind::kNothingToMerge, 0, {}, {}, {}};
  }
  static FileOutcome SyncRefused(Conversion conversion, timing::SyncResult result) {
    FileOutcome refused{conversion, Kind::kSyncRefused, 0, {}, {}, {}};
    refused.sync = std::move(result);
    return refused;
  }
  static FileOutcome WriteFailed(Conversion conversion, std::u16string output, FileError error) {
    return {conversion, Kind::kWriteFailed, 0, error, std::move(output), {}};
  }
};

}  // namespace carvelin
