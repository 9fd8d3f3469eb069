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

  // Makes the output of the class named className (possibly empty): calls
  // compose once with the sink that takes its SubRip text, or not at all
  // when the output cannot be started. Returns true when the output is
  // complete. When compose throws, the output is abandoned (nothing of it is
  // kept) and the exception goes on to the caller.
  [[nodiscard]] virtual bool WriteClass(std::u16string_view className,
                                        const std::function<void(ITextSink&)>& compose) = 0;
};

// Keeps every output in memory, in the order written.
class SamiStringOutput final : public ISamiOutput {
 public:
  struct Output {
    std::u16string className;
    std::u16string text;
  };

  const std::vector<Output>& Outputs() const { return m_outputs; }

  bool WriteClass(std::u16string_view className,
                  const std::function<void(ITextSink&)>& compose) override {
    StringSink sink;
    compose(sink);
    m_outputs.push_back({std::u16string(className), std::move(sink.Text())});
    return true;
  }

 private:
  std::vector<Output> m_outputs;
};

}  // namespace carvelin
