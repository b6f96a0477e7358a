// quorrin-cli expand, and the part figures that info lists, run in-process on drawings spelled
// byte by byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/cli_command.h"
#include "cli_run.h"
#include "expand/part_figure_name.h"
#include "jww_test_util.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

// Two part figures: one dissolved and emptied, one kept because an ordinary block holds an
// insert of it; the first holds an arc of radius 0.
std::string Drawing(int version) {
  JwwFile f(version);
  // The count given to Entities has to match the calls chained after it: one line and three
  // inserts, one for each definition below. An insert names its definition by number, the first
  // argument of BlockDef.
  f.Entities(4).Line(0, 0, 1, 1).Insert(0, 10, 10, 2, 2).Insert(1, 0, 0).Insert(2, 5, 5);
  f.BlockDefs(3);
  // The name is spelled in code page 932, while the tests look for it in UTF-8, so the command has
  // to convert it. The third argument of Arc is the radius of 0 that brings the warning.
  f.BlockDef(0, "\x94\xe0@@SFIGORGFLAG@@1", 2).Line(0, 0, 1, 0).Arc(0, 0, 0, 0, 1, 0, 1, 0);  // 扉
  // The flag is in small letters here and in capitals above; the tests expect both names to count
  // as part figures.
  f.BlockDef(1, "valve@@sfigorgflag@@2", 1).Line(0, 0, 3, 0);
  f.BlockDef(2, "frame", 2).Line(0, 0, 9, 0).Insert(1, 1, 1);
  // Versions from 700 on get an image list, here an empty one; 351 and 600 end after the block
  // definitions.
  if (version >= 700) f.Images({});
  return f.b.data;
}

