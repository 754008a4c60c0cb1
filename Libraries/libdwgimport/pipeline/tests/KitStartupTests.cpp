// In an executable of its own: the case needs a process whose kit has not been started yet.
#include <gtest/gtest.h>

#include "pipeline/OdaAppServices.h"

namespace DwgImport {
namespace {

// Regression: a start-up that failed after creating the loader class left the class behind, and every later
// start-up failed on it ("EntityLoader is already initialized."), breaking all imports until restart.
TEST(KitStartupTest, AStartUpLeftHalfDoneDoesNotBreakTheNextOne) {
  EntityLoader::rxInit(); // what a failed start-up leaves behind
  ASSERT_NE(EntityLoader::desc(), nullptr);
  OdaAppServices services;
  EXPECT_TRUE(odIsInitialized());
  EXPECT_FALSE(EntityLoader::Find(OdDbCircle::createObject().get()).isNull());
}

} // namespace
} // namespace DwgImport
