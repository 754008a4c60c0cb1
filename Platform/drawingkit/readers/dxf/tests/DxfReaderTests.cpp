#include <gtest/gtest.h>

#include <cstdio>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "DrawingKit.h"
#include "DxfGroups.h"
#include "Kernel/Log.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

std::string ascii(const Groups& groups) {
  std::string s;
  for (const auto& [code, value] : groups) s += std::to_string(code) + "\n" + value + "\n";
  return s;
}

// The same groups as a binary file (one-byte codes for R12, two-byte codes otherwise).
std::string binary(const Groups& groups, bool oneByteCodes) {
  std::string s("AutoCAD Binary DXF\r\n\x1a", 21);
  s.push_back('\0');
  auto put = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  for (const auto& [code, value] : groups) {
    if (oneByteCodes) {
      if (code < 255) {
        s.push_back(static_cast<char>(code));
      } else {
        s.push_back(static_cast<char>(255));
        std::int16_t c = static_cast<std::int16_t>(code);
        put(&c, 2);
      }
    } else {
      std::int16_t c = static_cast<std::int16_t>(code);
      put(&c, 2);
    }
    switch (DxfIn::BinaryValueOf(code)) {
      case DxfIn::BinaryValue::Double: {
        double d = std::stod(value);
        put(&d, 8);
        break;
      }
      case DxfIn::BinaryValue::Int16: {
        std::int16_t v = static_cast<std::int16_t>(std::stol(value));
        put(&v, 2);
        break;
      }
      case DxfIn::BinaryValue::Int32: {
        std::int32_t v = static_cast<std::int32_t>(std::stol(value));
        put(&v, 4);
        break;
      }
      case DxfIn::BinaryValue::Int64: {
        std::int64_t v = std::stoll(value);
        put(&v, 8);
        break;
      }
      case DxfIn::BinaryValue::Bool: s.push_back(static_cast<char>(std::stoi(value))); break;
      case DxfIn::BinaryValue::Chunk:
        s.push_back(static_cast<char>(value.size()));
        s += value;
        break;
      case DxfIn::BinaryValue::String:
        s += value;
        s.push_back('\0');
        break;
    }
  }
  return s;
}

struct Kit : ::testing::Test {
  static void SetUpTestSuite() { odInitialize(nullptr); }
  static void TearDownTestSuite() { odUninitialize(); }
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr read(const std::string& bytes) {
    return host.readBuffer(reinterpret_cast<const OdUInt8*>(bytes.data()), bytes.size(), "test.dxf");
  }
};

template <class T>
std::vector<OdSmartPtr<T>> entitiesOf(OdDbDatabase* db, const OdDbObjectId& block) {
  std::vector<OdSmartPtr<T>> out;
  OdDbBlockTableRecordPtr btr = OdDbBlockTableRecordPtr(block.openObject());
  for (auto it = btr->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr e = it->entity();
    if (!e.isNull() && e->isKindOf(T::desc())) out.push_back(OdSmartPtr<T>(e));
  }
  (void)db;
  return out;
}

const Groups kR12 = {
    {0, "SECTION"},  {2, "HEADER"},   {9, "$ACADVER"},   {1, "AC1009"}, {9, "$LTSCALE"}, {40, "2.5"},
    {9, "$EXTMIN"},  {10, "1.0"},     {20, "2.0"},       {30, "3.0"},   {0, "ENDSEC"},   {0, "SECTION"},
    {2, "TABLES"},   {0, "TABLE"},    {2, "LAYER"},      {70, "1"},     {0, "LAYER"},    {2, "WALLS"},
    {70, "0"},       {62, "-3"},      {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"},   {0, "SECTION"},
    {2, "BLOCKS"},   {0, "BLOCK"},    {8, "0"},          {2, "DOOR"},   {70, "2"},       {10, "1.0"},
    {20, "0.0"},     {30, "0.0"},     {0, "LINE"},       {8, "0"},      {10, "0"},       {20, "0"},
    {30, "0"},       {11, "1"},       {21, "1"},         {31, "0"},     {0, "ATTDEF"},   {8, "0"},
    {10, "0"},       {20, "0"},       {30, "0"},         {40, "1"},     {1, "x"},        {3, "Number?"},
    {2, "NUM"},      {70, "0"},       {0, "ENDBLK"},     {8, "0"},      {0, "ENDSEC"},   {0, "SECTION"},
    {2, "ENTITIES"}, {0, "LINE"},     {8, "WALLS"},      {62, "1"},     {10, "0"},       {20, "0"},
    {30, "0"},       {11, "10"},      {21, "0"},         {31, "0"},     {0, "CIRCLE"},   {8, "UNDECLARED"},
    {10, "5"},       {20, "5"},       {30, "0"},         {40, "2"},     {210, "0"},      {220, "0"},
    {230, "-1"},     {0, "POLYLINE"}, {8, "0"},          {66, "1"},     {10, "0"},       {20, "0"},
    {30, "0"},       {70, "1"},       {0, "VERTEX"},     {8, "0"},      {10, "0"},       {20, "0"},
    {30, "0"},       {42, "1"},       {0, "VERTEX"},     {8, "0"},      {10, "2"},       {20, "0"},
    {30, "0"},       {0, "SEQEND"},   {8, "0"},          {0, "INSERT"}, {8, "0"},        {66, "1"},
    {2, "DOOR"},     {10, "5"},       {20, "5"},         {30, "0"},     {50, "90"},      {0, "ATTRIB"},
    {8, "0"},        {10, "5"},       {20, "5"},         {30, "0"},     {40, "1"},       {1, "42"},
    {2, "NUM"},      {70, "0"},       {0, "SEQEND"},     {8, "0"},      {0, "TEXT"},     {8, "0"},
    {67, "1"},       {10, "1"},       {20, "1"},         {30, "0"},     {40, "2.5"},     {1, "on paper"},
    {0, "ENDSEC"},   {0, "EOF"}};

// A vertex that states no width has its polyline's default width; one that states a width keeps it, 0 included.
TEST_F(Kit, PolylineVerticesTakeTheDefaultWidthsTheyDoNotState) {
  const Groups groups = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "POLYLINE"}, {8, "0"},      {66, "1"},     {10, "0"},
                         {20, "0"},      {30, "0"},       {40, "3"},       {41, "1"},     {0, "VERTEX"}, {8, "0"},
                         {10, "0"},      {20, "0"},       {30, "0"},       {0, "VERTEX"}, {8, "0"},      {10, "5"},
                         {20, "0"},      {30, "0"},       {40, "2"},       {0, "VERTEX"}, {8, "0"},      {10, "5"},
                         {20, "5"},      {30, "0"},       {40, "0"},       {41, "0"},     {0, "SEQEND"}, {8, "0"},
                         {0, "ENDSEC"},  {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(groups));
  auto polys = entitiesOf<OdDb2dPolyline>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(polys.size(), 1u);
  std::vector<std::pair<double, double>> widths;
  for (auto it = polys[0]->vertexIterator(); !it->done(); it->step()) {
    OdDb2dVertexPtr v(it->entity());
    widths.emplace_back(v->startWidth(), v->endWidth());
  }
  EXPECT_EQ(widths, (std::vector<std::pair<double, double>>{{3, 1}, {2, 1}, {0, 0}}));
}

// The points a spline and a lightweight polyline hold past their first are counted, and so are the characters of
// texts: what a file holds, for the import's budget, is more than its number of objects.
TEST_F(Kit, PartsHeldByObjectsAreCounted) {
  Groups g = {{0, "SECTION"},      {2, "ENTITIES"}, {0, "SPLINE"}, {8, "0"},  {100, "AcDbEntity"},
              {100, "AcDbSpline"}, {70, "8"},       {71, "1"},     {72, "7"}, {73, "5"}};
  for (const char* knot : {"0", "0", "1", "2", "3", "4", "4"}) g.push_back({40, knot});
  for (int i = 0; i < 5; ++i) {
    g.push_back({10, std::to_string(i)});
    g.push_back({20, std::to_string(i % 2)});
    g.push_back({30, "0"});
  }
  Groups polyline = {{0, "LWPOLYLINE"}, {8, "0"},  {100, "AcDbEntity"}, {100, "AcDbPolyline"},
                     {90, "3"},         {10, "0"}, {20, "0"},           {10, "1"},
                     {20, "0"},         {10, "1"}, {20, "1"},           {0, "LINE"},
                     {8, "0"},          {10, "0"}, {20, "0"},           {11, "1"},
                     {21, "1"}};
  Groups texts = {{0, "TEXT"}, {8, "0"},     {10, "0"},      {20, "0"},     {40, "1"},
                  {1, "R101"}, {0, "MTEXT"}, {8, "0"},       {10, "0"},     {20, "0"},
                  {40, "1"},   {3, "Store"}, {1, "\\Proom"}, {0, "ENDSEC"}, {0, "EOF"}};
  g.insert(g.end(), polyline.begin(), polyline.end());
  g.insert(g.end(), texts.begin(), texts.end());
  OdDbDatabasePtr db = read(ascii(g));
  ASSERT_EQ(entitiesOf<OdDbSpline>(db.get(), db->getModelSpaceId()).size(), 1u);
  ASSERT_EQ(entitiesOf<OdDbMText>(db.get(), db->getModelSpaceId()).size(), 1u);
  EXPECT_EQ(db->numPartsHeld(), 4u + 2u + 3u + 10u)
      << "five control points, three vertices, four characters of the text and eleven of the MTEXT's two chunks, "
         "past the first of each";
}

