/*
 * Turns the command line into ReceiverOptions or a single error text. parse_receiver_options walks
 * the arguments once: switches without a value are handled first, takes_value then tells unknown
 * names from those that consume the next argument, and a name that the chain of branches does not
 * catch is looked up in kFaultOptions and its value handed to parse_fault. The check that compares
 * two options waits until the walk is over. A new option with a value must be known both to
 * takes_value and to the branch that stores it.
 */
#include "receiver/receiver_options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace korvan::receiver {
namespace {

// Decimal, or hexadecimal with 0x.
bool parse_size(std::string_view text, std::size_t& value) {
  // The prefix is cut off by hand because from_chars does not accept 0x; a bare 0x leaves nothing
  // and fails. Signs, trailing characters such as the k of 8k, and values beyond size_t fail as
  // well.
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool parse_int(std::string_view text, int& value) {
  std::size_t wide = 0;
  // The limit keeps the cast to int in range. Going through parse_size also admits hex and refuses
  // a minus sign.
  if (!parse_size(text, wide) || wide > 1000000) return false;
  value = static_cast<int>(wide);
  return true;
}

bool parse_seconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so end must be the end of the text: 0.5
  // passes and 5s fails. NaN fails too, because comparing it with 0 gives false.
  return !text.empty() && end == text.c_str() + text.size() && value >= 0;
}

struct FaultOption {
  std::string_view name;
  FaultKind kind;
};

// The last two names share a kind: --die-after is a fall_silent fault that also sets
// end_when_silent in the parser.
constexpr FaultOption kFaultOptions[] = {
    {"--damage-write", FaultKind::damage_write}, {"--damage-read", FaultKind::damage_read},
    {"--short-read", FaultKind::short_read},     {"--extra-read", FaultKind::extra_read},
    {"--delay-read", FaultKind::delay_read},     {"--mute-read", FaultKind::mute_read},
    {"--silent-after", FaultKind::fall_silent},  {"--die-after", FaultKind::fall_silent},
};

bool takes_value(std::string_view option) {
  for (std::string_view name : {"--save", "--save-size", "--memory-size", "--log", "--link", "--timeout",
                                "--extra-bytes", "--delay-ms"}) {
    if (option == name) return true;
  }
  for (const FaultOption& fault_option : kFaultOptions) {
    if (option == fault_option.name) return true;
  }
  return false;
}

}  // namespace

std::optional<ReceiverOptions> parse_receiver_options(const std::vector<std::string>& args,
                                                      std::string* error) {
  ReceiverOptions options;
  // Returns nullopt so that a caller can store the message and leave in one statement; error may
  // be null when nobody wants the text.
  auto fail = [error](const std::string& text) {
    if (error != nullptr) *error = text;
    return std::nullopt;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on, so a bad argument behind --help is still reported as an error.
      options.help = true;
      continue;
    }
    if (option == "--end-on-eof") {
      options.end_on_eof = true;
      continue;
    }
    if (option == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (!takes_value(option)) return fail("unknown option: " + option);
    if (i + 1 >= args.size()) return fail("missing value for " + option);
    // Whatever comes next is the value, even with a leading dash: --log --verbose names a log file
    // "--verbose" and does not switch on verbose output.
    const std::string& value = args[++i];
    bool valid = true;
    if (option == "--save") {
      options.save_path = value;
    } else if (option == "--save-size") {
      std::size_t size = 0;
      valid = parse_size(value, size);
      // Stored even when parsing failed, which does no harm because the function then returns
      // without the options.
      options.save_size = size;
    } else if (option == "--memory-size") {
      valid = parse_size(value, options.memory_size) && options.memory_size > 0;
    } else if (option == "--log") {
      options.log_path = value;
    } else if (option == "--link") {
      options.link_path = value;
    } else if (option == "--timeout") {
      valid = parse_seconds(value, options.timeout_seconds);
    } else if (option == "--extra-bytes") {
      valid = parse_int(value, options.fault_settings.extra_bytes);
    } else if (option == "--delay-ms") {
      valid = parse_int(value, options.fault_settings.delay_ms);
    } else {
      for (const FaultOption& fault_option : kFaultOptions) {
        if (option != fault_option.name) continue;
        const auto fault = parse_fault(fault_option.kind, value);
        valid = fault.has_value();
        // Faults add up over repeated options, whereas a repeated --save or --timeout replaces the
        // earlier value.
        if (fault) options.faults.add(*fault);
        if (option == "--die-after") options.end_when_silent = true;
      }
    }
    if (!valid) return fail("invalid value for " + option + ": " + value);
  }
  // Checked after the loop because --memory-size may follow --save-size: saving 8192 bytes of a
  // 4096-byte memory is refused in either order.
  if (options.save_size && *options.save_size > options.memory_size) {
    return fail("--save-size is larger than the memory");
  }
  return options;
}

// The text has to be kept in step by hand with the option names above and with the defaults set
// elsewhere. The literal has static lifetime, so the returned pointer stays valid and must not be
// freed.
const char* receiver_usage() {
  return R"(Usage: korvan-receiver [OPTIONS]

Emulates the DVB receiver's memory command protocol on a pseudo-terminal.
The first line on standard output is the device to use, for example:
  KORVAN_COM1=/dev/pts/3 korvan filminfo.bin COM1
Memory starts at 9C000000. The receiver ends on SIGTERM, SIGINT or SIGHUP,
after --timeout, or at the end of standard input with --end-on-eof; then it
saves its memory and exits with status 0.

Options:
  --save FILE          on ending, write memory from 9C000000 to FILE: up to
                       the highest address written, or --save-size bytes
  --save-size N        bytes to save (decimal, or hex with 0x)
  --memory-size N      emulated memory in bytes (default 8 MiB)
  --log FILE           write every command line received to FILE, one a line
  --link PATH          also make PATH a symbolic link to the device
  --timeout SECONDS    end after this time
  --end-on-eof         end when standard input reaches its end
  --verbose            report commands and faults on standard error
  -h, --help           show this text

Faults (each may be given several times). ADDR is the start address of a
command in hex, as the host sends it (e.g. 9C004000 for the third block of
an upload), or "all"; /LENGTH limits the fault to commands of that many
bytes (hex): 9C000000/4 hits only the magic's write or read-back at the end
of an upload, not block 0. COUNT is how many commands it hits: a number,
or "always"; default 1.
  --damage-write ADDR[/LENGTH][:COUNT]  store the block with its middle
                               byte inverted
  --damage-read ADDR[/LENGTH][:COUNT]   answer with the middle byte inverted
                               (memory stays intact)
  --short-read ADDR[/LENGTH][:COUNT]    answer one byte short
  --extra-read ADDR[/LENGTH][:COUNT]    answer with --extra-bytes surplus
                               bytes 0xEE
  --delay-read ADDR[/LENGTH][:COUNT]    answer only after --delay-ms
  --mute-read ADDR[/LENGTH][:COUNT]     do not answer at all
  --silent-after ADDR[/LENGTH] after the data of that write, take and answer
                               nothing more (a cable pulled)
  --die-after ADDR[/LENGTH]    after the data of that write, save memory and
                               exit (a receiver switched off)
  --extra-bytes N              surplus bytes of --extra-read (default 5)
  --delay-ms N                 delay of --delay-read (default 500)

Examples:
  korvan-receiver --save memory.bin --damage-write 9C002000
  korvan-receiver --mute-read all:always          (a silent receiver)
  korvan-receiver --damage-write 9C004000:always  (a block that never verifies)
  korvan-receiver --damage-write 9C000000/4:always (a magic that never verifies)
)";
}

}  // namespace korvan::receiver
