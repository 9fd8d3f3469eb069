// The line-end pass of loading: CR LF, LF and CR each become one CR, so the
// loaded text holds no LF and every line end is a single CR.
#pragma once

namespace carvelin::detail {

// Writes units one by one with their line ends folded; the decoders use it
// to fold on the way. An LF right behind a CR is dropped, any other LF is
// written as CR. LF CR gives two CRs, CR CR LF two CRs.
class LineEndFolder {
 public:
  // Writes unit at out (or nothing, for the LF of a CR LF) and returns the
  // position behind what was written.
  char16_t* Put(char16_t* out, char16_t unit) {
    if (unit == u'\n') {
      const bool partOfCrLf = m_afterCr;
      m_afterCr = false;
      if (partOfCrLf) return out;
      *out = u'\r';
      return out + 1;
    }
    m_afterCr = unit == u'\r';
    *out = unit;
    return out + 1;
  }

  // Units that are neither CR nor LF were written without Put.
  void WroteOthers() { m_afterCr = false; }

 private:
  bool m_afterCr = false;
};

}  // namespace carvelin::detail
