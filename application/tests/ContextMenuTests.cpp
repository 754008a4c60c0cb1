/*
 * Checks the context menus a document shows, by driving the menu controller directly and through
 * simulated requests. A test opens a document with a chosen tool, puts nodes, text ranges or
 * nothing in the selection, then either asks for the menu or has it shown, and compares titles,
 * tags, targets and submenus. Chosen items are followed to their effect: a queued selection
 * command, or a message recorded by the table or spelling commands. The tool has to be in place
 * before the menu is requested, because it decides which menu comes back. Tests of text menus use
 * a derived fixture that puts a text tool into editing mode and gives the spell checker a few
 * known words.
 */
#include <functional>

#include "Aspecta/DocumentSpellChecker.h"
#include "ContextMenuFixture.h"
#include "Story/StorySelection.h"

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;
using MacShell::Menu;
using MacShell::MenuItem;
using MacShell::Selector;

// The name is stored as the user description, which the tests read back as the item title.
// Children are appended in the order given, so a menu built from the group must list them in that
// order. Without children the result is a leaf.
Counted<GroupNode> Group(const char* name, std::vector<Counted<Node>> children = {}) {
  auto group = MakeCounted<GroupNode>();
  group->SetUserDescription(Kernel::StringUtf8(name));
  for (auto& child : children) group->AddChildBack(0, child);
  return group;
}

Counted<Node> Named(const char* name) { return Group(name); }

// The nodes selected by each command queued since the last drain.
std::vector<std::vector<Node*>> SelectedByCommands(const std::vector<Counted<AspectaCommand>>& commands) {
  std::vector<std::vector<Node*>> selected;
  for (const auto& command : commands) {
    auto* select = dynamic_cast<SetCurrentSelectionCommand*>(command.Get());
    // Other kinds of command are skipped, so the result can be shorter than the queue. Tests that
    // care about the exact number of commands check the queue's size as well.
    if (!select) continue;
    std::vector<Node*> nodes;
    // An item that is not a node gives a null entry instead of being dropped, so a stray item in
    // the selection makes the comparison fail.
    for (const auto& item : select->GetSelection()->GetItems())
      nodes.push_back(dynamic_cast<Node*>(item.GetSelectable().Get()));
    // A command with an empty selection still adds an empty list. That keeps "selected nothing"
    // distinct from "sent no command".
    selected.push_back(nodes);
  }
  return selected;
}

// ---- Nodes menu.

TEST_F(ContextMenus, NodeChildrenNestToAnyDepthAndEachItemSelectsItsNode) {
  OpenWithTool<SelectTool>();
  auto inner1 = Named("inner 1"), inner2 = Named("inner 2");
  Counted<Node> first = Named("first"), middle = Group("middle", {inner1, inner2}), last = Named("last");
  auto root = Group("root", {first, middle, last});

  Menu menu("root");
  menus->addNodeChildrenToMenu(root, menu);
  EXPECT_EQ(Titles(menu), (std::vector<std::string>{"first", "middle", "last"}));
  // A node without children must have no submenu at all, not an empty one. The item for "middle",
  // next to it, has both a submenu and an action of its own.
  ASSERT_EQ(menu.itemArray()[0]->submenu(), nullptr);
  const auto& submenu = menu.itemArray()[1]->submenu();
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(Titles(*submenu), (std::vector<std::string>{"inner 1", "inner 2"}));
  EXPECT_FALSE(submenu->autoenablesItems()) << "node items stay enabled whatever validation says";

  // Chosen as a click chooses: node menus do not enable automatically, so the controller is not asked.
  menu.setAutoenablesItems(false);
  // Names an item by the menu that owns it and its index there, because the action is performed
  // through the owning menu. The raw pointers stay valid because the menus and nodes are held by
  // locals of the test.
  struct Choice {
    Menu* menu;
    std::size_t index;
    Node* node;
  };
  // Covers both levels, and "middle" in particular: an item that opens a submenu must still select
  // its own node when chosen.
  const std::vector<Choice> choices = {{&menu, 0, first.Get()},
                                       {&menu, 1, middle.Get()},
                                       {&menu, 2, last.Get()},
                                       {submenu.get(), 0, inner1.Get()},
                                       {submenu.get(), 1, inner2.Get()}};
  for (const auto& [owner, index, node] : choices) {
    const MenuItem* item = owner->itemArray()[index].get();
    SCOPED_TRACE(item->title());
    EXPECT_EQ(item->action(), Selector::Named("showNodesMenu:"));
    EXPECT_EQ(item->target(), menus.get());
    ASSERT_TRUE(owner->performActionForItemAtIndex(index, nullptr));
    // Draining after each choice empties the queue, so the size check below counts the commands of
    // this one click.
    const auto commands = Drain();
    ASSERT_EQ(commands.size(), 1u);
    // Compares the whole nested list, so the click must select exactly one node; choosing "middle"
    // must not bring its two children along.
    EXPECT_EQ(SelectedByCommands(commands), (std::vector<std::vector<Node*>>{{node}}));
    EXPECT_EQ(commands[0]->GetDocumentController().Get(), document.Get());
    auto* select = dynamic_cast<SetCurrentSelectionCommand*>(commands[0].Get());
    EXPECT_EQ(select->GetEnsureVisible(), CurrentSpreadEnsureVisibleScroll);
    EXPECT_FALSE(select->GetFlag(0) || select->GetFlag(1) || select->GetFlag(2));
  }
}

