/*
 * Builds the help texts from the commands' declarations, so that usage lines and option lists
 * follow what each command declares. A command's usage is first cut into items, which the
 * program's help joins on one line and the command's own help wraps to the width. The rows of a
 * command's options are all gathered and measured before the first is printed, because their texts
 * start in one shared column.
 */
#include "cli/command_help.h"

#include <algorithm>
#include <ostream>

#include "cli/version.h"

namespace quorrin::cli {

namespace {

// Help lines are kept within this many columns, the width of a terminal and of a manual page.
constexpr std::size_t kHelpWidth = 100;

// Every command's help lists this too, after its own options.
constexpr OptionHelp kHelpOption = {"", "show this text"};

// The words are views into `text`, which must outlive them. Several spaces in a row give no empty
// word, and the end of the text closes the last word as a space would.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// `first`, then the words wrapped within kHelpWidth, each further line indented by `indent`.
std::string Wrapped(std::string first, std::size_t indent, const std::vector<std::string_view>& words) {
  std::string text = std::move(first);
  std::size_t column = text.size();
  bool lineEmpty = true;
  for (const std::string_view w : words) {
    // The 1 is the space before the word: at column 95 a word of 4 letters still fits, ending at
    // 100, while one of 5 starts a new line. A word too long for any line is put on a line whole,
    // never cut.
    if (!lineEmpty && column + 1 + w.size() > kHelpWidth) {
      text += '\n' + std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      text += ' ';
      ++column;
    }
    text += w;
    column += w.size();
    lineEmpty = false;
  }
  return text + '\n';
}

// An option with help rows for the values A and B is shown as "A|B".
std::string ValuesShown(const CommandOption& option) {
  std::string shown;
  for (const OptionHelp& h : option.help) shown += (shown.empty() ? "" : "|") + std::string(h.value);
  return shown;
}

std::string Term(std::string_view name, std::string_view value) {
  std::string term = "--" + std::string(name);
  if (!value.empty()) term += " " + std::string(value);
  return term;
}

// "[--width N]" for each option, then the operands' words.
std::vector<std::string> UsageItems(const Command& command) {
  std::vector<std::string> items;
  // An option and its value form one item, so wrapping cannot part them.
  for (const CommandOption& o : command.options) items.push_back("[" + Term(o.name, o.TakesValue() ? ValuesShown(o) : "") + "]");
  for (const std::string_view w : Words(command.operands)) items.emplace_back(w);
  return items;
}

}  // namespace

std::string UsageOf(const Command& command) {
  std::string usage;
  for (const std::string& item : UsageItems(command)) usage += (usage.empty() ? "" : " ") + item;
  return usage;
}

void PrintProgramHelp(std::ostream& out) {
  out << "Usage: quorrin-cli COMMAND [ARGUMENTS]\n"
         "Reads, converts and writes JWW drawings; dissolves SXF part figures.\n\n"
         "Commands:\n";
  for (const Command& c : Commands()) out << "  " << c.name << ' ' << UsageOf(c) << "\n      " << c.summary << '\n';
  out << "\nOptions:\n"
         "  --help       show this text\n"
         "  --version    show the program's version\n\n"
         "Every command takes --help for its own help (quorrin-cli convert --help). An option's value\n"
         "follows it as the next argument or after \"=\" (--jobs 4 or --jobs=4); \"--\" ends the options.\n\n"
         "Exit codes: 0 success, 1 a drawing could not be read or written, 2 usage error,\n"
         "130 a conversion stopped by Ctrl-C.\n";
}

void PrintCommandHelp(std::ostream& out, const Command& command) {
  const std::string lead = "Usage: quorrin-cli " + std::string(command.name) + ' ';
  // Wrapped gets views of these strings, so they are held here until it returns.
  const std::vector<std::string> items = UsageItems(command);
  out << Wrapped(lead, lead.size(), {items.begin(), items.end()}) << command.about << '\n';

  struct Row {
    std::string term;
    std::string_view text;
  };
  std::vector<Row> rows;
  for (const CommandOption& o : command.options)
    for (const OptionHelp& h : o.help) rows.push_back({Term(o.name, h.value), h.text});
  rows.push_back({Term("help", kHelpOption.value), kHelpOption.text});
  std::size_t widest = 0;
  for (const Row& r : rows) widest = std::max(widest, r.term.size());
  // Two spaces before the term and at least two after it: with a longest term of 11 characters,
  // the texts start after 15.
  const std::size_t column = 2 + widest + 2;
  for (const Row& r : rows) {
    std::string first = "  " + r.term;
    first.resize(column, ' ');
    out << Wrapped(first, column, Words(r.text));
  }
  if (!command.notes.empty()) out << '\n' << command.notes;
}

}  // namespace quorrin::cli