// An MPOLYGON's loops are stored relative to its offset (group 11 after the loops, not an edge's end point).
TEST_F(Kit, MPolygonLoopsAreMovedByTheirOffset) {
  const Groups groups = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "MPOLYGON"}, {8, "0"},  {100, "AcDbMPolygon"},
                         {70, "1"},      {10, "0"},       {20, "0"},       {30, "0"}, {210, "0"},
                         {220, "0"},     {230, "1"},      {2, "SOLID"},    {71, "1"}, {91, "2"},
                         {92, "2"},      {72, "0"},       {73, "1"},       {93, "3"}, {10, "0"},
                         {20, "0"},      {10, "4"},       {20, "0"},       {10, "4"}, {20, "3"},
                         {92, "1"},      {93, "1"},       {72, "1"},       {10, "1"}, {20, "1"},
                         {11, "2"},      {21, "1"},       {76, "1"},       {63, "5"}, {11, "100"},
                         {21, "-50"},    {99, "0"},       {0, "ENDSEC"},   {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(groups));
  auto polygons = entitiesOf<OdDbMPolygon>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(polygons.size(), 1u);
  const OdDbHatchPtr hatch = polygons[0]->hatch();
  ASSERT_EQ(hatch->numLoops(), 2);
  OdGePoint2dArray vertices;
  OdGeDoubleArray bulges;
  hatch->getLoopAt(0, vertices, bulges);
  ASSERT_EQ(vertices.length(), 3);
  EXPECT_EQ(vertices[2], OdGePoint2d(104, -47));
  OdDbHatch::EdgeArray edges;
  hatch->getLoopAt(1, edges);
  ASSERT_EQ(edges.length(), 1);
  EXPECT_EQ(edges[0]->startPoint(), OdGePoint2d(101, -49));
  EXPECT_EQ(edges[0]->endPoint(), OdGePoint2d(102, -49));
  EXPECT_EQ(hatch->colorIndex(), 5);
}

TEST_F(Kit, R12DrawingGetsLayoutsLayersAndOwnedSequences) {
  OdDbDatabasePtr db = read(ascii(kR12));
  EXPECT_EQ(db->getLTSCALE(), 2.5);
  EXPECT_EQ(db->getEXTMIN().z, 3.0);
  EXPECT_EQ(db->originalFileVersion(), OdDb::kDHL_1009);

  // Model and paper layouts as the kit makes them for a drawing without layout objects.
  OdDbObjectId model = db->getModelSpaceId(), paper = db->getPaperSpaceId();
  EXPECT_EQ(OdDbLayoutPtr(OdDbBlockTableRecordPtr(model.openObject())->getLayoutId().openObject())->getLayoutName(),
            OdString("Model"));
  EXPECT_EQ(OdDbLayoutPtr(OdDbBlockTableRecordPtr(paper.openObject())->getLayoutId().openObject())->getLayoutName(),
            OdString("Layout1"));

  auto lines = entitiesOf<OdDbLine>(db.get(), model);
  ASSERT_EQ(lines.size(), 1u);
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecordPtr(lines[0]->layerId().openObject());
  EXPECT_EQ(walls->getName(), OdString("WALLS"));
  EXPECT_TRUE(walls->isOff());
  EXPECT_EQ(walls->color().colorIndex(), 3);
  EXPECT_EQ(lines[0]->entityColor().colorIndex(), 1);

  auto circles = entitiesOf<OdDbCircle>(db.get(), model);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->layer(), OdString("UNDECLARED")); // created: the table lacked it
  EXPECT_NEAR(circles[0]->center().x, -5.0, 1e-12);       // OCS (0,0,-1) flips x

  auto polys = entitiesOf<OdDb2dPolyline>(db.get(), model);
  ASSERT_EQ(polys.size(), 1u);
  std::vector<double> bulges;
  for (auto it = polys[0]->vertexIterator(); !it->done(); it->step())
    bulges.push_back(OdDb2dVertexPtr(it->entity())->bulge());
  EXPECT_EQ(bulges, (std::vector<double>{1.0, 0.0}));
  EXPECT_TRUE(polys[0]->isClosed());

  auto inserts = entitiesOf<OdDbBlockReference>(db.get(), model);
  ASSERT_EQ(inserts.size(), 1u);
  EXPECT_EQ(OdDbBlockTableRecordPtr(inserts[0]->blockTableRecord().openObject())->getName(), OdString("DOOR"));
  auto att = inserts[0]->attributeIterator();
  ASSERT_FALSE(att->done());
  EXPECT_EQ(OdDbAttributePtr(att->entity())->textString(), OdString("42"));
  OdGePoint3d p = inserts[0]->blockTransform() * OdGePoint3d(2, 0, 0); // block origin is (1,0,0)
  EXPECT_NEAR(p.x, 5.0, 1e-12);
  EXPECT_NEAR(p.y, 6.0, 1e-12);

  auto texts = entitiesOf<OdDbText>(db.get(), paper);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->textString(), OdString("on paper"));
}

// A drawing without layout objects (R12) gets a sheet of its paper limits, in inches unless it measures in
// millimetres, the limits' lower corner at the sheet's; without usable limits, an A4 sheet.
TEST_F(Kit, R12SheetIsItsPaperLimits) {
  struct Case {
    const char* measurement;
    double lowX, lowY, highX, highY;
    double width, height, originX, originY;
    OdDbPlotSettings::PlotPaperUnits units;
  };
  const Case cases[] = {
      {"0", -0.5, -0.25, 11.5, 8.25, 304.8, 215.9, 12.7, 6.35, OdDbPlotSettings::kInches},
      {"1", 10, 20, 430, 317, 420, 297, -10, -20, OdDbPlotSettings::kMillimeters},
      {"0", 5, 5, 5, 9, 297, 210, 0, 0, OdDbPlotSettings::kMillimeters}, // no width: A4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highX);
    Groups g = {{0, "SECTION"},
                {2, "HEADER"},
                {9, "$ACADVER"},
                {1, "AC1009"},
                {9, "$MEASUREMENT"},
                {70, c.measurement},
                {9, "$PLIMMIN"},
                {10, std::to_string(c.lowX)},
                {20, std::to_string(c.lowY)},
                {9, "$PLIMMAX"},
                {10, std::to_string(c.highX)},
                {20, std::to_string(c.highY)},
                {0, "ENDSEC"},
                {0, "SECTION"},
                {2, "ENTITIES"},
                {0, "LINE"},
                {8, "0"},
                {67, "1"},
                {10, "0"},
                {20, "0"},
                {11, "1"},
                {21, "1"},
                {0, "ENDSEC"},
                {0, "EOF"}};
    OdDbDatabasePtr db = read(ascii(g));
    OdDbLayoutPtr sheet =
        OdDbLayoutPtr(OdDbBlockTableRecordPtr(db->getPaperSpaceId().openObject())->getLayoutId().openObject());
    double w, h, x, y;
    sheet->getPlotPaperSize(w, h);
    sheet->getPlotOrigin(x, y);
    EXPECT_NEAR(w, c.width, 1e-9);
    EXPECT_NEAR(h, c.height, 1e-9);
    EXPECT_NEAR(x, c.originX, 1e-9);
    EXPECT_NEAR(y, c.originY, 1e-9);
    EXPECT_EQ(sheet->plotPaperUnits(), c.units);
    // The model's layout stays as it was: the import scales the model itself.
    OdDbLayoutPtr model =
        OdDbLayoutPtr(OdDbBlockTableRecordPtr(db->getModelSpaceId().openObject())->getLayoutId().openObject());
    model->getPlotPaperSize(w, h);
    EXPECT_EQ(w, 297.0);
  }
}

