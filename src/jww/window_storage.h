// The storage of a reader's file window. A caller that reads one drawing after another (a job of
// a conversion run) keeps one and lends it to each reading: on some systems a window allocated
// and freed for each drawing costs as much as reading a small drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorrin {

class WindowStorage {
 public:
  // Room for n bytes, left unfilled (the file's bytes go there); what it held before is gone.
  std::uint8_t* Room(std::size_t n) {
    if (size_ < n) {
      bytes_.reset(new std::uint8_t[n]);
      size_ = n;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace quorrin
