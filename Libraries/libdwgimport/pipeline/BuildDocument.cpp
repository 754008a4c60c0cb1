#include "pipeline/BuildDocument.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <vector>

#include "Kernel/FontBound.h"
#include "Kernel/LocalisedString.h"
#include "Kernel/Log.h"
#include "Renderer/FontFace.h"
#include "Tessary/Application.h"
#include "pipeline/ColourFactory.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/ImportProgress.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/ImportWarningStrings.h"
#include "pipeline/LayoutWrapper.h"
#include "pipeline/LogSafe.h"
#include "pipeline/OdaAppServices.h"
#include "pipeline/ReadFailure.h"

namespace DwgImport {

namespace {

constexpr double kGoldenRatio = 1.618033988749895;
constexpr double kGridCellFactor = 1.125;

OdSmartPtr<OdDbLayout> OpenLayout(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  auto* layout = dynamic_cast<OdDbLayout*>(object.get());
  return layout ? OdSmartPtr<OdDbLayout>(layout) : OdSmartPtr<OdDbLayout>();
}

std::vector<OdDbObjectId> GetLayoutIds(const OdSmartPtr<OdDbDatabase>& database, const ImportOptions& options) {
  const DatabaseWrapper wrapper(database);
  std::vector<OdDbObjectId> ids;
  switch (options.LayoutSelectionType) {
    case Model:
      if (OdDbObjectId id = wrapper.GetModelLayoutId(); id.isValid()) ids.push_back(id);
      break;
    case AllPages:
      for (const OdDbObjectId& id : wrapper.GetPaperSpaceLayoutIds()) {
        OdSmartPtr<OdDbLayout> layout = OpenLayout(id);
        if (!layout.isNull() && LayoutWrapper(layout).IsValidPageLayout()) ids.push_back(id);
      }
      break;
    case SinglePage:
      if (OdDbObjectId id = wrapper.FindLayoutId(OdString(options.LayoutName.Bytes())); id.isValid()) ids.push_back(id);
      break;
  }
  return ids;
}

// The drawing's layout names for a message, as many as a line can hold.
std::string LayoutList(const OdSmartPtr<OdDbDatabase>& database) {
  constexpr std::size_t kMostNames = 20;
  const std::vector<OdString> names = DatabaseWrapper(database).GetLayoutNames();
  if (names.empty()) return "none";
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kMostNames; ++i) list += (i ? ", " : "") + LogSafe(names[i].toUtf8());
  if (names.size() > kMostNames) list += " and " + std::to_string(names.size() - kMostNames) + " more";
  return list;
}

std::string NoLayoutReason(const OdSmartPtr<OdDbDatabase>& database, const ImportOptions& options) {
  switch (options.LayoutSelectionType) {
    case Model: return "the drawing has no model layout";
    case AllPages: return "no paper-space layout has content";
    case SinglePage:
      return "layout " + LogSafe(options.LayoutName.Bytes()) +
             " not found (the drawing's layouts: " + LayoutList(database) + ")";
  }
  return "no layout was selected";
}

std::string FileName(const Kernel::StringUtf8& path) {
  const std::string& bytes = path.Bytes();
  const auto slash = bytes.find_last_of('/');
  return slash == std::string::npos ? bytes : bytes.substr(slash + 1);
}

Kernel::StringUtf8 WarningText(const UnsupportedEntityManager& tally) {
  Kernel::StringUtf8 text = ImportWarningStrings::descriptionStr;
  for (const auto& [name, entry] : tally) {
    const Kernel::StringUtf8 entities =
        entry.EntityCount() == 1 ? ImportWarningStrings::entityStr
                                 : ImportWarningStrings::entitiesStr.Replace("%1", std::to_string(entry.EntityCount()));
    const Kernel::StringUtf8 instances =
        entry.Count() == 1 ? ImportWarningStrings::instanceStr
                           : ImportWarningStrings::instancesStr.Replace("%1", std::to_string(entry.Count()));
    text += Kernel::FormatString("\n%1 (%2, %3)", {LogSafe(name.toUtf8()), entities.Bytes(), instances.Bytes()});
  }
  return text;
}

// One line for each kind of content the translator left out besides unsupported entity types.
std::vector<Kernel::StringUtf8> LeftOutText(const DOMBuilder::LeftOut& leftOut, const ImportBudget& budget) {
  std::vector<Kernel::StringUtf8> lines;
  if (leftOut.outOfRange > 0)
    lines.push_back(Kernel::FormatString(
        "%1 object(s) with coordinates that are not numbers or lie beyond any drawing were left out",
        {std::to_string(leftOut.outOfRange)}));
  if (leftOut.tooDeep > 0)
    lines.push_back(
        Kernel::FormatString("%1 block reference(s) nested deeper than %2 levels, or inside the block "
                             "they insert, were left out",
                             {std::to_string(leftOut.tooDeep), std::to_string(DrawOrderWalk::kMaxDepth)}));
  if (leftOut.hatchesCut > 0)
    lines.push_back(Kernel::FormatString(
        "%1 hatch(es) asked for more pattern lines than a hatch draws (more than %2 lines of one family across "
        "the boundary, or more than %3 dashes): those lines were left out",
        {std::to_string(leftOut.hatchesCut), std::to_string(OdDbHatch::kMaxFamilyLines),
         std::to_string(OdDbHatch::kMaxHatchSegments)}));
  if (leftOut.textsCut > 0)
    lines.push_back(
        Kernel::FormatString("%1 text(s) longer than %2 characters were cut there: %3 characters were "
                             "left out",
                             {std::to_string(leftOut.textsCut), std::to_string(kOdMaxTextCharacters),
                              std::to_string(leftOut.charactersCut)}));
  if (!leftOut.drewNothing.empty()) {
    std::uint64_t total = 0;
    std::string types;
    for (const auto& [type, count] : leftOut.drewNothing) {
      total += count;
      types.append(types.empty() ? "" : ", ").append(std::to_string(count)).append(" ").append(type);
    }
    lines.push_back(Kernel::FormatString("%1 entit(ies) gave nothing to draw: %2", {std::to_string(total), types}));
  }
  if (budget.WasExceeded()) lines.push_back(Kernel::StringUtf8(budget.Describe()));
  return lines;
}

// Names for a message, as many as a line can hold.
std::string NameList(const std::vector<std::string>& names) {
  constexpr std::size_t kMostNames = 20;
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < kMostNames; ++i) list += (i ? ", " : "") + LogSafe(names[i]);
  if (names.size() > kMostNames) list += " and " + std::to_string(names.size() - kMostNames) + " more";
  return list;
}

