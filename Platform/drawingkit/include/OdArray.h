#pragma once
// A growable array whose index access is checked: an index out of range throws OdError_InvalidIndex instead of
// reading past the end, since many indices come from drawing files.

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "OdError.h"

template <class T>
class OdMemoryAllocator {};
template <class T>
class OdObjectsAllocator {};

template <class T, class A = OdObjectsAllocator<T>>
class OdArray {
public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using size_type = unsigned int;

  OdArray() = default;
  explicit OdArray(size_type reserveLength) { m_v.reserve(reserveLength); }
  OdArray(std::initializer_list<T> init) : m_v(init) {}

  size_type length() const { return static_cast<size_type>(m_v.size()); }
  size_type size() const { return length(); }
  size_type logicalLength() const { return length(); }
  bool isEmpty() const { return m_v.empty(); }
  bool empty() const { return m_v.empty(); }

  T& operator[](size_type i) {
    check(i);
    return m_v[i];
  }
  const T& operator[](size_type i) const {
    check(i);
    return m_v[i];
  }
  T& at(size_type i) {
    check(i);
    return m_v[i];
  }
  const T& at(size_type i) const {
    check(i);
    return m_v[i];
  }
  const T& getAt(size_type i) const {
    check(i);
    return m_v[i];
  }
  OdArray& setAt(size_type i, const T& v) {
    check(i);
    m_v[i] = v;
    return *this;
  }
  T& first() {
    check(0);
    return m_v.front();
  }
  const T& first() const {
    check(0);
    return m_v.front();
  }
  T& last() {
    check(0);
    return m_v.back();
  }
  const T& last() const {
    check(0);
    return m_v.back();
  }

  size_type append(const T& v) {
    m_v.push_back(v);
    return length() - 1;
  }
  size_type append(T&& v) {
    m_v.push_back(std::move(v));
    return length() - 1;
  }
  OdArray& append(const OdArray& other) {
    m_v.insert(m_v.end(), other.m_v.begin(), other.m_v.end());
    return *this;
  }
  void push_back(const T& v) { m_v.push_back(v); }
  void push_back(T&& v) { m_v.push_back(std::move(v)); }
  OdArray& insertAt(size_type i, const T& v) {
    if (i > length()) throw OdError_InvalidIndex();
    m_v.insert(m_v.begin() + i, v);
    return *this;
  }
  OdArray& removeAt(size_type i) {
    check(i);
    m_v.erase(m_v.begin() + i);
    return *this;
  }
  OdArray& removeLast() {
    check(0);
    m_v.pop_back();
    return *this;
  }
  bool remove(const T& v) {
    auto it = std::find(m_v.begin(), m_v.end(), v);
    if (it == m_v.end()) return false;
    m_v.erase(it);
    return true;
  }
  bool contains(const T& v) const { return std::find(m_v.begin(), m_v.end(), v) != m_v.end(); }
  bool find(const T& v, size_type& index) const {
    auto it = std::find(m_v.begin(), m_v.end(), v);
    if (it == m_v.end()) return false;
    index = static_cast<size_type>(it - m_v.begin());
    return true;
  }
  void reserve(size_type n) { m_v.reserve(n); }
  size_type physicalLength() const { return static_cast<size_type>(m_v.capacity()); }
  OdArray& resize(size_type n) {
    m_v.resize(n);
    return *this;
  }
  OdArray& resize(size_type n, const T& v) {
    m_v.resize(n, v);
    return *this;
  }
  OdArray& setLogicalLength(size_type n) { return resize(n); }
  void clear() { m_v.clear(); }
  OdArray& setPhysicalLength(size_type n) {
    if (n < length()) m_v.resize(n);
    m_v.shrink_to_fit();
    m_v.reserve(n);
    return *this;
  }

  T* asArrayPtr() { return m_v.data(); }
  const T* asArrayPtr() const { return m_v.data(); }
  const T* getPtr() const { return m_v.data(); }

  iterator begin() { return m_v.begin(); }
  iterator end() { return m_v.end(); }
  const_iterator begin() const { return m_v.begin(); }
  const_iterator end() const { return m_v.end(); }

  friend bool operator==(const OdArray& a, const OdArray& b) { return a.m_v == b.m_v; }

  std::vector<T>& std() { return m_v; }
  const std::vector<T>& std() const { return m_v; }

private:
  void check(size_type i) const {
    if (i >= m_v.size()) throw OdError_InvalidIndex();
  }
  std::vector<T> m_v;
};

using OdUInt8Array = OdArray<OdUInt8, OdMemoryAllocator<OdUInt8>>;
using OdInt32Array = OdArray<OdInt32, OdMemoryAllocator<OdInt32>>;
using OdUInt32Array = OdArray<OdUInt32, OdMemoryAllocator<OdUInt32>>;
using OdStringArray = OdArray<OdString>;
