// The formats a table may be written in, and the one its style chooses: a
// pipe table for the "markdown" style (Style::markdown), else the framed
// text table. Internal to gridtext.
#ifndef GRIDTEXT_FORMATS_H_
#define GRIDTEXT_FORMATS_H_

#include "gridtext/markdown.h"
#include "gridtext/output_format.h"
#include "gridtext/style.h"

namespace gridtext {

inline const OutputFormat& FormatOf(const Style& s) { return s.markdown ? internal::kMarkdown : kFramedText; }

}  // namespace gridtext

#endif  // GRIDTEXT_FORMATS_H_
