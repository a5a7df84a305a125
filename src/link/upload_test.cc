#include "link/upload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "image/byte_layout.h"
#include "link/scripted_port.h"

namespace korvan {
namespace {

using Micros = ScriptedPort::Micros;

// The receiver's side of the line: takes write commands and their data by
// count, answers read commands from its memory, and records every command.
// Faults are injected through the hooks.
class ModelReceiver {
 public:
  explicit ModelReceiver(ScriptedPort& port) : port_(port) {
    port.on_byte = [this](std::uint8_t byte) { take(byte); };
  }

  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(64 * 1024);  // from DEVICE_BASE on
  std::vector<std::string> commands;  // as received, without CR
  // May change the data of a write before it is stored.
  std::function<void(std::uint32_t start, std::vector<std::uint8_t>& data)> on_write;
  // May change, shorten, lengthen or drop (clear) an answer, or delay it.
  std::function<void(std::uint32_t start, std::vector<std::uint8_t>& answer, Micros& delay)> on_read;

  int count(const std::string& command) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
  }

 private:
  void take(std::uint8_t byte) {
    if (data_left_ > 0) {
      data_.push_back(byte);
      if (--data_left_ == 0) store();
      return;
    }
    if (byte == 0x1B) {
      text_.clear();
    } else if (byte != '\r') {
      text_.push_back(static_cast<char>(byte));
    } else {
      commands.push_back(text_);
      unsigned start = 0, end = 0;
      char kind = 0;
      if (std::sscanf(text_.c_str(), "%8x-%8x%c", &start, &end, &kind) == 3) {
        start_ = start;
        if (kind == 'u') data_left_ = end - start;
        if (kind == 'r') answer(start, end - start);
      }
      text_.clear();
    }
  }

  void store() {
    if (on_write) on_write(start_, data_);
    std::copy(data_.begin(), data_.end(), memory.begin() + (start_ - DEVICE_BASE));
    data_.clear();
  }

  void answer(std::uint32_t start, std::uint32_t count) {
    auto from = memory.begin() + (start - DEVICE_BASE);
    std::vector<std::uint8_t> bytes(from, from + count);
    Micros delay = 500;
    if (on_read) on_read(start, bytes, delay);
    port_.deliver(bytes, port_.now() + delay, 0);  // one burst: polls see whole answers
  }

  ScriptedPort& port_;
  std::string text_;
  std::uint32_t start_ = 0;
  std::uint32_t data_left_ = 0;
  std::vector<std::uint8_t> data_;
};

class Upload : public ::testing::Test {
 protected:
  Upload() : receiver(port) {}

  ~Upload() override {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }

  std::vector<std::uint8_t> write_file(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 8));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(size));
    return bytes;
  }

  UploadOutcome upload(std::int16_t port_number = 1) {
    PortOpener opener = [this](int number, std::string*) {
      opened_port = number;
      return port.lend();
    };
    return upload_image(path, port_number, opener, console);
  }

  bool memory_holds(const std::vector<std::uint8_t>& bytes) const {
    return std::equal(bytes.begin(), bytes.end(), receiver.memory.begin());
  }

  std::string path = (std::filesystem::temp_directory_path() /
                      ("korvan-upload-" + std::to_string(getpid()) + ".bin"))
                         .string();
  ScriptedPort port;
  ModelReceiver receiver;
  CaptureConsole console;
  int opened_port = 0;
};

TEST_F(Upload, EmptyFileReadsBackTheEmptyRange) {
  write_file(0);
  port.deliver("stale", 0, 0);  // arrived before the upload: drained after opening
  const UploadOutcome outcome = upload(3);
  EXPECT_EQ(opened_port, 3);
  EXPECT_EQ(console.out_text, "\nUpload  .\nPruefen .");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(receiver.commands, std::vector<std::string>{"9c000000-9c000000r"});
  EXPECT_TRUE(port.closed());
}

