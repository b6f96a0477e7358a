// The commands of quorrin-cli: every command, every option and every help text, declared once.
// The parser, the usage lines and the help are made from this table; a new command is one entry
// here and its handler.
#include "cli/cli_command.h"
#include "render/display_list.h"

namespace quorrin::cli {

// The handlers are declared here by hand, and the table below stores them as each entry's run.
// They share one signature so that they all fit that field, and each returns the exit code that
// its command's notes spell out. A definition whose parameters or namespace differ from these
// lines is another function to the compiler, and the link then fails.
int RunConvert(const Arguments& args, Streams io);
int RunExpand(const Arguments& args, Streams io);
int RunInfo(const Arguments& args, Streams io);
int RunRender(const Arguments& args, Streams io);
int RunResave(const Arguments& args, Streams io);
int RunRestore(const Arguments& args, Streams io);

namespace {

// The most files converted at once: far beyond any machine's use, and no thread storm on a typo.
constexpr long long kMaxJobs = 256;
// The upper end of render's --width, handed to the option's WholeNumber in the table with 1 as the
// lower end. It bounds the width alone: the height has no option and follows from the drawing's
// proportions, so a tall, narrow drawing gives a picture higher than this number.
constexpr long long kMaxPictureWidth = 20000;

// The notes of render carry this number as plain digits, because a string literal cannot take in
// the constant's value. A change to kDrawingBudget therefore stops the build here until someone
// has corrected the help as well. Change three places together: the constant, this assertion and
// the sentence with "2000000" in render's notes.
static_assert(render::kDrawingBudget == 2'000'000, "render's help names the most one picture draws");

// Adjacent literals join into one string, so the line breaks a user sees are the \n written here,
// and the text is wrapped by hand. What it says about backups, links and the check of each output
// is a promise to users that no compile-time check ties to the converting code: change the two
// together. On numbering, the first copy has no number and the next is NAME._JWW.2, so there is no
// NAME._JWW.1.
constexpr const char* kConvertAbout =
    "Dissolves the SXF part figures of each JWW drawing and writes it, in the version it was read in,\n"
    "under its own name into the destination. A file that the output would replace is first copied\n"
    "aside with the extension \"._JWW\", keeping its last-write time and its permissions; a drawing\n"
    "converted in place whose ._JWW exists already keeps that one, which holds the drawing from\n"
    "before its first conversion. No ._JWW that holds another drawing is copied over: in another\n"
    "folder the copy then goes beside it, to NAME._JWW.2, NAME._JWW.3, ... (a backup there that holds\n"
    "it already is kept). A target that is a link stays one; the drawing it leads to is replaced, its\n"
    "backup beside it. Names that may be one file (that differ only in letter case, a link and what\n"
    "it leads to) are one target. Each output is read back and checked before it replaces anything:\n"
    "every entity of the source must be there, each dissolved insert replaced by its figure's\n"
    "entities on the figure's layer group. An output that fails the check is reported, and what stood\n"
    "at its target is left as it was. A drawing changed by another program while it was converted in\n"
    "place is left as it is. Two runs at once never work on one file together.\n";

// The #ifdef chooses between literals in the middle of one sentence. Both branches have to end
// with "does not change that", since the shared text after #endif goes on with "choice."; a branch
// that ends otherwise breaks the sentence on one platform only, where a build on the other does
// not show it. Exit code 130 follows the shells' custom of 128 plus the signal's number, SIGINT
// being 2.
constexpr const char* kConvertNotes =
    "Without --dest the destination chosen last in the window is used, as kept in the settings file\n"
#ifdef _WIN32
    "(quorrin.dat beside the executable when that folder is writable, else\n"
    "%APPDATA%\\Quorrin\\quorrin.dat). --dest applies to this run only and does not change that\n"
#else
    "(quorrin.dat beside the executable when that folder is writable, else\n"
    "$XDG_CONFIG_HOME/quorrin/quorrin.dat). --dest applies to this run only and does not change that\n"
#endif
    "choice. When the folder of the destination (the desktop, the documents folder, or a folder named\n"
    "with --dest or in the settings) does not exist, or the settings name none, nothing is converted\n"
    "(exit 1): the drawings are never written over their sources instead, and no folder is made.\n"
    "\n"
    "Files that do not end in \".jww\" (any case), files that do not exist and, without --recursive,\n"
    "folders are skipped with a note.\n"
    "Ctrl-C stops the run once the files under way are finished; a second Ctrl-C ends the program at\n"
    "once (a target is only ever replaced whole: at worst a hidden temporary file \".NAME.XXXXXX\"\n"
    "stays beside it).\n"
    "\n"
    "Exit codes: 0 every drawing converted, 1 a drawing could not be converted, a file given does\n"
    "not exist, the destination folder does not exist or the report could not be written, 2 usage\n"
    "error, 130 stopped by Ctrl-C.\n";

// The tolerance is relative for magnitudes from 1 up and fixed below that. A placed value of 5000
// may differ by 0.000005 (5000 times 1e-9), while one of 0.25 may differ by 1e-9, not by a quarter
// of it. It covers only floating-point values of entities placed for dissolved inserts; everything
// else has to be equal bit for bit. The figures are plain text with no assertion behind them,
// unlike render's budget, so a change to the comparison has to be carried over here by hand.
constexpr const char* kRestoreAbout =
    "Takes conversions in place back: each drawing NAME.jww with a NAME._JWW beside it is put back as\n"
    "it was before its first conversion. Only a drawing that is still, byte for byte, what converting\n"
    "its backup in place writes (once, or again for a drawing with more part figures than one\n"
    "conversion dissolves), or the backup's own bytes, is put back: it holds nothing its backup does\n"
    "not. A drawing that an earlier build converted may differ from that in the last bits of the\n"
    "values its conversion placed; it is put back when it is the same drawing value for value: its\n"
    "header and tables, every entity in drawing order, the block definitions and the bound images\n"
    "equal field for field and bit for bit, but for the floating-point values of the entities placed\n"
    "in place of dissolved inserts, which may differ by a billionth of their magnitude (1e-9, and\n"
    "1e-9 itself below 1), and its bytes exactly what this program writes of the drawing they hold.\n"
    "NAME.jww then takes the backup's bytes, last-write time and permissions, whole and at once (a\n"
    "link stays a link: the file it leads to is replaced), and NAME._JWW is removed. Any other\n"
    "drawing (edited since its conversion, in any text, attribute, layer or count, in any value the\n"
    "conversion did not place, or in a placed one by more than that; converted from another file;\n"
    "saved by another program) is left as it is, and so is one whose backup is missing or damaged,\n"
    "one that is read-only or held open by another program, and one that changes while it is put\n"
    "back. Two runs at once never work on one file together.\n";

// The difference between a name given and a folder's walk comes from the filter RunRestore passes
// to GatherNamedDrawings. The exit codes match the end of RunRestore, where a stop outranks a
// failure. Files skipped for their extension do not count as failures: a call that names only such
// files prints "Nothing to restore." and exits with 0.
constexpr const char* kRestoreNotes =
    "A drawing named alone without a ._JWW beside it is reported (\"no backup\"); a folder's walk\n"
    "takes only the drawings that have one. Files that do not end in \".jww\" (any case), files that\n"
    "do not exist and, without --recursive, folders are skipped with a note. Ctrl-C stops the run once\n"
    "the drawing under way is finished.\n"
    "\n"
    "Exit codes: 0 every drawing restored (with --dry-run: would be), 1 a drawing could not be\n"
    "restored, a file given does not exist or the report could not be written, 2 usage error, 130\n"
    "stopped by Ctrl-C.\n";

}  // namespace

// The table is built on the first call, once even if threads race to it, and lives until the
// program ends. Designated initialisers must keep the order in which the struct declares its
// members, so a new entry follows the order seen here: name, operands, summary, about, notes,
// options, run. A command without options leaves that member out. An option that takes a value has
// .needs, which says what is missing, and .number where the value is a whole number in a range; a
// plain switch has neither, and its help row starts with "". An option with several kinds of
// value, such as dest, has a row for each.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {
          .name = "convert",
          .operands = "FILE...",
          .summary = "dissolve the part figures of each drawing and write it to the destination, backing up what it replaces",
          .about = kConvertAbout,
          .notes = kConvertNotes,
          .options =
              {
                  {.name = "dest",
                   .needs = "a destination: desktop, documents, source or a folder",
                   .help =
                       {
#ifdef _WIN32
                           {"desktop", "your desktop folder (Windows' own)"},
                           {"documents", "your documents folder (Windows' own)"},
#else
                           {"desktop", "your desktop folder (XDG_DESKTOP_DIR, else ~/Desktop)"},
                           {"documents", "your documents folder (XDG_DOCUMENTS_DIR, else ~/Documents)"},
#endif
                           {"source", "each drawing's own folder: the drawing is replaced, its backup beside it"},
                           {"FOLDER", "a folder that exists (write ./source for a folder named \"source\")"},
                       }},
                  {.name = "jobs",
                   .needs = "a number of files to convert at once",
                   .number = WholeNumber{1, kMaxJobs, ""},
                   .help = {{"N", "convert N files at once (default: the number of processors); the files written and the "
                                  "lines printed are the same as with --jobs 1"}}},
                  {.name = "recursive",
                   .help = {{"", "walk the folders given, in sorted order, for files ending in .jww (not through links to "
                                 "folders); a folder that cannot be listed is skipped with a note"}}},
                  {.name = "report",
                   .needs = "the name of a file to write",
                   .help = {{"FILE.json", "write a JSON record per file: source, target, backup, version, part figures with "
                                          "their groups and inserts, entities before and after, warnings, seconds taken"}}},
              },
          .run = RunConvert,
      },
      {
          .name = "expand",
          .operands = "IN OUT",
          .summary = "dissolve the part figures of a drawing and write it in its own version; says what was done",
          .about = "Reads the drawing IN, dissolves its SXF part figures, writes it to OUT in the version it was read\n"
                   "in, and says what was done with each part figure. Unlike convert, it makes no backup of a file\n"
                   "at OUT and does not read OUT back to check it.\n",
          .notes = "Exit codes: 0 written, 1 IN cannot be read or OUT cannot be written, 2 usage error.\n",
          .run = RunExpand,
      },
      {
          .name = "info",
          .operands = "FILE...",
          .summary = "what each drawing holds: version, memo, entities, block definitions, bound images",
          .about = "Says what each drawing holds: its version, its memo, its entities of each kind, its block\n"
                   "definitions (used or not, part figure or not) and its bound images, and what a conversion\n"
                   "would do with its part figures. Nothing is written.\n",
          .notes = "Exit codes: 0 every drawing read, 1 a drawing could not be read, 2 usage error.\n",
          .options = {{.name = "json",
                       .help = {{"", "print one JSON object with an array \"drawings\": an object per file, with "
                                     "\"error\" for one that cannot be read"}}}},
          .run = RunInfo,
      },
      {
          .name = "render",
          .operands = "FILE OUT.svg|OUT.png",
          .summary = "draw a drawing as a picture, its blocks resolved, in pen colours; --expand as converted",
          .about = "Draws the drawing: lines, arcs and ellipses, points, texts, dimensions, solids, and the\n"
                   "blocks its inserts show, each in its pen colour, on a white page.\n",
          .notes = "Blocks that insert one another can show more than one picture draws: drawing then stops after\n"
                   "2000000 entities, and says so.\n"
                   "\n"
                   "The picture is SVG or PNG by the name's extension. Exit codes: 0 drawn, 1 the drawing cannot\n"
                   "be read or the picture cannot be written, 2 usage error.\n",
          .options =
              {
                  {.name = "expand", .help = {{"", "draw it as a conversion writes it: its part figures dissolved (in memory only)"}}},
                  {.name = "width",
                   .needs = "a number of pixels",
                   .number = WholeNumber{1, kMaxPictureWidth, "pixels"},
                   .help = {{"N", "the picture's width in pixels (default 1200); its height follows the drawing"}}},
              },
          .run = RunRender,
      },
      {
          .name = "restore",
          .operands = "PATH...",
          .summary = "put drawings converted in place back from the ._JWW beside them, unless they were changed since",
          .about = kRestoreAbout,
          .notes = kRestoreNotes,
          .options =
              {
                  {.name = "dry-run", .help = {{"", "say what would be restored and what would be left, and change nothing"}}},
                  {.name = "recursive",
                   .help = {{"", "walk the folders given, in sorted order, for drawings with a ._JWW beside them (not through "
                                 "links to folders); a folder that cannot be listed is skipped with a note"}}},
                  {.name = "report",
                   .needs = "the name of a file to write",
                   .help = {{"FILE.json", "write a JSON record per file, in the shape of convert's report: source, outcome, "
                                          "reason, target, backup, seconds taken"}}},
              },
          .run = RunRestore,
      },
      {
          .name = "resave",
          .operands = "IN OUT",
          .summary = "read a drawing and write it back in its own version, unchanged",
          .about = "Reads the drawing IN and writes it to OUT in the version it was read in, unchanged: whether a\n"
                   "drawing survives the round trip.\n",
          .notes = "Exit codes: 0 written, 1 IN cannot be read or OUT cannot be written, 2 usage error.\n",
          .run = RunResave,
      },
  };
  // Hands out the static table itself, not a copy. FindCommand relies on this: the pointer it
  // returns leads into the vector, and would dangle if each call made a vector of its own. Being
  // const, the table cannot grow later and move its entries, so such pointers hold for the rest of
  // the run.
  return commands;
}

// Looks a command up by its exact name, letter case included, and returns a pointer into the table
// that the caller does not own and must not delete. The result is null for an unknown name, so it
// has to be tested before use.
const Command* FindCommand(std::string_view name) {
  // The loop variable has to stay a reference: with a copy, &c would be the address of a local
  // that is gone on return. The search is linear, which is enough for six entries, and should two
  // entries ever share a name the first in the table would win.
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  // Shortened names end up here too: "res" is not completed to restore or resave, and an empty
  // name matches no entry.
  return nullptr;
}

}  // namespace quorrin::cli
