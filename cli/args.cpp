#include "cli/args.h"

#include <getopt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

namespace cli {
namespace {

// Values of the options that have no short form.
enum : int {
  kNoWrap = 256,
  kStyle,
  kAlign,
  kRowLines,
  kNoTitle,
  kFit,
  kRaw,
  kHelp,
  kVersion,
};

constexpr char kShort[] = ":cd:Hw:";

const option kLong[] = {
    {"csv", no_argument, nullptr, 'c'},
    {"delimiter", required_argument, nullptr, 'd'},
    {"no-header", no_argument, nullptr, 'H'},
    {"width", required_argument, nullptr, 'w'},
    {"no-wrap", no_argument, nullptr, kNoWrap},
    {"style", required_argument, nullptr, kStyle},
    {"align", required_argument, nullptr, kAlign},
    {"row-lines", no_argument, nullptr, kRowLines},
    {"no-title", no_argument, nullptr, kNoTitle},
    {"fit", optional_argument, nullptr, kFit},
    {"raw", no_argument, nullptr, kRaw},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view s) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + s.
  std::string q;
  q.reserve(s.size() + 2);
  q += '\'';
  q += s;
  q += '\'';
  return q;
}

// getopt_long's own words for what it rejected, which it prints only with
// opterr on, and then to standard error under argv[0].
std::string Rejection(int ret, char* const* argv) {
  std::string_view arg = argv[optind - 1];
  bool isLong = arg.starts_with("--");
  std::string_view name = isLong ? arg.substr(0, arg.find('=')) : arg;
  if (ret == ':') {
    if (isLong) return "option " + Quoted(name) + " requires an argument";
    return "option requires an argument -- " + Quoted(std::string(1, static_cast<char>(optopt)));
  }
  if (optopt != 0 && isLong) return "option " + Quoted(name) + " doesn't allow an argument";
  if (optopt != 0) return "invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt)));
  int matches = 0;
  for (const option* o = kLong; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(name.substr(2))) ++matches;
  }
  if (matches > 1) return "option " + Quoted(name) + " is ambiguous";
  return "unrecognized option " + Quoted(name);
}

bool ParseAlign(std::string_view letters, std::vector<int64_t>* out) {
  if (letters.empty()) return false;
  for (;;) {
    size_t comma = letters.find(',');
    std::string_view item = letters.substr(0, comma);
    if (item == "l") out->push_back(gridtext::ALIGN_LEFT);
    else if (item == "r") out->push_back(gridtext::ALIGN_RIGHT);
    else if (item == "c") out->push_back(gridtext::ALIGN_CENTER);
    else if (item == "d") out->push_back(gridtext::ALIGN_DECIMAL);
    else if (item == "a") out->push_back(gridtext::ALIGN_DEFAULT);
    else return false;
    if (comma == std::string_view::npos) return true;
    letters.remove_prefix(comma + 1);
  }
}

std::string StyleList() {
  std::string list;
  auto names = gridtext::StyleNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

Parsed UsageError(std::string what) {
  Parsed p;
  p.kind = Parsed::kUsageError;
  p.error = std::move(what);
  return p;
}

}  // namespace

int64_t ParseWidth(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() ||
      end != text.data() + text.size() || value <= 0) {
    return 0;
  }
  return value;
}

int64_t TerminalWidth(int fd, const char* columnsVariable) {
  winsize ws{};
  if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (columnsVariable != nullptr) return ParseWidth(columnsVariable);
  return 0;
}