// Covers a leaf, a null node, a node released by its other holder, and senders that carry no node.
TEST_F(ContextMenus, NodesMenuEdges) {
  OpenWithTool<SelectTool>();
  Menu menu("m");
  menus->addNodeChildrenToMenu(Named("leaf"), menu);
  menus->addNodeToMenu(nullptr, menu);
  EXPECT_EQ(menu.numberOfItems(), 0u) << "a leaf has no children and a null node adds nothing";

  // An item holds its node: the node outlives the document's hold on it.
  auto node = Named("kept");
  // Kept only to compare identity after the counted pointer has been reset.
  Node* raw = node.Get();
  menus->addNodeToMenu(node, menu);
  // From here the test has no hold of its own on the node, so finding the same pointer in the item
  // shows that the item kept it.
  node.Reset();
  // The checked access throws if the menu is empty, so a missing item fails the test instead of
  // reading past the end.
  auto* item = dynamic_cast<NodeMenuItem*>(menu.itemArray().at(0).get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->node().Get(), raw);

  // A sender without a node selects nothing, and a nil sender does too.
  MenuItem plain("x", Selector::Named("showNodesMenu:"), "");
  menus->showNodesMenu(&plain);
  menus->showNodesMenu(nullptr);
  // Both calls must queue a command whose selection is empty, hence two empty lists and not an
  // empty result.
  EXPECT_EQ(SelectedByCommands(Drain()), (std::vector<std::vector<Node*>>{{}, {}}));
}

// ---- Menu kinds and table menus.

TEST_F(ContextMenus, KindsThatOpenPanelsOrNothing) {
  OpenWithTool<SelectTool>();
  // Pairs a menu kind with the panel records it should leave; an empty list means that the kind
  // opens no panel.
  struct Case {
    std::int32_t kind;
    std::vector<std::string> panels;
  };
  // Kinds 4 and 5 open the same panel and differ only in the recorded NO or YES. Kinds 9 and -1
  // stand for values that match nothing, above and below the valid ones.
  for (const Case& c : std::vector<Case>{
           {1, {"TabstopEditor"}}, {4, {"TableExtender:NO"}}, {5, {"TableExtender:YES"}}, {9, {}}, {-1, {}}}) {
    SCOPED_TRACE(c.kind);
    // The panel manager is shared by all passes of the loop, so without clearing it the panel of
    // one kind would still be listed when the next is checked.
    MacShell::AppPanelManager::standardPanelManager()->clearShownPanels();
    Show(c.kind);
    EXPECT_EQ(ShownPanels(), c.panels);
    EXPECT_TRUE(PopUps().shown().empty());
  }
  // A null request and a request built around null are separate cases, and neither may bring up a
  // menu.
  menus->showContextMenu(nullptr);
  MacShell::ContextMenuRequest empty(nullptr);
  menus->showContextMenu(&empty);
  EXPECT_TRUE(PopUps().shown().empty());
}

