/*
 * Cuts the parameters into numbers and the byte that ends each; Next() takes one field, then lets
 * its code and that byte decide whether colour() or a sub-parameter reads on from the shared
 * position.
 */
#include "gridtext/internal/sgr.h"

namespace gridtext::internal {

bool SgrReader::field(Field* f) {
  if (!more_) return false;
  size_t k = 0;
  f->value = -1;
  for (; at_ < p_.size() && p_[at_] >= '0' && p_[at_] <= '9'; ++at_, ++k) {
    // Digits past the third are consumed but not added, so the value stays at most 999; the count
    // then fails the field.
    if (k < 3) f->value = (f->value < 0 ? 0 : f->value * 10) + (p_[at_] - '0');
  }
  f->end = at_ < p_.size() ? p_[at_++] : '\0';
  // A separator promises another field, so "1;" gives 1 and then an empty one, -1.
  more_ = f->end != '\0';
  return k <= 3;
}

bool SgrReader::colour(char sep, SgrItem* item) {
  Field kind;
  if (sep == '\0' || !field(&kind) || kind.end != sep) return false;
  item->kind = kind.value;
  // The last part ends the parameter: no ':' after it.
  auto part = [&](int i, bool last) {
    Field f;
    if (!field(&f) || (last ? f.end == ':' : f.end != sep)) return false;
    item->parts[i] = f.value;
    return true;
  };
  if (kind.value == 5) return part(0, true);
  if (kind.value != 2) return false;
  if (sep == ';') return part(0, false) && part(1, false) && part(2, true);
  // 38:2::R:G:B names a colour space, left empty; 38:2:R:G:B is the common
  // shorthand. Which one it is shows only once the parameter ends.
  Field parts[4];
  int n = 0;
  do {
    if (n == 4 || !field(&parts[n])) return false;
  } while (parts[n++].end == ':');
  // 38:2::1:2:3 reads {-1, 1, 2, 3}, whose last three are the colour; four parts pass only with
  // the first empty.
  if (n < 3 || (n == 4 && parts[0].value >= 0)) return false;
  for (int i = 0; i < 3; ++i) item->parts[i] = parts[n - 3 + i].value;
  return true;
}

SgrReader::Step SgrReader::Next(SgrItem* item) {
  if (!more_) return kEnd;
  *item = SgrItem{-1, 0, {-1, -1, -1}, -1, false};
  Field f;
  bool ok = field(&f);
  item->code = f.value;
  if (ok && (f.value == 38 || f.value == 48 || f.value == 58)) {
    ok = colour(f.end, item);
  } else if (ok && f.end == ':') {
    Field sub;
    ok = field(&sub) && sub.end != ':';
    item->sub = sub.value;
    item->hasSub = true;
  }
  // Later calls then return kEnd.
  if (!ok) more_ = false;
  return ok ? kItem : kMalformed;
}

}  // namespace gridtext::internal
