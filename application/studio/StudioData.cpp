/*
 * Holds the constant panel tables behind the three work modes' studios and hands one set to each
 * studio's constructor. A set lists books of page IDs for the docked shelves, a second grouping
 * for the floating arrangement, collapse ranks and a start-up mask. StudioTables stores only spans
 * and StudioTableLayout only a reference, so the arrays and tables must keep static storage for as
 * long as a studio uses them. The brace lists behind the books live as long as the array they
 * initialise, so they belong at namespace scope too.
 */
#include "studio/StudioLayout.h"
#include "studio/StudioRaster.h"
#include "studio/StudioVector.h"

#include <array>

using namespace MacShell;

namespace {

using Book = StudioTables::Book;
using Rank = StudioTables::Rank;

// Layout mode.
const std::array<Book, 3> kLayoutEast = {{
    {ColourPage, SwatchesPage, LinePage},
    {LayerPage, CharacterPage, ParagraphPage, TextStylesPage, StylesPage, EffectsPage},
    {TransformPage, NavigatorPage, HistoryPage},
}};
const std::array<Book, 1> kLayoutWest = {{
    {PagesPage, AssetsPage, StockPage, FindAndReplacePage, PlaceToolSourcesPage, TocPage, IndexPage, PreflightPage},
}};
const std::array<Book, 1> kLayoutDockedFloating = {{
    {TextFramePage, TablePage, TableFormatPage, GlyphBrowserPage, ConstraintsPage, FieldsPage, HyperlinkPage,
     AnchorsPage, PinningPage, DebugPage},
}};
// Not simply the docked books repeated: five docked books become six, StockPage moves in with the
// layers, and PinningPage and DebugPage get a shelf to themselves. The array size is written by
// hand; one too large still compiles and leaves an empty book that numberOfFloatingShelves counts
// as a shelf.
const std::array<Book, 6> kLayoutFloating = {{
    {ColourPage, SwatchesPage, LinePage},
    {LayerPage, CharacterPage, ParagraphPage, TextStylesPage, StylesPage, StockPage, EffectsPage},
    {TransformPage, HistoryPage, NavigatorPage},
    {TextFramePage, TablePage, TableFormatPage, GlyphBrowserPage, ConstraintsPage, FieldsPage, HyperlinkPage,
     AnchorsPage},
    {PagesPage, AssetsPage, FindAndReplacePage, PlaceToolSourcesPage, TocPage, IndexPage, PreflightPage},
    {PinningPage, DebugPage},
}};
// Searched by page, so the order of the rows has no effect while each page appears once, and gaps
// such as the unused rank 3 do no harm to the lookup. A page without a row gets 0, here
// ColourPage.
constexpr std::array<Rank, 29> kLayoutRanks = {{
    {PagesPage, 1},        {LayerPage, 2},
    {SwatchesPage, 4},     {CharacterPage, 5},
    {ParagraphPage, 6},    {TextStylesPage, 7},
    {StockPage, 8},        {TransformPage, 9},
    {NavigatorPage, 10},   {HistoryPage, 11},
    {TextFramePage, 12},   {TablePage, 13},
    {TableFormatPage, 14}, {GlyphBrowserPage, 15},
    {EffectsPage, 16},     {StylesPage, 17},
    {LinePage, 18},        {FindAndReplacePage, 19},
    {AssetsPage, 20},      {FieldsPage, 21},
    {ConstraintsPage, 22}, {PlaceToolSourcesPage, 23},
    {TocPage, 24},         {IndexPage, 25},
    {HyperlinkPage, 26},   {PinningPage, 27},
    {AnchorsPage, 28},     {DebugPage, 29},
    {PreflightPage, 30},
}};
// Offset 7 makes bit 0 page 7 and bit 63 page 70. The lowest hex digit, 9, sets bits 0 and 3, so
// pages 7 and 10 start closed; the 1 four digits further up is bit 16, page 23.
const StudioTables kLayoutTables{
    kLayoutEast, kLayoutWest, kLayoutDockedFloating, kLayoutFloating, kLayoutRanks, 0x1C7F033000010009, 7};

// Vector mode.
const std::array<Book, 3> kVectorEast = {{
    {ColourPage, SwatchesPage, LinePage, BrushPage, AppearancePage},
    {LayerPage, EffectsPage, StylesPage, TextStylesPage, StockPage, DebugPage},
    {TransformPage, HistoryPage, NavigatorPage, SnapshotsPage, HDRPreviewPage},
}};
const std::array<Book, 1> kVectorWest = {{
    {AssetsPage},
}};
const std::array<Book, 2> kVectorDockedFloating = {{
    {CharacterPage, ParagraphPage, SymbolsPage, ConstraintsPage, PlanesPage},
    {GlyphBrowserPage},
}};
// CharacterPage and ParagraphPage stand alone here, while the symbols, constraints and planes
// pages from their docked book join AssetsPage.
const std::array<Book, 6> kVectorFloating = {{
    {ColourPage, SwatchesPage, LinePage, BrushPage, AppearancePage},
    {LayerPage, EffectsPage, StylesPage, TextStylesPage, DebugPage},
    {TransformPage, HistoryPage, NavigatorPage, SnapshotsPage, HDRPreviewPage},
    {CharacterPage, ParagraphPage},
    {AssetsPage, SymbolsPage, ConstraintsPage, PlanesPage},
    {GlyphBrowserPage},
}};
// StockPage and DebugPage have no row, so the lookup answers 0 for both.
constexpr std::array<Rank, 21> kVectorRanks = {{
    {NavigatorPage, 1},   {HistoryPage, 2},     {EffectsPage, 3},     {StylesPage, 4},        {BrushPage, 5},
    {SwatchesPage, 6},    {LinePage, 7},        {TransformPage, 8},   {LayerPage, 9},         {ColourPage, 10},
    {CharacterPage, 11},  {ParagraphPage, 12},  {SnapshotsPage, 13},  {SymbolsPage, 14},      {ConstraintsPage, 15},
    {AssetsPage, 17},     {TextStylesPage, 18}, {HDRPreviewPage, 19}, {GlyphBrowserPage, 20}, {PlanesPage, 21},
    {AppearancePage, 22},
}};
// With offset 0 the bit number is the page ID. The lower half of the mask is 0x20800000, bits 23
// and 29, so those are the only pages below 32 that start closed.
const StudioTables kVectorTables{
    kVectorEast, kVectorWest, kVectorDockedFloating, kVectorFloating, kVectorRanks, 0x8B40AA3020800000, 0};

// Raster mode.
const std::array<Book, 3> kRasterEast = {{
    {HistogramPage, WaveformPage, ColourPage, SwatchesPage, BrushPage},
    {AdjustmentPage, XMPPage, LayerPage, EffectsPage, StylesPage, StockPage, DebugPage},
    {NavigatorPage, TransformPage, HistoryPage, SnapshotsPage, ChannelsPage, InformationPage, HDRPreviewPage, GPUPage},
}};
const std::array<Book, 1> kRasterWest = {{
    {MacroPage, MacrosPage, BatchPage, AssetsPage},
}};
const std::array<Book, 2> kRasterDockedFloating = {{
    {CharacterPage, ParagraphPage, TextStylesPage, CloneBrushSourcesPage, LinksPage},
    {GlyphBrowserPage},
}};
// The same six books as in the docked arrangement: three east, two docked floating and one west. A
// page added to one of those must be added here as well to appear in both arrangements.
const std::array<Book, 6> kRasterFloating = {{
    {HistogramPage, WaveformPage, ColourPage, SwatchesPage, BrushPage},
    {AdjustmentPage, XMPPage, LayerPage, EffectsPage, StylesPage, StockPage, DebugPage},
    {NavigatorPage, TransformPage, HistoryPage, SnapshotsPage, ChannelsPage, InformationPage, HDRPreviewPage, GPUPage},
    {CharacterPage, ParagraphPage, TextStylesPage, CloneBrushSourcesPage, LinksPage},
    {MacroPage, MacrosPage, BatchPage, AssetsPage},
    {GlyphBrowserPage},
}};
// DebugPage is the one page in the raster books without a row, so it gets 0.
constexpr std::array<Rank, 29> kRasterRanks = {{
    {ChannelsPage, 1},     {NavigatorPage, 2},     {HistoryPage, 3},     {SnapshotsPage, 4},
    {SwatchesPage, 5},     {StylesPage, 6},        {StockPage, 7},       {XMPPage, 8},
    {EffectsPage, 9},      {AdjustmentPage, 10},   {TransformPage, 11},  {WaveformPage, 12},
    {HistogramPage, 13},   {BrushPage, 14},        {ColourPage, 15},     {LayerPage, 16},
    {InformationPage, 18}, {CharacterPage, 19},    {ParagraphPage, 20},  {MacroPage, 21},
    {MacrosPage, 22},      {BatchPage, 23},        {TextStylesPage, 24}, {CloneBrushSourcesPage, 25},
    {HDRPreviewPage, 26},  {GlyphBrowserPage, 27}, {AssetsPage, 28},     {LinksPage, 29},
    {GPUPage, 30},
}};
// Offset 22 covers pages 22 to 85. The lowest digit, 3, closes pages 22 and 23, and the top digit,
// 4, is bit 50, page 72. Pages below 22 are open whatever the mask holds.
const StudioTables kRasterTables{kRasterEast,     kRasterWest, kRasterDockedFloating, kRasterFloating, kRasterRanks,
                                 0x40105C180D1E3, 22};

} // namespace

StudioLayout::StudioLayout() : StudioTableLayout(kLayoutTables) {}
StudioVector::StudioVector() : StudioTableLayout(kVectorTables) {}
StudioRaster::StudioRaster() : StudioTableLayout(kRasterTables) {}
