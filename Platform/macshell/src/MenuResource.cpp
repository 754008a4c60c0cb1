#include "MacShell/MenuResource.h"

#include <expat.h>

#include <charconv>
#include <sstream>

#include "Kernel/Log.h"
#include "MacShell/Bundle.h"
#include "MacShell/CommandControllerManager.h"
#include "MacShell/KeyEquivalentData.h"

namespace MacShell {

namespace {

std::map<std::string, ObjectFactory::Maker, std::less<>>& Classes() {
  static std::map<std::string, ObjectFactory::Maker, std::less<>> classes;
  return classes;
}

// Menus nest a few levels; anything deeper is not a menu resource of ours.
constexpr int kMaxDepth = 16;

} // namespace

void ObjectFactory::Register(std::string className, Maker maker) { Classes()[std::move(className)] = std::move(maker); }

std::unique_ptr<Object> ObjectFactory::Create(std::string_view className) {
  auto it = Classes().find(className);
  return it != Classes().end() && it->second ? it->second() : nullptr;
}

Object* MenuResource::objectWithId(std::string_view id) const noexcept {
  auto it = m_ids.find(id);
  return it != m_ids.end() ? it->second : nullptr;
}

class MenuResourceBuilder {
public:
  MenuResourceBuilder(MenuResource& resource, Object* owner) : m_resource(resource), m_owner(owner) {}

  void Start(std::string_view element, const XML_Char** attributes) {
    if (!m_error.empty()) return;
    if (++m_depth > kMaxDepth) return Fail("menus nest too deeply");
    std::map<std::string_view, std::string_view> attrs;
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) attrs[attributes[i]] = attributes[i + 1];
    if (element == "resource") return;
    if (element == "object") return AddObject(attrs);
    if (element == "menu") return OpenMenu(attrs);
    if (element == "item") return AddItem(attrs);
    if (element == "separator") return AddSeparator(attrs);
    Fail("unknown element <" + std::string(element) + ">");
  }

  void End(std::string_view element) {
    --m_depth;
    if (element == "menu" && !m_menus.empty()) m_menus.pop_back();
  }

  void Finish() {
    if (!m_error.empty()) return;
    for (auto& [item, name] : m_pendingTargets) {
      Object* target = nullptr;
      if (name.starts_with('@'))
        target = CommandControllerManager::GetInstance().commandObjectNamed(std::string_view(name).substr(1));
      else
        target = Resolve(name);
      if (!target) return Fail("unknown target \"" + name + "\"");
      item->setTarget(target);
    }
    for (auto& outlet : m_pendingOutlets) {
      Object* object = Resolve(outlet.object);
      if (!object || !object->SetOutlet(outlet.name, outlet.item))
        return Fail("unknown outlet \"" + outlet.object + "." + outlet.name + "\"");
    }
    if (!m_resource.m_mainMenu) Fail("no main menu");
  }

  void Fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
  }
  const std::string& Error() const noexcept { return m_error; }