// The paper layouts that hold entities of their own.
std::vector<std::string> PaperLayoutsWithContent(const OdSmartPtr<OdDbDatabase>& database) {
  std::vector<std::string> names;
  for (const OdDbObjectId& id : DatabaseWrapper(database).GetPaperSpaceLayoutIds()) {
    const OdSmartPtr<OdDbLayout> layout = OpenLayout(id);
    if (layout.isNull()) continue;
    const OdDbObjectPtr object = layout->getBlockTableRecordId().openObject(OdDb::kForRead);
    const auto* record = dynamic_cast<const OdDbBlockTableRecord*>(object.get());
    if (record && !record->entityIds().isEmpty()) names.push_back(layout->getLayoutName().toUtf8());
  }
  return names;
}

// Why a page came out blank: the layout is empty (for the model, which paper layouts hold the content), its content
// lies on layers that are not shown or do not plot, or none of it draws anything.
std::string BlankPageText(const DOMBuilder::BlankPage& blank, const OdSmartPtr<OdDbDatabase>& database) {
  const std::string page = blank.model ? std::string("the model") : "layout " + LogSafe(blank.layout);
  if (blank.entities == 0) {
    std::string text = page + " is empty: its page is blank";
    if (blank.model)
      if (const auto layouts = PaperLayoutsWithContent(database); !layouts.empty())
        text += "; " + std::to_string(layouts.size()) + " paper layout(s) hold entities (" + NameList(layouts) +
                "): import the paper layouts to see them";
    return text;
  }
  std::string text = page + "'s page is blank: ";
  if (!blank.hiddenLayers.empty())
    return text + "its content lies on layer(s) that are off, frozen or do not plot: " + NameList(blank.hiddenLayers);
  if (blank.viewports == blank.entities) return text + "it holds only viewports, and they show nothing";
  return text + "none of its " + std::to_string(blank.entities) + " entit(ies) draws anything that shows";
}

