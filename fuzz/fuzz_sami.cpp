// The SAMI conversion from input bytes to every output: one output per
// class, as many as the result says, each named after its class; each
// begins with the byte-order mark, is well-formed UTF-8 with CR LF line ends
// and holds cues numbered 1..n whose times run in order, each ending where
// the next begins at the latest. When one write fails, the outcome says so
// and names the class's output, which is missing, and every other output is
// still written whole. The first byte's low bits also name outputs after
// their languages and make names ignore case: the outputs stay the same,
// each named after its class or a language, with a number where it would
// share a file, and no two share one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "platform/PathRules.h"
#include "sami/SamiConverter.h"
#include "support/MemoryFileSystem.h"
#include "textfile/TextBuffer.h"

namespace {

using carvelin::fuzz::Require;

constexpr std::string_view kInputName = "in.smi";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The name without the ".N" (N from 2, no leading zero) that keeps it off
// an earlier output's file.
std::string_view WithoutNumber(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return name;
  const std::string_view number = name.substr(dot + 1);
  Require(!number.empty() && number[0] != '0' && number != "1", "a name's number is 2 or more");
  for (const char c : number) Require(IsDigit(c), "a name's number is digits");
  return name.substr(0, dot);
}

// A language's name: two or three lower-case ASCII letters.
bool IsLanguageName(std::string_view name) {
  if (name.size() < 2 || name.size() > 3) return false;
  for (const char c : name) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

std::string Ascii(std::u16string_view text) {
  std::string out;
  for (const char16_t u : text) out += static_cast<char>(u);
  return out;
}

// Reads the digits at the front of text as a number and removes them;
// requires at least minDigits of them.
std::uint64_t TakeNumber(std::string_view& text, std::size_t minDigits) {
  std::size_t n = 0;
  std::uint64_t value = 0;
  while (n < text.size() && IsDigit(text[n]) && n < 18)
    value = value * 10 + static_cast<std::uint64_t>(text[n++] - '0');
  Require(n >= minDigits, "a number has its digits");
  text.remove_prefix(n);
  return value;
}

void Take(std::string_view& text, std::string_view expected, const char* what) {
  Require(text.substr(0, expected.size()) == expected, what);
  text.remove_prefix(expected.size());
}

// One time of a timing line, hh:mm:ss,mmm with hours of two digits or more,
// in milliseconds.
std::uint64_t TakeTime(std::string_view& text) {
  const std::uint64_t hours = TakeNumber(text, 2);
  Take(text, ":", "a time has its colons");
  const std::uint64_t minutes = TakeNumber(text, 2);
  Take(text, ":", "a time has its colons");
  const std::uint64_t seconds = TakeNumber(text, 2);
  Take(text, ",", "a time has its comma");
  const std::uint64_t millis = TakeNumber(text, 3);
  Require(minutes < 60 && seconds < 60 && millis < 1000, "a time's fields are in range");
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

// Checks the cues of one output's body (behind the byte-order mark).
void RequireOrderedCues(std::string_view text) {
  std::uint64_t cues = 0;
  std::uint64_t lastEnd = 0;
  while (!text.empty()) {
    ++cues;
    Require(TakeNumber(text, 1) == cues, "cues are numbered 1..n");
    Take(text, "\r\n", "the number stands on its own line");
    const std::uint64_t start = TakeTime(text);
    Take(text, " --> ", "the times are joined by an arrow");
    const std::uint64_t end = TakeTime(text);
    Take(text, "\r\n", "the timing line ends");
    Require(start >= lastEnd, "a cue begins where the one before ended, or later");
    Require(start <= end, "a cue ends after it begins");
    lastEnd = end;

    // A caption may begin with a line end that an empty style pair left;
    // after that it holds no empty line.
    const std::size_t captionEnd = text.find("\r\n\r\n", 1);
    Require(captionEnd != std::string_view::npos, "every cue ends in a blank line");
    Require(captionEnd > 0 && text.substr(0, captionEnd) != "\r\n",
            "a written caption is not empty");
    text.remove_prefix(captionEnd + 4);
  }
}

// The outputs, name to bytes, with the input left out.
std::map<std::string, std::string> Outputs(const carvelin::testing::MemoryFileSystem& fs) {
  std::map<std::string, std::string> outputs(fs.Files());
  outputs.erase(std::string(kInputName));
  return outputs;
}

// Converts the loaded text in memory, its outputs in class-list order.
std::vector<carvelin::SamiStringOutput::Output> InMemory(const carvelin::CTextBuffer& loaded,
                                                         const carvelin::OutputChoices& options,
                                                         bool ignoreCase, int result) {
  carvelin::SamiStringOutput out;
  out.ignoreCase = ignoreCase;
  Require(carvelin::CSamiConverter::ConvertText(loaded.m_pszText, loaded.m_nLength, out, options) ==
              result,
          "ConvertText gives the result Convert gives");
  return out.Outputs();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > carvelin::fuzz::kMaxInputSize) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first byte chooses how outputs are named, and stays part of the
  // file.
  const carvelin::OutputChoices options{.languageNames = size > 0 && (data[0] & 1) != 0};
  const bool ignoreCase = size > 0 && (data[0] & 2) != 0;

  carvelin::testing::MemoryFileSystem fs;
  fs.ignoreCase = ignoreCase;
  fs.Put(kInputName, input);
  carvelin::CSamiConverter converter;
  const int result = converter.Convert(u"in.smi", fs, options);
  Require(result >= -1, "nothing fails to be written to memory");
  Require((result == -1) == (size < 2), "only a file under two bytes fails to load");
  Require(fs.Get(kInputName) == input, "the input is unchanged");

  // Where names ignore case, the file system keeps one file for names that
  // differ in case alone, so the count also shows that no two outputs
  // share a file.
  const std::map<std::string, std::string> outputs = Outputs(fs);
  Require(outputs.size() == static_cast<std::size_t>(result > 0 ? result : 0),
          "one output for each class, as many as the result says");
  for (const auto& [name, bytes] : outputs) {
    std::string_view outputName(name);
    Take(outputName, "in.", "an output is named after the input");
    Require(carvelin::fuzz::EndsWith(outputName, ".srt"), "an output ends in .srt");
    outputName.remove_suffix(4);
    for (const char c : WithoutNumber(outputName))
      Require(IsAsciiLetterOrDigit(c), "a class name is ASCII letters and digits");

    carvelin::fuzz::RequireWrittenText(bytes);
    RequireOrderedCues(std::string_view(bytes).substr(carvelin::fuzz::kByteOrderMark.size()));
  }
  if (result < 0) return 0;

  // The conversion in memory gives the same names and texts.
  carvelin::CTextBuffer loaded;
  Require(loaded.LoadBytes(data, size) == 1, "the input loads");
  const auto inMemory = InMemory(loaded, options, ignoreCase, result);
  Require(inMemory.size() == outputs.size(), "ConvertText makes one output for each class");
  for (const auto& [outputName, text] : inMemory) {
    const auto file = outputs.find("in." + Ascii(outputName) + ".srt");
    Require(file != outputs.end(), "ConvertText names the outputs Convert writes");
    Require(file->second == std::string(carvelin::fuzz::kByteOrderMark) +
                                carvelin::CTextBuffer::EncodeUtf8(
                                    text.data(), static_cast<std::int32_t>(text.size())),
            "each file holds what ConvertText gives");
  }

  // Named after their languages, the outputs are those named after their
  // classes, in the same order: each under its class's name or a language
  // that no earlier output took, with a number where it would share a file.
  const auto byClass = InMemory(loaded, {}, false, result);
  const auto byLanguage = InMemory(loaded, {.languageNames = true}, ignoreCase, result);
  Require(byClass.size() == byLanguage.size(), "language names make the same outputs");
  std::set<std::string> languages;
  for (std::size_t i = 0; i < byClass.size(); ++i) {
    Require(byLanguage[i].text == byClass[i].text, "language names change no output's text");
    const std::string className = Ascii(byClass[i].className);
    const std::string label(WithoutNumber(Ascii(byLanguage[i].className)));
    if (label == className) continue;
    Require(IsLanguageName(label), "an output is named after its class or a language");
    Require(languages.insert(label).second, "a language names one output");
  }
  if (result == 0) return 0;

  // One failed write: the result reports it, that class's output is
  // missing, and the others are written as before.
  Require(fs.writeCalls >= result, "every output is written");
  carvelin::testing::MemoryFileSystem failing;
  failing.ignoreCase = ignoreCase;
  failing.Put(kInputName, input);
  failing.failWriteAt = 1 + static_cast<int>(size % static_cast<std::size_t>(fs.writeCalls));
  const carvelin::FileOutcome failed = converter.ConvertFile(u"in.smi", failing, options);
  Require(failed.kind == carvelin::FileOutcome::Kind::kWriteFailed, "a failed write is reported");
  const std::map<std::string, std::string> partial = Outputs(failing);
  Require(partial.size() + 1 == outputs.size(), "only the output whose write failed is missing");
  const std::string failedName = carvelin::TextToOutputBytes(failed.output);
  Require(outputs.contains(failedName) && !partial.contains(failedName),
          "the outcome names the output that is missing");
  for (const auto& [name, bytes] : partial) {
    const auto clean = outputs.find(name);
    Require(clean != outputs.end() && clean->second == bytes,
            "the other outputs are written whole");
  }
  return 0;
}