// Records of a table whose TABLE header is lost (a damaged file) still go into the table of their kind: the
// layer keeps its colour rather than being made anew.
TEST_F(Kit, TableRecordsOutsideTheirTableAreKept) {
  Kernel::TakeRecentLogLines();
  Groups g = {{0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},    {2, "LTYPE"},  {70, "0"},         {0, "ENDTAB"},
              {0, "LAYER"},   {2, "WALLS"},   {70, "0"},       {62, "3"},     {6, "CONTINUOUS"}, {0, "ENDTAB"},
              {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},   {8, "WALLS"},      {10, "0"},
              {20, "0"},      {11, "1"},      {21, "1"},       {0, "ENDSEC"}, {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto lines = entitiesOf<OdDbLine>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(lines.size(), 1u);
  OdDbLayerTableRecordPtr walls = OdDbLayerTableRecordPtr(lines[0]->layerId().openObject());
  EXPECT_EQ(walls->getName(), OdString("WALLS"));
  EXPECT_EQ(walls->color().colorIndex(), 3);
  bool noted = false;
  for (const auto& line : Kernel::TakeRecentLogLines()) noted |= line.find("outside their table") != std::string::npos;
  EXPECT_TRUE(noted);
}

TEST_F(Kit, BinaryFilesReadAsTheirAsciiTwins) {
  OdDbDatabasePtr a = read(ascii(kR12));
  OdDbDatabasePtr b = read(binary(kR12, true));
  auto count = [](OdDbDatabase* db) {
    std::vector<std::string> names;
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecordPtr(db->getModelSpaceId().openObject());
    for (auto it = ms->newIterator(); !it->done(); it->step()) names.push_back(it->entity()->isA()->name().toUtf8());
    return names;
  };
  EXPECT_EQ(count(a.get()), count(b.get()));
  EXPECT_EQ(b->getLTSCALE(), 2.5);

  Groups r2000 = kR12;
  r2000[3].second = "AC1015";
  OdDbDatabasePtr c = read(binary(r2000, false));
  EXPECT_EQ(count(a.get()), count(c.get()));
  EXPECT_EQ(c->originalFileVersion(), OdDb::kDHL_1015);
}

TEST_F(Kit, TextDecodingByVersionCodePageAndEscapes) {
  struct Row {
    const char* name;
    const char* version;
    const char* codepage;
    std::string raw;
    std::wstring expected;
    bool binaryFile = false;
  };
  const Row rows[] = {
      {"ANSI_1252 byte", "AC1015", "ANSI_1252", "caf\xE9", L"caf\u00E9"},
      {"unicode escape", "AC1015", "ANSI_1252", "\\U+03A9 ohm", L"\u03A9 ohm"},
      {"ANSI_1251 byte", "AC1015", "ANSI_1251", "\xC4\xE0", L"\u0414\u0430"},
      {"page the system cannot convert reads as ANSI_1252", "AC1015", "ANSI_99999", "caf\xE9", L"caf\u00E9"},
      {"R2007 is UTF-8", "AC1021", "ANSI_1252", "caf\xC3\xA9", L"caf\u00E9"},
      {"MBCS escape", "AC1015", "ANSI_1252", "\\M+182A0", L"\u3042"},
      // Control characters in caret notation: ASCII files from R2000 on, never binary ones.
      {"caret line feed and tab", "AC1021", "ANSI_1252", "a^Jb^Ic", L"a\nb\tc"},
      {"caret space is a caret", "AC1032", "ANSI_1252", "x^ y^ ^ J", L"x^y^^J"},
      {"caret before other characters", "AC1032", "ANSI_1252", "10^3 ^@ ^j ^", L"10^3 ^@ ^j ^"},
      {"caret in R2000", "AC1015", "ANSI_1252", "a^Jb", L"a\nb"},
      {"caret in R12 kept", "AC1009", "ANSI_1252", "a^Jb", L"a^Jb"},
      {"caret in binary kept", "AC1021", "ANSI_1252", "a^Jb^ ", L"a^Jb^ ", true},
      {"caret as a trail byte", "AC1015", "ANSI_932", "\x83\x5EJ^J", L"\u30BFJ\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Groups g = {{0, "SECTION"},      {2, "HEADER"}, {9, "$ACADVER"},   {1, r.version},  {9, "$DWGCODEPAGE"},
                {3, r.codepage},     {0, "ENDSEC"}, {0, "SECTION"},    {2, "ENTITIES"}, {0, "TEXT"},
                {100, "AcDbEntity"}, {8, "0"},      {100, "AcDbText"}, {10, "0"},       {20, "0"},
                {30, "0"},           {40, "1"},     {1, r.raw},        {0, "ENDSEC"},   {0, "EOF"}};
    OdDbDatabasePtr db = read(r.binaryFile ? binary(g, false) : ascii(g));
    auto texts = entitiesOf<OdDbText>(db.get(), db->getModelSpaceId());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->textString().str(), r.expected);
  }
}

// A converter loads the C library's conversion modules, which cost more than reading a small drawing: one that
// names its code page but holds only ASCII text reads without them. (Each test runs in a process of its own.)
TEST_F(Kit, AsciiTextInANamedCodePageLoadsNoConverter) {
  auto conversionModulesMapped = [] {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) found = std::strstr(line, "/gconv/") != nullptr;
    std::fclose(maps);
    return found;
  };
  ASSERT_FALSE(conversionModulesMapped());
  Groups g = {{0, "SECTION"},   {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},   {9, "$DWGCODEPAGE"},
              {3, "ANSI_1251"}, {0, "ENDSEC"}, {0, "SECTION"},  {2, "ENTITIES"}, {0, "TEXT"},
              {8, "0"},         {10, "0"},     {20, "0"},       {40, "1"},       {1, "plain"},
              {0, "ENDSEC"},    {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  ASSERT_EQ(entitiesOf<OdDbText>(db.get(), db->getModelSpaceId()).size(), 1u);
  EXPECT_FALSE(conversionModulesMapped());
}

// A vertex keeps the bulge, widths and id it is given wherever in the polyline it comes (the ones before it have
// none); a constant width fills the widths a vertex leaves at zero, even given after the vertices.
TEST_F(Kit, PolylineVerticesKeepWhatEachHolds) {
  const Groups g = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LWPOLYLINE"}, {8, "0"},          {90, "9"}, {10, "0"},
                    {20, "0"},      {10, "1"},       {20, "0"},         {42, "0.5"},       {40, "1"}, {41, "2"},
                    {10, "2"},      {20, "0"},       {91, "7"},         {0, "LWPOLYLINE"}, {8, "0"},  {10, "0"},
                    {20, "1"},      {10, "1"},       {20, "1"},         {40, "3"},         {41, "3"}, {10, "2"},
                    {20, "1"},      {43, "0.25"},    {0, "LWPOLYLINE"}, {8, "0"},          {10, "0"}, {20, "2"},
                    {10, "1"},      {20, "2"},       {43, "0.5"},       {0, "ENDSEC"},     {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  const auto polylines = entitiesOf<OdDbPolyline>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(polylines.size(), 3u);
  struct Expected {
    double bulge, startWidth, endWidth;
  };
  const std::vector<std::vector<Expected>> expected = {{{0, 0, 0}, {0.5, 1, 2}, {0, 0, 0}},
                                                       {{0, 0.25, 0.25}, {0, 3, 3}, {0, 0.25, 0.25}},
                                                       {{0, 0.5, 0.5}, {0, 0.5, 0.5}}};
  for (std::size_t p = 0; p < 3; ++p) {
    ASSERT_EQ(polylines[p]->numVerts(), expected[p].size()) << p;
    for (unsigned i = 0; i < polylines[p]->numVerts(); ++i) {
      OdGePoint2d point;
      polylines[p]->getPointAt(i, point);
      EXPECT_EQ(point, OdGePoint2d(i, double(p))) << p << " " << i;
      double start = -1, end = -1;
      polylines[p]->getWidthsAt(i, start, end);
      EXPECT_EQ(polylines[p]->getBulgeAt(i), expected[p][i].bulge) << p << " " << i;
      EXPECT_EQ(start, expected[p][i].startWidth) << p << " " << i;
      EXPECT_EQ(end, expected[p][i].endWidth) << p << " " << i;
    }
  }
  EXPECT_EQ(polylines[0]->segType(0), OdDbPolyline::kLine);
  EXPECT_EQ(polylines[0]->segType(1), OdDbPolyline::kArc);
  // Scaling scales the widths of the vertices that have them.
  ASSERT_EQ(polylines[0]->transformBy(OdGeMatrix3d::scaling(2.0)), eOk);
  double start = 0, end = 0;
  polylines[0]->getWidthsAt(1, start, end);
  EXPECT_EQ(end, 4.0);
  polylines[0]->getWidthsAt(0, start, end);
  EXPECT_EQ(end, 0.0);
}

TEST_F(Kit, MalformedRecordsAreLeftOutAndTheRestIsRead) {
  Kernel::TakeRecentLogLines();
  Groups g = {{0, "SECTION"},    {2, "ENTITIES"}, {0, "LINE"},        {8, "0"},      {10, "not a number"},
              {20, "0"},         {11, "1"},       {21, "1"},          {0, "VERTEX"}, {8, "0"},
              {10, "0"},         {20, "0"}, // no polyline
              {0, "LWPOLYLINE"}, {8, "0"},        {90, "2147483647"}, {70, "0"},     {10, "1"},
              {20, "2"},         {0, "POINT"},    {8, "0"},           {10, "1"},     {20, "2"},
              {30, "3"},         {0, "ENDSEC"}}; // no EOF
  OdDbDatabasePtr db = read(ascii(g));
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecordPtr(db->getModelSpaceId().openObject());
  std::vector<std::string> names;
  for (auto it = ms->newIterator(); !it->done(); it->step()) names.push_back(it->entity()->isA()->name().toUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{"AcDbPolyline", "AcDbPoint"}));
  EXPECT_EQ(entitiesOf<OdDbPolyline>(db.get(), db->getModelSpaceId())[0]->numVerts(), 1u);
  auto log = Kernel::TakeRecentLogLines();
  int leftOut = 0;
  for (const auto& line : log) leftOut += line.find("left out") != std::string::npos;
  EXPECT_EQ(leftOut, 2);

  EXPECT_THROW(read("this is not a drawing"), OdError);
  EXPECT_THROW(read("0\nLINE\n8\n0\n"), OdError); // groups, but no section
  EXPECT_THROW(read(std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SEC", 27)), OdError);
}

// A file is mapped, the pages behind the reader leave memory and those ahead of it are read in ahead as it goes: a
// drawing of several megabytes reads from a file exactly as from memory, down to its last entity and the objects
// after the entities.
TEST_F(Kit, LargeFileReadsAsFromMemory) {
  Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},  {9, "$HANDSEED"},
              {5, "30000"},   {0, "ENDSEC"}, {0, "SECTION"},  {2, "ENTITIES"}};
  for (int i = 0; i < 60000; ++i) {
    char handle[16];
    std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
    Groups line = {{0, "LINE"},         {5, handle},
                   {100, "AcDbEntity"}, {8, "0"},
                   {100, "AcDbLine"},   {10, std::to_string(i) + ".25"},
                   {20, "1.5"},         {30, "0.0"},
                   {11, "2.0"},         {21, std::to_string(-i)},
                   {31, "0.0"}};
    g.insert(g.end(), line.begin(), line.end());
  }
  Groups tail = {{0, "ENDSEC"},           {0, "SECTION"},    {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"},
                 {100, "AcDbDictionary"}, {3, "ACAD_GROUP"}, {350, "D"},     {0, "DICTIONARY"}, {5, "D"},
                 {100, "AcDbDictionary"}, {0, "ENDSEC"},     {0, "EOF"}};
  g.insert(g.end(), tail.begin(), tail.end());
  const std::string bytes = ascii(g);
  ASSERT_GT(bytes.size(), size_t(5) << 20); // past the step in which pages are released
  // Named by process: test runs of several checkouts share the temporary folder.
  const std::string path = ::testing::TempDir() + "large_" + std::to_string(::getpid()) + ".dxf";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  OdDbDatabasePtr fromFile = host.readFile(OdString(path.c_str()));
  std::remove(path.c_str());
  OdDbDatabasePtr fromMemory = read(bytes);
  EXPECT_EQ(fromFile->numObjects(), fromMemory->numObjects());
  auto lines = entitiesOf<OdDbLine>(fromFile.get(), fromFile->getModelSpaceId());
  ASSERT_EQ(lines.size(), 60000u);
  EXPECT_EQ(lines.back()->startPoint(), OdGePoint3d(59999.25, 1.5, 0.0));
  EXPECT_EQ(lines.back()->endPoint(), OdGePoint3d(2.0, -59999.0, 0.0));
  EXPECT_EQ(lines.back()->getDbHandle(), OdDbHandle(0x100 + 59999));
  EXPECT_FALSE(fromFile->getOdDbObjectId(OdDbHandle(0xD)).openObject().isNull());
}

// XRECORD data comes back as the groups the file holds, in order, in ASCII and binary files alike: numbers as
// numbers, text decoded, a handle's text also as the handle, a leading cloning flag left out and a later 280 kept.
// A record of several hundred kilobytes (more than the read's heap places among small objects) reads as a small one.
TEST_F(Kit, XrecordDataReadsBackAsItsGroups) {
  const Groups small = {{280, "1"},  {1, "Line one"},   {40, "2.5"}, {70, "7"},
                        {340, "1F"}, {310, "DEADBEEF"}, {280, "3"},  {1, ""}};
  Groups large;
  for (int i = 0; i < 3000; ++i) {
    large.push_back({1, std::to_string(i) + std::string(100, 'x')});
    large.push_back({40, std::to_string(i) + ".5"});
  }
  Groups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"},     {1, "AC1015"}, {0, "ENDSEC"},
              {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"},   {5, "C"},      {100, "AcDbDictionary"},
              {3, "SMALL"},   {350, "1A"},    {3, "LARGE"},        {350, "1B"},   {0, "XRECORD"},
              {5, "1A"},      {330, "C"},     {100, "AcDbXrecord"}};
  g.insert(g.end(), small.begin(), small.end());
  const Groups between = {{0, "XRECORD"}, {5, "1B"}, {330, "C"}, {100, "AcDbXrecord"}};
  g.insert(g.end(), between.begin(), between.end());
  g.insert(g.end(), large.begin(), large.end());
  g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});

  for (const bool binaryFile : {false, true}) {
    SCOPED_TRACE(binaryFile ? "binary" : "ASCII");
    OdDbDatabasePtr db = read(binaryFile ? binary(g, false) : ascii(g));
    OdDbDictionaryPtr root = OdDbDictionaryPtr(db->getNamedObjectsDictionaryId().openObject());
    ASSERT_FALSE(root.isNull());
    auto chainOf = [&](const char* name) {
      std::vector<OdResBufPtr> out;
      OdSmartPtr<OdDbXrecord> x = OdSmartPtr<OdDbXrecord>(root->getAt(OdString(name)).openObject());
      if (x.isNull()) return out;
      for (OdResBufPtr rb = x->rbChain(); !rb.isNull(); rb = rb->next()) out.push_back(rb);
      return out;
    };
    const auto s = chainOf("SMALL");
    ASSERT_EQ(s.size(), small.size() - 1);
    const int codes[] = {1, 40, 70, 340, 310, 280, 1};
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i]->restype(), codes[i]) << i;
    EXPECT_EQ(s[0]->getString(), OdString("Line one"));
    EXPECT_EQ(s[1]->getDouble(), 2.5);
    EXPECT_EQ(s[2]->getInt64(), 7);
    EXPECT_EQ(s[3]->getString(), OdString("1F"));
    EXPECT_EQ(s[3]->getHandle(), 0x1Fu);
    EXPECT_EQ(s[4]->getString(), OdString("DEADBEEF"));
    EXPECT_EQ(s[5]->getInt64(), 3);
    EXPECT_TRUE(s[6]->getString().isEmpty());

    const auto l = chainOf("LARGE");
    ASSERT_EQ(l.size(), large.size());
    for (size_t i = 0; i < l.size(); i += 2) {
      ASSERT_EQ(l[i]->restype(), 1);
      ASSERT_EQ(l[i]->getString(), OdString(large[i].second.c_str())) << i;
      ASSERT_EQ(l[i + 1]->getDouble(), double(i / 2) + 0.5) << i;
    }
  }
}

