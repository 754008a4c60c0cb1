// What a dimension is drawn as when no block of its own draws it: extension lines, dimension line or arc,
// arrowheads and the measurement text, all from the definition points and the dimension style (the dimension's
// own overrides in its extended data first). The pieces come in the order a block written with the dimension
// holds them: extension lines, dimension line, arrowheads, text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbDimension.h"
#include "DbEntities.h"
#include "DbSymbolTable.h"
#include "DbText.h"
#include "DimStyleOverrides.h"
#include "DimensionVariables.h"
#include "EntityGeometry.h"

using namespace DrawingKitDetail;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kDegree = "\xC2\xB0";       // U+00B0
constexpr const char* kDiameter = "\xE2\x88\x85"; // U+2205

bool Finite(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A DXF handle as a DWG keeps it (a number) or as a DXF does (hexadecimal text).
OdUInt64 HandleOf(const OdResBufPtr& rb) {
  const std::string hex = rb->getString().toUtf8();
  if (hex.empty()) return rb->getHandle();
  char* end = nullptr;
  const OdUInt64 h = std::strtoull(hex.c_str(), &end, 16);
  return *end == '\0' ? h : 0;
}

// Dimension variables by name: the dimension's overrides, then its style's, then the defaults (DimVar::Default).
class DimVars {
public:
  explicit DimVars(const OdDbDimension& dim) : m_db(dim.database()) {
    OdDbObjectPtr style = dim.dimensionStyle().openObject();
    if (style.isNull() && m_db) style = m_db->getDIMSTYLE().openObject();
    if (!style.isNull() && style->isKindOf(OdDbDimStyleTableRecord::desc()))
      m_style = static_cast<OdDbDimStyleTableRecord*>(style.get());
    readOverrides(dim.xData(OdString("ACAD")));
  }

  double real(DimVar::Code code) const {
    const double fallback = DimVar::Default(code);
    const OdResBufPtr rb = find(code);
    if (rb.isNull()) return fallback;
    const OdDxfCode::Type t = OdDxfCode::_getType(rb->restype());
    const double v = (t == OdDxfCode::Double || t == OdDxfCode::Angle) ? rb->getDouble()
                     : IsInteger(t)                                    ? static_cast<double>(rb->getInt64())
                                                                       : fallback;
    return std::isfinite(v) ? v : fallback;
  }
  int integer(DimVar::Code code) const {
    const int fallback = static_cast<int>(DimVar::Default(code));
    const OdResBufPtr rb = find(code);
    if (rb.isNull()) return fallback;
    const OdDxfCode::Type t = OdDxfCode::_getType(rb->restype());
    if (IsInteger(t)) return static_cast<int>(std::clamp<OdInt64>(rb->getInt64(), -32768, 32767));
    if (t == OdDxfCode::Double && std::isfinite(rb->getDouble()))
      return static_cast<int>(std::clamp(rb->getDouble(), -32768.0, 32767.0));
    return fallback;
  }
  bool flag(DimVar::Code code) const { return integer(code) != 0; }
  OdString text(DimVar::Code code) const {
    const OdResBufPtr rb = find(code);
    return rb.isNull() ? OdString() : rb->getString();
  }
  // A record the variable points to (text style, arrowhead blocks); null when it points nowhere.
  OdDbObjectId object(DimVar::Code code) const {
    const OdResBufPtr rb = find(code);
    if (rb.isNull() || !m_db) return OdDbObjectId();
    const OdUInt64 h = HandleOf(rb);
    return h ? m_db->getOdDbObjectId(OdDbHandle(h)) : OdDbObjectId();
  }
  OdDbObjectId textStyle() const {
    OdDbObjectId id = object(DimVar::DIMTXSTY);
    if (id.isNull() && !m_style.isNull()) id = m_style->dimtxsty();
    if (id.isNull() && m_db) id = m_db->getTextStyleStandardId();
    return id;
  }
  // DIMSCALE: 0 scales to the layout's viewports; the model's own size is kept.
  double scale() const {
    const double s = real(DimVar::DIMSCALE);
    return s > 0.0 ? s : 1.0;
  }
  OdDbDatabase* database() const { return m_db; }

private:
  static bool IsInteger(OdDxfCode::Type t) {
    return t == OdDxfCode::Integer8 || t == OdDxfCode::Integer16 || t == OdDxfCode::Integer32 ||
           t == OdDxfCode::Integer64 || t == OdDxfCode::Bool;
  }
  OdResBufPtr find(DimVar::Code code) const {
    for (const auto& [c, v] : m_overrides)
      if (c == code) return v;
    return m_style.isNull() ? OdResBufPtr() : m_style->variable(code);
  }
  void readOverrides(const OdResBufPtr& chain) {
    DrawingKitDetail::forEachDimStyleOverride(chain, [this](int code, const OdResBufPtr& rb) {
      // The value takes the variable's code, so that its kind is the variable's.
      const int type = rb->restype();
      OdResBufPtr value = OdResBuf::newRb(code);
      if (type == 1040) {
        value->setRestype(1040);
        value->setDouble(rb->getDouble());
      } else if (type == 1070 || type == 1071) {
        value->setRestype(1070);
        value->setInt64(rb->getInt64());
      } else {
        value->setRestype(type);
        value->setString(rb->getString());
        value->setHandle(rb->getHandle());
      }
      m_overrides.emplace_back(code, value);
    });
  }

  OdDbDatabase* m_db;
  OdDbDimStyleTableRecordPtr m_style;
  std::vector<std::pair<int, OdResBufPtr>> m_overrides;
};

// ---- the measurement as text ---------------------------------------------------------------------------------

std::string Fixed(double v, int decimals) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 8), v);
  return buf;
}

