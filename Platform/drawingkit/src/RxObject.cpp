#include "RxObject.h"

#include <unordered_map>

#include "RxSystemServices.h"

namespace {

struct ClassRegistry {
  std::mutex mutex;
  std::unordered_map<std::wstring, OdRxClass*> byName;
  std::unordered_map<std::wstring, OdRxClass*> byDxfName;
};

ClassRegistry& registry() {
  static ClassRegistry* r = new ClassRegistry(); // lives as long as the process: classes outlive static data
  return *r;
}

OdRxClass* makeClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, const OdString& dxf,
                     const OdString& app, int dwgVer, int maintVer, int proxyFlags) {
  // The registry keeps the class's first reference.
  return new OdRxClass(name, parent, ctor, dxf, app, dwgVer, maintVer, proxyFlags);
}

} // namespace

void odThrowNotThatKindOfClass(const OdRxObject* obj, const OdRxClass* to) {
  throw OdError_NotThatKindOfClass(obj ? obj->isA() : nullptr, to);
}

OdRxObject* odQueryX(const OdRxObject* obj, const OdRxClass* cls) { return obj ? obj->queryX(cls) : nullptr; }

OdRxClass* OdRxObject::desc() {
  static OdRxClass* cls = odrxRegisterBuiltinClass("OdRxObject", nullptr, nullptr, "");
  return cls;
}

OdRxClass* OdRxObject::isA() const { return desc(); }

OdRxObjectPtr OdRxObject::cast(const OdRxObject* p) { return OdRxObjectPtr(p); }

bool OdRxObject::isKindOf(const OdRxClass* cls) const {
  OdRxClass* mine = isA();
  return mine && mine->isDerivedFrom(cls);
}

OdRxObject* OdRxObject::queryX(const OdRxClass* protocolClass) const {
  if (!protocolClass) return nullptr;
  OdRxClass* cls = isA();
  if (cls && cls->isDerivedFrom(protocolClass)) {
    auto* self = const_cast<OdRxObject*>(this);
    self->addRef();
    return self;
  }
  for (OdRxClass* c = cls; c; c = c->myParent()) {
    OdRxObjectPtr ext = c->getX(protocolClass);
    if (!ext.isNull()) return ext.detach();
  }
  return nullptr;
}

OdRxObject* OdRxObject::x(const OdRxClass* protocolClass) const {
  OdRxObject* p = queryX(protocolClass);
  if (!p) throw OdError_NotThatKindOfClass(isA(), protocolClass);
  return p;
}

OdRxObjectPtr OdRxObject::clone() const {
  OdRxClass* cls = isA();
  OdRxObjectPtr copy = cls ? cls->create() : OdRxObjectPtr();
  if (!copy.isNull()) copy->copyFrom(this);
  return copy;
}

void OdRxObject::copyFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

int OdRxObject::comparedTo(const OdRxObject* other) const {
  if (other == this) return 0;
  return this < other ? -1 : 1;
}

OdRxClass::OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, const OdString& dxfName,
                     const OdString& appName, int, int, int proxyFlags)
    : m_name(name), m_dxfName(dxfName), m_appName(appName), m_parent(parent), m_ctor(ctor), m_proxyFlags(proxyFlags) {}

OdRxClass::~OdRxClass() = default;

OdRxClass* OdRxClass::desc() {
  static OdRxClass* cls = odrxRegisterBuiltinClass("OdRxClass", OdRxObject::desc(), nullptr, "");
  return cls;
}

OdRxClass* OdRxClass::isA() const { return desc(); }

bool OdRxClass::isDerivedFrom(const OdRxClass* other) const {
  if (!other) return false;
  for (const OdRxClass* c = this; c; c = c->m_parent)
    if (c == other) return true;
  return false;
}

OdRxObjectPtr OdRxClass::create() const {
  if (!m_ctor) throw OdError(eNotApplicable, m_name + OdString(" has no constructor"));
  return m_ctor();
}

OdRxObjectPtr OdRxClass::addX(OdRxClass* protocolClass, OdRxObject* ext) {
  std::lock_guard<std::mutex> lock(m_xMutex);
  OdRxObjectPtr previous;
  auto it = m_x.find(protocolClass);
  if (it != m_x.end()) previous = it->second;
  if (ext)
    m_x[protocolClass] = OdRxObjectPtr(ext);
  else if (it != m_x.end())
    m_x.erase(it);
  return previous;
}

OdRxObjectPtr OdRxClass::getX(const OdRxClass* protocolClass) const {
  std::lock_guard<std::mutex> lock(m_xMutex);
  auto it = m_x.find(protocolClass);
  return it == m_x.end() ? OdRxObjectPtr() : it->second;
}

OdRxObjectPtr OdRxClass::delX(OdRxClass* protocolClass) {
  std::lock_guard<std::mutex> lock(m_xMutex);
  OdRxObjectPtr previous;
  auto it = m_x.find(protocolClass);
  if (it != m_x.end()) {
    previous = it->second;
    m_x.erase(it);
  }
  return previous;
}

OdRxClass* odrxRegisterBuiltinClass(const char* name, OdRxClass* parent, OdPseudoConstructorType ctor,
                                    const char* dxfName) {
  ClassRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  OdString n(name);
  auto it = r.byName.find(n.str());
  if (it != r.byName.end()) return it->second;
  OdRxClass* cls = makeClass(n, parent, ctor, OdString(dxfName), OdString("ObjectDBX Classes"), 0, 0, 0);
  r.byName.emplace(n.str(), cls);
  // A DXF name stands for the class that first took it unless a parent has the same name (MINSERT is an
  // INSERT).
  if (dxfName && *dxfName && !(parent && parent->dxfName() == OdString(dxfName)))
    r.byDxfName.emplace(OdString(dxfName).str(), cls);
  return cls;
}

OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, int dwgVer, int maintVer,
                        int proxyFlags, const OdString& dxfName, const OdString& appName, AppNameChangeFuncPtr) {
  ClassRegistry& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.byName.find(name.str()) == r.byName.end()) {
      OdRxClass* cls = makeClass(name, parent, ctor, dxfName, appName, dwgVer, maintVer, proxyFlags);
      r.byName.emplace(name.str(), cls);
      return cls;
    }
  }
  std::string message = name.toUtf8() + " is already initialized.";
  if (OdRxSystemServices* s = odrxSystemServices()) s->warning(message.c_str());
  throw OdError(eAlreadyInitialized, OdString(message));
}

void deleteOdRxClass(OdRxClass* cls) {
  ClassRegistry& r = registry();
  OdRxClass* found = nullptr;
  if (cls) {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(cls->name().str());
    if (it != r.byName.end() && it->second == cls) {
      found = it->second;
      r.byName.erase(it);
    }
  }
  if (!found) {
    std::string message = (cls ? cls->name().toUtf8() : std::string("(null)")) + " is not initialized yet.";
    if (OdRxSystemServices* s = odrxSystemServices()) s->warning(message.c_str());
    throw OdError(eNotInitializedYet, OdString(message));
  }
  found->release();
}

OdRxClass* odrxGetClass(const OdString& name) {
  ClassRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byName.find(name.str());
  return it == r.byName.end() ? nullptr : it->second;
}

OdRxClass* odrxClassByDxfName(const OdString& dxfName) {
  ClassRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byDxfName.find(dxfName.str());
  return it == r.byDxfName.end() ? nullptr : it->second;
}
