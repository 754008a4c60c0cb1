/*
 * Opens a drawing, gathers its release, units, layouts and entity counts, and prints them as plain
 * text. RunStats drives the work: it starts the drawing library, reads the file into a database,
 * has CollectStats fill a DrawingStats from it and FormatStats turn that into one string. The text
 * is complete before it is printed, so a drawing that fails while being read or counted leaves
 * nothing on standard output. Both kinds of exception caught end in one line on standard error and
 * the same exit code.
 */
#include "DrawingStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "DrawingKit.h"
#include "ExitCodes.h"
#include "Readable.h"

namespace CadOpen {

namespace {

// The release a drawing's version string stands for ("AC1015" is R2000); empty when it is not known.
std::string ReleaseName(const std::string& version) {
  static const std::map<std::string, std::string> kReleases = {
      {"AC1.2", "R1.2"},   {"AC1.40", "R1.4"},    {"AC1.50", "R2.05"}, {"AC2.10", "R2.10"}, {"AC2.21", "R2.21"},
      {"AC2.22", "R2.22"}, {"AC1001", "R2.4"},    {"AC1002", "R2.5"},  {"AC1003", "R2.6"},  {"AC1004", "R9"},
      {"AC1006", "R10"},   {"AC1009", "R11/R12"}, {"AC1012", "R13"},   {"AC1014", "R14"},   {"AC1015", "R2000"},
      {"AC1018", "R2004"}, {"AC1021", "R2007"},   {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"}};
  // An unknown version gives empty text, which makes CollectStats show the version string alone.
  const auto it = kReleases.find(version);
  return it == kReleases.end() ? std::string() : it->second;
}

// The unit's value is the index into kNames, so the order of the names matters: 4 is
// "millimetres". A value outside the table, negative ones included, is shown as its number.
std::string UnitsName(OdDb::UnitsValue units) {
  static const char* const kNames[] = {
      "no unit",    "inches",      "feet",        "miles",      "millimetres",        "centimetres", "metres",
      "kilometres", "microinches", "mils",        "yards",      "angstroms",          "nanometres",  "microns",
      "decimetres", "decametres",  "hectometres", "gigametres", "astronomical units", "light years", "parsecs"};
  const int index = static_cast<int>(units);
  return index >= 0 && index < int(std::size(kNames)) ? kNames[index] : "unit " + std::to_string(index);
}

// At most two decimals, without trailing zeros: "297", "8.27".
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  // The point stops the loop above, so zeros before it stay: "100.00" becomes "100." and then
  // "100".
  if (number.back() == '.') number.pop_back();
  return number;
}

} // namespace

// `db` is used at once and must not be null.
DrawingStats CollectStats(OdDbDatabase* db) {
  DrawingStats stats;
  const std::string version = db->originalFileVersionString().toUtf8();
  const std::string release = ReleaseName(version);
  stats.release = version.empty() ? "not stated" : release.empty() ? version : version + " (" + release + ")";
  stats.units = UnitsName(db->getINSUNITS()) + (db->getMEASUREMENT() == OdDb::kMetric ? ", metric" : ", imperial");
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr(db->getLayoutDictionaryId(false).openObject());
  // Without a layout dictionary the release and units are still reported, with no layouts and no
  // counts.
  if (layouts.isNull()) return stats;
  std::vector<std::pair<int, OdDbLayoutPtr>> ordered;
  for (auto it = layouts->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
    OdDbObjectPtr obj = it->getObject();
    if (obj.isNull() || !obj->isKindOf(OdDbLayout::desc())) continue;
    OdDbLayoutPtr layout(obj);
    ordered.emplace_back(layout->getTabOrder(), layout);
  }
  // Stable, so layouts with the same tab number stay in the dictionary's sorted order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [tab, layout] : ordered) {
    DrawingStats::Layout entry;
    entry.name = layout->getLayoutName().toUtf8();
    layout->getPlotPaperSize(entry.paperWidth, entry.paperHeight);
    entry.inches = layout->plotPaperUnits() == OdDbPlotSettings::kInches;
    entry.media = layout->getCanonicalMediaName().toUtf8();
    // The rotation's value counts quarter turns: 1 gives 90 degrees, 3 gives 270.
    entry.rotation = 90 * static_cast<int>(layout->plotRotation());
    // Recorded before its block is opened, so a layout whose block cannot be opened is still
    // listed, without adding to the counts.
    stats.layouts.push_back(entry);
    OdDbObjectPtr block = layout->getBlockTableRecordId().openObject();
    if (block.isNull() || !block->isKindOf(OdDbBlockTableRecord::desc())) continue;
    for (auto it = static_cast<OdDbBlockTableRecord*>(block.get())->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull()) continue;
      std::string type = oddbGetDxfName(entity.get()).toUtf8();
      // An entity with no DXF name is counted under its class name. The counts run across all
      // layouts together.
      ++stats.entityCounts[type.empty() ? entity->isA()->name().toUtf8() : type];
    }
  }
  return stats;
}

std::string FormatStats(const DrawingStats& stats) {
  std::string out = "release " + stats.release + "\nunits " + stats.units + "\n";
  for (const DrawingStats::Layout& layout : stats.layouts) {
    out += "layout " + layout.name + ": paper ";
    // Written as a negated test so that NaN, which fails every comparison, also ends as "not set".
    if (!(layout.paperWidth > 0 && layout.paperHeight > 0 && std::isfinite(layout.paperWidth) &&
          std::isfinite(layout.paperHeight))) {
      out += "not set";
    } else {
      // The sizes are held in millimetres whatever the unit shown: 279.4 with `inches` set prints
      // as 11 in.
      const double scale = layout.inches ? 1 / 25.4 : 1;
      out += Number(layout.paperWidth * scale) + " x " + Number(layout.paperHeight * scale) +
             (layout.inches ? " in" : " mm");
      if (layout.rotation != 0) out += ", turned " + std::to_string(layout.rotation) + " degrees";
    }
    if (!layout.media.empty()) out += " (" + layout.media + ")";
    out += "\n";
  }
  for (const auto& [type, count] : stats.entityCounts) out += type + " " + std::to_string(count) + "\n";
  return out;
}

int RunStats(const char* path) {
  // Declared outside the try block because the library uses it until odUninitialize below.
  OdStaticRxObject<RxSystemServicesImpl> system;
  odInitialize(&system);
  int rc = ExitDone;
  try {
    // The host and the database live inside the try block, the database released first, so both
    // are gone before odUninitialize runs, after a failure too.
    OdStaticRxObject<OdDbHostAppServices> host;
    OdDbDatabasePtr db = host.readFile(OdString::fromPath(path));
    std::fputs(FormatStats(CollectStats(db.get())).c_str(), stdout);
  } catch (const OdError& e) {
    std::fprintf(stderr, "cadopen: %s: %s\n", Readable(path).c_str(), e.description().toUtf8().c_str());
    rc = ExitUnreadable;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cadopen: %s: %s\n", Readable(path).c_str(), Readable(e.what()).c_str());
    rc = ExitUnreadable;
  }
  odUninitialize();
  return rc;
}

} // namespace CadOpen