// Zero suppression of a decimal number: leading ("0.5" as ".5") and trailing ("1.50" as "1.5").
std::string Suppress(std::string s, bool leading, bool trailing) {
  const std::size_t dot = s.find('.');
  if (trailing && dot != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (leading) {
    const std::size_t digits = (s[0] == '-') ? 1 : 0;
    if (s.size() > digits + 1 && s[digits] == '0' && s[digits + 1] == '.') s.erase(digits, 1);
  }
  return s;
}

std::string WithSeparator(std::string s, int separator) {
  if (separator > 0 && separator < 128 && separator != '.')
    std::replace(s.begin(), s.end(), '.', static_cast<char>(separator));
  return s;
}

// Whole and fraction of a non-negative number at a denominator of 2^decimals, as stacked text.
std::string Fraction(double v, int decimals, bool suppressWholeZero) {
  const double denominator = std::ldexp(1.0, std::clamp(decimals, 0, 8));
  double whole = std::floor(v);
  double numerator = std::round((v - whole) * denominator);
  if (numerator >= denominator) {
    whole += 1.0;
    numerator = 0.0;
  }
  std::string s;
  if (whole != 0.0 || numerator == 0.0 || !suppressWholeZero) s = Fixed(whole, 0);
  if (numerator > 0.0) {
    double den = denominator;
    while (std::fmod(numerator, 2.0) == 0.0 && den > 1.0) {
      numerator /= 2.0;
      den /= 2.0;
    }
    s += "\\S" + Fixed(numerator, 0) + "/" + Fixed(den, 0) + ";";
  }
  return s;
}

std::string LinearText(double value, const DimVars& vars) {
  const int units = vars.integer(DimVar::DIMLUNIT), decimals = vars.integer(DimVar::DIMDEC);
  const int zeros = vars.integer(DimVar::DIMZIN);
  const double round = vars.real(DimVar::DIMRND);
  if (round > 0.0 && std::fabs(value / round) < 1e15) value = std::round(value / round) * round;
  const bool negative = value < 0.0;
  const double v = std::fabs(value);
  std::string s;
  switch (units) {
    case 1: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*E", std::clamp(decimals, 0, 8), v);
      s = buf;
      break;
    }
    case 3: { // feet and decimal inches
      const double feet = std::floor(v / 12.0);
      s = Fixed(feet, 0) + "'-" + Suppress(Fixed(v - feet * 12.0, decimals), false, (zeros & 8) != 0) + "\"";
      break;
    }
    case 4: { // feet and fractional inches
      const double feet = std::floor(v / 12.0);
      s = Fixed(feet, 0) + "'-" + Fraction(v - feet * 12.0, decimals, false) + "\"";
      break;
    }
    case 5: s = Fraction(v, decimals, true); break;
    default:
      s = WithSeparator(Suppress(Fixed(v, decimals), (zeros & 4) != 0, (zeros & 8) != 0),
                        vars.integer(DimVar::DIMDSEP));
  }
  return (negative && s.find_first_not_of("0.,'-\" ") != std::string::npos ? "-" : "") + s;
}

std::string AngleText(double radians, const DimVars& vars) {
  int decimals = vars.integer(DimVar::DIMADEC);
  if (decimals < 0) decimals = vars.integer(DimVar::DIMDEC);
  const int zeros = vars.integer(DimVar::DIMAZIN);
  const bool leading = (zeros & 1) != 0, trailing = (zeros & 2) != 0;
  const double degrees = radians * 180.0 / kPi;
  std::string s;
  switch (vars.integer(DimVar::DIMAUNIT)) {
    case 1: { // degrees, minutes and seconds
      const double whole = std::floor(degrees + 1e-9);
      const double minutes = (degrees - whole) * 60.0;
      s = Fixed(whole, 0) + kDegree;
      if (decimals >= 1) s += Fixed(decimals >= 3 ? std::floor(minutes + 1e-9) : std::round(minutes), 0) + "'";
      if (decimals >= 3)
        s += Suppress(Fixed((minutes - std::floor(minutes + 1e-9)) * 60.0, decimals - 4), false, true) + "\"";
      return s;
    }
    case 2: s = Suppress(Fixed(radians * 200.0 / kPi, decimals), leading, trailing) + "g"; break;
    case 3: s = Suppress(Fixed(radians, decimals), leading, trailing) + "r"; break;
    default: s = Suppress(Fixed(degrees, decimals), leading, trailing) + kDegree;
  }
  return WithSeparator(s, vars.integer(DimVar::DIMDSEP));
}

// The text shown: the override, where "<>" stands for the measurement ("" shows the measurement alone, " " shows
// nothing), the measurement framed by the style's prefix and suffix ("prefix<>suffix", or a suffix alone). A
// prefix of the style replaces a radius's or a diameter's own.
// Whether `text` ends with the sign a radius or diameter measurement is given (`ownPrefix`), in any of the
// forms writers use for it.
bool EndsWithSign(const std::string& text, const std::string& ownPrefix) {
  static const char* const kDiameterForms[] = {kDiameter, "\xC3\x98", "\xE2\x8C\x80", "%%c",
                                               "%%C",     "\\U+2205", "\\U+2300",     "\\U+00D8"};
  const auto endsWith = [&](const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ownPrefix != kDiameter) return endsWith(ownPrefix);
  for (const char* form : kDiameterForms)
    if (endsWith(form)) return true;
  return false;
}

OdString ShownText(const OdString& override, const std::string& value, const std::string& ownPrefix,
                   const DimVars& vars) {
  const std::string post = vars.text(DimVar::DIMPOST).toUtf8();
  std::string prefix = ownPrefix, suffix = post;
  const std::size_t at = post.find("<>");
  if (at != std::string::npos) {
    if (at > 0) prefix = post.substr(0, at);
    suffix = post.substr(at + 2);
  }
  const std::string over = override.toUtf8();
  if (over.empty()) return OdString((prefix + value + suffix).c_str());
  if (over == " ") return OdString();
  std::string shown = over;
  const std::size_t mark = shown.find("<>");
  if (mark != std::string::npos) {
    // Programs that draw their dimensions themselves write the radius or diameter sign into the text ("R<>"):
    // the sign is shown once.
    if (!ownPrefix.empty() && prefix == ownPrefix && EndsWithSign(shown.substr(0, mark), ownPrefix)) prefix.clear();
    shown.replace(mark, 2, prefix + value + suffix);
  }
  return OdString(shown.c_str());
}

