#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "Kernel/Serialiser.h"

using namespace Kernel;

namespace {

class Settings : public Serialisable {
public:
  static Counted<Serialisable> Create() { return Counted<Serialisable>(new Settings); }
  static const ClassProperties& Properties() {
    static const ClassProperties p(FourCC("TSet"), 2, &Create);
    static const bool once = (ClassPropertiesBase::Init(&p), true);
    (void)once;
    return p;
  }
  void Save(OutSerialiser& out) const override {
    out.SaveType(FourCC("Name"), name);
    out.SaveType(FourCC("Flag"), flag);
    out.SaveTypeI(FourCC("Dpi "), 10, 8, &dpi);
    out.SaveEnumI(FourCC("Mode"), mode, Modes());
    out.SaveObject(FourCC("Chld"), child.Get());
  }
  bool Load(const InSerialiser& in, FileStore& store, std::uint16_t v) override {
    (void)store;
    version = v;
    if (!in.LoadType(FourCC("Name"), name)) name = "default";
    if (!in.LoadType(FourCC("Flag"), flag)) flag = false;
    if (!in.LoadTypeI(FourCC("Dpi "), 10, 8, &dpi)) dpi = 72;
    if (!in.LoadEnumI(FourCC("Mode"), mode, Modes())) mode = 1;
    Counted<Serialisable> c;
    child = in.LoadObjectI(FourCC("Chld"), c) ? fast_dynamic_cast<Settings>(c) : nullptr;
    return true;
  }
  const ClassPropertiesBase& GetObjectClassProperties() const override { return Properties(); }

  static const EnumSerialiser& Modes() {
    static EnumSerialiser e = [] {
      EnumSerialiser s;
      s.RegisterEnumSet({{5, true}, {1, false}, {5, false}, {6, false}});
      return s;
    }();
    return e;
  }

  StringUtf8 name = "x";
  bool flag = true;
  double dpi = 300;
  int mode = 5;
  std::uint16_t version = 0;
  Counted<Settings> child;
};

struct TempFile {
  std::string path = "/tmp/cad_serialiser_test_" + std::to_string(::getpid()) + ".dat";
  ~TempFile() { std::remove(path.c_str()); }
};

bool Write(const std::string& path, const Settings& s) {
  return SerialiseToFile(path, FourCC("TSet"), 2, [&](OutSerialiser& out, std::uint32_t tag) {
    out.SaveObject(tag, s);
    return true;
  });
}

Counted<Settings> Read(const std::string& path) {
  Counted<Settings> result;
  SerialiseFromFile(path, FourCC("TSet"), 2, [&](InSerialiser& in, std::uint32_t tag) {
    Counted<Serialisable> obj;
    if (!in.LoadObjectI(tag, obj)) return false;
    result = fast_dynamic_cast<Settings>(obj);
    return true;
  });
  return result;
}

} // namespace

TEST(Serialiser, RoundTripThroughAFileWithNestedObject) {
  Settings::Properties();
  TempFile file;
  Settings s;
  s.name = "Layout 1";
  s.flag = false;
  s.dpi = 150;
  s.mode = 6;
  s.child = Kernel::MakeCounted<Settings>();
  s.child->name = "inner";
  ASSERT_TRUE(Write(file.path, s));
  auto back = Read(file.path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Layout 1");
  EXPECT_FALSE(back->flag);
  EXPECT_EQ(back->dpi, 150);
  EXPECT_EQ(back->mode, 6);
  EXPECT_EQ(back->version, 2);
  ASSERT_TRUE(back->child);
  EXPECT_EQ(back->child->name, "inner");
}

TEST(Serialiser, EnumWritesUnflaggedEntryAndReadsFlaggedOnes) {
  OutSerialiser out;
  EXPECT_TRUE(out.SaveEnumI(FourCC("Mode"), 5, Settings::Modes()));  // stored as 2, not the flagged 0
  EXPECT_FALSE(out.SaveEnumI(FourCC("Bad "), 9, Settings::Modes())); // no entry: nothing written
  InSerialiser in;
  ASSERT_TRUE(in.Parse(out.FinishedBody()));
  std::uint32_t raw;
  EXPECT_TRUE(in.LoadTypeI(FourCC("Mode"), SerialEnum, 4, &raw));
  EXPECT_EQ(raw, 2u);
  EXPECT_FALSE(in.Has(FourCC("Bad ")));
  int stored0 = 0;
  EXPECT_TRUE(Settings::Modes().FromStored(0, stored0));
  EXPECT_EQ(stored0, 5);
  EXPECT_FALSE(Settings::Modes().FromStored(4, stored0));
}

TEST(Serialiser, MissingTagsAndWrongTypesReadAsAbsent) {
  OutSerialiser out;
  out.SaveType(FourCC("Flag"), std::int32_t(1));
  InSerialiser in;
  ASSERT_TRUE(in.Parse(out.FinishedBody()));
  bool b = true;
  EXPECT_FALSE(in.LoadType(FourCC("Flag"), b));
  EXPECT_FALSE(in.LoadType(FourCC("None"), b));
  EXPECT_TRUE(b);
}

TEST(Serialiser, DamagedFilesFailCleanly) {
  Settings::Properties();
  TempFile file;
  Settings s;
  ASSERT_TRUE(Write(file.path, s));
  std::string bytes;
  {
    std::ifstream f(file.path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  // Every truncation, and a huge item size, must fail without reading past the end.
  for (std::size_t len = 0; len + 1 < bytes.size(); ++len) {
    std::ofstream(file.path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(len));
    EXPECT_FALSE(Read(file.path)) << len;
  }
  std::string huge = bytes;
  huge[4 + 4 + 2 + 4 + 1 + 3] = '\x7f'; // the root item's size, high byte
  std::ofstream(file.path, std::ios::binary | std::ios::trunc).write(huge.data(), std::streamsize(huge.size()));
  EXPECT_FALSE(Read(file.path));
  EXPECT_FALSE(Read("/nonexistent/folder/file.dat"));
}

TEST(Serialiser, NewerVersionOrOtherTagIsRefused) {
  Settings::Properties();
  TempFile file;
  Settings s;
  ASSERT_TRUE(Write(file.path, s));
  bool called = false;
  EXPECT_FALSE(SerialiseFromFile(file.path, FourCC("TSet"), 1, [&](InSerialiser&, std::uint32_t) {
    called = true;
    return true;
  }));
  EXPECT_FALSE(SerialiseFromFile(file.path, FourCC("Othr"), 2, [&](InSerialiser&, std::uint32_t) {
    called = true;
    return true;
  }));
  EXPECT_FALSE(called);
}
