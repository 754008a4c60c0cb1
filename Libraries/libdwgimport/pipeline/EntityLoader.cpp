#include "pipeline/EntityLoader.h"

namespace DwgImport {

OdRxClass* EntityLoader::g_desc = nullptr;

OdRxClass* EntityLoader::desc() { return g_desc; }

OdRxClass* EntityLoader::isA() const { return g_desc; }

OdRxObject* EntityLoader::queryX(const OdRxClass* protocolClass) const {
  if (!protocolClass) return nullptr;
  if (protocolClass == g_desc) {
    auto* self = const_cast<EntityLoader*>(this);
    self->addRef();
    return self;
  }
  if (g_desc) {
    OdRxObjectPtr ext = g_desc->getX(protocolClass);
    if (!ext.isNull()) return ext.detach();
  }
  return OdRxObject::queryX(protocolClass);
}

void EntityLoader::rxInit() { rxInit(nullptr); }

void EntityLoader::rxInit(AppNameChangeFuncPtr appNameChange) {
  // newOdRxClass asserts "EntityLoader is already initialized." and throws 313 for a second registration.
  g_desc = newOdRxClass(OdString("EntityLoader"), OdRxObject::desc(), &EntityLoader::pseudoConstructor, 0, 0, 0,
                        OdString(), OdString(), appNameChange);
}

void EntityLoader::rxUninit() {
  if (!g_desc) {
    const char* message = "EntityLoader is not initialized yet.";
    if (OdRxSystemServices* services = odrxSystemServices()) services->warning(message);
    throw OdError(eNotInitializedYet, OdString(message));
  }
  deleteOdRxClass(g_desc);
  g_desc = nullptr;
}

OdRxObjectPtr EntityLoader::pseudoConstructor() { return OdRxObjectPtr(); }

OdSmartPtr<EntityLoader> EntityLoader::Find(const OdDbEntity* entity) {
  if (!entity || !g_desc) return OdSmartPtr<EntityLoader>();
  return OdSmartPtr<EntityLoader>(static_cast<EntityLoader*>(entity->queryX(g_desc)), kOdRxObjAttach);
}

void EntityLoader::Load(OdSmartPtr<OdDbEntity> const& entity, EntityVisitor& visitor) const { visitor.OnVisit(entity); }

} // namespace DwgImport
