// The fuzz target: a drawing read from any bytes, then taken through the conversion in memory.
//
// Whatever reads must convert: its part figures dissolve, it writes, the output reads back and
// passes the run's own check; the output, read as a new input, converts and passes again; and a
// plain resave of the input reads back. A step that fails where it must not aborts, so that the
// fuzzer keeps the input. The same function runs under libFuzzer (scripts/fuzz.sh) and under a
// plain main that replays the corpus in the tests (replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/verify_output.h"
#include "expand/expand_part_figures.h"
#include "jww/jww_file.h"

namespace {

using namespace quorrin;

[[noreturn]] void Broken(const char* step, const std::string& why) {
  std::fprintf(stderr, "conversion property broken: %s: %s\n", step, why.c_str());
  std::fflush(stderr);
  std::abort();
}

// The drawings are kept from input to input, as a job of the run keeps them.
struct Drawings {
  TJwwData drawing;
  VerifyScratch scratch;
};

// One conversion of `d`, just read: snapshot, expansion, writing, and the check of the output.
// Returns the output's bytes.
std::string Convert(TJwwData& d, VerifyScratch& scratch, const char* which) {
  const SourceSnapshot before = TakeSnapshot(d);
  ExpansionReport report;
  try {
    report = ExpandPartFigures(d);
  } catch (const std::exception& e) {
    Broken(which, std::string("the part figures could not be dissolved: ") + e.what());
  }
  WrittenDrawing written = WriteDrawing(d, before.version);
  if (!written.result) Broken(which, written.result.message);
  const std::string bytes = std::move(written.bytes);
  const VerifyResult check = VerifyOutputBytes(bytes, bytes, d, before, report, scratch);
  if (!check.ok) Broken(which, "the output failed its check: " + check.problem);
  return bytes;
}

DrawingResult Read(TJwwData& d, const std::string& bytes) {
  return ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Drawings& k = *new Drawings;  // never destroyed: the process's end frees it
  TJwwData& d = k.drawing;
  const std::string input(reinterpret_cast<const char*>(data), size);
  struct Release {
    TJwwData& d;
    ~Release() { d.Clear(); }
  } release{d};

  if (!Read(d, input)) return 0;
  const std::string output = Convert(d, k.scratch, "the input");

  if (const DrawingResult r = Read(d, output); !r) Broken("the output", "it does not read: " + r.message);
  Convert(d, k.scratch, "the output read as a new input");

  if (const DrawingResult r = Read(d, input); !r) Broken("the input", "it no longer reads: " + r.message);
  WrittenDrawing resaved = WriteDrawing(d, d.header.version);
  if (!resaved.result) Broken("the plain resave", resaved.result.message);
  if (const DrawingResult r = Read(d, resaved.bytes); !r) Broken("the plain resave", "it does not read: " + r.message);
  return 0;
}
