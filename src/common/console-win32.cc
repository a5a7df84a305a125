// Console output on Windows: a console window gets every text as Unicode
// through WriteConsoleW, so umlauts appear right whatever its code page;
// redirected output gets the bytes.

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/console.h"

namespace korvan {
namespace {

// Code page of the Windows-1252 texts.
constexpr UINT kWesternEuropean = 1252;

HANDLE console_of(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

void write_all(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

// False when the console refused the text; the caller then writes bytes.
bool write_console(HANDLE console, std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  const int wide_length = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (wide_length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, wide.data(), wide_length);
  // A console takes a line feed alone as the start of a new line.
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

}  // namespace

StdConsole::StdConsole(TextEncoding encoding)
    : encoding_(encoding),
      out_terminal_(console_of(STD_OUTPUT_HANDLE) != nullptr),
      err_terminal_(console_of(STD_ERROR_HANDLE) != nullptr) {
  // A process has one console window: both streams on it are the same.
  shared_terminal_ = out_terminal_ && err_terminal_;
}

StdConsole::~StdConsole() = default;

// Every text is written at once: the console control handler runs on a
// thread of its own, where it could not safely write held-back texts.
void StdConsole::gather_output(bool) {}

void StdConsole::write_platform(Stream stream, std::string_view bytes, bool as_received) {
  const bool is_out = stream == Stream::out;
  std::FILE* file = is_out ? stdout : stderr;
  if (is_out ? out_terminal_ : err_terminal_) {
    std::fflush(file);
    const UINT code_page = as_received ? CP_ACP : (encoding_ == TextEncoding::utf8 ? CP_UTF8 : kWesternEuropean);
    if (write_console(console_of(is_out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE), bytes, code_page)) return;
  }
  write_all(file, bytes);
}

}  // namespace korvan