// The row number in the request's data must end up as the tag of the row items, so that a table
// command knows which row was clicked. Where no row or column number can be read from the data,
// those items carry -1.
TEST_F(ContextMenus, TableMenusCarryTheirTags) {
  OpenWithTool<TableTextTool>();
  auto row = MakeCounted<TableTextTool::ContextMenuData>(3);
  struct Case {
    const char* name;
    std::int32_t kind;
    Counted<ContextMenuAdditionalData> data;
    std::vector<std::string> titles;
    std::vector<std::int64_t> tags; // separators included, as 0
  };
  // With row data 3, the row menu tags its items 3. The column menu gets data of the plain base
  // type, so its items get -1. The cells menu is given the same row data and ignores it: its sort
  // items have -1 and the rest 0. The two menus for selected rows and columns get no data at all.
  const std::vector<Case> cases = {
      {"RowWithItsRow",
       2,
       row,
       {"Insert Row", "Delete Row", "-", "Merge Cells", "Separate Cells", "-", "AutoFit Row to Contents",
        "Sort Ascending", "Sort Descending"},
       {3, 3, 0, 3, 3, 0, 3, 3, 3}},
      {"ColumnWithOtherData",
       3,
       MakeCounted<ContextMenuAdditionalData>(),
       {"Insert Column", "Delete Column", "-", "Merge Cells", "Separate Cells", "-", "AutoFit Column to Contents",
        "Sort Ascending", "Sort Descending"},
       {-1, -1, 0, -1, -1, 0, -1, -1, -1}},
      {"Cells",
       6,
       row,
       {"Merge Cells", "Separate Cells", "-", "Evenly Distribute Columns", "Evenly Distribute Rows", "-",
        "AutoFit Row(s)", "AutoFit Column(s)", "Sort by Row Ascending", "Sort by Row Descending",
        "Sort by Column Ascending", "Sort by Column Descending"},
       {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1}},
      {"SelectedRows",
       7,
       nullptr,
       {"Insert Row", "Delete Row(s)", "-", "Merge Cells", "Separate Cells", "-", "Evenly Distribute Rows", "-",
        "AutoFit Row to Contents", "Sort Ascending", "Sort Descending"},
       {-1, -1, 0, -1, -1, 0, 0, 0, -1, -1, -1}},
      {"SelectedColumns",
       8,
       nullptr,
       {"Insert Column", "Delete Column(s)", "-", "Merge Cells", "Separate Cells", "-", "Evenly Distribute Columns",
        "-", "AutoFit Column to Contents", "Sort Ascending", "Sort Descending"},
       {-1, -1, 0, -1, -1, 0, 0, 0, -1, -1, -1}},
  };
  auto* table = MacShell::CommandControllerManager::GetInstance().tableCommands();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.kind, c.data);
    // Must stop the test here if nothing was shown, because taking the last element of an empty
    // list is undefined.
    ASSERT_FALSE(PopUps().shown().empty());
    // The list of shown menus grows with each case, so the last entry belongs to the current one.
    const Menu& menu = *PopUps().shown().back().menu;
    EXPECT_EQ(Titles(menu), c.titles);
    std::vector<std::int64_t> tags;
    for (const auto& item : menu.itemArray()) {
      tags.push_back(item->tag());
      // Separators have no command to send, so only the other items are checked for a target.
      if (!item->isSeparatorItem()) {
        EXPECT_EQ(item->target(), table) << item->title();
      }
    }
    EXPECT_EQ(tags, c.tags);
  }
  // A chosen item reaches the table commands with its tag.
  MacShell::Menu& rowMenu = *PopUps().shown().front().menu;
  ASSERT_TRUE(MacShell::Menu::performActionForItem(*rowMenu.itemArray()[1], nullptr));
  ASSERT_EQ(table->messages().size(), 1u);
  EXPECT_EQ(table->messages()[0].action, Selector::Named("deleteRow:"));
  EXPECT_EQ(table->messages()[0].tag, 3);
}

// ---- The menu of the current tool.

