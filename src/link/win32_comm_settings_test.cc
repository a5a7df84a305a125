/*
 * Checks the settings templates and the text functions without the Windows headers, using local
 * copies of the two structures. Each structure is first filled with a byte pattern, so a member
 * the template sets is told apart from one it leaves alone. The text tests compare whole strings,
 * with umlauts as single bytes.
 */
#include "link/win32_comm_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace korvan {
namespace {

// The DCB and COMMTIMEOUTS of the Windows API, member for member.
struct Dcb {
  std::uint32_t DCBlength;
  std::uint32_t BaudRate;
  // The named flags take 15 bits, two of them being two bits wide, and fDummy2 fills the word to
  // 32. Order and widths must stay as they are, or flag_word reads other bits than the test
  // expects.
  std::uint32_t fBinary : 1;
  std::uint32_t fParity : 1;
  std::uint32_t fOutxCtsFlow : 1;
  std::uint32_t fOutxDsrFlow : 1;
  std::uint32_t fDtrControl : 2;
  std::uint32_t fDsrSensitivity : 1;
  std::uint32_t fTXContinueOnXoff : 1;
  std::uint32_t fOutX : 1;
  std::uint32_t fInX : 1;
  std::uint32_t fErrorChar : 1;
  std::uint32_t fNull : 1;
  std::uint32_t fRtsControl : 2;
  std::uint32_t fAbortOnError : 1;
  std::uint32_t fDummy2 : 17;
  std::uint16_t wReserved;
  std::uint16_t XonLim;
  std::uint16_t XoffLim;
  std::uint8_t ByteSize;
  std::uint8_t Parity;
  std::uint8_t StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  std::uint16_t wReserved1;
};

struct CommTimeouts {
  std::uint32_t ReadIntervalTimeout;
  std::uint32_t ReadTotalTimeoutMultiplier;
  std::uint32_t ReadTotalTimeoutConstant;
  std::uint32_t WriteTotalTimeoutMultiplier;
  std::uint32_t WriteTotalTimeoutConstant;
};

// Reads all the bit-fields as one number. The word starts at byte 8, behind two 4-byte members,
// and memcpy is used because a bit-field has no address.
std::uint32_t flag_word(const Dcb& dcb) {
  std::uint32_t word;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(&dcb) + 8, sizeof word);
  return word;
}

// A driver may report any state; every setting that matters is overwritten,
// and what is not ours to change stays as reported.
TEST(Win32CommSettings, LineSettingsOverwriteEveryMemberThatMatters) {
  Dcb dcb;
  // Kept members are recognised by this fill: two bytes of it read as 0xA5A5 in XonLim.
  std::memset(&dcb, 0xA5, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  // The 0xA5 fill leaves some flags at zero already, so a missing assignment could pass unseen;
  // with all bits set, each flag that must be cleared has to be written.
  std::memset(reinterpret_cast<unsigned char*>(&dcb) + 8, 0xFF, 4);  // every flag set
  apply_line_settings(dcb);

  EXPECT_EQ(dcb.DCBlength, sizeof dcb);
  EXPECT_EQ(dcb.BaudRate, 115200u);
  // fBinary alone among the low 15 flag bits; fDummy2 kept.
  EXPECT_EQ(flag_word(dcb), 0xFFFF8001u);
  EXPECT_EQ(dcb.fDtrControl, 0u);
  EXPECT_EQ(dcb.fRtsControl, 0u);
  EXPECT_EQ(dcb.wReserved, 0u);
  EXPECT_EQ(dcb.ByteSize, 8u);
  EXPECT_EQ(dcb.Parity, 0u);
  EXPECT_EQ(dcb.StopBits, 0u);
  EXPECT_EQ(dcb.ErrorChar, 0);
  EXPECT_EQ(dcb.EofChar, 0);
  EXPECT_EQ(dcb.EvtChar, 0);
  EXPECT_EQ(dcb.XonLim, 0xA5A5u);
  EXPECT_EQ(dcb.XoffLim, 0xA5A5u);
  // The cast is needed where char is signed: 0xA5 would then be -91 and differ from 0xA5u.
  EXPECT_EQ(static_cast<unsigned char>(dcb.XonChar), 0xA5u);
  EXPECT_EQ(static_cast<unsigned char>(dcb.XoffChar), 0xA5u);
  EXPECT_EQ(dcb.wReserved1, 0xA5A5u);
}

TEST(Win32CommSettings, ReadsReturnAtOnceWritesGiveUpAfterOneSecond) {
  CommTimeouts timeouts;
  // A nonzero fill, so the zeros expected below can only come from the template.
  std::memset(&timeouts, 0x5A, sizeof timeouts);
  apply_time_outs(timeouts);
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 0xFFFFFFFFu);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 1000u);
}

// Ports above COM9 open only by their device-namespace name.
TEST(Win32CommSettings, PortsAreNamedInTheDeviceNamespace) {
  EXPECT_EQ(com_device_name(1), "\\\\.\\COM1");
  EXPECT_EQ(com_device_name(12), "\\\\.\\COM12");
  EXPECT_EQ(com_device_name(255), "\\\\.\\COM255");
  // The number is not checked against a range; a negative one goes into the name as it is.
  EXPECT_EQ(com_device_name(-3), "\\\\.\\COM-3");
  EXPECT_EQ(com_display_name(com_device_name(12)), "COM12");
  EXPECT_EQ(com_display_name("COM3"), "COM3");
}

TEST(Win32CommSettings, OpenFailuresTellTheUserWhy) {
  // The codes stand here as plain numbers, not as the win32_error constants, so a wrong value in a
  // constant makes a case fail.
  struct {
    std::uint32_t error;
    const char* reason;
  } cases[] = {
      {2, "COM12 ist nicht vorhanden"},
      {3, "COM12 ist nicht vorhanden"},
      {123, "COM12 ist nicht vorhanden"},
      {5, "COM12 wird von einem anderen Programm benutzt"},
      {32, "COM12 wird von einem anderen Programm benutzt"},
      {31, "COM12 ist nicht bereit (Adapter getrennt?)"},
      {1167, "COM12 ist nicht bereit (Adapter getrennt?)"},
      {87, "COM12 kann nicht ge\xF6" "ffnet werden (Fehler 87)"},
  };
  for (const auto& c : cases) EXPECT_EQ(com_open_failure("COM12", c.error), c.reason) << c.error;
  EXPECT_EQ(com_setup_failure("COM2", 1), "COM2 l\xE4sst sich nicht einrichten (Fehler 1)");
  EXPECT_EQ(com_line_failure("COM2", 87), "COM2 l\xE4sst sich nicht auf 115200 Baud 8N1 einstellen (Fehler 87)");
}

}  // namespace
}  // namespace korvan