// Numbers as writers write them are read without the general parser; every value reads bit for bit as the
// general parser reads it, at the edges of what the short ways take (2^53, 8 digits either side of the point, 19
// digits, 22 places) and past them, whether the value is read on its own or in a file with room after it (where
// sixteen bytes are classified at once; the file ends sixteen bytes after the value, in an allocation of its
// exact size).
TEST(GroupValues, DecimalsReadExactlyAsTheGeneralParserReadsThem) {
  auto expectSame = [](const std::string& text) {
    DxfIn::Group alone;
    alone.code = 10;
    alone.raw = text;
    const std::string file = "10\n" + text + "\n999\n" + std::string(11, 'x') + "\n";
    const std::vector<std::uint8_t> exact(file.begin(), file.end());
    DxfIn::GroupReader reader(exact.data(), exact.size());
    DxfIn::Group inFile;
    ASSERT_TRUE(reader.Next(inFile));
    ASSERT_EQ(inFile.raw, text);
    double want = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), want);
    const bool wantOk = ec == std::errc() && end == text.data() + text.size() && !text.empty();
    for (const DxfIn::Group& g : {alone, inFile}) {
      double got = 0.0;
      const bool ok = g.ToDouble(got);
      EXPECT_EQ(ok, wantOk) << text;
      if (ok && wantOk) {
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text << " " << got << " " << want;
      }
    }
  };
  for (const char* text : {"0",
                           "-0",
                           "-0.000000",
                           "12.5",
                           "-1000.000000",
                           "9007199254740992",
                           "9007199254740993",
                           "12345678.12345678",
                           "-99999999.99999999",
                           "123456789.1",
                           "1.123456789",
                           "00000000.00000001",
                           "1234567812345678",
                           "9999999999999999",
                           "1.-5",
                           "-.5",
                           "1..5",
                           "1.5-",
                           "1 .5",
                           "900719925474099.3",
                           "1234567890123456789",
                           "12345678901234567890",
                           "0.1234567890123456789",
                           "1.0000000000000000000000",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "5.",
                           ".5",
                           "-",
                           "",
                           "1e5",
                           "1.5e-3",
                           "0x10",
                           "1.2.3",
                           "12a",
                           "--1",
                           "inf",
                           "nan",
                           "179769313486231570000000000000000000000000000000000000000000000000000000000000000"})
    expectSame(text);
  // Blanks around the number and a plus sign, which the general parser refuses, are read past either way.
  for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
           {" 1.5", 1.5}, {"+1.5", 1.5}, {"1.5 ", 1.5}, {"\t-2.25\t", -2.25}, {"+12345678.5", 12345678.5}}) {
    const std::string file = "10\n" + text + "\n999\n" + std::string(11, 'x') + "\n";
    DxfIn::GroupReader reader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    DxfIn::Group g;
    ASSERT_TRUE(reader.Next(g));
    double got = 0.0;
    EXPECT_TRUE(g.ToDouble(got)) << text;
    EXPECT_EQ(got, value) << text;
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    std::string text = (random() & 1) ? "-" : "";
    const bool shortForm = i % 2 == 0;
    const int whole = 1 + int(random() % (shortForm ? 9 : 20)), places = int(random() % (shortForm ? 10 : 25));
    for (int k = 0; k < whole; ++k) text += char('0' + random() % 10);
    if (places > 0) text += '.';
    for (int k = 0; k < places; ++k) text += char('0' + random() % 10);
    expectSame(text);
  }
}