// One warning naming every picture that could not be shown, with the reason.
Kernel::StringUtf8 PictureText(const std::vector<std::pair<std::string, std::string>>& problems) {
  std::string text = std::to_string(problems.size()) + " picture(s) could not be shown:";
  for (const auto& [path, reason] : problems) {
    text += '\n';
    text.append(path.empty() ? std::string("(no file name)") : LogSafe(path));
    text.append(": ").append(reason);
  }
  return Kernel::StringUtf8(text);
}

// One warning naming the fonts that were not found and were drawn with the alternate font instead; a drawing
// that names thousands of them gets the first few and a count.
Kernel::StringUtf8 AlternateFontText(const std::set<Kernel::StringUtf8, CaseInsensitivePred>& fonts) {
  constexpr std::size_t kNamed = 20;
  std::string text = "font(s) not found, drawn with the single-stroke alternate font (simplex):";
  std::size_t named = 0;
  for (const Kernel::StringUtf8& font : fonts) {
    if (named == kNamed) {
      text += " and " + std::to_string(fonts.size() - kNamed) + " more";
      break;
    }
    text += named++ == 0 ? " " : ", ";
    text += LogSafe(font.Bytes());
  }
  return Kernel::StringUtf8(std::to_string(fonts.size()) + " " + text);
}

// Artboards clip their content: their box is their rectangle where they stand.
Kernel::RectT<double> ArtboardBox(const ShapeNode& artboard) {
  return TransformRect(artboard.GetRectangle(), artboard.GetTransform());
}

bool PrefersMultipleSpreads() {
  const Tessary::Application* application = Tessary::Application::Current();
  return application && application->PrefersMultipleSpreads();
}

void ArrangeOnePerSpread(DocumentNode& document, const std::vector<Kernel::Counted<ShapeNode>>& artboards,
                         std::uint32_t background) {
  for (const auto& artboard : artboards) {
    Kernel::RectT<double> rect = ArtboardBox(*artboard);
    if (!Kernel::IsEmptyRectValue(rect)) rect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    auto spread = Kernel::MakeCounted<SpreadNode>(rect);
    artboard->SwapChildren(StructureInterface::ChildListChildren, spread.Get(), nullptr, 0, false);
    artboard->SwapChildren(StructureInterface::ChildListClipMasks, spread.Get(), nullptr, 0, false);
    if (background != 0xFFFFFFFFu) {
      auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
      curves->AddRectangle({0, 0, rect.right - rect.left, rect.bottom - rect.top});
      auto backgroundNode = Kernel::MakeCounted<PolyCurveNode>();
      backgroundNode->SetPolyCurve(curves);
      backgroundNode->SetUserDescription(Kernel::LocalisedString("Background", "DWG/DXF Import").ToString());
      backgroundNode->SetBrushFillDescriptor(MakeBackgroundColourFill(background));
      backgroundNode->SetEditable(false, false);
      spread->AddChildFront(StructureInterface::ChildListChildren, backgroundNode, nullptr, false, false);
    }
    spread->SetUserDescription(artboard->GetUserDescription());
    document.AddChildBack(StructureInterface::ChildListChildren, spread, nullptr, false, false);
  }
}

