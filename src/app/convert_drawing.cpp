#include "app/convert_drawing.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include "jww/jww_file.h"

namespace quorrin {

namespace {

using Clock = std::chrono::steady_clock;

// The steps, each ending the entry with its failure when it fails.
class Road {
 public:
  Road(TJwwData& d, VerifyScratch& check, std::string& output, EntryResult& e, AlongsideCheck* alongside)
      : d_(d), check_(check), output_(output), e_(e), alongside_(alongside) {}

  template <class Read>
  void Run(Read read, std::uint64_t sourceSize) {
    if (const DrawingResult r = read(d_); !r) return e_.Refuse(ReadingFailure(r.failure), r.message);
    e_.version = d_.header.version;
    const SourceSnapshot before = TakeSnapshot(d_);
    e_.entitiesBefore = before.order.size();

    try {
      e_.expansion = ExpandPartFigures(d_);
    } catch (const std::bad_alloc&) {
      return e_.Refuse(EntryFailure::kNoMemory, "its part figures could not be dissolved: not enough memory");
    } catch (const std::exception& x) {
      return e_.Refuse(EntryFailure::kExpansionFailed, std::string("its part figures could not be dissolved: ") + x.what());
    }

    // The last output's room, and about the source's size taken at once: a large output is then
    // not moved as it grows.
    std::size_t placed = 0;
    for (const FigureReport& f : e_.expansion.figures) placed += f.entitiesPlaced;
    WrittenDrawing written = WriteDrawing(d_, e_.version, std::move(output_), ConvertedSizeHint(sourceSize, before.order.size(), placed));
    output_ = std::move(written.bytes);
    if (!written.result) return e_.Refuse(WritingFailure(written.result.failure), written.result.message);
    e_.valuesWrittenAsZero = written.valuesWrittenAsZero;

    // The bytes handed on are the bytes checked: read back as a drawing and compared with the source.
    const auto started = Clock::now();
    const Finishing finishing(alongside_, output_);
    VerifyResult check;
    try {
      check = VerifyOutputBytes(output_, output_, d_, before, e_.expansion, check_);
    } catch (const std::bad_alloc&) {
      check.noMemory = true;
      check.problem = "not enough memory";
    } catch (const std::exception& x) {
      check.problem = std::string("the check itself failed: ") + x.what();
    }
    e_.verifySeconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (check.noMemory) return e_.Refuse(EntryFailure::kNoMemory, "the output could not be checked: " + check.problem);
    if (!check.ok) return e_.Refuse(EntryFailure::kCheckFailed, "the output failed its check: " + check.problem);
    e_.entitiesAfter = check.entitiesAfter;
    e_.outcome = EntryOutcome::kConverted;
  }

 private:
  TJwwData& d_;
  VerifyScratch& check_;
  std::string& output_;
  EntryResult& e_;
  AlongsideCheck* alongside_;

  // The work alongside the check, from its start to its end, whatever ends it.
  class Finishing {
   public:
    Finishing(AlongsideCheck* alongside, std::string_view output) : alongside_(alongside) {
      if (alongside_) alongside_->Start(output);
    }
    ~Finishing() {
      if (alongside_) alongside_->Finish();
    }
    Finishing(const Finishing&) = delete;
    Finishing& operator=(const Finishing&) = delete;

   private:
    AlongsideCheck* alongside_;
  };
};

}  // namespace

template <class Read>
void DrawingConverter::Run(Read read, std::uint64_t sourceSize, EntryResult& entry, AlongsideCheck* alongside) {
  try {
    Road(drawing_, check_, output_, entry, alongside).Run(read, sourceSize);
  } catch (const std::bad_alloc&) {
    entry.Refuse(EntryFailure::kNoMemory, "not enough memory");
  } catch (const std::exception& x) {
    // Nothing of a drawing's may end a run: the entry says what happened instead.
    entry.Refuse(EntryFailure::kUnexpected, std::string("an unexpected error: ") + x.what());
  }
  // Only a checked output is handed on; the room stays for the next drawing's.
  if (entry.outcome != EntryOutcome::kConverted) output_.clear();
  drawing_.Reset();
}

void DrawingConverter::Convert(std::string_view source, EntryResult& entry) {
  const auto read = [&](TJwwData& d) { return ReadDrawing(d, reinterpret_cast<const std::uint8_t*>(source.data()), source.size()); };
  Run(read, source.size(), entry, nullptr);
}

void DrawingConverter::Convert(InputFile& source, EntryResult& entry, AlongsideCheck* alongside) {
  // Room for the placed entities beside the records read: they are not moved when they are placed.
  const auto read = [&](TJwwData& d) { return ReadDrawing(d, source, &window_, RecordRoom::kAsMuchAgain); };
  Run(read, source.size(), entry, alongside);
}

void DrawingConverter::Release() {
  drawing_.Clear();
  check_ = VerifyScratch();
  window_ = WindowStorage();
  std::string().swap(output_);
}

}  // namespace quorrin
