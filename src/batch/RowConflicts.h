// Which earlier rows of a Convert run a row must wait for when files are
// converted side by side: those that write a file it reads, read a file it
// writes, or write a file it writes. The outputs on disk are then those of
// the one-at-a-time run, whatever order the files finish in.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "textfile/InputFormat.h"

namespace carvelin {

class RowConflicts {
 public:
  RowConflicts() = default;
  RowConflicts(const RowConflicts&) = delete;
  RowConflicts& operator=(const RowConflicts&) = delete;

  // Takes the next row (rows are given in order, from 0): its folder as
  // the file system names it (IFileSystem::CanonicalFolder: two spellings
  // of one folder give the same text), its name, and what its format tells
  // of its outputs from the name (InputFormat::reach). Returns the highest
  // earlier row it may touch a file of, or -1 when it touches none: the row
  // may start once every row up to that one is done.
  //
  // What a row touches: its input, and the outputs of reach: one file
  // (NAME.UTF8.srt for NAME.srt), or every file whose name begins with a
  // family (NAME. for NAME.smi). Names are compared with A-Z case ignored
  // everywhere, since a disk that ignores case may be mounted on any
  // system. A row whose outputs the name does not tell, which could reach
  // into its folder's name, waits for every row before it, and every later
  // row waits for it. The outputs go into outputFolder (resolved as folder
  // is) when it is not empty, else beside the input. May throw
  // std::bad_alloc.
  [[nodiscard]] int Add(std::u16string_view folder, std::u16string_view name,
                        const OutputReach& reach, std::u16string_view outputFolder = {});

  // Forgets what the rows before row touch, once every one of them is done:
  // a later row need not wait for them, so the index stays as small as the
  // rows between. Never throws.
  void ForgetBefore(int row) noexcept;

  // What names are known by in the indexes: a hash of their text.
  using Key = std::size_t;

 private:
  using Index = std::unordered_map<Key, int>;
  // A key a row was recorded under, in one of the indexes.
  struct Recorded {
    int row;
    Index* index;
    Key key;
  };

  // The highest row of the index for text, or -1.
  static int Find(const Index& index, std::u16string_view text);
  // The highest row writing into any family that text begins with, at each
  // '.' from nameStart on (text itself too when it ends in '.').
  int FindFamiliesOf(std::u16string_view text, std::size_t nameStart) const;
  // Records row under every family that text begins with (from nameStart).
  void AddPrefixes(std::u16string_view text, std::size_t nameStart, int row);
  // Records row under text in index.
  void Record(Index& index, std::u16string_view text, int row);

  int m_next = 0;
  // The last row that every later row waits for (a name too short to tell
  // its outputs), or -1.
  int m_barrier = -1;
  // Input paths -> the last row reading each.
  Index m_read;
  // Output paths named in full -> the last row writing each.
  Index m_written;
  // Output families (a path prefix ending in '.') -> the last row writing
  // into each.
  Index m_families;
  // Every family a read or written name or a family lies in -> the last
  // row touching a file in it.
  Index m_within;
  // Every key recorded, oldest row first, for ForgetBefore.
  std::deque<Recorded> m_recorded;
};

}  // namespace carvelin
