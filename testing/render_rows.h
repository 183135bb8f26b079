// A table of the cells rendered into a sink, for tests that render the same
// cells into several sinks: a row with more cells than a started stream's
// columns is refused, and left out.
#ifndef GRIDTEXT_TESTING_RENDER_ROWS_H_
#define GRIDTEXT_TESTING_RENDER_ROWS_H_

#include <stdexcept>
#include <string>
#include <vector>

#include "gridtext/sink.h"
#include "gridtext/table.h"

namespace testing_support {

inline void RenderKeepingRowsThatFit(gridtext::Sink& sink, const gridtext::Options& o,
                                     const std::vector<std::string>& header,
                                     const std::vector<std::vector<std::string>>& rows) {
  gridtext::Table t = gridtext::NewWriter(sink, o);
  if (!header.empty()) t.SetHeader(header);
  for (const auto& r : rows) {
    try {
      t.Append(r);
    } catch (const std::invalid_argument&) {
    }
  }
  t.Render();
}

}  // namespace testing_support

#endif  // GRIDTEXT_TESTING_RENDER_ROWS_H_