// What a builder sees of a group: the code, the text and every reading of the value.
struct SeenGroup {
  int code;
  std::string raw;
  bool isDouble, isInt;
  double d;
  std::int64_t i;
  std::uint64_t handle;
  bool operator==(const SeenGroup& o) const {
    return code == o.code && raw == o.raw && isDouble == o.isDouble && isInt == o.isInt &&
           std::memcmp(&d, &o.d, sizeof d) == 0 && i == o.i && handle == o.handle;
  }
};

SeenGroup seen(const DxfIn::Group& g) {
  SeenGroup s{g.code, std::string(g.raw), false, false, 0.0, 0, g.ToHandle()};
  s.isDouble = g.ToDouble(s.d);
  s.isInt = g.ToInt(s.i);
  return s;
}

struct Seen {
  std::vector<SeenGroup> groups;
  bool failed = false;
  std::string error;
  bool operator==(const Seen&) const = default;
};

Seen readAll(const std::string& bytes) {
  DxfIn::GroupReader reader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  Seen out;
  DxfIn::Group g;
  while (reader.Next(g)) out.groups.push_back(seen(g));
  out.failed = reader.Failed();
  out.error = std::string(reader.Error());
  return out;
}

// A record at a time, as the reader reads: the first group, then the groups up to each group 0 and that group 0.
Seen readByRecord(const std::string& bytes) {
  DxfIn::GroupReader reader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  Seen out;
  DxfIn::Group g;
  DxfIn::GroupList record;
  bool more = reader.Next(g);
  if (more) out.groups.push_back(seen(g));
  while (more) {
    record.clear();
    more = reader.NextUntilZero(record, g);
    for (const DxfIn::Group& r : record) out.groups.push_back(seen(r));
    if (more) out.groups.push_back(seen(g));
  }
  out.failed = reader.Failed();
  out.error = std::string(reader.Error());
  return out;
}

Seen withoutComments(Seen s) {
  std::erase_if(s.groups, [](const SeenGroup& g) { return g.code == 999; });
  return s;
}

// Records read whole are the groups read one by one without the comments, with the same readings of every value
// and the same failure at the same place.
TEST(GroupReader, RecordsReadWholeAreTheGroupsReadOneByOne) {
  // Values every reading accepts (they also make a binary file), and values some readings refuse.
  Groups many, odd;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    Groups good = {{0, "LINE"}, {5, "1A" + n}, {999, "note " + n}, {10, n + ".5"},  {20, "-" + n},     {30, "1e3"},
                   {62, n},     {290, "1"},    {8, "LAYER " + n},  {1071, "-" + n}, {360, "FFFFFFFF"}, {1005, "2f"}};
    Groups bad = {{330, "zz"},     {20, " -" + n + " "}, {30, "+1e3"},
                  {40, "x" + n},   {70, "1.0"},          {90, "9e99"},
                  {50, "1e400"},   {1040, "nan"},        {5, "FFFFFFFFFFFFFFFFF"},
                  {1005, " 2f\r"}, {0, " ENDSEC "}};
    many.insert(many.end(), good.begin(), good.end());
    odd.insert(odd.end(), good.begin(), good.end());
    odd.insert(odd.end(), bad.begin(), bad.end());
  }
  Groups manyEof = many;
  manyEof.push_back({0, "EOF"});
  const std::string oddAscii = ascii(odd);
  const std::string lineBinary = binary({{0, "LINE"}, {999, "note"}, {8, "0"}, {10, "1.5"}}, false);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"drawing", ascii(kR12)},
      {"comments", ascii(manyEof)},
      {"values some readings refuse", oddAscii},
      {"binary, two-byte codes", binary(manyEof, false)},
      {"binary, one-byte codes", binary(kR12, true)},
      {"bad code after a record", oddAscii + "1x0\n1.0\n0\nEOF\n"},
      {"missing value at the end", oddAscii + "10\n"},
      {"blank lines at the end", oddAscii + "\n\n  \n"},
      {"cut in a binary value", lineBinary.substr(0, lineBinary.size() - 3)},
      {"unterminated binary string", binary(many, false) + std::string("\x08\0LAY", 5)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readByRecord(c.bytes), withoutComments(readAll(c.bytes)));
  }
  EXPECT_TRUE(readAll(oddAscii + "1x0\n").failed);
  EXPECT_TRUE(readAll(lineBinary.substr(0, lineBinary.size() - 3)).failed);
}

// Code and value lines in every form writers use and some they should not, each placed at every distance from the
// end of the data and at every place in a 64-byte block searched at once (the data held in an allocation of its
// exact size, so that a read past it is caught): the same groups, line numbers and failures wherever they lie.
TEST(GroupReader, LineFormsReadAlikeAtEveryDistanceFromTheEnd) {
  struct Expected {
    int code;
    std::string raw;
    int line;
  };
  struct Case {
    std::string text;
    std::vector<Expected> groups;
    const char* error; // null when the groups end cleanly
  };
  const Case cases[] = {
      {"10\n1.5\n", {{10, "1.5", 1}}, nullptr},
      {"  10\r\n-1.5\r\n", {{10, "-1.5", 1}}, nullptr},
      {" 10 \n1.5 \n", {{10, "1.5 ", 1}}, nullptr},
      {"\t62\t\n 7\n", {{62, " 7", 1}}, nullptr},
      {"0010\nA\n1071\n5\n", {{10, "A", 1}, {1071, "5", 3}}, nullptr},
      {"-5\nA\n", {{-5, "A", 1}}, nullptr},
      {"          10\nA\n", {{10, "A", 1}}, nullptr},
      {"10000\nA\n", {{10000, "A", 1}}, nullptr},
      {"10\r\r\nA\n", {{10, "A", 1}}, nullptr},
      {"\n  \n10\nA\n", {{10, "A", 3}}, nullptr},
      {"  0\r\n EOF \r\n", {{0, "EOF", 1}}, nullptr},
      {"10\n1.5\n\n\n  \n", {{10, "1.5", 1}}, nullptr},
      {"10\n1.5", {{10, "1.5", 1}}, nullptr},
      {"10\n1.5\r", {{10, "1.5", 1}}, nullptr},
      {"1\n12345678901234567890.1234567890\n", {{1, "12345678901234567890.1234567890", 1}}, nullptr},
      {"1\n\n", {{1, "", 1}}, nullptr},
      {"1\n" + std::string(150, 'v') + "\r\n2\nB\n", {{1, std::string(150, 'v'), 1}, {2, "B", 3}}, nullptr},
      {"+10\nA\n", {}, "invalid group code"},
      {"1x\nA\n", {}, "invalid group code"},
      {"99999999999\nA\n", {}, "invalid group code"},
      {"10\n", {}, "missing value"},
      {"  10", {}, "missing value"},
      {"0\n", {{0, "", 1}}, nullptr},
  };
  for (const Case& c : cases) {
    for (int pad = 0; pad <= 140; ++pad) {
      // After a byte order mark too, for some.
      const std::string bom = pad % 3 == 0 ? "\xEF\xBB\xBF" : "";
      SCOPED_TRACE(::testing::Message() << c.text << " after a comment of " << pad
                                        << (bom.empty() ? "" : " and a BOM"));
      const std::string text = bom + "999\n" + std::string(pad, 'x') + "\n" + c.text;
      const std::vector<std::uint8_t> exact(text.begin(), text.end());
      DxfIn::GroupReader reader(exact.data(), exact.size());
      DxfIn::Group g;
      ASSERT_TRUE(reader.Next(g));
      EXPECT_EQ(g.raw, std::string(pad, 'x'));
      for (const Expected& e : c.groups) {
        ASSERT_TRUE(reader.Next(g));
        EXPECT_EQ(g.code, e.code);
        EXPECT_EQ(g.raw, e.raw);
        EXPECT_EQ(g.line, e.line + 2);
      }
      EXPECT_FALSE(reader.Next(g));
      EXPECT_EQ(reader.Failed(), c.error != nullptr);
      EXPECT_EQ(reader.Error(), c.error ? c.error : "");
    }
  }
}

