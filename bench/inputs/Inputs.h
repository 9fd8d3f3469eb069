// Subtitle inputs for the benchmarks and the comparison, made from a fixed
// seed so that every run measures the same bytes: realistic SAMI and SubRip
// files and the shapes that are hard for one stage of the conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace carvelin::bench {

enum class Shape {
  // Two classes, Korean and English, interleaved as broadcast files have
  // them: some captions share one SYNC, some have their own, most are ended
  // by an &nbsp; clearing point; <br> line breaks, font and italic tags,
  // CR LF line ends, start times ascending.
  kRealisticSami,
  // Numbered cues with one or two lines of Korean and English text.
  kRealisticSrt,
  // One class whose captions come in descending start order (100,000 of
  // them in 10 MiB): every entry belongs before all the others, which costs
  // a track kept in an array a move of everything filed so far.
  kDescendingCaptions,
  // The same captions in a shuffled order: every entry lands somewhere in
  // the middle of its track.
  kShuffledCaptions,
  // Captions that each hold a million spaces before a line end: removing
  // the spaces one at a time from the front costs a million passes.
  kMillionSpaces,
  // Captions of 64 KiB made of empty and nested empty style pairs: each
  // removal shortens the caption, and a nested pair needs a further sweep.
  kEmptyStylePairs,
  // Every caption has a class of its own: the class list and the track
  // lookup grow with the file, and every class is an output.
  kManyClasses,
  // A STYLE block that makes up nine tenths of the file: a rule with a
  // language and some CSS comments for each of its many classes, HTML
  // comment marks among them, then one short caption per class. Naming
  // outputs after their languages reads every rule, and most languages are
  // taken by an earlier class.
  kLargeStyleSheet,
  // SubRip text full of near-miss timing lines (two-digit milliseconds
  // behind a period or one-digit hours, a short arrow): the tests of both the
  // strict and the loose forms fail late at every line start, and the strict
  // one late at many places inside the lines.
  kNearMissSrt,
  // The realistic SubRip cues with their timing lines in the loose form that
  // other tools write (one-digit hours, a period for the comma): every one
  // is read field by field and written in the strict form.
  kLooseSrt,
};

enum class Encoding {
  kUtf8,     // no byte-order mark
  kUtf8Bom,  // EF BB BF
  kUtf16Le,  // FF FE
  kUtf16Be,  // FE FF
  kCp949,    // the Korean code page, through iconv
};

// The name used on the command line and in benchmark labels ("sami",
// "utf16le", ...), and the reverse lookup; false when name is unknown.
std::string_view ShapeName(Shape shape);
std::string_view EncodingName(Encoding encoding);
bool ParseShape(std::string_view name, Shape& shape);
bool ParseEncoding(std::string_view name, Encoding& encoding);

// The text of a shape as UTF-8 with CR LF line ends, about bytes long (it
// stops at the first whole caption past bytes). seed picks the words and
// timings; the same arguments always give the same text.
std::string MakeText(Shape shape, std::size_t bytes, std::uint32_t seed = 1);

// utf8 in the given encoding, with its byte-order mark where it has one.
// Throws std::runtime_error when iconv cannot encode the text as CP949.
std::string Encode(std::string_view utf8, Encoding encoding);

// A file of the shape in the encoding, about bytes long once encoded.
std::string MakeInput(Shape shape, Encoding encoding, std::size_t bytes, std::uint32_t seed = 1);

}  // namespace carvelin::bench