TEST(CliExpand, DissolvesWritesTheSameVersionAndSaysWhatItDid) {
  // One version on each side of 700, so a drawing is written back both without and with an image
  // list.
  for (int version : {351, 700}) {
    TempFolder dir;
    WriteFileBytes(dir / "in.jww", Drawing(version));
    const CliRun r = Cli({"expand", Utf8(dir / "in.jww"), Utf8(dir / "out.jww")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    for (const char* line : {"  part figures: 2\n",
                             "    group 1: #0 \"扉@@SFIGORGFLAG@@1\": 1 insert dissolved, 2 entities placed; dissolved, definition emptied\n",
                             "    group 2: #1 \"valve@@sfigorgflag@@2\": 1 insert dissolved, 1 entity placed; definition kept: another "
                             "written definition holds an insert of it (#2 \"frame\")\n",
                             "    warning: group 1 \"扉@@SFIGORGFLAG@@1\": 1 x arc or ellipse of radius 0"})
      EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    TJwwData back;
    ASSERT_TRUE(Reads(back, ReadFileBytes(dir / "out.jww")));
    EXPECT_EQ(back.header.version, version);
    // The index holds the drawing's own entities, not those inside definitions. Its first line,
    // one from group 1 and one from group 2 make 3; the lines still inside "valve" and "frame"
    // would make it 5.
    std::size_t lines = 0, arcs = 0, inserts = 0;
    for (const TEntJwwRef& e : back.entityIndex) {
      lines += e.kind == kLine;
      arcs += e.kind == kArc;
      inserts += e.kind == kBlockInsert;
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(arcs, 1u);
    EXPECT_EQ(inserts, 1u);  // the insert of "frame"
    // Definition 0 was emptied and is gone from the file read back; 1 stays because "frame" still
    // inserts it.
    std::vector<std::string> names;
    for (const auto& def : back.blockDefs) names.push_back(def.name.bytes);
    EXPECT_EQ(names, (std::vector<std::string>{"valve@@sfigorgflag@@2", "frame"}));
  }
}

TEST(CliExpand, ExitCodesAreThoseOfResave) {
  TempFolder dir;
  WriteFileBytes(dir / "in.jww", Drawing(600));
  // The opening of a drawing with nothing after it, so reading starts and then fails.
  WriteFileBytes(dir / "bad.jww", "JwwData.");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::string in = Utf8(dir / "in.jww");
  // Wrong use gives 2, a file that fails gives 1. The names "b" and "c" stand for no files, yet
  // the complaint is about the count.
  const std::vector<Case> cases = {
      {{"expand", in}, 2, "expand takes two files"},
      {{"expand", in, "b", "c"}, 2, "expand takes two files"},
      {{"expand", Utf8(dir / "missing.jww"), Utf8(dir / "o.jww")}, 1, "missing.jww: no such file"},
      {{"expand", Utf8(dir / "bad.jww"), Utf8(dir / "o.jww")}, 1, "bad.jww: cannot be read"},
      {{"expand", in, Utf8(dir / "no" / "o.jww")}, 1, "o.jww: cannot be written"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The missing and the damaged source both had o.jww as their target, so neither failure may
  // leave it behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "o.jww"));
}

TEST(CliInfo, ListsWhatTheExpansionWouldDoWithoutDoingIt) {
  TempFolder dir;
  WriteFileBytes(dir / "in.jww", Drawing(600));
  // Kept to compare after both runs of info: it works out the expansion but must leave the file as
  // it was.
  const std::string before = ReadFileBytes(dir / "in.jww");
  const CliRun text = Cli({"info", Utf8(dir / "in.jww")});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("  part figures: 2\n    group 1: #0 \"扉@@SFIGORGFLAG@@1\": 1 insert to dissolve, 2 entities to place; "
                          "dissolved, definition emptied\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("1 insert to dissolve, 1 entity to place; definition kept"), std::string::npos) << text.out;
  // The listing of definitions is still the drawing's own.
  EXPECT_NE(text.out.find("#0 \"扉@@SFIGORGFLAG@@1\": 2 entities, used, part figure"), std::string::npos) << text.out;

  const CliRun json = Cli({"info", "--json", Utf8(dir / "in.jww")});
  ASSERT_EQ(json.code, 0) << json.err;
  // Here "entities" is the number to be placed: one insert of a definition holding two entities
  // gives 2.
  for (const char* piece : {"\"partFigures\":[{\"number\":0,\"name\":\"扉@@SFIGORGFLAG@@1\",\"group\":1,\"inserts\":1,\"entities\":2,"
                            "\"fate\":\"emptied\"",
                            "\"warnings\":[{\"what\":\"arc or ellipse of radius 0",
                            "{\"number\":1,\"name\":\"valve@@sfigorgflag@@2\",\"group\":2,\"inserts\":1,\"entities\":1,"
                            "\"fate\":\"keptInDefinition\""})
    EXPECT_NE(json.out.find(piece), std::string::npos) << piece << "\n" << json.out;
  EXPECT_EQ(ReadFileBytes(dir / "in.jww"), before);
}

TEST(CliInfo, AFigureShadowedByAnEarlierDefinitionIsListedAsEmptied) {
  TempFolder dir;
  JwwFile f(600);
  // Both definitions below have number 4. The insert finds the earlier one, "first", so the part
  // figure has 0 inserts and 0 entities to place.
  f.Entities(1).Insert(4, 0, 0);
  f.BlockDefs(2);
  f.BlockDef(4, "first", 1).Line(0, 0, 1, 0);
  f.BlockDef(4, "S@@SFIGORGFLAG@@1", 1).Line(0, 0, 2, 0);
  WriteFileBytes(dir / "in.jww", f.b.data);
  const CliRun text = Cli({"info", (dir / "in.jww").string()});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_NE(text.out.find("group 1: #4 \"S@@SFIGORGFLAG@@1\": 0 inserts to dissolve, 0 entities to place; "
                          "emptied: an earlier definition has the same number, so no insert shows it\n"),
            std::string::npos)
      << text.out;
  const CliRun json = Cli({"info", "--json", (dir / "in.jww").string()});
  ASSERT_EQ(json.code, 0) << json.err;
  // A shadowed figure has a fate of its own, distinct from the "emptied" of a figure whose inserts
  // were dissolved.
  EXPECT_NE(json.out.find("\"group\":1,\"inserts\":0,\"entities\":0,\"fate\":\"emptiedShadowed\""), std::string::npos) << json.out;
}

}  // namespace
}  // namespace quorrin::test