// ---- pieces --------------------------------------------------------------------------------------------------

// Builds the pieces in the dimension's plane; points are in its object coordinate system (x, y) at its elevation.
class Drawer {
public:
  Drawer(const OdDbDimension& dim, const DimVars& vars, const OdGePoint3d& onLine, const OdGePoint3d& textPosition,
         OdRxObjectPtrArray& pieces)
      : m_dim(dim),
        m_vars(vars),
        m_pieces(pieces),
        m_textPosition(textPosition),
        m_normal(dim.normal().isZeroLength() ? OdGeVector3d::kZAxis : dim.normal().normal()) {
    m_toWorld = OdGeMatrix3d::planeToWorld(m_normal);
    m_elevation = (OdGeMatrix3d::worldToPlane(m_normal) * onLine).z;
    m_scale = vars.scale();
    m_arrow = vars.real(DimVar::DIMASZ) * m_scale;
    m_tick = vars.real(DimVar::DIMTSZ) * m_scale;
    m_gap = vars.real(DimVar::DIMGAP) * m_scale;
    m_textHeight = vars.real(DimVar::DIMTXT) * m_scale;
    const OdDbObjectPtr style = vars.textStyle().openObject();
    if (!style.isNull() && style->isKindOf(OdDbTextStyleTableRecord::desc())) {
      const double fixed = static_cast<OdDbTextStyleTableRecord*>(style.get())->textSize();
      if (fixed > 0.0 && std::isfinite(fixed)) m_textHeight = fixed;
    }
  }

  OdGePoint2d Ocs(const OdGePoint3d& world) const {
    const OdGePoint3d p = OdGeMatrix3d::worldToPlane(m_normal) * world;
    return OdGePoint2d(p.x, p.y);
  }
  OdGePoint3d World(const OdGePoint2d& p) const { return m_toWorld * OdGePoint3d(p.x, p.y, m_elevation); }
  OdGeVector3d WorldDir(const OdGeVector2d& v) const { return m_toWorld * OdGeVector3d(v.x, v.y, 0.0); }

  double arrowSize() const { return m_arrow; }
  double gap() const { return m_gap; }
  double exo() const { return m_vars.real(DimVar::DIMEXO) * m_scale; }
  double exe() const { return m_vars.real(DimVar::DIMEXE) * m_scale; }
  double textHeight() const { return m_textHeight; }

  void Line(const OdGePoint2d& a, const OdGePoint2d& b, DimVar::Code colour) {
    if ((b - a).length() <= 1e-12 * std::max(1.0, a.asVector().length())) return;
    OdSmartPtr<OdDbLine> l = OdDbLine::createObject();
    Add(l.get(), colour);
    l->setStartPoint(World(a));
    l->setEndPoint(World(b));
    l->setNormal(m_normal);
  }
  void Arc(const OdGePoint2d& centre, double radius, double start, double end, DimVar::Code colour) {
    if (!(radius > 0.0)) return;
    OdSmartPtr<OdDbArc> a = OdDbArc::createObject();
    Add(a.get(), colour);
    a->setCenter(World(centre));
    a->setRadius(radius);
    a->setStartAngle(start);
    a->setEndAngle(end);
    a->setNormal(m_normal);
  }

  // Whether the arrowhead at this end (1 or 2) is a tick, which the dimension line runs through by DIMDLE.
  bool IsTick(int end) const {
    if (m_tick > 0.0) return true;
    const OdString name = ArrowName(end);
    return name.iCompare("_OBLIQUE") == 0 || name.iCompare("_ARCHTICK") == 0 || name.iCompare("_INTEGRAL") == 0 ||
           name.iCompare("_NONE") == 0;
  }

  // How much of the line ending at its tip the arrowhead of end 1 or 2 covers: a closed one its length.
  double Cover(int end) const {
    if (m_tick > 0.0 || !(m_arrow > 0.0) || !ArrowBlock(end).isNull()) return 0.0;
    const OdString name = ArrowName(end);
    return name.isEmpty() || name.iCompare("_CLOSEDFILLED") == 0 || name.iCompare("_CLOSED") == 0 ||
                   name.iCompare("_CLOSEDBLANK") == 0
               ? m_arrow
               : 0.0;
  }

  // The arrowhead of end 1 or 2 at `tip`, its body towards `back` (a unit vector).
  double Arrow(int end, const OdGePoint2d& tip, const OdGeVector2d& back) {
    if (m_tick > 0.0) {
      const OdGeVector2d d = (back + back.perpVector()) * (m_tick / 2.0);
      Line(tip - d, tip + d, DimVar::DIMCLRD);
      return 0.0;
    }
    if (!(m_arrow > 0.0)) return 0.0;
    const OdDbObjectId block = ArrowBlock(end);
    const OdString name = ArrowName(end);
    if (name.iCompare("_NONE") == 0) return 0.0;
    if (!block.isNull()) {
      OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
      Add(ref.get(), DimVar::DIMCLRD);
      ref->setBlockTableRecord(block);
      ref->setNormal(m_normal);
      ref->setPosition(World(tip));
      ref->setRotation((-back).angle());
      ref->setScaleFactors(OdGeScale3d(m_arrow, m_arrow, m_arrow));
      return 0.0;
    }
    const OdGePoint2d base = tip + back * m_arrow;
    const OdGeVector2d side = back.perpVector() * (m_arrow / 6.0);
    if (name.iCompare("_OBLIQUE") == 0 || name.iCompare("_ARCHTICK") == 0) {
      const OdGeVector2d d = (back + back.perpVector()) * (m_arrow / 2.0);
      Line(tip - d, tip + d, DimVar::DIMCLRD);
      return 0.0;
    }
    if (name.left(5).iCompare("_OPEN") == 0) {
      Line(base + side, tip, DimVar::DIMCLRD);
      Line(tip, base - side, DimVar::DIMCLRD);
      return 0.0;
    }
    if (name.iCompare("_CLOSED") == 0 || name.iCompare("_CLOSEDBLANK") == 0) {
      Line(base + side, tip, DimVar::DIMCLRD);
      Line(tip, base - side, DimVar::DIMCLRD);
      Line(base - side, base + side, DimVar::DIMCLRD);
      return m_arrow;
    }
    OdSmartPtr<OdDbSolid> solid = OdDbSolid::createObject();
    Add(solid.get(), DimVar::DIMCLRD);
    solid->setPointAt(0, World(base + side));
    solid->setPointAt(1, World(base - side));
    solid->setPointAt(2, World(tip));
    solid->setPointAt(3, World(tip));
    solid->setNormal(m_normal);
    return m_arrow;
  }

