#pragma once
// OdSmartPtr<T>: the kit's counted holder. Made from a pointer or holder of another class it is a checked cast:
// the object is asked for T's protocol (queryX), and OdError_NotThatKindOfClass is thrown when it is not a T.
// A null pointer stays null.

#include <type_traits>
#include <utility>

class OdRxObject;
class OdRxClass;

enum OdRxObjMod { kOdRxObjAttach };

[[noreturn]] void odThrowNotThatKindOfClass(const OdRxObject* obj, const OdRxClass* to);
// obj->queryX(cls), callable where OdRxObject is not yet complete.
OdRxObject* odQueryX(const OdRxObject* obj, const OdRxClass* cls);

template <class T>
class OdSmartPtr {
public:
  OdSmartPtr() = default;
  OdSmartPtr(std::nullptr_t) {}
  OdSmartPtr(const T* p) : m_p(const_cast<T*>(p)) {
    if (m_p) m_p->addRef();
  }
  OdSmartPtr(T* p, OdRxObjMod) : m_p(p) {}
  OdSmartPtr(const OdSmartPtr& o) : m_p(o.m_p) {
    if (m_p) m_p->addRef();
  }
  OdSmartPtr(OdSmartPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }

  template <class U, std::enable_if_t<!std::is_same_v<U, T>, int> = 0>
  OdSmartPtr(const OdSmartPtr<U>& o) {
    assignOther(o.get());
  }
  template <class U, std::enable_if_t<!std::is_same_v<U, T> && !std::is_same_v<U, std::nullptr_t>, int> = 0>
  OdSmartPtr(const U* p) {
    assignOther(p);
  }

  ~OdSmartPtr() {
    if (m_p) m_p->release();
  }

  OdSmartPtr& operator=(const OdSmartPtr& o) {
    OdSmartPtr(o).swap(*this);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& o) noexcept {
    OdSmartPtr(std::move(o)).swap(*this);
    return *this;
  }
  OdSmartPtr& operator=(const T* p) {
    OdSmartPtr(p).swap(*this);
    return *this;
  }
  template <class U, std::enable_if_t<!std::is_same_v<U, T>, int> = 0>
  OdSmartPtr& operator=(const OdSmartPtr<U>& o) {
    OdSmartPtr(o).swap(*this);
    return *this;
  }

  void attach(T* p) { OdSmartPtr(p, kOdRxObjAttach).swap(*this); }
  T* detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  void release() { OdSmartPtr().swap(*this); }
  void swap(OdSmartPtr& o) noexcept { std::swap(m_p, o.m_p); }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  operator T*() const { return m_p; }
  bool isNull() const { return m_p == nullptr; }
  explicit operator bool() const { return m_p != nullptr; }

  template <class U>
  bool operator==(const OdSmartPtr<U>& o) const {
    return (const void*)m_p == (const void*)o.get();
  }
  bool operator==(const T* p) const { return m_p == p; }
  bool operator==(std::nullptr_t) const { return m_p == nullptr; }

private:
  template <class U>
  void assignOther(const U* p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<T, U>) {
      m_p = const_cast<T*>(static_cast<const T*>(p));
      m_p->addRef();
    } else {
      const OdRxObject* base = static_cast<const OdRxObject*>(p);
      OdRxObject* q = odQueryX(base, T::desc());
      if (!q) odThrowNotThatKindOfClass(base, T::desc());
      m_p = static_cast<T*>(q);
    }
  }

  T* m_p = nullptr;
};