TEST_F(Kit, DuplicateHandlesKeepBothObjects) {
  Groups g = {{0, "SECTION"}, {2, "HEADER"},       {9, "$ACADVER"}, {1, "AC1015"},      {9, "$HANDSEED"},
              {5, "100"},     {0, "ENDSEC"},       {0, "SECTION"},  {2, "ENTITIES"},    {0, "POINT"},
              {5, "2A"},      {100, "AcDbEntity"}, {8, "0"},        {100, "AcDbPoint"}, {10, "1"},
              {20, "0"},      {30, "0"},           {0, "POINT"},    {5, "2A"},          {100, "AcDbEntity"},
              {8, "0"},       {100, "AcDbPoint"},  {10, "2"},       {20, "0"},          {30, "0"},
              {0, "ENDSEC"},  {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto points = entitiesOf<OdDbPoint>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->getDbHandle(), OdDbHandle(0x2A));
  EXPECT_NE(points[1]->getDbHandle(), OdDbHandle(0x2A));
  EXPECT_GE(points[1]->getDbHandle().value(), 0x100u); // new handles start at the file's seed
}

TEST_F(Kit, HatchLoopsEdgesAndPatternLines) {
  Groups g = {{0, "SECTION"},  {2, "HEADER"}, {9, "$ACADVER"},     {1, "AC1015"}, {0, "ENDSEC"},      {0, "SECTION"},
              {2, "ENTITIES"}, {0, "HATCH"},  {100, "AcDbEntity"}, {8, "0"},      {100, "AcDbHatch"}, {10, "0"},
              {20, "0"},       {30, "0"},     {210, "0"},          {220, "0"},    {230, "1"},         {2, "ANSI31"},
              {70, "0"},       {71, "0"},     {91, "2"},           {92, "7"},     {72, "1"},          {73, "1"},
              {93, "3"},       {10, "0"},     {20, "0"},           {42, "0"},     {10, "10"},         {20, "0"},
              {42, "0.5"},     {10, "10"},    {20, "10"},          {42, "0"},     {97, "0"},          {92, "0"},
              {93, "2"},       {72, "1"},     {10, "2"},           {20, "2"},     {11, "4"},          {21, "2"},
              {72, "2"},       {10, "3"},     {20, "2"},           {40, "1"},     {50, "0"},          {51, "180"},
              {73, "0"},       {97, "0"},     {75, "1"},           {76, "1"},     {52, "45"},         {41, "1"},
              {77, "0"},       {78, "1"},     {53, "45"},          {43, "0"},     {44, "0"},          {45, "-2.2"},
              {46, "2.2"},     {79, "0"},     {98, "1"},           {10, "1"},     {20, "1"},          {0, "ENDSEC"},
              {0, "EOF"}};
  // Its extended data gives the background colour: ACI 4 (method byte 0xC3).
  g.insert(g.end() - 2, {{1001, "HATCHBACKGROUNDCOLOR"}, {1071, "-1023410172"}});
  OdDbDatabasePtr db = read(ascii(g));
  auto hatches = entitiesOf<OdDbHatch>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(hatches.size(), 1u);
  OdDbHatchPtr h = hatches[0];
  EXPECT_TRUE(h->backgroundColor().entityColor().isByACI());
  EXPECT_EQ(h->backgroundColor().entityColor().colorIndex(), 4);
  ASSERT_EQ(h->numLoops(), 2);
  OdGePoint2dArray verts;
  OdGeDoubleArray bulges;
  h->getLoopAt(0, verts, bulges);
  EXPECT_EQ(verts.length(), 3u);
  EXPECT_EQ(bulges.length(), 3u);
  EXPECT_EQ(bulges[1], 0.5);
  OdDbHatch::EdgeArray edges;
  h->getLoopAt(1, edges);
  ASSERT_EQ(edges.length(), 2u);
  EXPECT_EQ(edges[1]->type(), OdGe::kCircArc2d);
  EXPECT_TRUE(static_cast<OdGeCircArc2d*>(edges[1])->isClockWise());
  EXPECT_EQ(h->numPatternDefinitions(), 1);
  EXPECT_EQ(h->numSeedPoints(), 1);
  EXPECT_EQ(h->hatchStyle(), OdDbHatch::kOuter);
  EXPECT_GT(h->numHatchLines(), 0);
}

// A gradient's colours are a 63 with its true colour in 421, or a 421 alone as some writers (ezdxf) put them;
// the lone true colours used to be dropped and the fill came out black to black.
TEST_F(Kit, GradientColoursWithOrWithoutTheirIndex) {
  auto file = [](Groups colours) {
    Groups g = {{0, "SECTION"},  {2, "HEADER"}, {9, "$ACADVER"},     {1, "AC1024"}, {0, "ENDSEC"},      {0, "SECTION"},
                {2, "ENTITIES"}, {0, "HATCH"},  {100, "AcDbEntity"}, {8, "0"},      {100, "AcDbHatch"}, {10, "0"},
                {20, "0"},       {30, "0"},     {2, "SOLID"},        {70, "1"},     {71, "0"},          {91, "1"},
                {92, "3"},       {72, "0"},     {73, "1"},           {93, "3"},     {10, "0"},          {20, "0"},
                {10, "10"},      {20, "0"},     {10, "10"},          {20, "10"},    {97, "0"},          {75, "0"},
                {76, "1"},       {98, "0"},     {450, "1"},          {451, "0"},    {460, "0"},         {461, "0"},
                {452, "0"},      {462, "0"},    {453, "2"}};
    g.insert(g.end(), colours.begin(), colours.end());
    g.insert(g.end(), {{470, "LINEAR"}, {0, "ENDSEC"}, {0, "EOF"}});
    return g;
  };
  const Groups withIndex = {{463, "0"}, {63, "5"}, {421, "16711680"}, {463, "1"}, {63, "2"}, {421, "255"}};
  const Groups trueColoursAlone = {{463, "0"}, {421, "16711680"}, {463, "1"}, {421, "255"}};
  for (const Groups& colours : {withIndex, trueColoursAlone}) {
    OdDbDatabasePtr db = read(ascii(file(colours)));
    auto hatches = entitiesOf<OdDbHatch>(db.get(), db->getModelSpaceId());
    ASSERT_EQ(hatches.size(), 1u);
    ASSERT_TRUE(hatches[0]->isGradient());
    OdCmColorArray got;
    OdGeDoubleArray values;
    hatches[0]->getGradientColors(got, values);
    ASSERT_EQ(got.length(), 2u);
    EXPECT_TRUE(got[0].entityColor() == OdCmEntityColor(255, 0, 0));
    EXPECT_TRUE(got[1].entityColor() == OdCmEntityColor(0, 0, 255));
    EXPECT_EQ(values.length(), 2u);
  }
}

// A multiple insert of no columns or no rows places no copy; the reader used to raise 0 to 1 and draw a row.
TEST_F(Kit, MultipleInsertOfNoRowsOrColumnsKeepsItsCounts) {
  auto file = [](const char* columns, const char* rows) {
    return Groups{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {8, "0"},        {2, "B"},      {70, "0"},
                  {10, "0"},      {20, "0"},     {30, "0"},      {0, "LINE"},     {8, "0"},      {10, "0"},
                  {20, "0"},      {30, "0"},     {11, "1"},      {21, "0"},       {31, "0"},     {0, "ENDBLK"},
                  {8, "0"},       {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "0"},
                  {2, "B"},       {10, "0"},     {20, "0"},      {30, "0"},       {70, columns}, {71, rows},
                  {44, "5"},      {45, "5"},     {0, "ENDSEC"},  {0, "EOF"}};
  };
  struct Case {
    const char *columns, *rows;
    int expectedColumns, expectedRows;
  };
  for (const Case& c : {Case{"0", "3", 0, 3}, Case{"3", "0", 3, 0}, Case{"-2", "2", 0, 2}, Case{"2", "3", 2, 3}}) {
    SCOPED_TRACE(std::string(c.columns) + " x " + c.rows);
    OdDbDatabasePtr db = read(ascii(file(c.columns, c.rows)));
    auto grids = entitiesOf<OdDbMInsertBlock>(db.get(), db->getModelSpaceId());
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0]->columns(), c.expectedColumns);
    EXPECT_EQ(grids[0]->rows(), c.expectedRows);
  }
}