  // The text centred at `centre`, reading along `direction` (turned to read from left to right and from the
  // bottom up), not yet among the pieces; null when there is nothing to show.
  OdSmartPtr<OdDbMText> Prepare(const OdString& contents, const OdGePoint2d& centre, OdGeVector2d direction) {
    if (contents.isEmpty() || !(m_textHeight > 0.0) || !Finite(centre)) return OdSmartPtr<OdDbMText>();
    direction = Readable(direction);
    OdSmartPtr<OdDbMText> text = OdDbMText::createObject();
    Style(text.get(), DimVar::DIMCLRT);
    text->setLocation(World(centre));
    text->setNormal(m_normal);
    text->setDirection(WorldDir(direction));
    text->setContents(contents);
    text->setTextHeight(m_textHeight);
    text->setTextStyle(m_vars.textStyle());
    text->setAttachment(OdDbMText::kMiddleCenter);
    return text;
  }
  void Place(const OdSmartPtr<OdDbMText>& text) {
    if (!text.isNull()) m_pieces.append(OdRxObjectPtr(text.get()));
  }
  static OdGeVector2d Readable(OdGeVector2d direction) {
    if (direction.x < -1e-9 || (std::fabs(direction.x) <= 1e-9 && direction.y < 0.0)) direction = -direction;
    return direction;
  }
  // How far a text's box reaches along `along` from its centre, on either side.
  double Reach(const OdSmartPtr<OdDbMText>& text, const OdGeVector2d& along) const {
    if (text.isNull()) return 0.0;
    const OdGePoint2d x = Ocs(m_toWorld * OdGePoint3d::kOrigin + text->direction());
    const OdGeVector2d dir = (x - Ocs(m_toWorld * OdGePoint3d::kOrigin)).normal();
    return std::fabs(dir.dotProduct(along)) * Width(*text) / 2.0 +
           std::fabs(dir.perpVector().dotProduct(along)) * m_textHeight / 2.0;
  }

  // Where the text goes: where the dimension keeps it, else `fallback`.
  OdGePoint2d TextPosition(const OdGePoint2d& fallback) const {
    const OdGePoint2d stored = Ocs(m_textPosition);
    const bool kept = (m_dim.dimTypeFlags() & 128) != 0 || !stored.asVector().isZeroLength();
    return kept && Finite(stored) ? stored : fallback;
  }
  // The text's direction for a dimension line along `along`: the dimension's text rotation when it has one, the
  // horizontal when the style asks for it.
  OdGeVector2d TextDirection(const OdGeVector2d& along, bool inside) const {
    if (m_dim.textRotation() != 0.0 && std::isfinite(m_dim.textRotation()))
      return OdGeVector2d(std::cos(m_dim.textRotation()), std::sin(m_dim.textRotation()));
    if (m_vars.flag(inside ? DimVar::DIMTIH : DimVar::DIMTOH)) return OdGeVector2d(1.0, 0.0);
    return along;
  }
  // How far above the dimension line the text's centre lies by default.
  double TextLift() const { return m_vars.integer(DimVar::DIMTAD) != 0 ? m_gap + m_textHeight / 2.0 : 0.0; }

private:
  void Style(OdDbEntity* piece, DimVar::Code colour) const {
    piece->setPropertiesFrom(&m_dim);
    const int index = m_vars.integer(colour);
    if (index > 0 && index <= 256) piece->setColorIndex(static_cast<OdInt16>(index));
  }
  void Add(OdDbEntity* piece, DimVar::Code colour) {
    Style(piece, colour);
    m_pieces.append(OdRxObjectPtr(piece));
  }
  // The variables of the arrowhead block at one end (1 or 2): its handle, and its name as older files keep it.
  std::pair<DimVar::Code, DimVar::Code> ArrowVariables(int end) const {
    if (!m_vars.flag(DimVar::DIMSAH)) return {DimVar::DIMBLK, DimVar::DIMBLK_NAME};
    if (end == 1) return {DimVar::DIMBLK1, DimVar::DIMBLK1_NAME};
    return {DimVar::DIMBLK2, DimVar::DIMBLK2_NAME};
  }
  OdDbObjectId ArrowBlock(int end) const {
    const auto [handle, byName] = ArrowVariables(end);
    OdDbObjectId id = m_vars.object(handle);
    if (id.isNull()) {
      // Older files name the block.
      const OdString name = m_vars.text(byName);
      OdDbDatabase* db = m_vars.database();
      if (!name.isEmpty() && db) {
        OdDbObjectPtr table = db->getBlockTableId().openObject();
        if (!table.isNull() && table->isKindOf(OdDbSymbolTable::desc()))
          id = static_cast<OdDbSymbolTable*>(table.get())->getAt(name);
      }
    }
    OdDbObjectPtr record = id.openObject();
    if (record.isNull() || !record->isKindOf(OdDbBlockTableRecord::desc())) return OdDbObjectId();
    return id;
  }
  OdString ArrowName(int end) const {
    const auto [handle, byName] = ArrowVariables(end);
    OdDbObjectPtr record = m_vars.object(handle).openObject();
    if (!record.isNull() && record->isKindOf(OdDbBlockTableRecord::desc()))
      return static_cast<OdDbBlockTableRecord*>(record.get())->getName();
    return m_vars.text(byName);
  }
  static double Width(const OdDbMText& text) {
    struct Span {
      OdGeVector3d direction;
      OdGePoint3d origin;
      double low = 0.0, high = 0.0;
      bool any = false;
    } span{text.direction().normal(), text.location()};
    text.explodeFragments(
        [](OdDbMTextFragment* f, void* p) {
          auto* s = static_cast<Span*>(p);
          const double a = (f->location - s->origin).dotProduct(s->direction);
          const double b = a + f->extents.x;
          s->low = s->any ? std::min(s->low, std::min(a, b)) : std::min(a, b);
          s->high = s->any ? std::max(s->high, std::max(a, b)) : std::max(a, b);
          s->any = true;
          return 1;
        },
        &span);
    const double w = span.high - span.low;
    return std::isfinite(w) && w > 0.0 ? w : 0.0;
  }

