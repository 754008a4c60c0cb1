/*
 * Turns a context-menu request into a menu on screen. showContextMenu reads the kind of request
 * and either opens a panel, builds a table menu from the constant rows below, or asks
 * getContextMenuForSelectionInView for the menu of the current tool and selection. The menu then
 * runs at the mouse position, and afterwards the current tool is brought up to date if the same
 * view is still there. Resource menus arrive through SetOutlet and are shared, while table, node
 * and text menus are made anew for each request, the text menu as a copy of the resource's.
 */
#include "menus/ContextMenuController.h"

#include <array>
#include <string>
#include <vector>

#include "Aspecta/CanvasTools.h"
#include "Aspecta/DocumentSpellChecker.h"
#include "menus/ContextMenuSupport.h"
#include "Kernel/Log.h"
#include "text/Localise.h"
#include "MacShell/AppPanelManager.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/ContextMenuRequest.h"
#include "MacShell/Event.h"
#include "MacShell/Format.h"
#include "MacShell/PopUpMenu.h"
#include "MacShell/SpellChecker.h"
#include "menus/NodeMenuItem.h"
#include "Tessary/AnchorBaseTarget.h"
#include "Tessary/TextBaseTarget.h"

using Kernel::Counted;
using MacShell::Menu;
using MacShell::MenuItem;
using MacShell::Selector;
using namespace ContextMenuSupport;

