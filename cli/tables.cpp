#include "cli/tables.h"

#include <algorithm>
#include <utility>

#include "cli/visible.h"
#include "gridtext/internal.h"
#include "gridtext/number.h"
#include "gridtext/small_copy.h"
#include "gridtext/util.h"

namespace cli {
namespace {

// A number as decimal alignment reads one, white space around it allowed.
bool IsNumber(std::string_view cell) {
  if (gridtext::internal::NumberPoint(cell) >= 0) return true;
  std::string_view trimmed = gridtext::internal::TrimSpace(cell);
  return trimmed.size() != cell.size() && gridtext::internal::NumberPoint(trimmed) >= 0;
}

// The header alignment that goes with a data alignment given by --align.
int64_t HeaderFor(int64_t align) {
  switch (align) {
    case gridtext::ALIGN_LEFT:
    case gridtext::ALIGN_RIGHT:
    case gridtext::ALIGN_CENTER:
      return align;
    case gridtext::ALIGN_DECIMAL:
      return gridtext::ALIGN_RIGHT;
    default:
      return gridtext::ALIGN_DEFAULT;  // `a`: the module's own header rule
  }
}

}  // namespace

Tables::Tables(const Settings& settings, gridtext::Sink& out, gridtext::Options layout)
    : settings_(settings), out_(out), layout_(std::move(layout)) {
  layout_.autoFmt = false;  // titles are made here, before the visible forms
}

void Tables::StartFile(std::string_view name) {
  if (settings_.header) {
    headerNext_ = true;
    file_ = name;
  } else if (g_.counts.empty()) {
    g_.file = name;
  }
}

bool Tables::sameHeader(Fields fields) const {
  if (g_.counts[0] != fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (g_.field(i) != fields[i]) return false;
  }
  return true;
}

void Tables::Add(Fields fields) {
  if (!error_.empty()) return;
  const bool header = headerNext_;
  if (header) {
    headerNext_ = false;
    if (g_.hasHeader && sameHeader(fields)) return;
    if (!g_.counts.empty()) {
      error_ = Finish();
      if (!error_.empty()) return;
    }
    g_.hasHeader = true;
    g_.file = file_;
  }
  size_t bytes = 0;
  for (std::string_view f : fields) bytes += f.size();
  char* to = g_.text.extend(bytes);
  size_t* ends = g_.ends.extend(fields.size());
  size_t end = g_.text.size() - bytes;
  for (std::string_view f : fields) {
    gridtext::internal::CopySmall(to, f.data(), f.size());
    to += f.size();
    end += f.size();
    *ends++ = end;
  }
  g_.counts.push_back(static_cast<uint32_t>(fields.size()));
  if (fields.size() > g_.widest) {
    g_.widest = fields.size();
    g_.cells.resize(g_.widest, Gathered::kNoneYet);
  }
  if (header) return;
  uint8_t* cells = g_.cells.data();
  for (size_t j = 0; j < fields.size(); ++j) {
    if (cells[j] == Gathered::kNotAllNumbers || fields[j].empty()) continue;
    cells[j] = IsNumber(fields[j]) ? Gathered::kNumbers : Gathered::kNotAllNumbers;
  }
}

std::string Tables::pickColumns(std::vector<size_t>* picked) const {
  const size_t n = g_.widest;
  if (settings_.columns.empty()) {
    for (size_t j = 0; j < n; ++j) picked->push_back(j);
    return "";
  }
  const std::string where = VisibleInMessage(g_.file) + ": ";
  for (const ColumnPick& pick : settings_.columns) {
    if (!pick.name.empty()) {
      size_t j = 0;
      const size_t headerFields = g_.hasHeader ? g_.counts[0] : 0;
      while (j < headerFields && g_.field(j) != pick.name) ++j;
      if (j == headerFields) return where + "no column '" + VisibleInMessage(pick.name) + "'";
      picked->push_back(j);
      continue;
    }
    const auto first = static_cast<size_t>(pick.first);
    const size_t last = pick.last == 0 ? std::max(n, first) : static_cast<size_t>(pick.last);
    if (last > n) {
      return where + "no column " + std::to_string(first > n ? first : last) + " (the table has " +
             std::to_string(n) + ")";
    }
    for (size_t j = first; j <= last; ++j) picked->push_back(j - 1);
  }
  return "";
}

std::string Tables::Finish() {
  if (!error_.empty()) return error_;
  if (g_.counts.empty()) return "";
  std::vector<size_t> picked;
  if (std::string error = pickColumns(&picked); !error.empty()) {
    error_ = error;
    return error;
  }
  const size_t m = picked.size();
  gridtext::Options o = layout_;
  o.columnAlign.assign(m, gridtext::ALIGN_LEFT);
  o.headerColumnAlign.assign(m, gridtext::ALIGN_LEFT);
  for (size_t k = 0; k < m; ++k) {
    const size_t j = picked[k];
    if (k < settings_.align.size()) {
      o.columnAlign[k] = settings_.align[k];
      o.headerColumnAlign[k] = HeaderFor(settings_.align[k]);
    } else if (g_.cells[j] == Gathered::kNumbers) {
      o.columnAlign[k] = gridtext::ALIGN_DECIMAL;
      o.headerColumnAlign[k] = gridtext::ALIGN_RIGHT;
    }
  }
  if (settings_.headerAlign) {
    o.hAlign = *settings_.headerAlign;
    o.headerColumnAlign.clear();
  }
  gridtext::Table table = gridtext::NewWriter(out_, std::move(o));

  std::vector<std::string_view> row(m);
  std::vector<std::string> kept;
  kept.reserve(m);  // the views into it must not move
  size_t field = 0;
  for (size_t r = 0; r < g_.counts.size(); ++r) {
    const size_t count = g_.counts[r];
    const bool header = r == 0 && g_.hasHeader;
    for (size_t k = 0; k < m; ++k) {
      const size_t j = picked[k];
      row[k] = j < count ? g_.field(field + j) : std::string_view();
    }
    field += count;
    kept.clear();
    for (size_t k = 0; k < m; ++k) {
      if (header && settings_.title) {
        kept.push_back(gridtext::Title(row[k]));
        if (!settings_.raw) kept.back() = Visible(kept.back());
      } else if (!settings_.raw && NeedsVisible(row[k])) {
        kept.push_back(Visible(row[k]));
      } else {
        continue;
      }
      row[k] = kept.back();
    }
    if (header) {
      table.SetHeader(std::span<const std::string_view>(row));
    } else {
      table.Append(std::span<const std::string_view>(row));
    }
  }
  tables_.push_back(std::move(table));
  g_ = Gathered();
  return "";
}

void Tables::Render() {
  for (size_t i = 0; i < tables_.size(); ++i) {
    if (i > 0) out_.Write(layout_.newLine);
    tables_[i].Render();
  }
}

}  // namespace cli
