// The road of one drawing, the same for every face: read (from bytes, or from a file open already),
// its part figures dissolved, written in memory in the version it was read in, and the output
// checked against the source (verify_output.h). The run's file conversion (convert_file.h) adds
// only what files need: opening, the folder lock, comparing the file written with these bytes, the
// copy aside and the replacement; the page adds only the browser's file operations.
//
// A converter keeps its drawing, the check's read-back drawing and their buffers from one drawing
// to the next, so that a job converting one drawing after another does not ask the system for fresh
// memory each time; one converter serves one thread.
#pragma once

#include <string>
#include <string_view>

#include "app/entry_result.h"
#include "app/verify_output.h"
#include "jww/model.h"
#include "jww/window_storage.h"
#include "platform/input_file.h"

namespace quorrin {

// Work on a conversion's output that need not wait for its check: started with the output as the
// check of it begins, and always told to finish once the check has ended, passed or not, before
// the output may change. A file's conversion writes the output beside its target meanwhile.
class AlongsideCheck {
 public:
  virtual void Start(std::string_view output) noexcept = 0;
  virtual void Finish() noexcept = 0;

 protected:
  ~AlongsideCheck() = default;
};

class DrawingConverter {
 public:
  // Converts the drawing and says in `entry` what became of it: converted, or the failure with its
  // reason; the version, the expansion's report, the counts of entities, the values written as 0
  // and the check's time. Never throws. The checked output is Output() until the next conversion.
  void Convert(std::string_view source, EntryResult& entry);
  // The same from a file open already, read from its first byte; the file stays open. With
  // `alongside`, that work goes on while the output is checked.
  void Convert(InputFile& source, EntryResult& entry, AlongsideCheck* alongside = nullptr);

  // The checked output of the last conversion; empty when it did not convert.
  const std::string& Output() const { return output_; }
  // Where each entity of that output came from (a source entity, or one placed: OutputOrigins);
  // only after a conversion, until the next.
  std::vector<std::uint32_t> OutputOrigins() const { return quorrin::OutputOrigins(check_); }

  // Lets go of the memory kept for the next drawing (a page, whose memory is scarce, after each).
  void Release();

 private:
  template <class Read>
  void Run(Read read, std::uint64_t sourceSize, EntryResult& entry, AlongsideCheck* alongside);

  TJwwData drawing_;
  VerifyScratch check_;
  WindowStorage window_;
  std::string output_;
};

}  // namespace quorrin
