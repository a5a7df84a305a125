#pragma once
// A source whose first bytes can be looked at before they are read (to
// recognise packing and format), and whose bytes can be held while a
// reader decides how to read them, then given again from the first held
// byte. The one way input bytes are replayed: a pipe cannot be opened a
// second time for them. Held bytes stay in memory up to a few MiB, the
// rest waits in a temporary file (common/held_bytes.h).

#include <memory>
#include <string>
#include <string_view>

#include "common/byte_source.h"
#include "common/held_bytes.h"

namespace korvan {

class LookaheadSource final : public ByteSource {
 public:
  explicit LookaheadSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

  // The next `size` bytes (fewer only at the end), without consuming them.
  std::string_view peek(std::size_t size);
  // From here on every byte read is kept, until replay(); beyond a few MiB
  // in a temporary file named after `spill_stem` (empty: in memory).
  void hold(const std::string& spill_stem = {});
  // Goes back to the first byte kept since hold(); what comes after the
  // kept bytes is read from the inner source again.
  void replay();

  std::size_t read(char* out, std::size_t size) override;
  // The inner source's fault, or held bytes that could not be kept.
  SourceFault fault() const override;
  bool restartable() const override { return inner_->restartable(); }
  bool restart() override;

 private:
  // Appends up to `size` bytes of the inner source to what is peeked.
  std::size_t fetch(std::size_t size);

  std::unique_ptr<ByteSource> inner_;
  std::string peeked_;
  std::size_t used_ = 0;  // bytes of `peeked_` already read
  std::unique_ptr<HeldBytes> held_;
  bool replaying_ = false;
  bool hold_failed_ = false;
};

}  // namespace korvan
