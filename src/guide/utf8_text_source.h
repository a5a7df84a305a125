#pragma once
// Guide text saved as UTF-8, read as the Windows-1252 text the guide
// formats are: a leading byte order mark dropped, every character turned
// into its byte by the listing text rule.

#include <memory>
#include <string>

#include "common/byte_source.h"
#include "guide/text_to_windows1252.h"

namespace korvan {

// The conversion, reading from a source it does not own.
class Utf8TextReader {
 public:
  // `at_text_start`: the first bytes read are the text's first, so a byte
  // order mark there is dropped.
  explicit Utf8TextReader(bool at_text_start = true) : started_(!at_text_start) {}
  std::size_t read(ByteSource& inner, char* out, std::size_t size);

 private:
  std::string pending_;
  std::size_t pending_used_ = 0;
  bool started_ = false;
  bool ended_ = false;
  Windows1252Transliterator converter_;
};

class Utf8TextSource final : public ByteSource {
 public:
  explicit Utf8TextSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}
  std::size_t read(char* out, std::size_t size) override { return reader_.read(*inner_, out, size); }
  SourceFault fault() const override { return inner_->fault(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  Utf8TextReader reader_;
};

}  // namespace korvan
