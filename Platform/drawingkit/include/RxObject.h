#pragma once
// The run-time class system. Every kit object is an OdRxObject with an intrusive reference count and a run-time
// class (OdRxClass) that names it ("AcDbLine") and knows its parent. Protocol extensions are objects attached to a
// class for a protocol class (addX); queryX looks for the protocol first in the object itself (is it of that
// class?), then along the object's class chain, so an extension attached to a base class serves every class
// derived from it that has none of its own.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "OdError.h"
#include "OdString.h"
#include "SmartPtr.h"

class OdRxClass;
class OdRxObject;
using OdRxObjectPtr = OdSmartPtr<OdRxObject>;
using OdRxClassPtr = OdSmartPtr<OdRxClass>;

class OdRxObject {
public:
  OdRxObject() = default;
  OdRxObject& operator=(const OdRxObject&) = delete;
  virtual ~OdRxObject() = default;

  // Returns this object or a protocol extension serving `protocolClass`, with a reference added; null if none.
  virtual OdRxObject* queryX(const OdRxClass* protocolClass) const;
  // As queryX, but throws OdError_NotThatKindOfClass when there is none.
  OdRxObject* x(const OdRxClass* protocolClass) const;
  virtual OdRxClass* isA() const;
  virtual void addRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
  virtual void release() {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  virtual long numRefs() const { return m_refs.load(std::memory_order_relaxed); }
  virtual OdRxObjectPtr clone() const;
  virtual void copyFrom(const OdRxObject* other);
  virtual int comparedTo(const OdRxObject* other) const;
  virtual bool isEqualTo(const OdRxObject* other) const { return other == this; }

  bool isKindOf(const OdRxClass* cls) const;

  static OdRxClass* desc();
  static OdRxObjectPtr cast(const OdRxObject* p);

protected:
  // A new object, and a copy, starts with one reference, which its creator attaches to a holder (clone() of the kit classes copies through this).
  OdRxObject(const OdRxObject&) : m_refs(1) {}

private:
  std::atomic<long> m_refs{1};
};

using OdPseudoConstructorType = OdRxObjectPtr (*)();
using AppNameChangeFuncPtr = void (*)(const OdRxClass* cls, OdString& newAppName, int saveVer);

class OdRxClass : public OdRxObject {
public:
  OdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor, const OdString& dxfName,
            const OdString& appName, int dwgVer, int maintVer, int proxyFlags);
  ~OdRxClass() override;

  const OdString& name() const { return m_name; }
  const OdString& dxfName() const { return m_dxfName; }
  const OdString& appName() const { return m_appName; }
  OdRxClass* myParent() const { return m_parent; }
  bool isDerivedFrom(const OdRxClass* other) const;
  OdRxObjectPtr create() const;
  OdPseudoConstructorType constructor() const { return m_ctor; }
  int proxyFlags() const { return m_proxyFlags; }

  // Attaches `ext` for `protocolClass` to this class; returns the extension it replaces (null if none).
  OdRxObjectPtr addX(OdRxClass* protocolClass, OdRxObject* ext);
  // The extension attached to this class only (no walk up the chain).
  OdRxObjectPtr getX(const OdRxClass* protocolClass) const;
  OdRxObjectPtr delX(OdRxClass* protocolClass);

  OdRxClass* isA() const override;
  static OdRxClass* desc();

private:
  OdString m_name, m_dxfName, m_appName;
  OdRxClass* m_parent;
  OdPseudoConstructorType m_ctor;
  int m_proxyFlags;
  mutable std::mutex m_xMutex;
  std::map<const OdRxClass*, OdRxObjectPtr> m_x;
};

// Registers a class in the process-wide class dictionary. A second registration of the same name asserts
// "<name> is already initialized." through the system services and throws OdError(eAlreadyInitialized).
OdRxClass* newOdRxClass(const OdString& name, OdRxClass* parent, OdPseudoConstructorType ctor = nullptr, int dwgVer = 0,
                        int maintVer = 0, int proxyFlags = 0, const OdString& dxfName = OdString(),
                        const OdString& appName = OdString(), AppNameChangeFuncPtr appNameChange = nullptr);
// Removes a class registered by newOdRxClass; an unknown class asserts "<name> is not initialized yet." and
// throws OdError(eNotInitializedYet).
void deleteOdRxClass(OdRxClass* cls);
// The registered class of that name, or null.
OdRxClass* odrxGetClass(const OdString& name);
// The class whose DXF entity/object name is `dxfName` ("LINE", "LWPOLYLINE"), or null.
OdRxClass* odrxClassByDxfName(const OdString& dxfName);

// A static-lifetime object: reference counting does nothing, nothing is ever deleted through release().
template <class T>
class OdStaticRxObject : public T {
public:
  using T::T;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};

// Declares desc()/isA()/cast() of a kit class; ODRX_DEFINE_* in the .cpp registers the class on first use.
#define ODRX_DECLARE_MEMBERS(ClassName)                                                       \
public:                                                                                       \
  static OdRxClass* desc();                                                                   \
  OdRxClass* isA() const override;                                                            \
  OdRxObject* queryX(const OdRxClass* protocolClass) const override;                          \
  OdRxObjectPtr clone() const override;                                                       \
  static OdSmartPtr<ClassName> cast(const OdRxObject* p) {                                    \
    if (!p) return OdSmartPtr<ClassName>();                                                   \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(p->queryX(desc())), kOdRxObjAttach); \
  }                                                                                           \
  static OdSmartPtr<ClassName> createObject();

// Run-time class names of the kit ("AcDbLine") with the DXF name of the class ("LINE"); abstract classes pass
// an empty DXF name and get no factory.
#define ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass, RxName, DxfName, Factory)                     \
  OdRxClass* ClassName::desc() {                                                                       \
    static OdRxClass* cls = ::odrxRegisterBuiltinClass(RxName, ParentClass::desc(), Factory, DxfName); \
    return cls;                                                                                        \
  }                                                                                                    \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }                                      \
  OdRxObject* ClassName::queryX(const OdRxClass* protocolClass) const { return OdRxObject::queryX(protocolClass); }

#define ODRX_DEFINE_MEMBERS(ClassName, ParentClass, RxName, DxfName)                                     \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass, RxName, DxfName,                                      \
                           []() -> OdRxObjectPtr { return OdRxObjectPtr(ClassName::createObject()); })   \
  OdRxObjectPtr ClassName::clone() const { return OdRxObjectPtr(new ClassName(*this), kOdRxObjAttach); } \
  OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(new ClassName(), kOdRxObjAttach); }

#define ODRX_DEFINE_ABSTRACT_MEMBERS(ClassName, ParentClass, RxName)                                     \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass, RxName, "", nullptr)                                  \
  OdRxObjectPtr ClassName::clone() const { return OdRxObjectPtr(new ClassName(*this), kOdRxObjAttach); } \
  OdSmartPtr<ClassName> ClassName::createObject() { throw OdError(eNotApplicable); }

// Registers a class of the kit itself (idempotent per name: the built-in classes live as long as the process).
OdRxClass* odrxRegisterBuiltinClass(const char* name, OdRxClass* parent, OdPseudoConstructorType ctor,
                                    const char* dxfName);