  const OdDbDimension& m_dim;
  const DimVars& m_vars;
  OdRxObjectPtrArray& m_pieces;
  OdGePoint3d m_textPosition;
  OdGeVector3d m_normal;
  OdGeMatrix3d m_toWorld;
  double m_elevation = 0.0, m_scale = 1.0, m_arrow = 0.0, m_tick = 0.0, m_gap = 0.0, m_textHeight = 0.0;
};

// Where the lines through a and b (directions da, db) meet; false when they are parallel.
bool Intersect(const OdGePoint2d& a, const OdGeVector2d& da, const OdGePoint2d& b, const OdGeVector2d& db,
               OdGePoint2d& at) {
  const double det = da.crossProduct(db);
  if (std::fabs(det) <= 1e-12 * da.length() * db.length()) return false;
  at = a + da * ((b - a).crossProduct(db) / det);
  return Finite(at);
}

double Normalized(double angle) {
  angle = std::fmod(angle, 2.0 * kPi);
  return angle < 0.0 ? angle + 2.0 * kPi : angle;
}

// ---- the kinds -------------------------------------------------------------------------------------------------

struct Context {
  const OdDbDimension& dim;
  const DimVars& vars;
  Drawer& d;
  double factor;             // DIMLFAC, for lengths
  const OdGePoint3d* points; // the definition points, before any transform of the dimension
  OdGePoint2d point(int i) const { return d.Ocs(points[i]); }
};

// An extension line from `from` (a definition point) to `to` (its end on the dimension line or arc): offset from
// the point by DIMEXO, run past the dimension line by DIMEXE.
void ExtensionLine(Context& c, const OdGePoint2d& from, const OdGePoint2d& to, bool suppressed) {
  OdGeVector2d u = to - from;
  const double length = u.normalizeGetLength();
  if (suppressed || !(length > 0.0)) return;
  c.d.Line(from + u * c.d.exo(), to + u * c.d.exe(), DimVar::DIMCLRE);
}

// A dimension line from a to b with arrowheads whose tips are at a and b: run past ticks by DIMDLE, with the
// arrowheads outside when they do not fit between, and broken around a text that sits on it.
void DimensionLine(Context& c, const OdGePoint2d& a, const OdGePoint2d& b, const OdSmartPtr<OdDbMText>& text,
                   const OdGePoint2d& textAt) {
  Drawer& d = c.d;
  OdGeVector2d along = b - a;
  const double length = along.normalizeGetLength();
  if (!(length > 0.0)) return;
  const bool show1 = !c.vars.flag(DimVar::DIMSD1), show2 = !c.vars.flag(DimVar::DIMSD2);
  const double extend = c.vars.real(DimVar::DIMDLE) * c.vars.scale();
  const bool outside = !d.IsTick(1) && length < 2.0 * d.arrowSize();
  std::vector<std::pair<double, double>> spans; // along the line from a
  if (!outside) {
    spans.emplace_back(show1 ? (d.IsTick(1) ? -extend : d.Cover(1)) : 0.0,
                       show2 ? length + (d.IsTick(2) ? extend : -d.Cover(2)) : length);
  } else {
    if (!c.vars.flag(DimVar::DIMSOXD)) spans.emplace_back(0.0, length);
    if (show1) spans.emplace_back(-2.0 * d.arrowSize(), -d.Cover(1));
    if (show2) spans.emplace_back(length + d.Cover(2), length + 2.0 * d.arrowSize());
  }
  // A text whose centre lies on the line breaks it.
  if (!text.isNull()) {
    const OdGeVector2d toText = textAt - a;
    const double t = toText.dotProduct(along), off = std::fabs(toText.crossProduct(along));
    if (off < d.textHeight() / 2.0) {
      const double reach = d.Reach(text, along) + d.gap();
      std::vector<std::pair<double, double>> broken;
      for (const auto& [s, e] : spans) {
        if (t - reach > s) broken.emplace_back(s, std::min(e, t - reach));
        if (t + reach < e) broken.emplace_back(std::max(s, t + reach), e);
      }
      spans = std::move(broken);
    }
  }
  for (const auto& [s, e] : spans)
    if (e > s) d.Line(a + along * s, a + along * e, DimVar::DIMCLRD);
  if (show1) d.Arrow(1, a, outside ? -along : along);
  if (show2) d.Arrow(2, b, outside ? along : -along);
}

