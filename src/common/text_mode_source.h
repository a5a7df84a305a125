#pragma once
// The bytes of a file as the Windows C runtime reads a file opened in text
// mode: CR LF becomes LF, a CR before anything else stays, and the first
// Ctrl-Z (0x1A) ends the file. Plain guide text and "sender.txt" are read
// this way on Windows, as they always were; elsewhere text mode changes
// nothing.

#include <memory>

#include "common/byte_source.h"

namespace korvan {

class TextModeSource final : public ByteSource {
 public:
  explicit TextModeSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}
  std::size_t read(char* out, std::size_t size) override;
  SourceFault fault() const override { return inner_->fault(); }
  bool restartable() const override { return inner_->restartable(); }
  bool restart() override;

 private:
  std::unique_ptr<ByteSource> inner_;
  char buffer_[16 * 1024];
  std::size_t used_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;       // a Ctrl-Z was read
  bool cr_pending_ = false;  // a CR was read; the byte after it decides
};

// Whether this system's text mode translates (Windows) or not.
#ifdef _WIN32
inline constexpr bool kTextModeTranslates = true;
#else
inline constexpr bool kTextModeTranslates = false;
#endif

// `file` as its text mode gives it on this system.
std::unique_ptr<ByteSource> text_mode(std::unique_ptr<ByteSource> file);

}  // namespace korvan