namespace {

constexpr const char* kContextComment = "Context menu";
// The item the mode controller's first unnamed switch keeps in every context menu.
constexpr std::int64_t kSwitchedItemTag = 5;
constexpr std::size_t kLookUpTitleLength = 25;

std::string ContextText(std::string_view english) { return Localise(english, kContextComment); }

// Read again for each menu rather than stored.
bool KeepsSwitchedItem() { return AspectaController::GetInstance().m_unnamedSwitch1; }

// ---- Table menus.

enum MenuKind : std::int32_t {
  // A request carries these numbers as a plain integer in menuKind, so they cannot be renumbered
  // here alone.
  SelectionMenu = 0,
  TabStopEditor = 1,
  TableRowMenu = 2,
  TableColumnMenu = 3,
  TableExtenderRows = 4,
  TableExtenderColumns = 5,
  TableCellsMenu = 6,
  SelectedRowsMenu = 7,
  SelectedColumnsMenu = 8,
};

// Which tag an item of a table menu carries.
enum class TableTag { Request, Selected, Default };

// Titles are kept in English and localised only when a menu is filled, which lets the tables be
// compile-time constants.
struct TableRow {
  const char* title; // null: a separator
  const char* action;
  TableTag tag;
};

constexpr TableRow kSeparator{nullptr, nullptr, TableTag::Default};

// In the row and column menus every item names the request's row or column; in the menus of selected rows or
// columns every item works on the selection (-1) but distributing, which keeps the default tag.
constexpr std::array<TableRow, 9> kRowMenu = {{{"Insert Row", "insertRow:", TableTag::Request},
                                               {"Delete Row", "deleteRow:", TableTag::Request},
                                               kSeparator,
                                               {"Merge Cells", "mergeRowCells:", TableTag::Request},
                                               {"Separate Cells", "separateRowCells:", TableTag::Request},
                                               kSeparator,
                                               {"AutoFit Row to Contents", "autoFitRow:", TableTag::Request},
                                               {"Sort Ascending", "sortByRowAscending:", TableTag::Request},
                                               {"Sort Descending", "sortByRowDescending:", TableTag::Request}}};
constexpr std::array<TableRow, 9> kColumnMenu = {{{"Insert Column", "insertColumn:", TableTag::Request},
                                                  {"Delete Column", "deleteColumn:", TableTag::Request},
                                                  kSeparator,
                                                  {"Merge Cells", "mergeColumnCells:", TableTag::Request},
                                                  {"Separate Cells", "separateColumnCells:", TableTag::Request},
                                                  kSeparator,
                                                  {"AutoFit Column to Contents", "autoFitColumn:", TableTag::Request},
                                                  {"Sort Ascending", "sortByColumnAscending:", TableTag::Request},
                                                  {"Sort Descending", "sortByColumnDescending:", TableTag::Request}}};
// Only the four sort items are tagged here. They use the same actions as the row and column menus,
// so the tag tells the cases apart: sortByRowAscending: carries the request's row from kRowMenu
// and -1 from here.
constexpr std::array<TableRow, 12> kCellsMenu = {
    {{"Merge Cells", "mergeTableCells:", TableTag::Default},
     {"Separate Cells", "separateTableCells:", TableTag::Default},
     kSeparator,
     {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", TableTag::Default},
     {"Evenly Distribute Rows", "evenlyDistributeTableRows:", TableTag::Default},
     kSeparator,
     {"AutoFit Row(s)", "autoFitCurrentRows:", TableTag::Default},
     {"AutoFit Column(s)", "autoFitCurrentColumns:", TableTag::Default},
     {"Sort by Row Ascending", "sortByRowAscending:", TableTag::Selected},
     {"Sort by Row Descending", "sortByRowDescending:", TableTag::Selected},
     {"Sort by Column Ascending", "sortByColumnAscending:", TableTag::Selected},
     {"Sort by Column Descending", "sortByColumnDescending:", TableTag::Selected}}};
// The actions differ from those of kRowMenu even where the titles agree: "Insert Row" sends
// insertRows: here and insertRow: there, and merging uses the general mergeTableCells:.
constexpr std::array<TableRow, 11> kSelectedRowsMenu = {
    {{"Insert Row", "insertRows:", TableTag::Selected},
     {"Delete Row(s)", "deleteRows:", TableTag::Selected},
     kSeparator,
     {"Merge Cells", "mergeTableCells:", TableTag::Selected},
     {"Separate Cells", "separateTableCells:", TableTag::Selected},
     kSeparator,
     {"Evenly Distribute Rows", "evenlyDistributeTableRows:", TableTag::Default},
     kSeparator,
     {"AutoFit Row to Contents", "autoFitCurrentRows:", TableTag::Selected},
     {"Sort Ascending", "sortByRowAscending:", TableTag::Selected},
     {"Sort Descending", "sortByRowDescending:", TableTag::Selected}}};
constexpr std::array<TableRow, 11> kSelectedColumnsMenu = {
    {{"Insert Column", "insertColumns:", TableTag::Selected},
     {"Delete Column(s)", "deleteColumns:", TableTag::Selected},
     kSeparator,
     {"Merge Cells", "mergeTableCells:", TableTag::Selected},
     {"Separate Cells", "separateTableCells:", TableTag::Selected},
     kSeparator,
     {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", TableTag::Default},
     kSeparator,
     {"AutoFit Column to Contents", "autoFitCurrentColumns:", TableTag::Selected},
     {"Sort Ascending", "sortByColumnAscending:", TableTag::Selected},
     {"Sort Descending", "sortByColumnDescending:", TableTag::Selected}}};

// Expects an empty menu, because a row's index in the table is also its position in the menu.
// Separators take a position like other rows, so the two stay in step.
template <std::size_t N>
void FillTableMenu(Menu& menu, const std::array<TableRow, N>& rows, std::int32_t rowOrColumn) {
  MacShell::CommandObject* target = MacShell::CommandControllerManager::GetInstance().tableCommands();
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const TableRow& row = rows[index];
    if (!row.title) {
      menu.insertItem(MenuItem::separatorItem(), index);
      continue;
    }
    auto item = menu.insertItemWithTitle(ContextText(row.title), Selector::Named(row.action), "", index);
    // The items are aimed at the table commands, not at the context menu controller, which has no
    // such actions in its table.
    item->setTarget(target);
    // A row marked Default keeps whatever tag a new item starts with.
    if (row.tag == TableTag::Request)
      item->setTag(rowOrColumn);
    else if (row.tag == TableTag::Selected)
      item->setTag(-1);
  }
}

// Returns null for a kind that has no table. The row or column matters only to the row and column
// menus, as no row of the other three tables is marked Request.
std::shared_ptr<Menu> TableMenu(std::int32_t kind, std::int32_t rowOrColumn) {
  auto menu = std::make_shared<Menu>(std::string());
  switch (kind) {
    case TableRowMenu: FillTableMenu(*menu, kRowMenu, rowOrColumn); break;
    case TableColumnMenu: FillTableMenu(*menu, kColumnMenu, rowOrColumn); break;
    case TableCellsMenu: FillTableMenu(*menu, kCellsMenu, rowOrColumn); break;
    case SelectedRowsMenu: FillTableMenu(*menu, kSelectedRowsMenu, rowOrColumn); break;
    case SelectedColumnsMenu: FillTableMenu(*menu, kSelectedColumnsMenu, rowOrColumn); break;
    default: return nullptr;
  }
  return menu;
}

// ---- Text menu.

bool IsWhitespaceOrNewline(char32_t c) {
  // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
  // No-break spaces count as well, so text joined by one is not spell-checked as a single word.
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The word for the look-up title: at most 25 characters, a longer one cut and followed by an ellipsis. Characters
// are counted whole, so a cut never splits one.
std::string LookUpTitleWord(const std::u32string& word) {
  // A word of exactly 25 characters comes back whole; one of 26 keeps its first 25 and gains the
  // ellipsis.
  if (word.size() <= kLookUpTitleLength) return Kernel::StringUtf8::FromUtf32(word).Bytes();
  return MacShell::FormatWithObjects("%@\u2026",
                                     {Kernel::StringUtf8::FromUtf32(word.substr(0, kLookUpTitleLength)).Bytes()});
}

// Works on the menu in place, so for a shared resource menu the removal lasts. A menu without the
// tagged item is left as it is.
void RemoveSwitchedItem(Menu& menu, bool withItemBefore) {
  const std::int64_t index = menu.indexOfItemWithTag(kSwitchedItemTag);
  if (index < 0) return;
  menu.removeItemAtIndex(static_cast<std::size_t>(index));
  // Removing an item moves only those after it, so the one before is still at index - 1: with the
  // tagged item at 4, positions 4 and then 3 are removed. At position 0 there is nothing before
  // it.
  if (withItemBefore && index > 0) menu.removeItemAtIndex(static_cast<std::size_t>(index - 1));
}

} // namespace

// Loading happens in the body, not in an initialiser list, because m_topLevelObjects is declared
// before the lock and the menu fields. The resource fills those through SetOutlet, so they must
// already be constructed.
ContextMenuController::ContextMenuController() {
  m_topLevelObjects = MacShell::MenuResource::Load("ContextMenu", this);
  // A failed load is only logged. The menu getters then return null: table menus still work, the
  // text menu starts out empty and the tool menus do not appear.
  if (!m_topLevelObjects) Kernel::Log().WriteLine("Shell: the context menus have no menus");
}

// The controller lets go of its menus before the resource they came from. A menu that someone else
// still holds lives on through its shared pointer.
ContextMenuController::~ContextMenuController() {
  setGeneralMenu(nullptr);
  setSelectMenu(nullptr);
  setSelectExportableMenu(nullptr);
  setTextMenu(nullptr);
  setPaletteEditMenu(nullptr);
  setZoomMenu(nullptr);
  setSliceMenu(nullptr);
  m_topLevelObjects.reset();
}

bool ContextMenuController::SetOutlet(std::string_view name, std::shared_ptr<MenuItem> item) {
  // The resource connects each menu through the item that holds it.
  std::shared_ptr<Menu> menu = item ? item->submenu() : nullptr;
  // A null item and an item without a submenu are both refused, as is an unknown name below.
  // Setting a known name again replaces the earlier menu.
  if (!menu) return false;
  if (name == "generalMenu")
    setGeneralMenu(menu);
  else if (name == "selectMenu")
    setSelectMenu(menu);
  else if (name == "selectExportableMenu")
    setSelectExportableMenu(menu);
  else if (name == "textMenu")
    setTextMenu(menu);
  else if (name == "paletteEditMenu")
    setPaletteEditMenu(menu);
  else if (name == "zoomMenu")
    setZoomMenu(menu);
  else if (name == "sliceMenu")
    setSliceMenu(menu);
  else
    return false;
  return true;
}

void ContextMenuController::showContextMenu(const MacShell::ContextMenuRequest* request) {
  Counted<MacShell::ContextMenuNotification> notification = request ? request->cNotification() : nullptr;
  if (!notification) return;
  const std::int32_t kind = notification->menuKind;
  // Stays -1 when the request brings no table data.
  std::int32_t rowOrColumn = -1;
  if (auto data = Kernel::fast_dynamic_cast<TableTextTool::ContextMenuData>(notification->additionalData))
    rowOrColumn = data->GetRowOrColumn();

  // Kept for the comparison after the menu closes, as well as for placing the menu.
  MacShell::DocumentView* view = CurrentView();
  std::shared_ptr<Menu> menu;
  switch (kind) {
    case SelectionMenu: menu = getContextMenuForSelectionInView(view); break;
    // The three panel kinds return at once: there is no menu to place and no tool to refresh.
    case TabStopEditor: MacShell::AppPanelManager::standardPanelManager()->showTabstopEditor(); return;
    case TableExtenderRows: MacShell::AppPanelManager::standardPanelManager()->showTableExtender(false); return;
    case TableExtenderColumns: MacShell::AppPanelManager::standardPanelManager()->showTableExtender(true); return;
    case TableRowMenu:
    case TableColumnMenu:
    case TableCellsMenu:
    case SelectedRowsMenu:
    case SelectedColumnsMenu: menu = TableMenu(kind, rowOrColumn); break;
    default: return;
  }
  // Null is an ordinary result here, for instance when the current tool has no menu.
  if (!menu) return;
  // Also takes out the item before the switched one. A text menu has already lost its switched
  // item in TextMenuFor, where the item before it stays.
  if (!KeepsSwitchedItem()) RemoveSwitchedItem(*menu, true);

  // The mouse position goes from screen to window to view coordinates. A rectangle of no size
  // carries it through the first step, and without a view the point keeps its starting value.
  MacShell::Point location;
  if (view && view->window())
    location = view->window()->convertRectFromScreen({MacShell::Event::mouseLocation(), 0, 0}).origin;
  if (view) location = view->convertPointFromView(location, nullptr);

  MacShell::PopUpMenuPresenter::current().popUpMenu(menu, location, view);

  // The menu ran its own event loop: the document (and this controller's mode) may have gone meanwhile, so the
  // view is asked for again and nothing of this object is touched.
  MacShell::DocumentView* after = CurrentView();
  // Goes on only if the current view is the one the menu was opened for; a closed or changed view
  // needs no refresh from here.
  if (!after || after != view) return;
  after->stopPanTimer();
  // The tool is fetched again before each further call, so if one call changes or ends the current
  // tool, the next does not act on the old one.
  if (Counted<Tool> tool = after->currentTool()) {
    tool->ForceCursorInvalidate();
    if (Counted<Tool> again = after->currentTool()) again->CancelPendingDrag();
    if (Counted<Tool> again = after->currentTool()) again->RefreshHoverState();
  }
}

namespace {

// The selected text in the forms its users need: whole characters for counting and for the
// document's ignore list, a byte string for the spell checker and the items, and the language both
// as the story's value and as the checker's name for it.
struct Word {
  std::u32string chars;
  std::string text;
  std::string languageName;
  Story::Language language;
  bool hasWhitespace = false;
};

// Takes the selection by value, so widening it to the spelling unit leaves the caller's selection
// alone. It also has a lasting side effect: the shared spell checker is switched to the word's
// language.
Word PrepareWord(Story::Selection story) {
  story.ExtendToSpelling();
  // Done after the extension, which could otherwise leave the story's terminator in the range read
  // below.
  story.ExcludeStoryTerminator();
  const Story::StoryRange range = story.GetMaxRange();
  Word word;
  // Text without attributes, or without a language among them, keeps the default-constructed
  // language.
  if (Counted<const Story::GlyphAtts> atts = range.GetStart().GetGlyphAtts())
    if (const auto* language = atts->GetObject<Story::Language>(Story::GlyphAtt::TextLanguage))
      word.language = *language;
  word.languageName = MacShell::LanguageCodeNames::convertFromStoryLanguageCode(word.language.GetCFDialect());
  word.chars = range.GetGlyphs();
  word.text = range.GetString(544, -1).Bytes();
  for (char32_t c : word.chars)
    if (IsWhitespaceOrNewline(c)) word.hasWhitespace = true;
  MacShell::SpellChecker::sharedSpellChecker().setLanguage(word.languageName);
  return word;
}

} // namespace

namespace {

// True if the tool is of at least one of the listed classes or derives from it. The test stops at
// the first match, and a null tool matches none.
template <typename... T>
bool IsAny(const Tool* tool) {
  return ((dynamic_cast<const T*>(tool) != nullptr) || ...);
}

// Builds the text menu for one item's story selection: a copy of the text menu with the word's items on top.
std::shared_ptr<Menu> TextMenuFor(ContextMenuController& controller, const SelectionItem& item,
                                  const Counted<Tool>& tool, const Counted<DocumentController const>& document,
                                  const Counted<Selection const>& selection) {
  // The resource's menu is copied because the added items hold for this word only; inserted into
  // the original, they would pile up with each request. Without a resource menu an empty one is
  // used.
  std::shared_ptr<Menu> templ = controller.textMenu();
  std::shared_ptr<Menu> menu = templ ? templ->copy() : std::make_shared<Menu>(std::string());
  MacShell::CommandObject* spelling = MacShell::CommandControllerManager::GetInstance().spellingCommands();
  // The position of the next added item. It grows with each insertion, so the new items keep their
  // order and stay above the copied ones. A misspelled word with two guesses fills 0 and 1 with
  // guesses, 2 with a separator, 3 and 4 with Ignore and Learn, 5 with a separator, 6 with Look Up
  // and 7 with a separator.
  std::size_t index = 0;
  // Returns the new item so that the caller can attach the word to it; the action later reads the
  // word from there.
  auto insert = [&](std::string title, const char* action, MacShell::Object* target) {
    auto added = menu->insertItemWithTitle(std::move(title), Selector::Named(action), "", index++);
    added->setTarget(target);
    return added;
  };
  auto separator = [&] { menu->insertItem(MenuItem::separatorItem(), index++); };

  const Word word = PrepareWord(item.MakeStorySelection());
  Counted<DocumentSpellChecker> documentChecker = document ? document->GetSpellChecker() : nullptr;
  // The document's ignore list is asked first: an ignored word is offered only for unignoring and
  // never reaches the spell checker.
  if (documentChecker && documentChecker->IsIgnored(word.chars, word.language)) {
    insert(MacShell::FormatWithObjects(ContextText("Unignore Spelling \"%@\""), {word.text}), "unignoreWord:", spelling)
        ->setRepresentedObject(word.text);
    separator();
  } else if (!word.hasWhitespace) {
    MacShell::SpellChecker& checker = MacShell::SpellChecker::sharedSpellChecker();
    const MacShell::Range misspelled =
        checker.checkSpellingOfString(word.text, 0, word.languageName, false, 0, nullptr);
    // A length of zero means no misspelling was found. Only then is the word tested for having
    // been learned, so Learn and Unlearn cannot appear together.
    if (misspelled.length != 0) {
      const std::vector<std::string> guesses =
          checker.guessesForWordRange({0, static_cast<long>(word.chars.size())}, word.text, word.languageName, 0);
      // Guesses go to this controller, whose doSpellingChange reads the title; the other spelling
      // items go to the spelling commands.
      for (const std::string& guess : guesses) insert(guess, "doSpellingChange:", &controller);
      if (!guesses.empty()) separator();
      insert(ContextText("Ignore Spelling"), "ignoreSpelling:", spelling)->setRepresentedObject(word.text);
      // Passes its own comment, "Context Menu" with a capital M, so ContextText would not make the
      // same Localise call.
      insert(Localise("Learn Spelling", "Context Menu"), "learnSpelling:", spelling)->setRepresentedObject(word.text);
      separator();
    } else if (!word.text.empty() && checker.hasLearnedWord(word.text)) {
      insert(MacShell::FormatWithObjects(ContextText("Unlearn Spelling \"%@\""), {word.text}), "unlearnWord:", spelling)
          ->setRepresentedObject(word.text);
      separator();
    }
  }
  // Offered whatever the spelling checks found, and for text with spaces too. The title may be
  // shortened, but the represented object keeps the whole text for lookupWord.
  if (!word.text.empty()) {
    insert(MacShell::FormatWithObjects(ContextText("Look Up \"%@\""), {LookUpTitleWord(word.chars)}),
           "lookupWord:", &controller)
        ->setRepresentedObject(word.text);
    separator();
  }

  Counted<FieldGlyph> field;
  Counted<TextFlow> flow;
  Story::Language language;
  bool isField = false;
  Tessary::TextBaseTarget::GetSelectedFieldGlyph(tool, field, flow, language, isField);
  // The two field items have separate conditions: expanding needs only isField, while editing
  // needs a flow and a field whose kind is 2. Both may appear.
  if (isField) insert(ContextText("Expand Field"), "expandFields:", &controller);
  if (flow && field && field->GetKind() == 2) insert(ContextText("Edit Field..."), "openFieldEditor:", &controller);
  const bool anchor = Tessary::AnchorBaseTarget::DoesSelectionContainOrAdjoinAnchor(selection);
  if (anchor) insert(ContextText("Anchor Properties..."), "openAnchorProperties:", &controller);
  // The last insertion, so the index is not advanced any more.
  if (isField || flow || anchor) menu->insertItem(MenuItem::separatorItem(), index);

  // Removes the switched item alone, and from the copy, so the resource's text menu keeps it.
  if (!KeepsSwitchedItem()) RemoveSwitchedItem(*menu, false);
  return menu;
}

} // namespace

std::shared_ptr<Menu> ContextMenuController::getContextMenuForSelectionInView(MacShell::DocumentView*) {
  MacShell::DocumentView* view = CurrentView();
  if (!view) return nullptr;
  Counted<Tool> tool = view->currentTool();
  Counted<DocumentController const> document = DocumentOf(view);
  Counted<Selection const> selection = UnrestrictedSelectionOf(view);
  // Each menu below depends on the tool, so without one there is nothing to offer.
  if (!tool) return nullptr;

  if (const auto* text = dynamic_cast<const TextTool*>(tool.Get()); text && text->IsEditingText() && selection) {
    for (const SelectionItem& item : selection->GetItems()) {
      const Story::Selection story = item.MakeStorySelection();
      // Passes over items with several ranges or with a bare caret. The first item left decides
      // the menu and later ones are not looked at. If none is left, control falls through to the
      // tool checks.
      if (story.GetRangeCount() > 1 || (story.GetRangeCount() == 1 && story.GetRanges().front().IsEmpty())) continue;
      return TextMenuFor(*this, item, tool, document, selection);
    }
  }

  const Tool* t = tool.Get();
  const bool selecting = IsAny<SelectTool, SelectExportableTool>(t);
  // Comes before the plain select-tool menus, since holding Command replaces them. With nothing
  // selected there is no menu at all.
  if (selecting && MacShell::Event::isCommandKeyDown()) {
    const std::vector<Counted<Node>> nodes = selection ? selection->GetNodes() : std::vector<Counted<Node>>();
    if (nodes.empty()) return nullptr;
    auto menu = std::make_shared<Menu>(std::string());
    // A single node without children becomes a direct item. In any other case each selected node
    // gets a submenu, filled by addNodeChildrenToMenu.
    if (nodes.size() == 1 && nodes.front()->GetChildCount() == 0) {
      addNodeToMenu(nodes.front(), *menu);
    } else {
      for (const Counted<Node>& node : nodes) {
        const std::string title = node->GetDescription(true).Bytes();
        auto item = std::make_shared<NodeMenuItem>(title, Selector::Named("showNodesMenu:"), "");
        item->setTarget(this);
        auto submenu = std::make_shared<Menu>(title);
        addNodeChildrenToMenu(node, *submenu);
        // Automatic enabling is switched off for the submenu here and for the outer menu below; it
        // is a setting of each menu, so one call does not cover both.
        submenu->setAutoenablesItems(false);
        item->setSubmenu(std::move(submenu));
        menu->addItem(std::move(item));
      }
    }
    menu->setAutoenablesItems(false);
    return menu;
  }
  // These return the shared resource menus themselves, so what showContextMenu removes from one is
  // gone at the next request as well.
  if (IsAny<SelectTool>(t)) return selectMenu();
  if (IsAny<SelectExportableTool>(t)) return selectExportableMenu();
  if (IsAny<ZoomTool, ViewTool>(t)) return zoomMenu();
  if (IsAny<NodeTool, ShapeNodeTool, FillToolBase, TransformTool>(t)) return selectMenu();
  if (IsAny<SliceTool>(t)) return sliceMenu();
  // Any other tool, a text tool included, has no menu.
  return nullptr;
}
