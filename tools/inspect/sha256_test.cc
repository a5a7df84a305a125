/*
 * Compares digests with known values, written in Base64 to keep them short, and checks Base64 by
 * itself for each padding length.
 */
#include "inspect/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace korvan::inspect {
namespace {

std::string hash_base64(const std::string& text) {
  const auto hash = sha256(text);
  return base64(hash.data(), hash.size());
}

// FIPS 180-4 examples and the lengths around the padding's block border.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(hash_base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(hash_base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // These 56 bytes plus the 0x80 byte and the 8-byte length make 65, so the padding spills into a
  // second block.
  EXPECT_EQ(hash_base64("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
  EXPECT_EQ(hash_base64(std::string(1000, 'a')), "Qe3s5C1j6Nm/UVqbppMuHCDLyfWl0TRkWttdsblzfqM=");
  // 55 + 1 + 8 = 64: the longest text that fits one block.
  EXPECT_EQ(hash_base64(std::string(55, 'a')), "n0OQ+NMMLdkuyfCVtl4rmumwqSWlJY4kHJ8ekQ9zQxg=");
  // A full block of text, so the second block is padding alone.
  EXPECT_EQ(hash_base64(std::string(64, 'a')), "/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs=");
  EXPECT_EQ(csp_hash_source("abc"), "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(Sha256, Base64Padding) {
  const std::uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
  EXPECT_EQ(base64(bytes, 1), "Zg==");
  EXPECT_EQ(base64(bytes, 2), "Zm8=");
  EXPECT_EQ(base64(bytes, 3), "Zm9v");
  EXPECT_EQ(base64(bytes, 6), "Zm9vYmFy");
}

}  // namespace
}  // namespace korvan::inspect