private:
  Object* Resolve(std::string_view id) const {
    if (m_owner && id == "owner") return m_owner;
    return m_resource.objectWithId(id);
  }

  void AddObject(std::map<std::string_view, std::string_view>& attrs) {
    const std::string id(attrs["id"]);
    auto object = ObjectFactory::Create(attrs["class"]);
    if (!object) return Fail("unknown class \"" + std::string(attrs["class"]) + "\"");
    if (id.empty() || m_resource.m_ids.count(id)) return Fail("an object needs an id of its own");
    m_resource.m_ids[id] = object.get();
    m_resource.m_objects.push_back(std::move(object));
  }

  void OpenMenu(std::map<std::string_view, std::string_view>& attrs) {
    auto menu = std::make_shared<Menu>(std::string(attrs["title"]));
    if (m_menus.empty()) {
      if (m_resource.m_mainMenu) return Fail("more than one main menu");
      m_resource.m_mainMenu = menu;
    } else {
      auto item = std::make_shared<MenuItem>(menu->title(), Selector::Named(attrs["action"]), std::string());
      item->setSubmenu(menu);
      if (!ReadTag(attrs, *item)) return;
      if (auto target = attrs["target"]; !target.empty())
        m_pendingTargets.emplace_back(item.get(), std::string(target));
      NoteOutlet(attrs, item);
      m_menus.back()->addItem(std::move(item));
    }
    m_menus.push_back(menu.get());
  }

  void AddItem(std::map<std::string_view, std::string_view>& attrs) {
    if (m_menus.empty()) return Fail("an item outside a menu");
    auto item = std::make_shared<MenuItem>(std::string(attrs["title"]), Selector::Named(attrs["action"]),
                                           std::string(attrs["key"]));
    if (!ReadTag(attrs, *item)) return;
    std::uint64_t mask = 0;
    std::istringstream words{std::string(attrs["modifiers"])};
    for (std::string word; words >> word;) {
      if (word == "shift")
        mask |= NSShiftKeyMask;
      else if (word == "control")
        mask |= NSControlKeyMask;
      else if (word == "option")
        mask |= NSAlternateKeyMask;
      else if (word == "command")
        mask |= NSCommandKeyMask;
      else
        return Fail("unknown modifier \"" + word + "\"");
    }
    item->setKeyEquivalentModifierMask(mask);
    if (auto target = attrs["target"]; !target.empty()) m_pendingTargets.emplace_back(item.get(), std::string(target));
    NoteOutlet(attrs, item);
    m_menus.back()->addItem(std::move(item));
  }

  void AddSeparator(std::map<std::string_view, std::string_view>& attrs) {
    if (m_menus.empty()) return Fail("a separator outside a menu");
    auto separator = MenuItem::separatorItem();
    NoteOutlet(attrs, separator);
    m_menus.back()->addItem(std::move(separator));
  }

  bool ReadTag(std::map<std::string_view, std::string_view>& attrs, MenuItem& item) {
    const std::string_view tag = attrs["tag"];
    if (tag.empty()) return true;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), value);
    if (ec != std::errc() || end != tag.data() + tag.size()) {
      Fail("a tag must be a number");
      return false;
    }
    item.setTag(value);
    return true;
  }

  // outlet="<object id>.<outlet name>" connects the element to an outlet of a top-level object.
  void NoteOutlet(std::map<std::string_view, std::string_view>& attrs, const std::shared_ptr<MenuItem>& item) {
    const std::string_view outlet = attrs["outlet"];
    if (outlet.empty()) return;
    const auto dot = outlet.find('.');
    if (dot == std::string_view::npos) return Fail("an outlet is named <object>.<outlet>");
    m_pendingOutlets.push_back({std::string(outlet.substr(0, dot)), std::string(outlet.substr(dot + 1)), item});
  }

  MenuResource& m_resource;
  Object* m_owner;
  std::vector<Menu*> m_menus;
  std::vector<std::pair<MenuItem*, std::string>> m_pendingTargets;
  struct PendingOutlet {
    std::string object;
    std::string name;
    std::shared_ptr<MenuItem> item;
  };
  std::vector<PendingOutlet> m_pendingOutlets;
  std::string m_error;
  int m_depth = 0;
};

namespace {

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  static_cast<MenuResourceBuilder*>(data)->Start(name, attributes);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) { static_cast<MenuResourceBuilder*>(data)->End(name); }

} // namespace

std::unique_ptr<MenuResource> MenuResource::Parse(std::string_view name, std::string_view xml, std::string* error,
                                                  Object* owner) {
  auto resource = std::make_unique<MenuResource>();
  resource->m_name = std::string(name);
  MenuResourceBuilder builder(*resource, owner);
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_ERROR)
    builder.Fail(std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(parser)));
  XML_ParserFree(parser);
  builder.Finish();
  if (!builder.Error().empty()) {
    if (error) *error = builder.Error();
    return nullptr;
  }
  return resource;
}

std::unique_ptr<MenuResource> MenuResource::Load(std::string_view name, Object* owner) {
  const std::string* text = Bundle::mainBundle().resourceNamed(name);
  if (!text) {
    Kernel::Log().WriteLine("Shell: no menu resource \"%1\"", std::string(name));
    return nullptr;
  }
  std::string error;
  auto resource = Parse(name, *text, &error, owner);
  if (!resource) Kernel::Log().WriteLine("Shell: menu resource \"%1\" is malformed: %2", std::string(name), error);
  return resource;
}

} // namespace MacShell