// Rotated and aligned dimensions: the distance of the points 13 and 14 along the dimension line through 10.
void DrawLinear(Context& c, bool aligned) {
  Drawer& d = c.d;
  const OdGePoint2d p1 = c.point(1), p2 = c.point(2), on = c.point(0);
  OdGeVector2d dir(std::cos(c.dim.rotationAngle()), std::sin(c.dim.rotationAngle()));
  if (aligned) dir = (p2 - p1).normal();
  if (dir.isZeroLength() || !std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = OdGeVector2d(1.0, 0.0);
  OdGeVector2d ext = dir.perpVector();
  const double oblique = c.dim.oblique();
  if (oblique != 0.0 && std::isfinite(oblique)) {
    const OdGeVector2d slanted(std::cos(oblique), std::sin(oblique));
    if (std::fabs(slanted.crossProduct(dir)) > 1e-6) ext = slanted;
  }
  OdGePoint2d e1, e2;
  if (!Intersect(p1, ext, on, dir, e1) || !Intersect(p2, ext, on, dir, e2)) return;
  const double value = std::fabs((p2 - p1).dotProduct(dir)) * c.factor;
  const OdString shown = ShownText(c.dim.dimensionText(), LinearText(value, c.vars), "", c.vars);
  const OdGeVector2d textDir = d.TextDirection(dir, true);
  const OdGePoint2d middle = e1 + (e2 - e1) / 2.0;
  const OdGePoint2d at = d.TextPosition(middle + Drawer::Readable(textDir).perpVector() * d.TextLift());
  const OdSmartPtr<OdDbMText> text = d.Prepare(shown, at, textDir);
  ExtensionLine(c, p1, e1, c.vars.flag(DimVar::DIMSE1));
  ExtensionLine(c, p2, e2, c.vars.flag(DimVar::DIMSE2));
  DimensionLine(c, e1, e2, text, at);
  d.Place(text);
}

// An arc of radius r about `centre` from angle `start` counter-clockwise to `end`, with arrowheads at both ends
// (their bodies along the chord an arrowhead long), the arc trimmed where they cover it.
void DimensionArc(Context& c, const OdGePoint2d& centre, double r, double start, double end) {
  Drawer& d = c.d;
  const auto chordAngle = [&](double length) { return 2.0 * std::asin(std::min(1.0, length / (2.0 * r))); };
  const auto at = [&](double angle) { return centre + OdGeVector2d(std::cos(angle), std::sin(angle)) * r; };
  const bool show1 = !c.vars.flag(DimVar::DIMSD1), show2 = !c.vars.flag(DimVar::DIMSD2);
  const double sweep = Normalized(end - start);
  const double trim1 = show1 ? chordAngle(d.Cover(1)) : 0.0, trim2 = show2 ? chordAngle(d.Cover(2)) : 0.0;
  if (trim1 + trim2 < sweep) d.Arc(centre, r, Normalized(start + trim1), Normalized(end - trim2), DimVar::DIMCLRD);
  const double step = chordAngle(d.arrowSize());
  if (show1) d.Arrow(1, at(start), (at(start + step) - at(start)).normal());
  if (show2) d.Arrow(2, at(end), (at(end - step) - at(end)).normal());
}

// An extension line along the ray from `centre` through `direction` (unit), for a feature reaching from
// `near` to `far` along the ray, out to an arc of radius r.
void RadialExtension(Context& c, const OdGePoint2d& centre, const OdGeVector2d& direction, double near, double far,
                     double r, bool suppressed) {
  if (suppressed) return;
  if (r > far)
    c.d.Line(centre + direction * (far + c.d.exo()), centre + direction * (r + c.d.exe()), DimVar::DIMCLRE);
  else if (r < near)
    c.d.Line(centre + direction * (near - c.d.exo()), centre + direction * (r - c.d.exe()), DimVar::DIMCLRE);
}

// The angular dimensions and the arc length: an arc about `centre` between the rays at `start` and `end`
// (counter-clockwise) through the point `onArc`; each ray's feature reaches from near to far along it.
void DrawAngular(Context& c, const OdGePoint2d& centre, double start, double end, const OdGePoint2d& onArc,
                 const double reach[2][2], const OdString& shown, int arcSymbol = -1) {
  Drawer& d = c.d;
  const double r = (onArc - centre).length();
  if (!(r > 0.0) || !std::isfinite(r)) return;
  const double middle = start + Normalized(end - start) / 2.0;
  const OdGeVector2d outward(std::cos(middle), std::sin(middle));
  const OdGePoint2d at = d.TextPosition(centre + outward * (r + d.TextLift()));
  OdGeVector2d radial = (at - centre).normal();
  if (radial.isZeroLength()) radial = outward;
  const OdSmartPtr<OdDbMText> text = d.Prepare(shown, at, d.TextDirection(-radial.perpVector(), true));
  const OdGeVector2d u1(std::cos(start), std::sin(start)), u2(std::cos(end), std::sin(end));
  RadialExtension(c, centre, u1, reach[0][0], reach[0][1], r, c.vars.flag(DimVar::DIMSE1));
  RadialExtension(c, centre, u2, reach[1][0], reach[1][1], r, c.vars.flag(DimVar::DIMSE2));
  DimensionArc(c, centre, r, start, end);
  d.Place(text);
  // The arc-length symbol: a half circle before the text (0) or over it (1).
  if (!text.isNull() && (arcSymbol == 0 || arcSymbol == 1)) {
    const OdGeVector2d along = Drawer::Readable(d.TextDirection(-radial.perpVector(), true)), up = along.perpVector();
    const double h = d.textHeight(), size = h * 14.0 / 15.0, reachAlong = d.Reach(text, along);
    const OdGePoint2d symbol = arcSymbol == 0 ? at - along * (reachAlong + d.gap() + 2.0 * size) - up * (h / 2.0)
                                              : at + up * (h / 2.0 + d.gap());
    d.Arc(symbol, size, along.angle(), Normalized(along.angle() + kPi), DimVar::DIMCLRT);
  }
}

// How far along the ray from `centre` through `u` the points reach (nearest, farthest).
void Reach(const OdGePoint2d& centre, const OdGeVector2d& u, std::initializer_list<OdGePoint2d> points, double out[2]) {
  out[0] = std::numeric_limits<double>::max();
  out[1] = std::numeric_limits<double>::lowest();
  for (const OdGePoint2d& p : points) {
    const double t = std::max(0.0, (p - centre).dotProduct(u));
    out[0] = std::min(out[0], t);
    out[1] = std::max(out[1], t);
  }
}

void Draw3PointAngular(Context& c) {
  const OdGePoint2d centre = c.point(3), p1 = c.point(1), p2 = c.point(2), onArc = c.point(0);
  if ((p1 - centre).isZeroLength() || (p2 - centre).isZeroLength()) return;
  double start = (p1 - centre).angle(), end = (p2 - centre).angle();
  // The arc runs from the first point to the second through the point on it.
  if (Normalized((onArc - centre).angle() - start) > Normalized(end - start)) std::swap(start, end);
  const OdGePoint2d first = Normalized(start - (p1 - centre).angle()) < 1e-12 ? p1 : p2;
  const OdGePoint2d second = first == p1 ? p2 : p1;
  double reach[2][2];
  Reach(centre, OdGeVector2d(std::cos(start), std::sin(start)), {first}, reach[0]);
  Reach(centre, OdGeVector2d(std::cos(end), std::sin(end)), {second}, reach[1]);
  const OdString shown = ShownText(c.dim.dimensionText(), AngleText(Normalized(end - start), c.vars), "", c.vars);
  DrawAngular(c, centre, start, end, onArc, reach, shown);
}

void Draw2LineAngular(Context& c) {
  const OdGePoint2d a1 = c.point(1), a2 = c.point(2), b1 = c.point(3), b2 = c.point(0), onArc = c.point(4);
  const OdGeVector2d da = (a2 - a1).normal(), db = (b2 - b1).normal();
  OdGePoint2d centre;
  if (da.isZeroLength() || db.isZeroLength() || !Intersect(a1, da, b1, db, centre)) return;
  // The sector between a ray of each line that holds the point on the arc.
  const double toArc = (onArc - centre).angle();
  double start = 0.0, end = 0.0;
  bool found = false;
  for (const double sa : {1.0, -1.0})
    for (const double sb : {1.0, -1.0}) {
      double s = (da * sa).angle(), e = (db * sb).angle();
      if (Normalized(e - s) > kPi) std::swap(s, e);
      if (!found && Normalized(toArc - s) <= Normalized(e - s)) {
        start = s;
        end = e;
        found = true;
      }
    }
  if (!found) return;
  const OdGeVector2d u1(std::cos(start), std::sin(start)), u2(std::cos(end), std::sin(end));
  const bool startOnA = std::fabs(u1.crossProduct(da)) < 1e-9;
  double reach[2][2];
  Reach(centre, u1, startOnA ? std::initializer_list<OdGePoint2d>{a1, a2} : std::initializer_list<OdGePoint2d>{b1, b2},
        reach[0]);
  Reach(centre, u2, startOnA ? std::initializer_list<OdGePoint2d>{b1, b2} : std::initializer_list<OdGePoint2d>{a1, a2},
        reach[1]);
  const OdString shown = ShownText(c.dim.dimensionText(), AngleText(Normalized(end - start), c.vars), "", c.vars);
  DrawAngular(c, centre, start, end, onArc, reach, shown);
}

// The arc length: the arc about 15 from 13 to 14, its dimension arc through 10.
void DrawArcLength(Context& c) {
  Drawer& d = c.d;
  const OdGePoint2d centre = c.point(3), p1 = c.point(1), p2 = c.point(2);
  OdGePoint2d onArc = c.point(0);
  if ((onArc - centre).isZeroLength()) onArc = d.TextPosition(onArc);
  const double radius = (p1 - centre).length();
  if (!(radius > 0.0) || (p2 - centre).isZeroLength()) return;
  double start = (p1 - centre).angle(), end = (p2 - centre).angle();
  if (Normalized((onArc - centre).angle() - start) > Normalized(end - start)) std::swap(start, end);
  const double reach[2][2] = {{radius, radius}, {radius, radius}};
  const OdString shown =
      ShownText(c.dim.dimensionText(), LinearText(radius * Normalized(end - start) * c.factor, c.vars), "", c.vars);
  DrawAngular(c, centre, start, end, onArc, reach, shown, c.vars.integer(DimVar::DIMARCSYM));
}

// Radius and diameter: from `far` (the centre, or the far side for a diameter) to the chord point `chord`.
void DrawRadial(Context& c, bool diameter) {
  Drawer& d = c.d;
  const OdGePoint2d chord = c.point(3), far = c.point(0);
  const OdGePoint2d centre = diameter ? far + (chord - far) / 2.0 : far;
  OdGeVector2d u = chord - centre;
  const double r = u.normalizeGetLength();
  if (!(r > 0.0) || !std::isfinite(r)) return;
  const double value = (diameter ? 2.0 * r : r) * c.factor;
  const OdString shown =
      ShownText(c.dim.dimensionText(), LinearText(value, c.vars), diameter ? kDiameter : "R", c.vars);
  OdGePoint2d at = d.TextPosition(chord + u * (2.0 * d.arrowSize()));
  const double along = (at - centre).dotProduct(u);
  const bool inside = along < r;
  const OdGeVector2d textDir = d.TextDirection(u, inside);
  // A text inside that sits on the line goes above it when the style puts text above.
  if (inside && std::fabs((at - centre).crossProduct(u)) < d.textHeight() / 2.0)
    at = at + Drawer::Readable(textDir).perpVector() * d.TextLift();
  const OdSmartPtr<OdDbMText> text = d.Prepare(shown, at, textDir);
  const bool forceLine = c.vars.flag(DimVar::DIMTOFL);
  if (inside) {
    // From past the far end of the text (not past the circle) to the arrowhead at the chord point.
    const double from = std::max(diameter ? -r : 0.0, along - d.Reach(text, u) - d.gap());
    d.Line(centre + u * from, chord - u * d.Cover(2), DimVar::DIMCLRD);
    d.Arrow(2, chord, -u);
  } else {
    // The arrowhead outside pointing in, the line out to the far end of the text.
    const double end = along + d.Reach(text, u) + d.gap();
    d.Line(chord + u * d.Cover(2), centre + u * end, DimVar::DIMCLRD);
    if (forceLine) d.Line(diameter ? far + u * d.Cover(1) : centre, chord, DimVar::DIMCLRD);
    if (diameter && forceLine) d.Arrow(1, far, -u);
    d.Arrow(2, chord, u);
    const double mark = c.vars.real(DimVar::DIMCEN) * c.vars.scale();
    if (!forceLine && mark != 0.0 && std::isfinite(mark)) {
      const double m = std::fabs(mark);
      d.Line(centre - OdGeVector2d(m, 0.0), centre + OdGeVector2d(m, 0.0), DimVar::DIMCLRD);
      d.Line(centre - OdGeVector2d(0.0, m), centre + OdGeVector2d(0.0, m), DimVar::DIMCLRD);
    }
  }
  d.Place(text);
}

// An ordinate: the feature 13's distance from the origin 10 along X (or Y), a leader from it to 14 that bends
// when the two do not line up, then runs under the text.
void DrawOrdinate(Context& c) {
  Drawer& d = c.d;
  const OdGePoint2d origin = c.point(0), feature = c.point(1), leaderEnd = c.point(2);
  const bool xType = (c.dim.dimTypeFlags() & 64) != 0;
  const OdGeVector2d measured = xType ? OdGeVector2d(1.0, 0.0) : OdGeVector2d(0.0, 1.0);
  const OdGeVector2d along = xType ? OdGeVector2d(0.0, 1.0) : OdGeVector2d(1.0, 0.0);
  const double value = std::fabs((feature - origin).dotProduct(measured)) * c.factor;
  const OdString shown = ShownText(c.dim.dimensionText(), LinearText(value, c.vars), "", c.vars);
  const double toEnd = (leaderEnd - feature).dotProduct(along);
  const double side = toEnd < 0.0 ? -1.0 : 1.0;
  const OdGeVector2d out = along * side;
  const OdGeVector2d textDir = d.TextDirection(along, false);
  OdSmartPtr<OdDbMText> text = d.Prepare(shown, leaderEnd, textDir);
  const double reach = d.Reach(text, along);
  const OdGePoint2d fallback =
      leaderEnd + out * (d.gap() + reach) + Drawer::Readable(textDir).perpVector() * d.TextLift();
  const OdGePoint2d at = d.TextPosition(fallback);
  if (!text.isNull()) text->setLocation(d.World(at));
  const OdGePoint2d start = feature + out * d.exo();
  const OdGePoint2d end = leaderEnd + out * ((at - leaderEnd).dotProduct(out) + reach + d.gap());
  const double offset = (leaderEnd - feature).dotProduct(measured);
  const double jog = 2.0 * d.arrowSize();
  if (std::fabs(offset) > 1e-9 * std::max(1.0, std::fabs(toEnd)) && std::fabs(toEnd) > 2.0 * jog + d.exo()) {
    const OdGePoint2d bendStart = feature + out * (std::fabs(toEnd) - 2.0 * jog);
    const OdGePoint2d bendEnd = leaderEnd - out * jog;
    d.Line(start, bendStart, DimVar::DIMCLRE);
    d.Line(bendStart, bendEnd, DimVar::DIMCLRE);
    d.Line(bendEnd, end, DimVar::DIMCLRE);
  } else {
    d.Line(start, feature + out * ((end - feature).dotProduct(out)) + measured * offset, DimVar::DIMCLRE);
  }
  d.Place(text);
}

} // namespace

