/*
 * Checks that a set variable wins over the port number, that an empty one counts as unset, and
 * that numbers below 1 get a path only through their variable.
 */
#include "link/port_device.h"

#include <gtest/gtest.h>

namespace korvan {
namespace {

TEST(PortDevice, VariableOverridesTheStandardDevice) {
  struct {
    int port;
    const char* variable;
    const char* device;
  } cases[] = {
      {1, nullptr, "/dev/ttyS0"},          {12, nullptr, "/dev/ttyS11"},
      {1, "", "/dev/ttyS0"},               {2, "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {0, nullptr, ""},                    {-3, nullptr, ""},
      {0, "/dev/pts/4", "/dev/pts/4"},     {-3, "/dev/ttyACM0", "/dev/ttyACM0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(port_device_path(c.port, c.variable), c.device) << c.port;
  }
  EXPECT_EQ(port_variable_name(1), "KORVAN_COM1");
  // Such ports need a name too, since the variable is their only way to a device.
  EXPECT_EQ(port_variable_name(-3), "KORVAN_COM-3");
}

}  // namespace
}  // namespace korvan