TEST_F(Upload, BlockBoundaries) {
  struct {
    std::size_t size;
    std::vector<std::string> commands;
  } cases[] = {
      {1, {"9c000000-9c000001u", "9c000000-9c000001r", "9c000000-9c000001r"}},
      {8192, {"9c000000-9c002000u", "9c000000-9c002000r", "9c000000-9c002000r"}},
      {8193,
       {"9c000000-9c002000u", "9c000000-9c002000r", "9c002000-9c002001u", "9c000000-9c002000r",
        "9c002000-9c002001r"}},
  };
  for (const auto& c : cases) {
    ScriptedPort line;
    ModelReceiver device(line);
    CaptureConsole out;
    const auto bytes = write_file(c.size);
    const UploadOutcome outcome = upload_image(path, 1, [&](int, std::string*) { return line.lend(); }, out);
    EXPECT_EQ(device.commands, c.commands) << c.size;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), device.memory.begin())) << c.size;
    EXPECT_EQ(outcome.result, static_cast<std::int32_t>(c.size));
    EXPECT_TRUE(outcome.succeeded);
  }
}

TEST_F(Upload, ManyBlocksArriveIntactWithOneDotPerBlock) {
  const auto bytes = write_file(5 * 8192 + 100);
  const UploadOutcome outcome = upload();
  EXPECT_EQ(console.out_text, "\nUpload  ......\nPruefen ......");
  EXPECT_EQ(console.err_text, "");
  EXPECT_EQ(outcome.result, 5 * 8192 + 100);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_TRUE(memory_holds(bytes));
  EXPECT_EQ(receiver.count("9c00a000-9c00a064u"), 1);
  EXPECT_EQ(receiver.count("9c00a000-9c00a064r"), 1);
}

TEST_F(Upload, SilentDeviceIsACommunicationError) {
  write_file(3 * 8192);
  receiver.on_read = [](std::uint32_t, std::vector<std::uint8_t>& answer, Micros&) { answer.clear(); };
  const UploadOutcome outcome = upload();
  EXPECT_EQ(console.out_text, "\nUpload  .\nKommunikationsfehler!\n");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(receiver.commands,
            (std::vector<std::string>{"9c000000-9c002000u", "9c000000-9c002000r", "9c000000-9c002000r"}));
  EXPECT_TRUE(port.closed());
}

TEST_F(Upload, DamagedFirstBlockIsNotReadAgain) {
  write_file(3 * 8192);
  receiver.on_write = [](std::uint32_t, std::vector<std::uint8_t>& data) { data[100] ^= 0xFF; };
  const UploadOutcome outcome = upload();
  EXPECT_EQ(console.out_text, "\nUpload  .\nKommunikationsfehler!\n");
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(receiver.count("9c000000-9c002000r"), 1);
}

TEST_F(Upload, DamagedBlockIsRewritten) {
  const auto bytes = write_file(3 * 8192);
  int damaged = 0;
  receiver.on_write = [&](std::uint32_t start, std::vector<std::uint8_t>& data) {
    if (start == 0x9C002000u && damaged++ < 2) data[8191] ^= 0x01;
  };
  const UploadOutcome outcome = upload();
  EXPECT_EQ(console.out_text, "\nUpload  ....\nPruefen ....");
  EXPECT_EQ(outcome.result, 3 * 8192);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_TRUE(memory_holds(bytes));
  EXPECT_EQ(receiver.count("9c002000-9c004000u"), 3);
  EXPECT_EQ(receiver.count("9c002000-9c004000r"), 3);
}

TEST_F(Upload, BlockThatNeverVerifiesZeroesTheMagic) {
  const auto bytes = write_file(32768);
  receiver.on_write = [](std::uint32_t start, std::vector<std::uint8_t>& data) {
    if (start == 0x9C004000u) data[0] ^= 0x80;
  };
  const UploadOutcome outcome = upload();
  EXPECT_EQ(console.out_text, "\nUpload  .....\nPruefen ...\nFehler beim Daten-Upload auf Block 9C004000 !");
  EXPECT_EQ(outcome.result, 32768);
  EXPECT_FALSE(outcome.succeeded);
  // Written once in the write pass and after each of the five checks.
  EXPECT_EQ(receiver.count("9c004000-9c006000u"), 6);
  EXPECT_EQ(receiver.count("9c004000-9c006000r"), 5);
  EXPECT_EQ(receiver.count("9c006000-9c008000r"), 0);
  EXPECT_EQ(receiver.count("9c006000-9c008000u"), 1);
  EXPECT_EQ(receiver.commands.back(), "9c000000-9c000004u");
  EXPECT_EQ(std::vector<std::uint8_t>(receiver.memory.begin(), receiver.memory.begin() + 4),
            std::vector<std::uint8_t>(4, 0));
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.begin() + 16384, receiver.memory.begin() + 4));
  EXPECT_TRUE(port.closed());
}