// False when the artboards have no area between them.
bool ArrangeInGrid(DocumentNode& document, const std::vector<Kernel::Counted<ShapeNode>>& artboards) {
  const std::size_t columns =
      static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(artboards.size()) * kGoldenRatio)));
  double largestWidth = 0, largestHeight = 0;
  for (const auto& artboard : artboards) {
    const Kernel::RectT<double> box = ArtboardBox(*artboard);
    largestWidth = std::max(largestWidth, box.right - box.left);
    largestHeight = std::max(largestHeight, box.bottom - box.top);
  }
  const double cellWidth = kGridCellFactor * largestWidth, cellHeight = kGridCellFactor * largestHeight;
  double x = 0, y = 0;
  Kernel::RectT<double> bounds(0, 0, 0, 0);
  for (std::size_t i = 0; i < artboards.size(); ++i) {
    artboards[i]->Transform(Raster::AffineTransform::Params::Translation(x, y));
    Kernel::ExtendBounds(bounds, ArtboardBox(*artboards[i]));
    x += cellWidth;
    if ((i + 1) % columns == 0) {
      x = 0;
      y += cellHeight;
    }
  }
  if (bounds.right - bounds.left == 0 || bounds.bottom - bounds.top == 0) return false;
  auto spread = Kernel::MakeCounted<SpreadNode>(bounds);
  for (const auto& artboard : artboards)
    spread->AddChildBack(StructureInterface::ChildListChildren, artboard, nullptr, false, false);
  spread->UpdateBounds();
  document.AddChildBack(StructureInterface::ChildListChildren, spread, nullptr, false, false);
  return true;
}

