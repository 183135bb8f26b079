// The parameters of a colour (SGR) sequence, ESC '[' params 'm', read one
// item at a time as terminals read them: the one grammar behind the colour
// a table carries from line to line and the colours safe text lets pass.
// Internal to gridtext; may change between releases.
//
//   SgrReader r("1;38;5;196;4:3");
//   // items: {1}, {38, kind 5, parts {196}}, {4, sub 3}, then kEnd
#ifndef GRIDTEXT_INTERNAL_SGR_H_
#define GRIDTEXT_INTERNAL_SGR_H_

#include <cstddef>
#include <string_view>

namespace gridtext::internal {

// One parameter, with what belongs to it. Numbers are read from up to three
// digits; -1 is an empty field.
struct SgrItem {
  int code;
  // 38, 48 and 58 take a colour: kind 5 an index (parts[0]), kind 2 red,
  // green and blue (parts[0..2]); 0 for any other parameter.
  int kind;
  int parts[3];
  // A sub-parameter after ':' (4:3, a curly underline), or -1 for none.
  int sub;
  bool hasSub;
};

class SgrReader {
 public:
  enum Step { kItem, kEnd, kMalformed };

  // `params`: the bytes between ESC '[' and 'm', digits, ';' and ':'. No
  // bytes hold no item.
  explicit SgrReader(std::string_view params) : p_(params), more_(!params.empty()) {}

  // The next item. kMalformed, after which nothing more is read: a field of
  // more than three digits, a colour without its kind, another kind than 5
  // and 2, a colour's number missing or its parts separated otherwise than
  // 38;5;N, 38;2;R;G;B, 38:5:N, 38:2:R:G:B or 38:2::R:G:B (an empty colour
  // space), and a parameter with more than one sub-parameter.
  Step Next(SgrItem* item);

 private:
  struct Field {
    int value;  // -1 when empty
    char end;   // ';' before the next parameter, ':' before the next part, 0 at the end
  };
  bool field(Field* f);
  // The kind and parts of the colour after 38, 48 or 58 whose fields are
  // separated by `sep`.
  bool colour(char sep, SgrItem* item);

  std::string_view p_;
  size_t at_ = 0;
  bool more_;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_INTERNAL_SGR_H_