// In an MPOLYGON code 70 is the version and 71 the solid-fill flag, the other way round from HATCH; 63 is the
// colour of the fill.
TEST_F(Kit, MPolygonReadsItsOwnFillFlagAndColour) {
  auto mpolygon = [](const char* solid) {
    return Groups{{0, "MPOLYGON"}, {100, "AcDbEntity"},
                  {8, "0"},        {100, "AcDbMPolygon"},
                  {70, "1"},       {10, "0"},
                  {20, "0"},       {30, "0"},
                  {210, "0"},      {220, "0"},
                  {230, "1"},      {2, "ANSI31"},
                  {71, solid},     {91, "1"},
                  {92, "2"},       {72, "0"},
                  {73, "1"},       {93, "3"},
                  {10, "0"},       {20, "0"},
                  {10, "10"},      {20, "0"},
                  {10, "10"},      {20, "10"},
                  {75, "0"},       {76, "1"},
                  {63, "3"},       {11, "0"},
                  {21, "0"},       {99, "0"}};
  };
  Groups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"},
              {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
  for (const char* solid : {"0", "1"})
    for (const auto& group : mpolygon(solid)) g.push_back(group);
  g.push_back({0, "ENDSEC"});
  g.push_back({0, "EOF"});
  OdDbDatabasePtr db = read(ascii(g));
  auto shapes = entitiesOf<OdDbMPolygon>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(shapes.size(), 2u);
  OdDbHatchPtr pattern = shapes[0]->hatch(), solid = shapes[1]->hatch();
  ASSERT_FALSE(pattern.isNull());
  ASSERT_FALSE(solid.isNull());
  EXPECT_EQ(pattern->patternName(), OdString("ANSI31"));
  EXPECT_EQ(solid->patternName(), OdString("SOLID"));
  EXPECT_FALSE(pattern->isGradient());
  EXPECT_EQ(solid->colorIndex(), 3);
}

// The text attachment of a multileader sits in its context data as code 171 (top centre here): the text is
// placed around its location by it.
TEST_F(Kit, MLeaderTextKeepsItsAttachment) {
  Groups g = {{0, "SECTION"},
              {2, "HEADER"},
              {9, "$ACADVER"},
              {1, "AC1018"},
              {0, "ENDSEC"},
              {0, "SECTION"},
              {2, "ENTITIES"},
              {0, "MULTILEADER"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbMLeader"},
              {300, "CONTEXT_DATA{"},
              {40, "1"},
              {41, "4"},
              {290, "1"},
              {304, "NOTE"},
              {12, "1"},
              {22, "2"},
              {32, "0"},
              {13, "1"},
              {23, "0"},
              {33, "0"},
              {43, "0"},
              {171, "2"},
              {172, "5"},
              {301, "}"},
              {0, "ENDSEC"},
              {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto leaders = entitiesOf<OdDbMLeader>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_EQ(leaders[0]->textAttachment(), 2);
}

TEST_F(Kit, DimensionsKeepTheirBlockAndExplodeToIt) {
  Groups g = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {8, "0"},       {2, "*D1"},      {70, "1"},
              {10, "0"},      {20, "0"},     {30, "0"},     {0, "LINE"},    {8, "0"},        {10, "0"},
              {20, "0"},      {30, "0"},     {11, "5"},     {21, "0"},      {31, "0"},       {0, "SOLID"},
              {8, "0"},       {10, "0"},     {20, "0"},     {11, "1"},      {21, "0.2"},     {12, "1"},
              {22, "-0.2"},   {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "DIMENSION"},
              {8, "0"},       {2, "*D1"},    {10, "5"},     {20, "0"},      {30, "0"},       {11, "2.5"},
              {21, "1"},      {31, "0"},     {70, "32"},    {13, "0"},      {23, "0"},       {33, "0"},
              {14, "5"},      {24, "0"},     {34, "0"},     {0, "ENDSEC"},  {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto dims = entitiesOf<OdDbDimension>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0]->isA(), OdDbRotatedDimension::desc());
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(dims[0]->explodeGeometry(pieces), eOk);
  ASSERT_EQ(pieces.length(), 2u);
  EXPECT_TRUE(pieces[1]->isKindOf(OdDbSolid::desc()));
}

TEST_F(Kit, MTextColumnsWrittenAsSeparateEntitiesJoinTheFirst) {
  Groups g = {{0, "SECTION"},
              {2, "HEADER"},
              {9, "$ACADVER"},
              {1, "AC1015"},
              {0, "ENDSEC"},
              {0, "SECTION"},
              {2, "ENTITIES"},
              {0, "MTEXT"},
              {5, "2D"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbMText"},
              {10, "0"},
              {20, "0"},
              {30, "0"},
              {40, "1"},
              {1, "first\\N"},
              {1001, "ACAD"},
              {1000, "ACAD_MTEXT_COLUMNS_BEGIN"},
              {1070, "47"},
              {1070, "2"},
              {1005, "2E"},
              {1000, "ACAD_MTEXT_COLUMNS_END"},
              {0, "MTEXT"},
              {5, "2E"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbMText"},
              {10, "21"},
              {20, "0"},
              {30, "0"},
              {40, "1"},
              {1, "second"},
              {0, "ENDSEC"},
              {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto texts = entitiesOf<OdDbMText>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->contents(), OdString("first\\Nsecond"));
}

// Writers such as dxflib put the common groups after the subclass markers: they count there too, and an entity
// used to land on layer 0 in black. The groups a subclass uses for its own data stay its own: 48 of multi-line
// text is its column width, and what follows an embedded object (101) belongs to that object.
TEST_F(Kit, CommonGroupsCountAfterTheSubclassMarkers) {
  const Groups g = {{0, "SECTION"},
                    {2, "HEADER"},
                    {9, "$ACADVER"},
                    {1, "AC1015"},
                    {0, "ENDSEC"},
                    {0, "SECTION"},
                    {2, "TABLES"},
                    {0, "TABLE"},
                    {2, "LAYER"},
                    {70, "1"},
                    {0, "LAYER"},
                    {100, "AcDbSymbolTableRecord"},
                    {100, "AcDbLayerTableRecord"},
                    {2, "WALLS"},
                    {70, "0"},
                    {62, "1"},
                    {6, "CONTINUOUS"},
                    {0, "ENDTAB"},
                    {0, "ENDSEC"},
                    {0, "SECTION"},
                    {2, "ENTITIES"},
                    {0, "LINE"},
                    {5, "30"},
                    {100, "AcDbEntity"},
                    {100, "AcDbLine"},
                    {8, "WALLS"},
                    {62, "3"},
                    {370, "50"},
                    {440, "33554559"},
                    {48, "2.5"},
                    {60, "1"},
                    {10, "0"},
                    {20, "0"},
                    {30, "0"},
                    {11, "10"},
                    {21, "0"},
                    {31, "0"},
                    {0, "LINE"},
                    {5, "31"},
                    {100, "AcDbEntity"},
                    {8, "0"},
                    {100, "AcDbLine"},
                    {8, "WALLS"},
                    {420, "16744448"},
                    {10, "0"},
                    {20, "5"},
                    {30, "0"},
                    {11, "10"},
                    {21, "5"},
                    {31, "0"},
                    {0, "MTEXT"},
                    {5, "32"},
                    {100, "AcDbEntity"},
                    {8, "0"},
                    {100, "AcDbMText"},
                    {8, "WALLS"},
                    {10, "0"},
                    {20, "0"},
                    {30, "0"},
                    {40, "1"},
                    {1, "text"},
                    {48, "12"},
                    {101, "Embedded Object"},
                    {62, "5"},
                    {0, "ENDSEC"},
                    {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(g));
  auto lines = entitiesOf<OdDbLine>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_EQ(line->layer(), OdString("WALLS"));
  EXPECT_EQ(lines[0]->colorIndex(), 3);
  EXPECT_EQ(lines[0]->lineWeight(), OdDb::kLnWt050);
  EXPECT_EQ(lines[0]->transparency().alpha(), 127);
  EXPECT_EQ(lines[0]->linetypeScale(), 2.5);
  EXPECT_EQ(lines[0]->visibility(), OdDb::kInvisible);
  EXPECT_TRUE(lines[1]->entityColor() == OdCmEntityColor(0xFF, 0x80, 0x00));
  auto texts = entitiesOf<OdDbMText>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->layer(), OdString("WALLS"));
  EXPECT_EQ(texts[0]->linetypeScale(), 1.0);
  EXPECT_TRUE(texts[0]->entityColor().isByLayer());
}

// Column settings: in the embedded object of an R2018 file, in extended data before; the defined height in
// group 46 of the entity or in the extended data.
TEST_F(Kit, MTextColumnSettingsAreRead) {
  auto file = [](const char* version, Groups entity) {
    Groups g = {{0, "SECTION"},  {2, "HEADER"}, {9, "$ACADVER"}, {1, version},        {0, "ENDSEC"}, {0, "SECTION"},
                {2, "ENTITIES"}, {0, "MTEXT"},  {5, "2D"},       {100, "AcDbEntity"}, {8, "0"},      {100, "AcDbMText"},
                {10, "0"},       {20, "0"},     {30, "0"},       {40, "1"},           {1, "a\\Nb"}};
    g.insert(g.end(), entity.begin(), entity.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return g;
  };
  struct Case {
    const char* name;
    Groups groups;
    OdDbMText::ColumnType type;
    int count;
    double width, gutter, height;
    std::vector<double> heights;
  };
  const Case cases[] = {
      {"embedded object, dynamic with heights by hand",
       file("AC1032", {{46, "12"},  {101, "Embedded Object"},
                       {70, "1"},   {10, "1"},
                       {20, "0"},   {30, "0"},
                       {11, "0"},   {21, "0"},
                       {31, "0"},   {40, "50"},
                       {41, "12"},  {42, "50"},
                       {43, "10"},  {71, "2"},
                       {72, "2"},   {44, "24"},
                       {45, "1.5"}, {73, "0"},
                       {74, "0"},   {46, "8"},
                       {46, "9"}}),
       OdDbMText::kDynamicColumns,
       2,
       24,
       1.5,
       12,
       {8, 9}},
      {"embedded object, static",
       file("AC1032", {{46, "30"},
                       {101, "Embedded Object"},
                       {70, "1"},
                       {71, "1"},
                       {72, "3"},
                       {44, "20"},
                       {45, "1"},
                       {73, "1"},
                       {74, "0"}}),
       OdDbMText::kStaticColumns,
       3,
       20,
       1,
       30,
       {}},
      {"extended data",
       file("AC1015", {{1001, "ACAD"},
                       {1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
                       {1070, "75"},
                       {1070, "1"},
                       {1070, "79"},
                       {1070, "0"},
                       {1070, "76"},
                       {1070, "3"},
                       {1070, "78"},
                       {1070, "0"},
                       {1070, "48"},
                       {1040, "20.0"},
                       {1070, "49"},
                       {1040, "1.0"},
                       {1000, "ACAD_MTEXT_COLUMN_INFO_END"},
                       {1000, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"},
                       {1070, "46"},
                       {1040, "100.0"},
                       {1000, "ACAD_MTEXT_DEFINED_HEIGHT_END"}}),
       OdDbMText::kStaticColumns,
       3,
       20,
       1,
       100,
       {}},
      {"none", file("AC1015", {}), OdDbMText::kNoColumns, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = read(ascii(c.groups));
    auto texts = entitiesOf<OdDbMText>(db.get(), db->getModelSpaceId());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getColumnType(), c.type);
    EXPECT_EQ(texts[0]->getColumnCount(), c.count);
    EXPECT_EQ(texts[0]->getColumnWidth(), c.width);
    EXPECT_EQ(texts[0]->getColumnGutterWidth(), c.gutter);
    EXPECT_EQ(texts[0]->getColumnHeight(), c.height);
    EXPECT_EQ(texts[0]->getColumnHeights(), c.heights);
  }
}

} // namespace

namespace {

// Layers name their linetypes while the tables are still being read; they used to fall back to continuous.
// Colour 7 beside true colour white is the foreground colour (colour 7), in either order, for layers and entities;
// true colour white alone, or beside another index, stays white, and an index after a true colour does not
// replace it.
TEST_F(Kit, ColourSevenBesideTrueWhiteIsTheForegroundColour) {
  struct Case {
    const char* what;
    Groups colour; // the colour groups, in file order
    int index;     // the colour index read, or -1 for the true colour
    std::uint32_t rgb;
  } cases[] = {
      {"7 and white", {{62, "7"}, {420, "16777215"}}, 7, 0},
      {"white and 7", {{420, "16777215"}, {62, "7"}}, 7, 0},
      {"white alone", {{420, "16777215"}}, -1, 0xFFFFFF},
      {"3 and white", {{62, "3"}, {420, "16777215"}}, -1, 0xFFFFFF},
      {"7 and near white", {{62, "7"}, {420, "16711422"}}, -1, 0xFEFEFE},
      {"red and 1", {{420, "16711680"}, {62, "1"}}, -1, 0xFF0000},
  };
  const auto expect = [](const char* what, const OdCmEntityColor& got, const Case& c) {
    if (c.index >= 0) {
      EXPECT_TRUE(got.isByACI()) << what;
      EXPECT_EQ(got.colorIndex(), c.index) << what;
    } else {
      EXPECT_TRUE(got.isByColor()) << what;
      EXPECT_EQ(got.color() & 0xFFFFFF, c.rgb) << what;
    }
  };
  Groups head = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1024"}, {0, "ENDSEC"},
                 {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},    {2, "LAYER"},  {70, "1"}};
  Groups entities = {{0, "SECTION"}, {2, "ENTITIES"}};
  for (const Case& c : cases) {
    head.insert(head.end(), {{0, "LAYER"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}});
    head.insert(head.end(), {{2, c.what}, {70, "0"}});
    head.insert(head.end(), c.colour.begin(), c.colour.end());
    entities.insert(entities.end(), {{0, "LINE"}, {100, "AcDbEntity"}, {8, c.what}});
    entities.insert(entities.end(), c.colour.begin(), c.colour.end());
    entities.insert(entities.end(), {{100, "AcDbLine"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}});
  }
  head.insert(head.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}});
  head.insert(head.end(), entities.begin(), entities.end());
  head.insert(head.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  OdDbDatabasePtr db = read(ascii(head));
  auto lines = entitiesOf<OdDbLine>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr(lines[i]->layerId().openObject());
    ASSERT_FALSE(layer.isNull());
    EXPECT_EQ(layer->getName(), OdString(cases[i].what));
    expect("layer", layer->color().entityColor(), cases[i]);
    expect("line", lines[i]->entityColor(), cases[i]);
  }
}

TEST_F(Kit, LayerKeepsTheLinetypeItNamesInTheTables) {
  const Groups groups = {{0, "SECTION"}, {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"},
                         {2, "TABLES"},  {0, "TABLE"},    {2, "LTYPE"},    {70, "1"},     {0, "LTYPE"},  {2, "DASHED"},
                         {70, "0"},      {3, "__ __"},    {72, "65"},      {73, "2"},     {40, "0.75"},  {49, "0.5"},
                         {49, "-0.25"},  {0, "ENDTAB"},   {0, "TABLE"},    {2, "LAYER"},  {70, "1"},     {0, "LAYER"},
                         {2, "HIDDEN"},  {70, "0"},       {62, "2"},       {6, "DASHED"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                         {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},     {8, "HIDDEN"}, {10, "0"},     {20, "0"},
                         {30, "0"},      {11, "10"},      {21, "0"},       {31, "0"},     {0, "ENDSEC"}, {0, "EOF"}};
  OdDbDatabasePtr db = read(ascii(groups));
  auto lines = entitiesOf<OdDbLine>(db.get(), db->getModelSpaceId());
  ASSERT_EQ(lines.size(), 1u);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr(lines[0]->layerId().openObject());
  OdDbSymbolTableRecordPtr linetype = OdDbSymbolTableRecordPtr(layer->linetypeObjectId().openObject());
  ASSERT_FALSE(linetype.isNull());
  EXPECT_EQ(linetype->getName(), OdString("DASHED"));
}

} // namespace

namespace {

// A file with handles and no $HANDSEED whose handles are ones the kit gives the objects it makes itself (the
// tables, layer "0", the layout blocks, made before the entities): a reference the file makes before its object
// is read still reaches the file's object. Here a line's extension dictionary holds a clipping boundary, as a
// clipped block reference's does; the kit's objects take handles above the file's.
TEST_F(Kit, ReferencesReachTheFileObjectWhereTheKitWouldTakeItsHandle) {
  const Groups groups = {{0, "SECTION"},
                         {2, "HEADER"},
                         {9, "$ACADVER"},
                         {1, "AC1015"},
                         {0, "ENDSEC"},
                         {0, "SECTION"},
                         {2, "ENTITIES"},
                         {0, "LINE"},
                         {5, "30"},
                         {102, "{ACAD_XDICTIONARY"},
                         {360, "3"},
                         {102, "}"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbLine"},
                         {10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {11, "10"},
                         {21, "0"},
                         {31, "0"},
                         {0, "ENDSEC"},
                         {0, "SECTION"},
                         {2, "OBJECTS"},
                         {0, "DICTIONARY"},
                         {5, "C"},
                         {100, "AcDbDictionary"},
                         {0, "DICTIONARY"},
                         {5, "3"},
                         {330, "30"},
                         {100, "AcDbDictionary"},
                         {3, "ACAD_FILTER"},
                         {360, "4"},
                         {0, "DICTIONARY"},
                         {5, "4"},
                         {330, "3"},
                         {100, "AcDbDictionary"},
                         {3, "SPATIAL"},
                         {360, "2"},
                         {0, "SPATIAL_FILTER"},
                         {5, "2"},
                         {330, "4"},
                         {100, "AcDbFilter"},
                         {100, "AcDbSpatialFilter"},
                         {70, "2"},
                         {10, "1"},
                         {20, "-1"},
                         {10, "5"},
                         {20, "1"},
                         {0, "ENDSEC"},
                         {0, "EOF"}};
  for (const bool asBinary : {false, true}) {
    SCOPED_TRACE(asBinary ? "binary" : "ascii");
    OdDbDatabasePtr db = read(asBinary ? binary(groups, false) : ascii(groups));
    auto lines = entitiesOf<OdDbLine>(db.get(), db->getModelSpaceId());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->getDbHandle(), OdDbHandle(0x30));
    OdDbDictionaryPtr xdict = OdDbDictionaryPtr(lines[0]->extensionDictionary().openObject());
    ASSERT_FALSE(xdict.isNull());
    EXPECT_EQ(xdict->getDbHandle(), OdDbHandle(0x3));
    OdDbDictionaryPtr filters = OdDbDictionaryPtr(xdict->getAt("ACAD_FILTER").openObject());
    ASSERT_FALSE(filters.isNull());
    OdDbObjectPtr clip = filters->getAt("SPATIAL").openObject();
    ASSERT_FALSE(clip.isNull());
    ASSERT_TRUE(clip->isKindOf(OdDbSpatialFilter::desc()));
    EXPECT_EQ(static_cast<OdDbSpatialFilter*>(clip.get())->boundary().length(), 2u);
    for (const OdDbObjectId& kitMade : {db->getLayerZeroId(), db->getModelSpaceId(), db->getLayerTableId()})
      EXPECT_GT(kitMade.getHandle().value(), 0x30u);
  }
}

} // namespace
