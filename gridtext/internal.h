// The internal subjects of gridtext in one include, for code written before
// they had files of their own. New code includes the subject header it
// needs from gridtext/internal/. They may change between releases; use
// util.h, wrap.h and table.h.
#ifndef GRIDTEXT_INTERNAL_H_
#define GRIDTEXT_INTERNAL_H_

#include "gridtext/internal/bytes.h"
#include "gridtext/internal/east_asian.h"
#include "gridtext/internal/escapes.h"
#include "gridtext/internal/int128.h"
#include "gridtext/internal/text_case.h"
#include "gridtext/internal/utf8.h"
#include "gridtext/internal/width.h"

#endif  // GRIDTEXT_INTERNAL_H_
