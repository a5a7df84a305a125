// Guide text that arrives through a pipe (a shell's process substitution):
// its bytes can be read only once, also those that telling UTF-8 from
// Windows-1252 took.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "guide/guide_recognition.h"

namespace korvan {
namespace {

std::string read_all(ByteSource& source) {
  std::string bytes;
  char chunk[1000];  // smaller than what recognition takes at once
  std::size_t n;
  while ((n = source.read(chunk, sizeof chunk)) > 0) bytes.append(chunk, n);
  return bytes;
}

// Opens `bytes` written into a pipe as a guide, by the path a shell's
// process substitution gives ("/dev/fd/N"), and reads it through.
std::string through_pipe(const std::string& bytes, bool* utf8) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(ends[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(ends[1]);
  });
  std::string text = "not opened";
  if (std::unique_ptr<FileSource> file = FileSource::open("/dev/fd/" + std::to_string(ends[0]))) {
    RecognisedGuide guide = recognise_guide(std::move(file), false);
    text = guide.bytes ? read_all(*guide.bytes) : "fault";
    // A pipe decides as it is read.
    *utf8 = guide.utf8_text || (guide.undecided != nullptr && guide.undecided->found_utf8());
  }
  writer.join();
  close(ends[0]);
  return text;
}

TEST(GuideRecognitionFromPipe, EveryByteArrivesOnce) {
  const std::string line = "ZDF\t20:15\tNachtzug\r\nL\xE4nge: 105 Minuten\r\n";
  std::string ascii;
  while (ascii.size() < 200 * 1024) ascii += "ZDF\t20:15\tNachtzug\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"Windows-1252", line + ascii, line + ascii, false},
      {"ASCII beyond what recognition reads at once", ascii, ascii, false},
      {"UTF-8", ascii + "L\xC3\xA4nge: 105 Minuten\r\n", ascii + "L\xE4nge: 105 Minuten\r\n", true},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" "L\xC3\xA4nge\r\n", "L\xE4nge\r\n", true},
  };
  for (const Case& c : cases) {
    bool utf8 = !c.utf8;
    const std::string text = through_pipe(c.bytes, &utf8);
    EXPECT_TRUE(text == c.text) << c.what << ": " << text.size() << " bytes instead of " << c.text.size();
    EXPECT_EQ(utf8, c.utf8) << c.what;
  }
}

}  // namespace
}  // namespace korvan
