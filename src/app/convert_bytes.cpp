/*
 * Turns one drawing's bytes into checked output bytes, or into an entry that says why there are
 * none. ConvertBytes owns the drawing and the overall clock and turns standard exceptions into
 * refusals. Convert runs the steps in a fixed order on that one drawing, and the first that fails
 * returns at once, leaving the entry's later fields unfilled.
 */
#include "app/convert_bytes.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <new>

#include "jww/jww_file.h"

namespace quorrin {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Fail(EntryResult& e, EntryFailure failure, std::string reason) { e.Refuse(failure, std::move(reason)); }

// The steps, each ending the entry with its outcome when it fails.
void Convert(std::string_view source, TJwwData& d, BytesWorkspace& w, ConvertedBytes& out) {
  EntryResult& e = out.entry;
  const DrawingResult read = ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
  if (!read) return Fail(e, ReadingFailure(read.failure), read.message);
  e.version = d.header.version;
  // Taken before the figures are dissolved in `d` itself: the check below needs the drawing as it
  // was read, and the count before must not include placed entities.
  const SourceSnapshot before = TakeSnapshot(d);
  e.entitiesBefore = before.order.size();

  try {
    e.expansion = ExpandPartFigures(d);
  } catch (const std::bad_alloc&) {
    return Fail(e, EntryFailure::kNoMemory, "its part figures could not be dissolved: not enough memory");
  } catch (const std::exception& x) {
    return Fail(e, EntryFailure::kExpansionFailed, std::string("its part figures could not be dissolved: ") + x.what());
  }

  WrittenDrawing written = WriteDrawing(d, e.version, {}, ConvertedSizeHint(source.size()));
  if (!written.result) return Fail(e, WritingFailure(written.result.failure), written.result.message);
  e.valuesWrittenAsZero = written.valuesWrittenAsZero;

  // Nothing lies between the writer and the caller here, so the bytes handed back are the bytes
  // checked: the check reads them back as a drawing and compares it with the source.
  const auto started = Clock::now();
  VerifyResult check;
  try {
    check = VerifyOutputBytes(written.bytes, written.bytes, d, before, e.expansion, w.check);
  } catch (const std::bad_alloc&) {
    return Fail(e, EntryFailure::kNoMemory, "the output could not be checked: not enough memory");
  } catch (const std::exception& x) {
    // No return here, unlike above: the time spent is still recorded, and the tests below settle
    // the outcome.
    check.problem = std::string("the check itself failed: ") + x.what();
  }
  e.verifySeconds = SecondsSince(started);
  // Asked before `ok`, so that a shortage of memory is not reported as a faulty output.
  if (check.noMemory) return Fail(e, EntryFailure::kNoMemory, "the output could not be checked: " + check.problem);
  if (!check.ok) return Fail(e, EntryFailure::kCheckFailed, "the output failed its check: " + check.problem);
  e.entitiesAfter = check.entitiesAfter;
  // Set only once both tests have passed, since ConvertBytes keeps or clears the output by this
  // value.
  e.outcome = EntryOutcome::kConverted;
  out.output = std::move(written.bytes);
}

}  // namespace

ConvertedBytes ConvertBytes(std::string_view source, BytesWorkspace& workspace) {
  const auto started = Clock::now();
  ConvertedBytes out;
  try {
    // Freed when the try block ends, so its release counts in `seconds`.
    TJwwData drawing;
    Convert(source, drawing, workspace, out);
  } catch (const std::bad_alloc&) {
    out.entry.Refuse(EntryFailure::kNoMemory, "not enough memory");
  } catch (const std::exception& x) {
    out.entry.Refuse(EntryFailure::kUnexpected, std::string("an unexpected error: ") + x.what());
  }
  if (out.entry.outcome != EntryOutcome::kConverted) out.output.clear();
  // Reached after a refusal too, as the handlers above do not return.
  workspace.check.readBack.Clear();
  out.entry.seconds = SecondsSince(started);
  return out;
}

}  // namespace quorrin
