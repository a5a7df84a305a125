#pragma once
// Opens a guide file and recognises what it holds, after unpacking: an
// XMLTV listing (a UTF-16 byte order mark, or an optional UTF-8 byte order
// mark and white space followed by '<'), or guide text (Movieguide or
// TVgenial, told apart by the line reader). Guide text saved as UTF-8 (a
// byte order mark, or valid UTF-8 throughout with at least one character
// beyond ASCII) is turned into Windows-1252 as it is read.

#include <memory>
#include <string>

#include "channels/channel_table.h"
#include "common/console.h"
#include "common/input_file.h"
#include "guide/line_reader.h"
#include "guide/packed_input.h"
#include "guide/text_to_windows1252.h"

namespace korvan {

enum class GuideKind { text, listing };

struct GuideInput {
  GuideKind kind = GuideKind::text;
  bool utf8_text = false;
  // Guide text of a plain regular file in Windows-1252 is read from `file`
  // in text mode, as always; everything else from `source` (a pipe's text
  // too, with the bytes its recognition took given first).
  InputFile file;
  std::unique_ptr<PackedInput> packed;
  std::unique_ptr<ByteSource> converted;
  ByteSource* source = nullptr;
  // Whether the packed stream or the file failed while it was recognised.
  bool packing_failed() const { return packed != nullptr && packed->failed(); }
};

// False when the file cannot be opened (or is a folder).
bool open_guide_input(const std::string& path, GuideInput* input);

// Reads "sender.txt" into the table, as ChannelTable::load_sender_file
// does; a file saved as UTF-8 goes through the Windows-1252 rule first,
// with a note on standard error. False when it cannot be opened.
bool load_channel_file(const std::string& path, ChannelTable& table, Console& console);

// Reads Windows-1252 text out of UTF-8 text, a leading byte order mark
// dropped.
class Utf8TextSource final : public ByteSource {
 public:
  explicit Utf8TextSource(std::unique_ptr<ByteSource> inner);
  std::size_t read(char* out, std::size_t size) override;
  bool failed() const override { return inner_->failed(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::string pending_;
  std::size_t pending_used_ = 0;
  bool started_ = false;
  bool ended_ = false;
  Windows1252Transliterator converter_;
};

}  // namespace korvan
