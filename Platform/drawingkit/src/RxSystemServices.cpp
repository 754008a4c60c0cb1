#include "RxSystemServices.h"

#include <map>
#include <mutex>

#include "Kernel/Log.h"

void odDbRegisterBuiltinClasses(); // ClassDefinitions.cpp
OdRxClass* odDbDwgTypeClass(OdUInt16 dwgType);

namespace {

struct KitState {
  std::mutex mutex;
  int initCount = 0;
  OdRxSystemServices* services = nullptr;
  std::map<std::wstring, StaticModuleEntryPoint> staticModules;
  std::map<std::wstring, OdRxModulePtr> loadedModules;
};

KitState& state() {
  static KitState* s = new KitState();
  return *s;
}

class RecomputeDimBlockModule : public OdRxModule {
public:
  OdString moduleName() const override { return OdString("RecomputeDimBlock"); }
};

} // namespace

void OdRxSystemServices::warning(const char* message) {
  Kernel::Log().WriteLine("Drawing kit: %1", message ? message : "");
}

OdRxModule* odrxCreateModuleObject_For_OdRecomputeDimBlockModule(const OdString&) {
  return new RecomputeDimBlockModule();
}

void odrxInitStaticModuleMap(const STATIC_MODULE_DESC* modules) {
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const STATIC_MODULE_DESC* m = modules; m && m->szAppName && m->entryPoint; ++m)
    s.staticModules[m->szAppName] = m->entryPoint;
}

OdRxModulePtr odrxDynamicLinker_loadModule(const OdString& name) {
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto loaded = s.loadedModules.find(name.str());
  if (loaded != s.loadedModules.end()) return loaded->second;
  auto it = s.staticModules.find(name.str());
  if (it == s.staticModules.end()) return OdRxModulePtr();
  OdRxModulePtr module(it->second(name), kOdRxObjAttach);
  if (!module.isNull()) {
    module->initApp();
    s.loadedModules[name.str()] = module;
  }
  return module;
}

void odInitialize(OdRxSystemServices* services) {
  odDbRegisterBuiltinClasses();
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.initCount++ == 0) s.services = services;
}

void odUninitialize() {
  KitState& s = state();
  std::map<std::wstring, OdRxModulePtr> modules;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.initCount == 0) return;
    if (--s.initCount > 0) return;
    modules.swap(s.loadedModules);
    s.services = nullptr;
  }
  for (auto& [name, module] : modules) module->uninitApp();
}

void odCleanUpStaticData() {
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.initCount == 0) s.staticModules.clear();
}

bool odIsInitialized() {
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.initCount > 0;
}

OdRxSystemServices* odrxSystemServices() {
  KitState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.services;
}

OdRxObjectPtr odrxCreateObject(const OdString& className, const OdString& appName) {
  odDbRegisterBuiltinClasses();
  OdRxClass* cls = odrxGetClass(className);
  if (!cls && !appName.isEmpty()) {
    odrxDynamicLinker_loadModule(appName);
    cls = odrxGetClass(className);
  }
  if (!cls) throw OdError(eNotApplicable, className + OdString(" class was not found"));
  return cls->create();
}

OdRxClass* oddbDwgClassMapDesc(OdUInt16 dwgType) { return odDbDwgTypeClass(dwgType); }