Parsed ParseArgs(int argc, char* const* argv) {
  Parsed parsed;
  Settings& s = parsed.settings;
  std::string delimiter;
  bool delimiterGiven = false;
  optind = 0;  // glibc: start afresh, with the permutation state reset too
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, kShort, kLong, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'c':
        s.format = Format::kCsv;
        break;
      case 'd':
        delimiter = optarg;
        delimiterGiven = true;
        break;
      case 'H':
        s.header = false;
        break;
      case 'w':
        s.layout.mW = ParseWidth(optarg);
        if (s.layout.mW == 0) return UsageError("invalid width: " + Quoted(optarg));
        break;
      case kNoWrap:
        s.layout.autoWrap = false;
        break;
      case kStyle:
        s.layout.style = gridtext::StyleNamed(optarg);
        if (!s.layout.style) {
          return UsageError("unknown style " + Quoted(optarg) + " (choose " + StyleList() + ")");
        }
        break;
      case kAlign:
        s.layout.columnAlign.clear();
        if (!ParseAlign(optarg, &s.layout.columnAlign)) {
          return UsageError("invalid alignment: " + Quoted(optarg) +
                            " (a comma-separated list of l, r, c, d, a)");
        }
        break;
      case kRowLines:
        s.layout.rowLine = true;
        break;
      case kNoTitle:
        s.layout.autoFmt = false;
        break;
      case kFit:
        if (optarg == nullptr) {
          s.fit = Fit::kTerminal;
          s.layout.fitWidth = 0;
        } else {
          s.fit = Fit::kGiven;
          s.layout.fitWidth = ParseWidth(optarg);
          if (s.layout.fitWidth == 0) return UsageError("invalid width: " + Quoted(optarg));
        }
        break;
      case kRaw:
        s.raw = true;
        break;
      case kHelp:
        parsed.kind = Parsed::kHelp;
        return parsed;
      case kVersion:
        parsed.kind = Parsed::kVersion;
        return parsed;
      default:
        return UsageError(Rejection(c, argv));
    }
  }
  if (delimiterGiven) {
    if (delimiter.size() != 1) {
      return UsageError("the delimiter must be one byte: " + Quoted(delimiter));
    }
    if (delimiter[0] == '\n' || delimiter[0] == '\r') {
      return UsageError("the delimiter cannot be a line break");
    }
    if (delimiter[0] == '"' && s.format == Format::kCsv) {
      return UsageError("the delimiter cannot be '\"' with --csv");
    }
    s.delimiter = delimiter[0];
  } else {
    s.delimiter = s.format == Format::kCsv ? ',' : '\t';
  }
  for (int i = optind; i < argc; ++i) s.files.emplace_back(argv[i]);
  return parsed;
}

std::string_view Usage() {
  static const std::string text =
      "Usage: gridtext [OPTION]... [FILE]...\n"
      "Print delimited text as a framed table. The files are read in order as one\n"
      "input, standard input when there is none or for -; the first record is the\n"
      "header.\n"
      "\n"
      "Input:\n"
      "  -c, --csv              read CSV (RFC 4180: fields in double quotes may hold\n"
      "                         delimiters, line breaks and \"\" for a quote), not\n"
      "                         tab-separated values\n"
      "  -d, --delimiter=CHAR   fields are separated by the one byte CHAR\n"
      "                         (default: a tab, or ',' with --csv)\n"
      "  -H, --no-header        the first record is data, not the header\n"
      "      --raw              print cells as read; without it control characters\n"
      "                         are shown as ^X, as cat -v shows them\n"
      "\n"
      "Layout:\n"
      "  -w, --width=N          wrap cells at N columns (default 30)\n"
      "      --no-wrap          never wrap: a cell's lines are its own line breaks\n"
      "      --style=NAME       the frame (default ascii), one of\n"
      "                         " + StyleList() + "\n"
      "      --align=LIST       data alignment of each column, comma-separated:\n"
      "                         l left, r right, c centre, d on the decimal point,\n"
      "                         a by content (numbers right, text left; the default)\n"
      "      --row-lines        draw a rule between data rows\n"
      "      --no-title         print headers as given, not as upper-case titles\n"
      "      --fit[=N]          narrow the table to N columns, or without N to the\n"
      "                         terminal's width (COLUMNS when not a terminal);\n"
      "                         words are never split\n"
      "\n"
      "      --help             display this help and exit\n"
      "      --version          output version information and exit\n"
      "\n"
      "Exit status: 0 on success, 1 on bad input or a failed read or write,\n"
      "2 on a usage error.\n";
  return text;
}

}  // namespace cli
