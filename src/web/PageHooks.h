// The calls from the web page's core out to the script that runs it (the
// page's worker, or a test under Node). The script sets them on the module
// object before it converts: inputSize(path), readInput(path, offset,
// length), takeOutput(path, bytes), rowDone(row, status, english, korean,
// synced), listRow(name, folder, status) and optionProblem(option, reason);
// core-pre.js has the text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace carvelin::hooks {

// The size in bytes of the input held under path, or -1 when there is none.
double InputSize(std::u16string_view path);

// Copies the input held under path into dest, which has room for size
// bytes. Returns false when it could not be read whole.
bool ReadInput(std::u16string_view path, std::uint8_t* dest, std::size_t size);

// Hands the finished output for path to the script, which keeps a copy.
// Returns false when the script had no room for it.
bool HandOutput(std::u16string_view path, const std::vector<std::uint8_t>& bytes);

// Tells the script that the row's file is done: its status text, the
// reason of a failure in English and in Korean (empty on success), and what
// its sync to a reference found (empty when it was not synced).
void RowDone(int row, std::u16string_view status, std::u16string_view english,
             std::u16string_view korean, std::u16string_view synced);

// Tells the script what is wrong with one of the run's options (its name,
// empty for the options together) in English, as UTF-8.
void OptionProblem(std::u16string_view option, std::string_view reason);

// Gives the script one row of the list.
void ListRow(std::u16string_view name, std::u16string_view folder, std::u16string_view status);

}  // namespace carvelin::hooks
