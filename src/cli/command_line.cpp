// A command's arguments read by its declaration, with CLI11, by the same rules for every command:
// an option's value follows it as the next argument or after "=" (--jobs 4, --jobs=4), "--" ends
// the options, -h and --help show the command's help. What is wrong is said in the program's own
// words, one wording for each kind of fault whichever the command.
#include <CLI/CLI.hpp>

#include <charconv>
#include <stdexcept>

#include "cli/cli_command.h"
#include "cli/command_help.h"

namespace quorrin::cli {

namespace {

// CLI11 takes "--report=", with nothing after the "=", for "--report" alone, and so the argument
// after it for its value: "--report= a.jww" would write the report over the drawing. Such an
// argument is marked with a NUL, which no argument of a command line can hold, so that its value
// is there and empty; the mark is taken out of whatever is read back.
constexpr char kEmptyValueMark = '\0';

std::string Marked(const std::string& arg) {
  if (arg.size() > 2 && arg.starts_with("--") && arg.back() == '=') return arg + kEmptyValueMark;
  return arg;
}

std::string Unmarked(std::string text) {
  if (!text.empty() && text.back() == kEmptyValueMark) text.pop_back();
  return text;
}

std::string Spelled(const CommandOption& option) { return "--" + std::string(option.name); }

const CommandOption* Declared(const Command& command, std::string_view name) {
  for (const CommandOption& o : command.options)
    if (o.name == name) return &o;
  return nullptr;
}

const CommandOption& DeclaredOrFault(const Arguments& args, std::string_view name) {
  const CommandOption* o = args.command ? Declared(*args.command, name) : nullptr;
  if (!o) throw std::logic_error("quorrin-cli asks about --" + std::string(name) + ", which its command does not declare");
  return *o;
}

std::string Needs(const CommandOption& option) { return Spelled(option) + " needs " + std::string(option.needs); }

bool IsWithin(const WholeNumber& number, const std::string& text) {
  long long n = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= number.least && n <= number.most;
}

std::string NotWithin(const CommandOption& option, const std::string& text) {
  const WholeNumber& number = *option.number;
  std::string s = Spelled(option) + " takes a whole number";
  if (!number.of.empty()) s += " of " + std::string(number.of);
  return s + " from " + std::to_string(number.least) + " to " + std::to_string(number.most) + ", not \"" + text + "\"";
}

}  // namespace

bool Arguments::Has(std::string_view option) const {
  DeclaredOrFault(*this, option);
  return given.find(option) != given.end();
}

const std::string* Arguments::Value(std::string_view option) const {
  DeclaredOrFault(*this, option);
  const auto found = given.find(option);
  return found == given.end() ? nullptr : &found->second;
}

long long Arguments::NumberOr(std::string_view option, long long otherwise) const {
  if (!DeclaredOrFault(*this, option).number) throw std::logic_error("quorrin-cli reads --" + std::string(option) + " as a number");
  const std::string* text = Value(option);
  if (!text) return otherwise;
  long long n = 0;
  std::from_chars(text->data(), text->data() + text->size(), n);  // checked by RunParsed
  return n;
}

int RunParsed(const Command& command, const std::vector<std::string>& args, Streams io,
              const std::function<int(const Arguments&)>& run) {
  CLI::App app;
  // The same rules on every system: on Windows too, "/x" is a path rather than an option.
  app.allow_windows_style_options(false);
  // Kept rather than thrown, to be said below in the program's words.
  app.allow_extras();
  std::vector<const CLI::Option*> bound;
  for (const CommandOption& o : command.options) {
    if (o.TakesValue()) bound.push_back(app.add_option(Spelled(o))->multi_option_policy(CLI::MultiOptionPolicy::TakeLast));
    else bound.push_back(app.add_flag(Spelled(o)));
  }
  const CLI::Option* operands = app.add_option("operands")->expected(0, CLI::detail::expected_max_vector_size)->allow_extra_args();

  std::vector<std::string> lastFirst;  // the order CLI11 takes them in
  for (auto a = args.rbegin(); a != args.rend(); ++a) lastFirst.push_back(Marked(*a));
  try {
    app.parse(lastFirst);
  } catch (const CLI::CallForHelp&) {
    PrintCommandHelp(io.out, command);
    return kExitOk;
  } catch (const CLI::ArgumentMismatch& e) {
    // An option that takes a value lacks it only when it ends the arguments.
    const std::string& last = args.back();
    const CommandOption* o = last.starts_with("--") ? Declared(command, std::string_view(last).substr(2, last.find('=') - 2)) : nullptr;
    return UsageError(io, o && o->TakesValue() ? Needs(*o) : Unmarked(e.what()));
  } catch (const CLI::ParseError& e) {
    return UsageError(io, Unmarked(e.what()));
  }

  for (const std::string& extra : app.remaining())
    if (extra != "--") return UsageError(io, "unknown option \"" + Unmarked(extra) + "\" for " + std::string(command.name));

  Arguments parsed;
  parsed.command = &command;
  for (std::size_t i = 0; i < command.options.size(); ++i) {
    const CommandOption& o = command.options[i];
    const CLI::Option& found = *bound[i];
    if (found.count() == 0) continue;
    if (!o.TakesValue()) {
      // CLI11 keeps "--recursive=no" as the switch's value; a switch takes none.
      for (const std::string& r : found.results())
        if (r != "true") return UsageError(io, Spelled(o) + " takes no value");
      parsed.given.emplace(o.name, std::string());
      continue;
    }
    // Given more than once, the last one counts. An empty value is no value.
    std::string value = Unmarked(found.results().back());
    if (value.empty()) return UsageError(io, Needs(o));
    if (o.number && !IsWithin(*o.number, value)) return UsageError(io, NotWithin(o, value));
    parsed.given.emplace(o.name, std::move(value));
  }
  for (const std::string& operand : operands->results()) parsed.operands.push_back(Unmarked(operand));
  return run(parsed);
}

}  // namespace quorrin::cli
