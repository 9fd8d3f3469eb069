// Which earlier rows of a Convert run a row must wait for when files are
// converted side by side: those that write a file it reads, read a file it
// writes, or write a file it writes. The outputs on disk are then those of
// the one-at-a-time run, whatever order the files finish in.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace carvelin {

class RowConflicts {
 public:
  // Takes the next row (rows are given in order, from 0): its folder as
  // the file system names it (IFileSystem::CanonicalFolder: two spellings
  // of one folder give the same text), its name, and whether it is a SubRip
  // row (else a SAMI row). Returns the highest earlier row it may touch a
  // file of, or -1 when it touches none: the row may start once every row
  // up to that one is done.
  //
  // What a row touches: its input; a SubRip row writes NAME.UTF8.srt for
  // NAME.srt; a SAMI row writes files whose names begin with its name less
  // four characters and a ".", and nothing else is known of them before the
  // file is read. Names are compared with A-Z case ignored everywhere, since
  // a disk that ignores case may be mounted on any system. A row whose name
  // is shorter than four characters, whose outputs could reach into its
  // folder's name, waits for every row before it, and every later row waits
  // for it. The outputs go into outputFolder (resolved as folder is) when
  // it is not empty, else beside the input. May throw std::bad_alloc.
  [[nodiscard]] int Add(std::u16string_view folder, std::u16string_view name, bool subRip,
                        std::u16string_view outputFolder = {});

 private:
  using Index = std::unordered_map<std::u16string, int>;

  // The highest row of the index for key, or -1.
  static int Find(const Index& index, const std::u16string& key);
  // The highest row holding a name or family under each shorter family
  // that key begins with, at each '.' from nameStart on.
  int FindFamiliesOf(const std::u16string& key, std::size_t nameStart) const;
  // Records row under every family that key begins with (from nameStart).
  void AddPrefixes(const std::u16string& key, std::size_t nameStart, int row);

  int m_next = 0;
  // The last row that every later row waits for (a name too short to tell
  // its outputs), or -1.
  int m_barrier = -1;
  // Input paths -> the last row reading each.
  Index m_read;
  // SubRip output paths -> the last row writing each.
  Index m_written;
  // SAMI output families (a path prefix ending in '.') -> the last row
  // writing into each.
  Index m_families;
  // Every family a read or written name or a family lies in -> the last
  // row touching a file in it.
  Index m_within;
};

}  // namespace carvelin
