/*
 * Turns a parsed value back into text by walking it once and appending to a single string.
 * AppendCompactJson and AppendObject call each other for nested values, passing the depth down,
 * and both write strings through AppendQuoted. An object is written straight out while its
 * members' offsets are noted; only when a key turns up twice is it put together again from those
 * pieces. The first error ends the walk and is handed up unchanged.
 */
#include "cli/json_compact.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cli {
namespace {

namespace od = simdjson::ondemand;

// Objects up to this many members are searched for a repeated key one by one.
constexpr size_t kFewMembers = 16;

simdjson::error_code AppendObject(od::object& object, int depth, std::string& out) {
  struct Member {
    // Offsets rather than pointers, because `out` may move as it grows. For {"b":1,"a":2,"b":3}
    // written at 0, the first member is 1, 4, 6 and the last 13, 16, 18; commas belong to no
    // member.
    size_t begin, keyEnd, end;  // in out: the key, then ':' and the value
  };
  std::vector<Member> members;
  std::unordered_set<std::string> many;  // the keys, once there are many
  bool repeated = false;
  const size_t open = out.size();
  out += '{';
  for (auto member : object) {
    od::field field;
    std::string_view key;
    if (const auto error = std::move(member).get(field)) return error;
    if (const auto error = field.unescaped_key().get(key)) return error;
    if (!members.empty()) out += ',';
    const size_t begin = out.size();
    AppendQuoted(key, out);
    const size_t keyEnd = out.size();
    if (!repeated) {
      const std::string_view quoted = std::string_view(out).substr(begin);
      if (members.size() < kFewMembers) {
        for (const Member& m : members) {
          repeated = repeated || std::string_view(out).substr(m.begin, m.keyEnd - m.begin) == quoted;
        }
      } else {
        // True just once, at the 17th member, when the 16 earlier keys are copied in; from then on
        // the set is never empty.
        if (many.empty()) {
          for (const Member& m : members) many.emplace(out, m.begin, m.keyEnd - m.begin);
        }
        repeated = !many.emplace(quoted).second;
      }
    }
    out += ':';
    if (const auto error = AppendCompactJson(field.value(), depth + 1, out)) return error;
    members.push_back({begin, keyEnd, out.size()});
  }
  out += '}';
  if (!repeated) return simdjson::SUCCESS;
  // Written again: each key once, where it first stood, with its last value.
  const std::string_view all(out);
  // The views in here and in `written` point into `out`, which must not change until the replace
  // below.
  std::unordered_map<std::string_view, size_t> last;
  for (size_t i = 0; i < members.size(); ++i) {
    // A later index overwrites an earlier one, so in {"b":1,"a":2,"b":3} key b ends at 2 and the
    // result is {"b":3,"a":2}.
    last[all.substr(members[i].begin, members[i].keyEnd - members[i].begin)] = i;
  }
  std::string once = "{";
  std::unordered_set<std::string_view> written;
  for (const Member& m : members) {
    const std::string_view key = all.substr(m.begin, m.keyEnd - m.begin);
    if (!written.insert(key).second) continue;
    const Member& value = members[last[key]];
    if (once.size() > 1) once += ',';
    once += key;
    once += all.substr(value.keyEnd, value.end - value.keyEnd);
  }
  once += '}';
  // The object is the last thing in `out`, so everything from its opening brace on can be
  // replaced.
  out.replace(open, std::string::npos, once);
  return simdjson::SUCCESS;
}

}  // namespace

// Copies unescaped stretches in one go, `from` marking where the pending one starts. `s` must not
// be a view of `out`, which may move while being appended to.
void AppendQuoted(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t from = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, or bytes of UTF-8 sequences could turn negative and be taken for controls.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    out.append(s, from, i - from);
    from = i + 1;
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s, from, s.size() - from);
  out += '"';
}

simdjson::error_code AppendCompactJson(od::value& v, int depth, std::string& out) {
  od::json_type type;
  if (const auto error = v.type().get(type)) return error;
  if (type == od::json_type::string) {
    std::string_view s;
    if (const auto error = v.get_string().get(s)) return error;
    AppendQuoted(s, out);
    return simdjson::SUCCESS;
  }
  if (type != od::json_type::array && type != od::json_type::object) {
    const std::string_view token = JsonToken(v);
    if (!IsScalarToken(token, type)) return simdjson::INCORRECT_TYPE;
    out += token;
    return simdjson::SUCCESS;
  }
  // Tested before any bracket is written or entered. Scalars have returned by now, so one inside
  // the 1024th level still passes.
  if (depth > static_cast<int>(kJsonMaxDepth)) return simdjson::DEPTH_ERROR;
  if (type == od::json_type::object) {
    od::object object;
    if (const auto error = v.get_object().get(object)) return error;
    return AppendObject(object, depth, out);
  }
  od::array array;
  if (const auto error = v.get_array().get(array)) return error;
  out += '[';
  bool first = true;
  for (auto element : array) {
    od::value value;
    if (const auto error = std::move(element).get(value)) return error;
    if (!first) out += ',';
    first = false;
    if (const auto error = AppendCompactJson(value, depth + 1, out)) return error;
  }
  out += ']';
  return simdjson::SUCCESS;
}

}  // namespace cli
