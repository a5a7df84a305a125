/*
 * Runs the POSIX port scan on a made-up device folder and tty class folder below the temporary
 * directory and compares the listing a user would read. The fixture fills both folders before each
 * of its tests and hands their paths on in `places_`; a test may add nodes and type files before
 * it scans. Variables go in as pairs of number and value, not through the environment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/port_list.h"

namespace korvan {
namespace {
namespace fs = std::filesystem;

// A device folder and a tty class folder of plain files and links: the
// scan goes by names, links and the UART type only.
class FakeDevices : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("korvan-ports-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(root_ / "dev/serial/by-id");
    // The last three must not be listed: tty0 has another prefix, ttySx and ttyUSB lack a number.
    // ttyS2 gets no type file and must stay out too.
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyUSB0", "ttyACM1", "tty0", "ttySx", "ttyUSB"}) {
      std::ofstream(root_ / "dev" / name);
    }
    type("ttyS0", "4");
    type("ttyS1", "0");  // a node without a UART
    // The target counts from the link's own folder: two levels up from dev/serial/by-id is dev.
    fs::create_symlink("../../ttyUSB0", root_ / "dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    places_ = PortScanPlaces{(root_ / "dev").string(), (root_ / "sys").string()};
  }
  void TearDown() override { fs::remove_all(root_); }

  // Makes the folder first, so it also serves nodes a test adds; a second call replaces the value.
  void type(const std::string& name, const std::string& value) {
    fs::create_directories(root_ / "sys" / name);
    std::ofstream(root_ / "sys" / name / "type") << value << "\n";
  }
  std::string dev(const std::string& name) const { return (root_ / "dev" / name).string(); }

  fs::path root_;
  PortScanPlaces places_;
};

TEST_F(FakeDevices, ListsUartsAndUsbAdaptersWithTheirNumbers) {
  const std::string listing = port_listing(scan_serial_ports(places_, {}));
  // The devices without a number follow in path order, ttyACM1 before ttyUSB0.
  EXPECT_EQ(listing, "Serielle Ports:\n"
                     "  COM1   " + dev("ttyS0") + "\n"
                     "  -      " + dev("ttyACM1") + "\n"
                     "  -      " + dev("ttyUSB0") + "  (" + dev("serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0") + ")\n");
}

TEST_F(FakeDevices, VariablesNameTheDevicesTheyPointAt) {
  const std::vector<std::pair<int, std::string>> variables = {
      {1, dev("serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0")}, {7, "/nirgends/pts/9"}};
  const std::string listing = port_listing(scan_serial_ports(places_, variables));
  // COM1 was given as a link, but its line shows the node behind it. The variable takes that
  // number from ttyS0, which drops to the devices without one.
  EXPECT_EQ(listing, "Serielle Ports:\n"
                     "  COM1   " + dev("ttyUSB0") + "  (KORVAN_COM1, " +
                         dev("serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0") + ")\n"
                     "  COM7   /nirgends/pts/9  (KORVAN_COM7, nicht vorhanden)\n"
                     "  -      " + dev("ttyACM1") + "\n"
                     "  -      " + dev("ttyS0") + "\n");
}

// The type is a number, blanks before it allowed; a type file that holds no
// number, or one out of range, marks no UART.
TEST_F(FakeDevices, TypeFilesThatHoldNoNumberMarkNoUart) {
  for (const char* name : {"ttyS3", "ttyS4", "ttyS5"}) std::ofstream(root_ / "dev" / name);
  type("ttyS3", " 4");
  type("ttyS4", "x");
  // Twenty digits, more than 64 bits can hold.
  type("ttyS5", "99999999999999999999");
  const std::string listing = port_listing(scan_serial_ports(places_, {}));
  EXPECT_NE(listing.find("COM4   " + dev("ttyS3") + "\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(dev("ttyS4")), std::string::npos) << listing;
  EXPECT_EQ(listing.find(dev("ttyS5")), std::string::npos) << listing;
}

TEST(PortListing, NoPorts) {
  EXPECT_EQ(port_listing({}), "Keine seriellen Ports gefunden.\n");
  // Folders that do not exist give an empty list, not an exception.
  EXPECT_EQ(scan_serial_ports(PortScanPlaces{"/nirgends", "/nirgends"}, {}).size(), 0u);
}

}  // namespace
}  // namespace korvan
