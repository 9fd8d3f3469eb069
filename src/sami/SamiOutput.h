// Where a SAMI conversion puts its outputs, one per language class: files
// beside the input, or strings in memory for tests, fuzz targets and
// benchmarks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textfile/TextSink.h"

namespace carvelin {

class ISamiOutput {
 public:
  virtual ~ISamiOutput() = default;

  // Makes the output of a class, named name (possibly empty): the class's
  // name, or the language it declares, made unique within the conversion
  // ("KR", then "kr.2" where case is ignored). Calls compose once with the
  // sink that takes its SubRip text, or not at all when the output cannot
  // be started. Returns true when the output is complete. When compose
  // throws, the output is abandoned (nothing of it is kept) and the
  // exception goes on to the caller.
  [[nodiscard]] virtual bool WriteClass(std::u16string_view name,
                                        const std::function<void(ITextSink&)>& compose) = 0;

  // WriteClass for an output whose name is one of the choices' (the language
  // its class declares) rather than the class's own: such a name is one
  // users give their own files, so a file may not replace one that is not
  // ours (see WriteUtf8FileIfOurs).
  [[nodiscard]] virtual bool WriteChosen(std::u16string_view name,
                                         const std::function<void(ITextSink&)>& compose) {
    return WriteClass(name, compose);
  }

  // True when names that differ only in A-Z case would be one output (files
  // on a disk that ignores case). Asked at most once per conversion, and
  // only when two names differ in case alone.
  [[nodiscard]] virtual bool NamesIgnoreCase() { return false; }
};

// Keeps every output in memory, in the order written.
class SamiStringOutput final : public ISamiOutput {
 public:
  struct Output {
    std::u16string className;  // the name WriteClass was given
    std::u16string text;
  };

  // What NamesIgnoreCase says.
  bool ignoreCase = false;

  const std::vector<Output>& Outputs() const { return m_outputs; }

  bool WriteClass(std::u16string_view name,
                  const std::function<void(ITextSink&)>& compose) override {
    StringSink sink;
    compose(sink);
    m_outputs.push_back({std::u16string(name), std::move(sink.Text())});
    return true;
  }
  bool NamesIgnoreCase() override { return ignoreCase; }

 private:
  std::vector<Output> m_outputs;
};

}  // namespace carvelin