Kernel::Counted<DocumentNode> Build(const Kernel::StringUtf8& path, Kernel::Counted<const ImportOptions> options,
                                    OpenDocumentFailedNotification& notification,
                                    Kernel::UnitValue::UnitType& unitType) {
  OdaAppServices services;
  services.setReadForDrawing(true);
  Kernel::Log().WriteLine("DWG: Opening file %1", LogSafe(path.Bytes()));
  ReportImportStep({ImportStep::Reading, {}, 0, 0});
  OdSmartPtr<OdDbDatabase> database;
  try {
    database = services.readFile(OdString::fromPath(path.Bytes()), false, false, Oda::kShareDenyNo, OdPassword());
  } catch (const OdError& error) {
    Kernel::Log().WriteLine("DWG: *Error* ODA Error raised , %1", ReadFailureReason(error));
    notification.SetFailureReason(ReadFailureReason(error));
  } catch (...) {
    Kernel::Log().WriteLine("DWG: *Error* An unknown error occured");
  }
  if (database.isNull()) {
    Kernel::Log().WriteLine("DWG: *Error* Failed to open file");
    Kernel::Log().Flush();
    notification.SetFailureReason("the file could not be read");
    notification.SetResultCode(BuildUnreadable);
    return nullptr;
  }

  if (!options) options = ImportOptions::MakeDefaults();
  const std::vector<OdDbObjectId> layoutIds = GetLayoutIds(database, *options);
  if (layoutIds.empty()) {
    notification.SetFailureReason(NoLayoutReason(database, *options));
    notification.SetResultCode(BuildUnreadable);
    return nullptr;
  }

  std::error_code sizeError;
  const std::uintmax_t fileBytes = std::filesystem::file_size(
      std::filesystem::path(std::u8string(path.Bytes().begin(), path.Bytes().end())), sizeError);
  DOMBuilder builder(database, sizeError ? 0 : fileBytes);
  {
    // SHX and LibreCAD font files beside the drawing, then in the folders the user names; LibreCAD's installed
    // fonts last.
    std::vector<std::string> folders{
        std::filesystem::path(std::u8string(path.Bytes().begin(), path.Bytes().end())).parent_path().string()};
    if (folders.front().empty()) folders.front() = ".";
    for (const Kernel::StringUtf8& folder : options->ShxFontFolders) folders.push_back(folder.Bytes());
    std::vector<std::string> installed;
    for (const Kernel::StringUtf8& folder : options->InstalledLffFolders) installed.push_back(folder.Bytes());
    // Confined picture access confines the font files alike.
    builder.SetShxFontFolders(std::move(folders), std::move(installed), options->ConfinePictures);
  }
  const std::uint32_t background = options->BackgroundColour ? OdConv(*options->BackgroundColour) : 0xFFFFFFFFu;
  std::vector<Kernel::Counted<ShapeNode>> artboards;
  std::vector<Kernel::UnitValue::UnitType> units;
  UnsupportedEntityManager tally;
  const std::string fileName = LogSafe(FileName(path));

  for (std::size_t i = 0; i < layoutIds.size(); ++i) {
    const OdDbObjectId& id = layoutIds[i];
    auto artboard = Kernel::MakeCounted<ShapeNode>(Geometry::ShapeTypeArtboard);
    OdSmartPtr<OdDbLayout> layout = id.safeOpenObject(OdDb::kForRead);
    ReportImportStep({ImportStep::Translating, layout->getLayoutName().toUtf8(), i + 1, layoutIds.size()});
    Kernel::Log().WriteLine("DWG: Starting import of layout \"%1\" from %2", LogSafe(layout->getLayoutName().toUtf8()),
                            fileName);
    Kernel::SizeT<double> size;
    Kernel::UnitValue::UnitType unit = Kernel::UnitValue::UnitTypeMillimetres;
    if (!builder.BuildLayout(id, options, artboard, size, unit)) {
      Kernel::Log().WriteLine("DWG: *Error* Failed to import layout");
      continue;
    }
    Kernel::Log().WriteLine("DWG: Successfully imported layout");
    artboard->SetArtboardEnabled(true);
    artboard->SetRectangle({0, 0, size.width, size.height});
    artboard->SetBrushFillDescriptor(MakeBackgroundColourFill(background));
    artboards.push_back(artboard);
    units.push_back(unit);
    if (builder.HasUnsupportedEntities()) {
      Kernel::Log().WriteLine("DWG: Unsupported entities detected");
      for (const auto& [name, entry] : builder.GetUnsupportedEntities())
        Kernel::Log().WriteLine("DWG:   %1 (%2 entities, %3 instances)", LogSafe(name.toUtf8()), entry.EntityCount(),
                                entry.Count());
      tally.Add(builder.GetUnsupportedEntities());
    }
  }
  Kernel::Log().Flush();

  // Every layout failing is a failed import, not a success without a document.
  if (artboards.empty()) {
    notification.SetFailureReason(ImportOptions::IsUsableDpi(options->GetDpi())
                                      ? "no layout could be imported"
                                      : "the resolution is not usable (above 0 and at most 100000 DPI)");
    notification.SetResultCode(BuildUnreadable);
    return nullptr;
  }
  notification.SetResultCode(BuildSucceeded);
  for (const std::string& damage : database->damageNotes()) notification.AddWarning(damage);
  if (!tally.IsEmpty()) notification.AddWarning(WarningText(tally));
  if (!builder.GetPictureProblems().empty()) notification.AddWarning(PictureText(builder.GetPictureProblems()));
  if (!builder.GetAlternatedFonts().empty()) notification.AddWarning(AlternateFontText(builder.GetAlternatedFonts()));
  for (const auto& [file, reason] : builder.GetUnreadableShxFiles())
    notification.AddWarning(
        Kernel::StringUtf8((ShxFontFinder::IsLffFile(file) ? "LibreCAD font file " : "SHX font file ") + LogSafe(file) +
                           " could not be read (" + reason + "): its texts are drawn with the look-alike fonts"));
  for (const Kernel::Font& font : builder.GetShxFonts()) {
    const auto face = Renderer::FontFace::ForFont(font);
    if (const std::size_t refused = face ? face->GetShxCharactersRefused() : 0)
      notification.AddWarning(Kernel::StringUtf8(
          "SHX font file " + LogSafe(face->GetFamilyName().Bytes()) + ": " + std::to_string(refused) +
          " characters are drawn with the look-alike fonts, for the font files and the glyphs drawn from them "
          "reached the " +
          std::to_string(Kernel::FontBound::kMaxBytes >> 20) + " MB fonts may hold"));
  }
  for (const Kernel::StringUtf8& line : LeftOutText(builder.GetLeftOut(), builder.GetBudget()))
    notification.AddWarning(line);
  for (const DOMBuilder::BlankPage& blank : builder.GetBlankPages())
    notification.AddWarning(Kernel::StringUtf8(BlankPageText(blank, database)));
  for (const DOMBuilder::UnplottedLayers& page : builder.GetUnplottedLayers())
    notification.AddWarning(Kernel::StringUtf8(
        (page.model ? std::string("the model") : "layout " + LogSafe(page.layout)) +
        ": content on layer(s) that do not plot was left out of the page: " + NameList(page.layers)));
  if (builder.GetLeftOut().CutByLimits() || builder.GetBudget().WasExceeded() ||
      database->entitiesLeftOutForMemory() != 0)
    notification.SetContentLeftOut();
  const ImportBudget& budget = builder.GetBudget();
  Kernel::Log().WriteLine(
      "DWG: the import's work came to %1 of its %2 us a sheet (%3 entities, %4 segments, %5 glyphs, "
      "%6 pixels; drawing %7 Ki pixels covered, %8 Ki pixels of strokes, %9 dashes)",
      budget.SpentNanoseconds() / 1000, budget.LimitNanoseconds() / 1000, budget.Spent(ImportBudget::Work::Entities),
      budget.Spent(ImportBudget::Work::Segments), budget.Spent(ImportBudget::Work::Glyphs),
      budget.Spent(ImportBudget::Work::Pixels), budget.Spent(ImportBudget::Work::CoveredKilopixels),
      budget.Spent(ImportBudget::Work::StrokedKilopixels), budget.Spent(ImportBudget::Work::Dashes));
  Kernel::Log().WriteLine(
      "DWG: and %1 crossings of paths drawn, %9 pieces; %2 entities tested against viewports' windows, %3 "
      "passed over; %4 MB of %5 held; reading charged %6 us for %7 bytes and %8 objects",
      budget.Spent(ImportBudget::Work::Crossings), budget.Spent(ImportBudget::Work::Tests), builder.GetCulled(),
      budget.MemorySpentBytes() >> 20, budget.MemoryLimitBytes() >> 20, budget.ReadingNanoseconds() / 1000,
      budget.InputBytes(), budget.ReadObjects(), budget.Spent(ImportBudget::Work::Pieces));

  auto document = Kernel::MakeCounted<DocumentNode>();
  if (artboards.size() == 1 || PrefersMultipleSpreads()) {
    ArrangeOnePerSpread(*document, artboards, background);
  } else if (!ArrangeInGrid(*document, artboards)) {
    notification.SetFailureReason("the layouts have no area to arrange");
    notification.SetResultCode(BuildUnreadable);
    return nullptr;
  }

  Kernel::UnitValue::UnitType vote = units.front();
  for (auto unit : units)
    if (unit != units.front())
      vote =
          database->getMEASUREMENT() == 1 ? Kernel::UnitValue::UnitTypeMillimetres : Kernel::UnitValue::UnitTypeInches;
  unitType = vote;
  return document;
}

} // namespace

Kernel::Counted<DocumentNode> BuildDocument(const Kernel::StringUtf8& path,
                                            Kernel::Counted<const ImportOptions> options,
                                            OpenDocumentFailedNotification& notification,
                                            Kernel::UnitValue::UnitType& unitType) {
  try {
    return Build(path, std::move(options), notification, unitType);
  } catch (const OdError& error) {
    Kernel::Log().WriteLine("DWG: *Error* %1", ReadFailureReason(error));
    notification.SetFailureReason(ReadFailureReason(error));
  } catch (const std::bad_alloc&) {
    Kernel::Log().WriteLine("DWG: *Error* out of memory");
    notification.SetFailureReason("out of memory");
  } catch (const std::exception& error) {
    Kernel::Log().WriteLine("DWG: *Error* %1", ReadFailureReason(error));
    notification.SetFailureReason(ReadFailureReason(error));
  } catch (...) {
    Kernel::Log().WriteLine("DWG: *Error* An unknown error occured");
  }
  notification.SetFailureReason("the import failed");
  Kernel::Log().Flush();
  notification.SetResultCode(BuildFailed);
  return nullptr;
}

} // namespace DwgImport
