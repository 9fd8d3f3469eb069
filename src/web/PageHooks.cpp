/*
 * Carries the core's calls over to functions the script has set on its Module object. Each wrapper
 * in carvelin::hooks splits its views into pointers and counts and calls an EM_JS function, whose
 * JavaScript body reads or writes the core's memory through HEAPU8 or carvelinText. Input bytes
 * come in piece by piece into the caller's buffer, and output bytes go out as one copy.
 */
#include "web/PageHooks.h"

#include <emscripten.h>

// Every text crosses as a pointer to UTF-16 units and a count, which
// carvelinText (core-pre.js) turns into a script string unit by unit, so a
// name is never re-encoded on the way.

// The script's side, kept as written: clang-format takes it for C++.
// clang-format off
EM_JS(double, carvelin_input_size, (const char16_t* path, int length), {
  var size = Module.inputSize(carvelinText(path, length));
  return typeof size === 'number' ? size : -1;
});

// The size crosses as a double, which holds byte counts above an int's 2147483647 exactly.
EM_JS(int, carvelin_read_input, (const char16_t* path, int length, unsigned char* dest,
                                 double size), {
  try {
    var name = carvelinText(path, length);
    // In pieces, so that the script never holds a second copy of a large
    // file at once.
    var piece = 16 << 20;
    // A file of 40 MiB is read at 0, 16 and 32 MiB, in pieces of 16, 16 and 8 MiB. An empty file
    // asks the script for nothing and succeeds.
    for (var at = 0; at < size; at += piece) {
      var want = Math.min(piece, size - at);
      var bytes = Module.readInput(name, at, want);
      // One missing or short piece fails the whole read. Earlier pieces stay in dest, so the
      // caller must discard its contents.
      if (!bytes || bytes.length !== want) return 0;
      // A pointer arrives here as a byte address in the core's memory, which is also its index in
      // HEAPU8.
      HEAPU8.set(bytes, dest + at);
    }
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, carvelin_hand_output, (const char16_t* path, int length, const unsigned char* bytes,
                                  double size), {
  try {
    // slice copies the bytes, where subarray would only be a view of them: the caller frees its
    // buffer after this, and the script's copy must outlive that. An exception from the copy or
    // from takeOutput becomes 0.
    Module.takeOutput(carvelinText(path, length), HEAPU8.slice(bytes, bytes + size));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, carvelin_row_done, (int row, const char16_t* status, int statusLength,
                                const char16_t* english, int englishLength,
                                const char16_t* korean, int koreanLength,
                                const char16_t* synced, int syncedLength), {
  Module.rowDone(row, carvelinText(status, statusLength), carvelinText(english, englishLength),
                 carvelinText(korean, koreanLength), carvelinText(synced, syncedLength));
});

EM_JS(void, carvelin_list_row, (const char16_t* name, int nameLength, const char16_t* folder,
                                int folderLength, const char16_t* status, int statusLength), {
  Module.listRow(carvelinText(name, nameLength), carvelinText(folder, folderLength),
                 carvelinText(status, statusLength));
});
// The reason is UTF-8, unlike the option's name, so it is decoded from bytes and its length counts
// bytes.
EM_JS(void, carvelin_option_problem, (const char16_t* option, int optionLength,
                                     const char* reason, int reasonLength), {
  Module.optionProblem(carvelinText(option, optionLength),
                       new TextDecoder().decode(HEAPU8.subarray(reason, reason + reasonLength)));
});
// clang-format on

namespace carvelin::hooks {

namespace {

// Counts UTF-16 units, not characters: a letter and an emoji outside the basic plane give 3. The
// count goes with every pointer because a view need not end in a null.
int Length(std::u16string_view text) { return static_cast<int>(text.size()); }

}  // namespace

double InputSize(std::u16string_view path) {
  return carvelin_input_size(path.data(), Length(path));
}

bool ReadInput(std::u16string_view path, std::uint8_t* dest, std::size_t size) {
  return carvelin_read_input(path.data(), Length(path), dest, static_cast<double>(size)) != 0;
}

bool HandOutput(std::u16string_view path, const std::vector<std::uint8_t>& bytes) {
  return carvelin_hand_output(path.data(), Length(path), bytes.data(),
                              static_cast<double>(bytes.size())) != 0;
}

void RowDone(int row, std::u16string_view status, std::u16string_view english,
             std::u16string_view korean, std::u16string_view synced) {
  carvelin_row_done(row, status.data(), Length(status), english.data(), Length(english),
                    korean.data(), Length(korean), synced.data(), Length(synced));
}

void OptionProblem(std::u16string_view option, std::string_view reason) {
  carvelin_option_problem(option.data(), Length(option), reason.data(),
                          static_cast<int>(reason.size()));
}

void ListRow(std::u16string_view name, std::u16string_view folder, std::u16string_view status) {
  carvelin_list_row(name.data(), Length(name), folder.data(), Length(folder), status.data(),
                    Length(status));
}

}  // namespace carvelin::hooks