TEST_F(Upload, ReadBackFaultsOfOneAnswer) {
  using Fault = std::function<void(std::vector<std::uint8_t>&, Micros&)>;
  struct {
    const char* name;
    Fault fault;
    int writes;  // of the faulty block
    int reads;
  } cases[] = {
      {"one byte short", [](auto& a, Micros&) { a.pop_back(); }, 1, 2},
      {"five extra bytes", [](auto& a, Micros&) { a.insert(a.end(), 5, 0xEE); }, 1, 2},
      {"one byte damaged", [](auto& a, Micros&) { a[17] ^= 0x40; }, 2, 2},
      {"no answer", [](auto& a, Micros&) { a.clear(); }, 1, 2},
      {"half a second late", [](auto&, Micros& delay) { delay = 500000; }, 1, 1},
  };
  for (const auto& c : cases) {
    ScriptedPort line;
    ModelReceiver device(line);
    CaptureConsole out;
    const auto bytes = write_file(2 * 8192 + 10);
    bool faulted = false;
    device.on_read = [&](std::uint32_t start, std::vector<std::uint8_t>& answer, Micros& delay) {
      if (start == 0x9C002000u && !faulted) {
        faulted = true;
        c.fault(answer, delay);
      }
    };
    const UploadOutcome outcome = upload_image(path, 1, [&](int, std::string*) { return line.lend(); }, out);
    EXPECT_TRUE(outcome.succeeded) << c.name;
    EXPECT_EQ(out.out_text, "\nUpload  ...\nPruefen ...") << c.name;
    EXPECT_EQ(device.count("9c002000-9c004000u"), c.writes) << c.name;
    EXPECT_EQ(device.count("9c002000-9c004000r"), c.reads) << c.name;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), device.memory.begin())) << c.name;
  }
}

TEST_F(Upload, PortThatCannotBeOpened) {
  std::filesystem::remove(path);
  int asked = 0;
  PortOpener refuse = [&](int number, std::string* reason) -> std::unique_ptr<SerialPort> {
    asked = number;
    *reason = "Geraet /dev/ttyS1 nicht vorhanden";
    return nullptr;
  };
  const UploadOutcome outcome = upload_image(path, 2, refuse, console);
  EXPECT_EQ(asked, 2);
  // The file is not opened: its absence goes unmentioned.
  EXPECT_EQ(console.out_text, "\nFehler: Kann COM-Port nicht oeffnen!");
  EXPECT_EQ(console.err_text, "\nGeraet /dev/ttyS1 nicht vorhanden\n");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_FALSE(outcome.succeeded);
}

// Notes whether the port was still open when a text was shown.
class PortWatchingConsole final : public Console {
 public:
  explicit PortWatchingConsole(const ScriptedPort& port) : port_(port) {}
  void out(std::string_view bytes) override {
    out_text.append(bytes);
    port_open_at_last_text = !port_.closed();
  }
  void err(std::string_view bytes) override { out(bytes); }
  std::string out_text;
  bool port_open_at_last_text = false;

 private:
  const ScriptedPort& port_;
};

TEST_F(Upload, MissingFileIsReportedBeforeThePortIsReleased) {
  std::filesystem::remove(path);
  PortWatchingConsole watching(port);
  const UploadOutcome outcome = upload_image(path, 1, [&](int, std::string*) { return port.lend(); }, watching);
  EXPECT_EQ(watching.out_text, "\n Fehler: Datei '" + path + "' nicht gefunden!\n");
  EXPECT_TRUE(watching.port_open_at_last_text);
  EXPECT_TRUE(port.closed());
  EXPECT_EQ(port.line(), "");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_FALSE(outcome.succeeded);
}

}  // namespace
}  // namespace korvan