TEST_F(ContextMenus, ToolDecidesTheMenu) {
  // Checked before the cases run, because a missing menu would otherwise let a case pass by
  // comparing null with null.
  for (const auto& menu : {menus->generalMenu(), menus->selectMenu(), menus->selectExportableMenu(), menus->textMenu(),
                           menus->paletteEditMenu(), menus->zoomMenu(), menus->sliceMenu()})
    ASSERT_NE(menu, nullptr) << "the resource connects every outlet";
  OpenWithTool<Tool>();
  SelectNodes({Named("a")});
  // Both the tool and the expected menu are functions, because the table is filled before any case
  // runs. Each case then switches the tool first and looks up the expected menu afterwards.
  struct Case {
    const char* name;
    std::function<void(ContextMenus&)> tool;
    std::function<std::shared_ptr<Menu>(ContextMenuController&)> expected;
  };
  // Shared by the select, node, shape, fill and transform tools, which are all expected to give
  // the same menu.
  auto sel = [](ContextMenuController& c) { return c.selectMenu(); };
  const std::vector<Case> cases = {
      {"Select", [](ContextMenus& t) { t.OpenWithTool<SelectTool>(); }, sel},
      {"SelectExportable", [](ContextMenus& t) { t.OpenWithTool<SelectExportableTool>(); },
       [](ContextMenuController& c) { return c.selectExportableMenu(); }},
      {"Zoom", [](ContextMenus& t) { t.OpenWithTool<ZoomTool>(); },
       [](ContextMenuController& c) { return c.zoomMenu(); }},
      {"View", [](ContextMenus& t) { t.OpenWithTool<ViewTool>(); },
       [](ContextMenuController& c) { return c.zoomMenu(); }},
      {"Node", [](ContextMenus& t) { t.OpenWithTool<NodeTool>(); }, sel},
      {"ShapeNode", [](ContextMenus& t) { t.OpenWithTool<ShapeNodeTool>(); }, sel},
      {"Fill", [](ContextMenus& t) { t.OpenWithTool<FillToolBase>(); }, sel},
      {"Transform", [](ContextMenus& t) { t.OpenWithTool<TransformTool>(); }, sel},
      {"Slice", [](ContextMenus& t) { t.OpenWithTool<SliceTool>(); },
       [](ContextMenuController& c) { return c.sliceMenu(); }},
      {"Other", [](ContextMenus& t) { t.OpenWithTool<Tool>(); }, [](ContextMenuController&) { return nullptr; }},
      {"TextNotEditing", [](ContextMenus& t) { t.OpenWithTool<TextTool>(); },
       [](ContextMenuController&) { return nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.tool(*this);
    const auto expected = c.expected(*menus);
    // Compares the shared pointers, so the controller has to hand out its own menu object here and
    // not a copy with equal titles.
    EXPECT_EQ(menus->getContextMenuForSelectionInView(nullptr), expected);
  }

  controller().closeDocument(controller().getCurrentDocument());
  EXPECT_EQ(menus->getContextMenuForSelectionInView(nullptr), nullptr) << "no view, no menu";
}

TEST_F(ContextMenus, CommandKeyWithASelectingToolGivesTheNodesMenu) {
  OpenWithTool<SelectExportableTool>();
  // The key state is static and not tied to a view, so it applies to every request up to the line
  // that releases it.
  MacShell::Event::setCommandKeyDown(true);
  SelectNodes({});
  EXPECT_EQ(menus->getContextMenuForSelectionInView(nullptr), nullptr) << "no nodes, no menu";

  // Text runs in the selection are not nodes and stay out of the nodes menu.
  auto leaf = Named("leaf");
  // Two items are selected but only one is a node. The menu must therefore take the form for a
  // single node, with one item that holds the node itself.
  SelectEverywhere({SelectionItem(Counted<Selectable>(MakeCounted<TextSelectable>(Story::Selection()))),
                    SelectionItem(Counted<Selectable>(leaf))});
  auto one = menus->getContextMenuForSelectionInView(nullptr);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->numberOfItems(), 1u);
  EXPECT_EQ(one->itemArray()[0]->submenu(), nullptr);
  EXPECT_EQ(dynamic_cast<NodeMenuItem&>(*one->itemArray()[0]).node().Get(), leaf.Get());
  EXPECT_FALSE(one->autoenablesItems());

  auto group = Group("group", {Named("child")});
  // With two nodes the form changes: each node becomes a heading with a submenu, and the heading
  // itself holds no node.
  SelectNodes({leaf, group});
  auto two = menus->getContextMenuForSelectionInView(nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(Titles(*two), (std::vector<std::string>{"leaf", "group"}));
  // The leaf gets a submenu here too, although it has no children, whereas it had none when it was
  // the only node.
  for (const auto& item : two->itemArray()) {
    ASSERT_NE(item->submenu(), nullptr);
    EXPECT_FALSE(item->submenu()->autoenablesItems());
    EXPECT_EQ(dynamic_cast<NodeMenuItem&>(*item).node(), nullptr) << "a top item has no node of its own";
  }
  EXPECT_EQ(Titles(*two->itemArray()[1]->submenu()), (std::vector<std::string>{"child"}));

  // With the key released, the same kind of request must go back to the menu the tool decides.
  MacShell::Event::setCommandKeyDown(false);
  OpenWithTool<SelectTool>();
  EXPECT_EQ(menus->getContextMenuForSelectionInView(nullptr), menus->selectMenu());
}

// ---- The text menu.

class TextMenu : public ContextMenus {
protected:
  // The base set-up has to run first, since opening a document and reaching the spell checker
  // depend on it. Editing is switched on because a text tool that is not editing gets no menu.
  // Words missing from the short list count as misspelled.
  void SetUp() override {
    ContextMenus::SetUp();
    tool = OpenWithTool<TextTool>();
    tool->SetEditingText(true);
    Spelling().addWords({"hello", "world", "the"});
  }

  // Selects the text with a caret (or range) in the story, as one item.
  std::shared_ptr<Menu> MenuFor(const char* text, std::size_t begin, std::size_t end) {
    // Each call starts a new story, so positions count from the start of this text alone. For
    // "hello wrold", begin 7 and end 8 cover just the "r", and the menu is still expected to work
    // on the whole word.
    story = MakeCounted<Story::Story>();
    story->AppendText(Story::GlyphString(text), nullptr);
    Story::Selection ranges({Story::StoryRange(story, begin, end)});
    SelectEverywhere({SelectionItem(Counted<Selectable>(MakeCounted<TextSelectable>(ranges)))});
    return menus->getContextMenuForSelectionInView(nullptr);
  }

  std::vector<std::string> Top(const Menu& menu, std::size_t count) {
    auto titles = Titles(menu);
    // Taking the smaller count keeps a short menu from being padded with empty titles, which would
    // make a failed comparison harder to read.
    titles.resize(std::min(count, titles.size()));
    return titles;
  }

  // Read from the controller's own menu each time, so the tests do not depend on how many items
  // the resource holds.
  std::size_t ResourceItems() { return menus->textMenu()->numberOfItems(); }

  Counted<TextTool> tool;
  Counted<Story::Story> story;
};

TEST_F(TextMenu, MisspelledWordWithGuesses) {
  Spelling().setGuesses("wrold", {"world", "wold", "would"});
  auto menu = MenuFor("hello wrold", 7, 8);
  ASSERT_NE(menu, nullptr);
  // Nine items belong to the word: three guesses, two spelling items, the look-up and three
  // separators. The tenth is the first item of the resource's menu, which shows where the word's
  // items end.
  EXPECT_EQ(Top(*menu, 10),
            (std::vector<std::string>{"world", "wold", "would", "-", "Ignore Spelling", "Learn Spelling", "-",
                                      "Look Up \"wrold\"", "-", "Edit Filter Effects..."}));
  EXPECT_EQ(menu->numberOfItems(), 9 + ResourceItems()) << "the word's items go on top of the resource's";
  auto* spelling = MacShell::CommandControllerManager::GetInstance().spellingCommands();
  // Guesses go to the menu controller, which passes them on, while the ignore item is sent
  // straight to the spelling commands with the word as its represented object.
  EXPECT_EQ(menu->itemArray()[0]->target(), menus.get());
  EXPECT_EQ(menu->itemArray()[4]->target(), spelling);
  EXPECT_EQ(menu->itemArray()[4]->representedObject(), "wrold");
  EXPECT_EQ(menu->itemArray()[7]->representedObject(), "wrold");
  EXPECT_EQ(Spelling().language(), "en_US");

  // The guess replaces the word through the spelling commands, with its own title.
  ASSERT_TRUE(MacShell::Menu::performActionForItem(*menu->itemArray()[1], nullptr));
  ASSERT_EQ(spelling->messages().size(), 1u);
  EXPECT_EQ(spelling->messages()[0].action, Selector::Named("changeWord:findNext:"));
  EXPECT_EQ(spelling->messages()[0].arguments, (std::vector<std::string>{"wold", "NO"}));

  // The items of one request never reach the next: the text menu is copied each time.
  auto again = MenuFor("hello", 0, 0);
  EXPECT_EQ(Top(*again, 3), (std::vector<std::string>{"Look Up \"hello\"", "-", "Edit Filter Effects..."}));
}

TEST_F(TextMenu, WordCases) {
  // Only as many leading titles are compared as the case lists, so each case can stop where its
  // point is made.
  struct Case {
    const char* name;
    const char* text;
    std::size_t begin, end;
    std::function<void(TextMenu&)> setUp;
    std::vector<std::string> top;
  };
  auto none = [](TextMenu&) {};
  // The cases share one document and one spell checker, and what a case ignores, learns or adds
  // stays in force for those after it. "NoGuesses" must therefore come before "Ignored", which
  // uses the same word: afterwards "qzx" would get the unignore item. The long word has 26 letters
  // and is cut to 25 plus an ellipsis; it is added as a known word first so that no spelling items
  // stand above the look-up.
  const std::vector<Case> cases = {
      {"NoGuesses", "qzx", 1, 1, none, {"Ignore Spelling", "Learn Spelling", "-", "Look Up \"qzx\"", "-"}},
      {"Ignored",
       "qzx",
       0,
       3,
       [](TextMenu& t) { t.document->GetSpellChecker()->Ignore(U"qzx", Story::Language("en_US")); },
       {"Unignore Spelling \"qzx\"", "-", "Look Up \"qzx\"", "-", "Edit Filter Effects..."}},
      {"Learned",
       "xqz",
       0,
       3,
       [](TextMenu& t) { t.Spelling().learnWord("xqz"); },
       {"Unlearn Spelling \"xqz\"", "-", "Look Up \"xqz\"", "-", "Edit Filter Effects..."}},
      {"CorrectWord", "the", 1, 2, none, {"Look Up \"the\"", "-", "Edit Filter Effects..."}},
      {"TwoWordsNoSpelling", "qzx wrold", 0, 9, none, {"Look Up \"qzx wrold\"", "-", "Edit Filter Effects..."}},
      {"LongWordCut",
       "abcdefghijklmnopqrstuvwxyz",
       0,
       0,
       [](TextMenu& t) { t.Spelling().addWords({"abcdefghijklmnopqrstuvwxyz"}); },
       {"Look Up \"abcdefghijklmnopqrstuvwxy\u2026\"", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp(*this);
    auto menu = MenuFor(c.text, c.begin, c.end);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Top(*menu, c.top.size()), c.top);
  }
  // The look-up action still receives the whole word.
  auto menu = MenuFor("abcdefghijklmnopqrstuvwxyz", 3, 3);
  const MenuItem* lookUp = menu->itemWithAction(Selector::Named("lookupWord:"));
  ASSERT_NE(lookUp, nullptr);
  EXPECT_EQ(lookUp->representedObject(), "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(TextMenu, ItemsWithSeveralOrEmptyRangesArePassedOver) {
  story = MakeCounted<Story::Story>();
  story->AppendText(Story::GlyphString("hello world"), nullptr);
  // Makes one selection item from a list of ranges, so a test can place several ranges inside a
  // single item or spread them over several items.
  auto item = [&](std::vector<Story::StoryRange> ranges) {
    return SelectionItem(Counted<Selectable>(MakeCounted<TextSelectable>(Story::Selection(std::move(ranges)))));
  };
  // The words take positions 0 to 10 and these spaces 11 and 12, so a caret at 12 has a space on
  // both sides and touches no word.
  story->AppendText(Story::GlyphString("  "), nullptr);
  // Two ranges, and one empty range (a caret between spaces): both passed over; the text tool then matches no rule.
  SelectEverywhere({item({Story::StoryRange(story, 0, 2), Story::StoryRange(story, 6, 8)}),
                    item({Story::StoryRange(story, 12, 12)})});
  EXPECT_EQ(menus->getContextMenuForSelectionInView(nullptr), nullptr);
  // A later item that is not passed over gets the menu; a caret in a word is not empty.
  SelectEverywhere({item({Story::StoryRange(story, 12, 12)}), item({Story::StoryRange(story, 8, 8)})});
  auto menu = menus->getContextMenuForSelectionInView(nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Titles(*menu)[0], "Look Up \"world\"");
  // An item without text ranges is not passed over: it gets the resource's items and nothing for a word.
  SelectNodes({Named("frame")});
  menu = menus->getContextMenuForSelectionInView(nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->numberOfItems(), ResourceItems());
}

TEST_F(TextMenu, FieldAndAnchorItems) {
  TextInsertionPoint point;
  point.isField = true;
  point.flow = MakeCounted<TextFlow>();
  point.field = MakeCounted<FieldGlyph>(2);
  // The insertion point is set on the tool before the menu is requested, because the field items
  // come from the tool and not from the selection.
  tool->SetInsertionPoint(point);
  // The anchor mark right after the word touches the selection.
  auto menu = MenuFor("hello\uFFFC", 0, 5);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Top(*menu, 7), (std::vector<std::string>{"Look Up \"hello\"", "-", "Expand Field", "Edit Field...",
                                                     "Anchor Properties...", "-", "Edit Filter Effects..."}));
  for (const char* action : {"expandFields:", "openFieldEditor:", "openAnchorProperties:"})
    EXPECT_EQ(menu->itemWithAction(Selector::Named(action))->target(), menus.get()) << action;

  // The flow set above is still in the insertion point. With the field flag off and no anchor mark
  // in the text, the second separator follows directly on the one below the look-up.
  point.field = MakeCounted<FieldGlyph>(1);
  point.isField = false;
  tool->SetInsertionPoint(point);
  menu = MenuFor("hello", 0, 0);
  EXPECT_EQ(Top(*menu, 3), (std::vector<std::string>{"Look Up \"hello\"", "-", "-"}))
      << "a flow alone adds the separator";
}

// ---- Showing a menu.

TEST_F(ContextMenus, MenuPopsUpAtTheMouseAndTheToolRecovers) {
  auto tool = OpenWithTool<SelectTool>();
  MacShell::DocumentView* view = controller().getCurrentView();
  // The mouse is given in screen coordinates and the menu is placed in the view's. Taking off the
  // window's origin and then the view's gives 150 - 100 - 10 = 40 and 80 - 50 - 5 = 25.
  controller().getCurrentDocument()->window().setFrameOrigin({100, 50});
  view->setFrameOrigin({10, 5});
  MacShell::Event::setMouseLocation({150, 80});
  Show(0);
  ASSERT_EQ(PopUps().shown().size(), 1u);
  EXPECT_EQ(PopUps().shown()[0].menu, menus->selectMenu());
  EXPECT_EQ(PopUps().shown()[0].location, (MacShell::Point{40, 25}));
  EXPECT_EQ(PopUps().shown()[0].view, view);
  EXPECT_EQ(view->panTimerStops(), 1);
  // The tool is brought back to a usable state by these three calls, and comparing the list as a
  // whole fixes their order too.
  EXPECT_EQ(tool->GetRecoveryCalls(),
            (std::vector<std::string>{"ForceCursorInvalidate", "CancelPendingDrag", "RefreshHoverState"}));
}

// Regression: the pop-up runs its own loop; a document closed meanwhile must not be touched afterwards.
TEST_F(ContextMenus, DocumentClosedWhileTheMenuIsOpenIsLeftAlone) {
  // The test keeps its own hold on the tool, so its record of calls can still be read after the
  // document has gone.
  auto tool = OpenWithTool<SelectTool>();
  // Runs while the pop-up is open, in the middle of the controller's own call, so the document is
  // already closed when control returns there.
  PopUps().setWhileOpen([this](Menu&) { controller().closeDocument(controller().getCurrentDocument()); });
  Show(0);
  ASSERT_EQ(PopUps().shown().size(), 1u);
  EXPECT_TRUE(tool->GetRecoveryCalls().empty());
}

TEST_F(ContextMenus, SwitchOffTakesTheTaggedItemAndTheOneBeforeIt) {
  OpenWithTool<SelectTool>();
  auto select = menus->selectMenu();
  const std::int64_t tagged = select->indexOfItemWithTag(5);
  // The tagged item must exist, and must not be the first, because the one before it is to be
  // removed as well. An absent tag gives -1 and fails here too.
  ASSERT_GT(tagged, 0);
  const std::size_t count = select->numberOfItems();
  Show(0);
  EXPECT_EQ(select->numberOfItems(), count) << "the switch is on in this application";

  AspectaController::GetInstance().m_unnamedSwitch1 = false;
  Show(0);
  // The pointer was taken before the switch went off, so the change showing up in it means that
  // the controller edits its own menu in place.
  EXPECT_EQ(select->indexOfItemWithTag(5), -1);
  EXPECT_EQ(select->numberOfItems(), count - 2);
}

} // namespace
