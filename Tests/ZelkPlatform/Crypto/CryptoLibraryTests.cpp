#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZelkPlatform/Crypto/CryptoLibrary.hpp"

namespace zelk::crypto {
namespace {

using ::testing::HasSubstr;

TEST(CryptoLibrary, AMissingOrForeignLibraryFailsWithItsNameAndTheReason) {
    struct Case {
        const char* fileName;
        const char* reason;
    };
    const Case cases[] = {
        {"libzelk-no-such-library.so.3", "could not be loaded"},
        // Present on every system, and no libcrypto.
        {"libm.so.6", "has no entry point EVP_sha256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto loaded = CryptoLibrary::load(c.fileName);
        ASSERT_FALSE(loaded);
        EXPECT_THAT(loaded.error(), HasSubstr(c.fileName));
        EXPECT_THAT(loaded.error(), HasSubstr(c.reason));
    }
}

} // namespace
} // namespace zelk::crypto
