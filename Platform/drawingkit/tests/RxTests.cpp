/*
 * Tests of the kit's runtime class system, strings, arrays and thread counter, made through its
 * public calls. The RxTest cases share one initialized kit, so a probe or class added to the
 * global registry is removed again before its test ends. They follow class descriptors in three
 * ways: up the parent chain, by name, and by DWG type number. The string, array and thread cases
 * are plain tests that run without the fixture's kit setup.
 */
#include <gtest/gtest.h>

#include "DrawingKit.h"

namespace {

// A protocol of the kind the import attaches to entity classes.
class Probe : public OdRxObject {
public:
  // The function-local static makes registration happen on the first call only, and later calls
  // return the same descriptor. Here that first call comes from inside a RxTest body, after the
  // kit is initialized.
  static OdRxClass* desc() {
    static OdRxClass* cls = odrxRegisterBuiltinClass("TestProbe", OdRxObject::desc(), nullptr, "");
    return cls;
  }
  OdRxClass* isA() const override { return desc(); }
  explicit Probe(const char* tag = "") : tag(tag) {}
  // Only the pointer is kept, so the text must outlive the probe. The string literals used here
  // do.
  const char* tag;
};

// Both hooks run once for the whole suite, not around each test, so registry changes made by one
// test are visible to the next.
struct KitFixture : ::testing::Test {
  static void SetUpTestSuite() { odInitialize(nullptr); }
  static void TearDownTestSuite() { odUninitialize(); }
};

using RxTest = KitFixture;

TEST_F(RxTest, ClassNamesAndParentsFollowTheKitTree) {
  struct Row {
    OdRxClass* cls;
    const char* name;
    OdRxClass* parent;
  };
  const Row rows[] = {
      {OdDbLine::desc(), "AcDbLine", OdDbCurve::desc()},
      {OdDbAttribute::desc(), "AcDbAttribute", OdDbText::desc()},
      {OdDbWipeout::desc(), "AcDbWipeout", OdDbRasterImage::desc()},
      {OdDbHelix::desc(), "AcDbHelix", OdDbSpline::desc()},
      {OdDbTable::desc(), "AcDbTable", OdDbBlockReference::desc()},
      {OdDbMInsertBlock::desc(), "AcDbMInsertBlock", OdDbBlockReference::desc()},
      {OdDbRotatedDimension::desc(), "AcDbRotatedDimension", OdDbDimension::desc()},
      {OdDbCurve::desc(), "AcDbCurve", OdDbEntity::desc()},
      {OdDbEntity::desc(), "AcDbEntity", OdDbObject::desc()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Names are compared as text, but parents and lookup results as pointers: a class has one
    // descriptor, and finding it by name must give that same object.
    EXPECT_EQ(r.cls->name(), OdString(r.name));
    EXPECT_EQ(r.cls->myParent(), r.parent);
    EXPECT_EQ(odrxGetClass(r.name), r.cls);
  }
}

TEST_F(RxTest, QueryXWalksTheClassChainToTheNearestExtension) {
  // The descriptors receive plain addresses of these probes, so static storage keeps them alive
  // beyond the test body.
  static OdStaticRxObject<Probe> onEntity("entity"), onCurve("curve"), onHelix("helix");
  OdDbEntity::desc()->addX(Probe::desc(), &onEntity);
  OdDbCurve::desc()->addX(Probe::desc(), &onCurve);
  OdDbHelix::desc()->addX(Probe::desc(), &onHelix);

  auto tagOf = [](const OdRxObjectPtr& obj) {
    // Attaching takes over the reference that queryX returns instead of adding another. The tag
    // stays readable after x is released because it points to a literal.
    OdRxObjectPtr x(obj->queryX(Probe::desc()), kOdRxObjAttach);
    return x.isNull() ? "" : static_cast<Probe*>(x.get())->tag;
  };
  // A line has no probe of its own, so the search climbs to its parent, the curve class. A helix
  // stops at its own probe, while text and attributes are not curves and climb on to the entity
  // class.
  EXPECT_STREQ(tagOf(OdDbLine::createObject()), "curve");
  EXPECT_STREQ(tagOf(OdDbSpline::createObject()), "curve");
  EXPECT_STREQ(tagOf(OdDbHelix::createObject()), "helix");
  EXPECT_STREQ(tagOf(OdDbText::createObject()), "entity");
  EXPECT_STREQ(tagOf(OdDbAttribute::createObject()), "entity");

  // Removing the nearest probe uncovers the next one up: helix, then spline, which has none, then
  // curve. The removals also clear the shared descriptors for later tests.
  OdDbHelix::desc()->delX(Probe::desc());
  EXPECT_STREQ(tagOf(OdDbHelix::createObject()), "curve");
  OdDbCurve::desc()->delX(Probe::desc());
  OdDbEntity::desc()->delX(Probe::desc());
  EXPECT_STREQ(tagOf(OdDbLine::createObject()), "");
}

TEST_F(RxTest, SmartPointerConversionChecksTheClass) {
  OdDbEntityPtr entity = OdDbLine::createObject();
  OdSmartPtr<OdDbCurve> curve = entity;
  EXPECT_FALSE(curve.isNull());
  EXPECT_THROW(OdSmartPtr<OdDbText>{entity}, OdError_NotThatKindOfClass);
  // A null pointer has no class to check, so converting it gives null and does not throw.
  OdDbEntityPtr none;
  EXPECT_TRUE(OdSmartPtr<OdDbText>(none).isNull());
  // The count also shows that the failed conversion to text left no reference behind.
  EXPECT_EQ(entity->numRefs(), 2); // entity and curve
}

TEST_F(RxTest, ClassRegistrationTwiceAndRemovalOfUnknownFail) {
  OdRxClass* cls = newOdRxClass("TestOnce", OdRxObject::desc());
  // A try block is used instead of EXPECT_THROW because the error code matters as well as the
  // throw.
  try {
    newOdRxClass("TestOnce", OdRxObject::desc());
    FAIL() << "second registration accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eAlreadyInitialized);
  }
  deleteOdRxClass(cls);
  // Deleting the first descriptor empties the name, so the refused second registration left no
  // entry either.
  EXPECT_EQ(odrxGetClass("TestOnce"), nullptr);
  try {
    // Constructing a class object directly does not enter it in the registry, which is why
    // deleting it is refused.
    OdStaticRxObject<OdRxClass> unregistered("TestUnregistered", nullptr, nullptr, "", "", 0, 0, 0);
    deleteOdRxClass(&unregistered);
    FAIL() << "removal of an unknown class accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

TEST_F(RxTest, SafeCreateByNameAndDwgTypeMap) {
  EXPECT_FALSE(odrxSafeCreateObject<OdHatchPatternManager>("OdHatchPatternManager", "TD_DbEntities").isNull());
  EXPECT_THROW(odrxSafeCreateObject<OdDbLine>("NoSuchClass"), OdError);
  EXPECT_EQ(oddbDwgClassMapDesc(19), OdDbLine::desc());
  EXPECT_EQ(oddbDwgClassMapDesc(8), OdDbMInsertBlock::desc());
  EXPECT_EQ(oddbDwgClassMapDesc(77), OdDbPolyline::desc());
  // A type number with no class gives null, unlike an unknown class name above, which throws.
  EXPECT_EQ(oddbDwgClassMapDesc(5), nullptr);
}

TEST(OdStringTest, Utf8RoundTripAndDamagedBytes) {
  OdString s("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The ten bytes are sequences of 1, 2, 3 and 4 bytes, and each counts as one character. The last
  // lies above U+FFFF, so this length relies on a 32-bit wchar_t.
  EXPECT_EQ(s.getLength(), 4);
  EXPECT_EQ(s.toUtf8(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A lone continuation byte, a truncated sequence and an overlong form each become U+FFFD.
  OdString bad(
      "x\x80y\xE2\x82"
      "z\xC0\xAF");
  // Replacement is per byte: the cut-off E2 82 gives two U+FFFD, and so does the overlong C0 AF.
  EXPECT_EQ(bad.str(), std::wstring(L"x\xFFFDy\xFFFD\xFFFDz\xFFFD\xFFFD"));
  EXPECT_EQ(OdString("Layer").iCompare("LAYER"), 0);
  // Digits compare as characters, not as numbers: '1' sorts before '2', so Layout10 comes before
  // layout2.
  EXPECT_LT(OdString("Layout10").iCompare("layout2"), 0);
  OdString t("  \\fArial|b1;  ");
  EXPECT_EQ(t.trimLeft().trimRight(), OdString("\\fArial|b1;"));
  EXPECT_EQ(OdString("abc").find("c"), 2);
  EXPECT_EQ(OdString("abc").find(L'z'), -1);
}

// A file name comes back byte for byte whatever it holds, and messages show the bytes that are not UTF-8 as \xHH
// (in valid UTF-8); as text those bytes stay U+FFFD.
TEST(OdStringTest, FileNamesKeepTheirBytes) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"caf\xE9.dxf", "caf\\xE9.dxf"},                                      // Latin-1
      {"caf\xC3\xA9.dxf", "caf\xC3\xA9.dxf"},                               // UTF-8
      {"\xC3", "\\xC3"},                                                    // a sequence cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                                           // an overlong '/'
      {"\xED\xB2\x80", "\\xED\\xB2\\x80"},                                  // an encoded surrogate
      {"d\xE9p\xF4t/\xFF\xFE\xC3\xA9", "d\\xE9p\\xF4t/\\xFF\\xFE\xC3\xA9"}, // mixed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const OdString name = OdString::fromPath(c.bytes);
    EXPECT_EQ(name.toPath(), c.bytes);
    EXPECT_EQ(name.toUtf8Escaped(), c.shown);
    // Keeping the raw bytes must not change the text view: a name built from a path reads the same
    // as one built from the same bytes as a string.
    EXPECT_EQ(name.toUtf8(), OdString(c.bytes).toUtf8());
  }
}

TEST(OdArrayTest, IndexOutsideThrows) {
  OdArray<int> a{1, 2, 3};
  EXPECT_EQ(a[2], 3);
  // Valid indexes are 0 to 2, so an index equal to the length is the first one refused.
  EXPECT_THROW(a[3], OdError_InvalidIndex);
  EXPECT_THROW(OdArray<int>().first(), OdError_InvalidIndex);
}

TEST(ThreadsTest, RegistrationIsPerThreadAndCounted) {
  ThreadsCounter& counter = odThreadsCounter();
  unsigned id = odGetCurrentThreadId();
  EXPECT_FALSE(counter.hasThreadProc(id));
  // Registrations add up: after two increases, one decrease leaves the thread registered and the
  // second removes it. The calls balance, so the shared counter ends as it began.
  counter.increaseProc(1, &id, 0);
  counter.increaseProc(1, &id, 0);
  EXPECT_TRUE(counter.hasThreadProc(id));
  counter.decreaseProc(1, &id);
  EXPECT_TRUE(counter.hasThreadProc(id));
  counter.decreaseProc(1, &id);
  EXPECT_FALSE(counter.hasThreadProc(id));
}

} // namespace
