#pragma once
// Guide text that can be read only once (a pipe), read as Windows-1252 or,
// when the whole text turns out to be UTF-8, converted as
// guide/utf8_text_source.h does. The whole text decides, as for a file,
// but its bytes are not all kept for that: those before the first byte
// above 0x7F read the same either way and are given at once; from that
// byte on, everything is held (in memory up to a few MiB, then in a
// temporary file, see common/held_bytes.h) until the first byte sequence
// that is not UTF-8 or the end decides, and then given again, converted or
// as they are. A byte order mark at the start decides at once.

#include <functional>
#include <memory>
#include <string>

#include "common/lookahead_source.h"
#include "guide/utf8_text_source.h"

namespace korvan {

class Utf8PendingSource final : public ByteSource {
 public:
  // `spill_stem` names the temporary file of held bytes (empty: in memory).
  Utf8PendingSource(std::unique_ptr<LookaheadSource> inner, std::string spill_stem);

  // `call` is called once, when the text turns out to be UTF-8.
  void when_utf8(std::function<void()> call) { when_utf8_ = std::move(call); }
  // Whether the text was found to be UTF-8 (so far).
  bool found_utf8() const { return decision_ == Decision::utf8; }

  std::size_t read(char* out, std::size_t size) override;
  SourceFault fault() const override { return inner_->fault(); }

 private:
  enum class Decision { pending, utf8, not_utf8 };
  // Reads on from the first byte above 0x7F until the text decides, then
  // goes back to that byte.
  void decide();

  std::unique_ptr<LookaheadSource> inner_;
  std::string spill_stem_;
  std::function<void()> when_utf8_;
  Decision decision_ = Decision::pending;
  std::uint64_t ascii_given_ = 0;  // bytes given before the first above 0x7F
  std::unique_ptr<Utf8TextReader> converter_;
};

}  // namespace korvan
