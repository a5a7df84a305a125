#pragma once
// A source whose first bytes can be looked at before they are read (to
// recognise packing and format), and whose bytes can be held while a
// reader decides how to read them, then given again from the first held
// byte. The one way input bytes are replayed: a pipe cannot be opened a
// second time for them.

#include <memory>
#include <string>
#include <string_view>

#include "common/byte_source.h"

namespace korvan {

class LookaheadSource final : public ByteSource {
 public:
  explicit LookaheadSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

  // The next `size` bytes (fewer only at the end), without consuming them.
  std::string_view peek(std::size_t size);
  // From here on every byte read is kept, until replay().
  void hold();
  // Goes back to the first byte kept since hold(); what comes after the
  // kept bytes is read from the inner source again.
  void replay();

  std::size_t read(char* out, std::size_t size) override;
  SourceFault fault() const override { return inner_->fault(); }
  bool restartable() const override { return inner_->restartable(); }
  bool restart() override;

 private:
  // Appends up to `size` bytes of the inner source to what is kept.
  std::size_t fetch(std::size_t size);

  std::unique_ptr<ByteSource> inner_;
  std::string kept_;
  std::size_t used_ = 0;  // bytes of `kept_` already read
  bool holding_ = false;
};

}  // namespace korvan
