#pragma once
// A test that reads corpus drawings through the kit's host services.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CorpusFiles.h"
#include "DrawingKit.h"

namespace DwgTest {

class KitReading : public ::testing::Test {
protected:
  static void SetUpTestSuite() { odInitialize(nullptr); }
  static void TearDownTestSuite() { odUninitialize(); }

  // Null (and the test skipped) when the corpus file is absent.
  OdDbDatabasePtr Read(const std::string& relative) {
    const auto path = CorpusDir() / relative;
    if (!std::filesystem::exists(path)) return OdDbDatabasePtr();
    return m_host.readFile(OdString(path.string()));
  }

  OdStaticRxObject<OdDbHostAppServices> m_host;
};

} // namespace DwgTest