OdResult OdDbDimension::drawFromDefinition(OdRxObjectPtrArray& pieces) const {
  // A copy moved by transformBy is drawn where its file put it, and its pieces moved after.
  const bool moved = !m_extraTransform.isEqualTo(OdGeMatrix3d::kIdentity);
  OdGeMatrix3d back;
  if (moved && (m_extraTransform.isSingular() || !m_extraTransform.inverse(back, 1e-12))) return eInvalidInput;
  OdGePoint3d points[5];
  for (int i = 0; i < 5; ++i) {
    points[i] = moved ? back * m_points[i] : m_points[i];
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return eInvalidInput;
  }
  const DimVars vars(*this);
  const unsigned first = pieces.length();
  Drawer drawer(*this, vars, points[0], moved ? back * m_textPosition : m_textPosition, pieces);
  const double factor = std::fabs(vars.real(DimVar::DIMLFAC));
  Context c{*this, vars, drawer, factor > 0.0 ? factor : 1.0, points};
  if (isKindOf(OdDbArcDimension::desc()))
    DrawArcLength(c);
  else if (isKindOf(OdDbRotatedDimension::desc()))
    DrawLinear(c, false);
  else if (isKindOf(OdDbAlignedDimension::desc()))
    DrawLinear(c, true);
  else if (isKindOf(OdDb3PointAngularDimension::desc()))
    Draw3PointAngular(c);
  else if (isKindOf(OdDb2LineAngularDimension::desc()))
    Draw2LineAngular(c);
  else if (isKindOf(OdDbDiametricDimension::desc()))
    DrawRadial(c, true);
  else if (isKindOf(OdDbRadialDimension::desc()))
    DrawRadial(c, false);
  else if (isKindOf(OdDbOrdinateDimension::desc()))
    DrawOrdinate(c);
  if (moved)
    for (unsigned i = first; i < pieces.length(); ++i)
      static_cast<OdDbEntity*>(pieces[i].get())->transformBy(m_extraTransform);
  return eOk;
}
