#include "Kernel/Serialiser.h"

#include "Kernel/ByteCursor.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace Kernel {
namespace {

constexpr char kFileMagic[4] = {'C', 'S', 'E', 'R'};
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxDepth = 32;

void PutU32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

struct ClassRegistry {
  std::mutex mutex;
  std::map<std::uint32_t, const ClassPropertiesBase*> classes;
};
ClassRegistry& Classes() {
  static ClassRegistry* registry = new ClassRegistry;
  return *registry;
}

} // namespace

void ClassPropertiesBase::Init(const ClassPropertiesBase* properties) {
  if (!properties) return;
  ClassRegistry& reg = Classes();
  std::lock_guard lock(reg.mutex);
  reg.classes[properties->GetTag()] = properties;
}

const ClassPropertiesBase* ClassPropertiesBase::Find(std::uint32_t tag) {
  ClassRegistry& reg = Classes();
  std::lock_guard lock(reg.mutex);
  auto it = reg.classes.find(tag);
  return it == reg.classes.end() ? nullptr : it->second;
}

void EnumSerialiser::RegisterEnumSet(const Entry* entries, std::size_t count) {
  m_entries.assign(entries, entries + count);
}

bool EnumSerialiser::ToStored(int value, std::uint32_t& stored) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].value == value && !m_entries[i].readOnly) {
      stored = static_cast<std::uint32_t>(i);
      return true;
    }
  }
  return false;
}

bool EnumSerialiser::FromStored(std::uint32_t stored, int& value) const {
  if (stored >= m_entries.size()) return false;
  value = m_entries[stored].value;
  return true;
}

void OutSerialiser::Item(std::uint32_t tag, std::uint8_t type, const void* data, std::uint32_t size) {
  PutU32(m_bytes, tag);
  m_bytes.push_back(static_cast<char>(type));
  PutU32(m_bytes, size);
  if (size) m_bytes.append(static_cast<const char*>(data), size);
}

void OutSerialiser::SaveType(std::uint32_t tag, bool value) {
  const std::uint8_t b = value ? 1 : 0;
  Item(tag, SerialBool, &b, 1);
}
void OutSerialiser::SaveType(std::uint32_t tag, std::int32_t value) {
  std::string s;
  PutU32(s, static_cast<std::uint32_t>(value));
  Item(tag, SerialInt32, s.data(), 4);
}
void OutSerialiser::SaveType(std::uint32_t tag, std::uint32_t value) {
  std::string s;
  PutU32(s, value);
  Item(tag, SerialUInt32, s.data(), 4);
}
void OutSerialiser::SaveType(std::uint32_t tag, std::int64_t value) {
  std::string s;
  PutU32(s, static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
  PutU32(s, static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
  Item(tag, SerialInt64, s.data(), 8);
}
void OutSerialiser::SaveType(std::uint32_t tag, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  std::string s;
  PutU32(s, static_cast<std::uint32_t>(bits));
  PutU32(s, static_cast<std::uint32_t>(bits >> 32));
  Item(tag, SerialDouble, s.data(), 8);
}
void OutSerialiser::SaveType(std::uint32_t tag, const StringUtf8& value) {
  Item(tag, SerialString, value.Bytes().data(), static_cast<std::uint32_t>(value.Size()));
}
void OutSerialiser::SaveTypeI(std::uint32_t tag, std::uint8_t type, std::uint32_t size, const void* data) {
  Item(tag, type, data, size);
}

bool OutSerialiser::SaveEnumI(std::uint32_t tag, int value, const EnumSerialiser& enumSerialiser) {
  std::uint32_t stored;
  if (!enumSerialiser.ToStored(value, stored)) return false;
  std::string s;
  PutU32(s, stored);
  Item(tag, SerialEnum, s.data(), 4);
  return true;
}

void OutSerialiser::SaveObject(std::uint32_t tag, const Serialisable& object) {
  const std::string encoded = EncodeObject(object);
  Item(tag, SerialObject, encoded.data(), static_cast<std::uint32_t>(encoded.size()));
}

void OutSerialiser::SaveObject(std::uint32_t tag, const Serialisable* object) {
  if (!object) {
    Item(tag, SerialNullObject, nullptr, 0);
    return;
  }
  SaveObject(tag, *object);
}

std::string OutSerialiser::FinishedBody() const {
  std::string s = m_bytes;
  PutU32(s, 0);
  return s;
}

std::string OutSerialiser::EncodeObject(const Serialisable& object) {
  const ClassPropertiesBase& props = object.GetObjectClassProperties();
  std::string s;
  PutU32(s, props.GetTag());
  PutU16(s, props.GetVersion());
  OutSerialiser body;
  object.Save(body);
  s += body.FinishedBody();
  return s;
}

bool InSerialiser::Parse(const std::string& body, int depth) {
  m_items.clear();
  m_depth = depth;
  ByteCursor c(body);
  for (;;) {
    const std::uint32_t tag = c.U32();
    if (!c.Ok()) break;
    if (tag == 0) return true;
    const std::uint8_t type = c.U8();
    const std::uint32_t size = c.U32();
    Item item{type, c.Bytes(size)};
    if (!c.Ok()) break;
    m_items[tag] = std::move(item);
  }
  m_items.clear();
  return false;
}

const InSerialiser::Item* InSerialiser::Find(std::uint32_t tag, std::uint8_t type) const {
  auto it = m_items.find(tag);
  if (it == m_items.end() || it->second.type != type) return nullptr;
  return &it->second;
}

namespace {
template <class T>
T PayloadNumber(const std::string& payload) {
  return LoadLittleEndian<T>(reinterpret_cast<const std::uint8_t*>(payload.data()));
}
} // namespace

bool InSerialiser::LoadType(std::uint32_t tag, bool& value) const {
  const Item* it = Find(tag, SerialBool);
  if (!it || it->payload.size() != 1) return false;
  value = it->payload[0] != 0;
  return true;
}
bool InSerialiser::LoadType(std::uint32_t tag, std::int32_t& value) const {
  const Item* it = Find(tag, SerialInt32);
  if (!it || it->payload.size() != 4) return false;
  value = PayloadNumber<std::int32_t>(it->payload);
  return true;
}
bool InSerialiser::LoadType(std::uint32_t tag, std::uint32_t& value) const {
  const Item* it = Find(tag, SerialUInt32);
  if (!it || it->payload.size() != 4) return false;
  value = PayloadNumber<std::uint32_t>(it->payload);
  return true;
}
bool InSerialiser::LoadType(std::uint32_t tag, std::int64_t& value) const {
  const Item* it = Find(tag, SerialInt64);
  if (!it || it->payload.size() != 8) return false;
  value = PayloadNumber<std::int64_t>(it->payload);
  return true;
}
bool InSerialiser::LoadType(std::uint32_t tag, double& value) const {
  const Item* it = Find(tag, SerialDouble);
  if (!it || it->payload.size() != 8) return false;
  const std::uint64_t bits = PayloadNumber<std::uint64_t>(it->payload);
  std::memcpy(&value, &bits, 8);
  return true;
}
bool InSerialiser::LoadType(std::uint32_t tag, StringUtf8& value) const {
  const Item* it = Find(tag, SerialString);
  if (!it) return false;
  value = StringUtf8(it->payload);
  return true;
}
bool InSerialiser::LoadTypeI(std::uint32_t tag, std::uint8_t type, std::uint32_t size, void* data) const {
  const Item* it = Find(tag, type);
  if (!it || it->payload.size() != size) return false;
  if (size) std::memcpy(data, it->payload.data(), size);
  return true;
}
bool InSerialiser::LoadEnumI(std::uint32_t tag, int& value, const EnumSerialiser& enumSerialiser) const {
  const Item* it = Find(tag, SerialEnum);
  if (!it || it->payload.size() != 4) return false;
  return enumSerialiser.FromStored(PayloadNumber<std::uint32_t>(it->payload), value);
}

bool InSerialiser::LoadObjectI(std::uint32_t tag, Counted<Serialisable>& object) const {
  const Item* it = Find(tag, SerialObject);
  if (!it) return false;
  return DecodeObject(it->payload, object, m_depth + 1);
}

bool InSerialiser::DecodeObject(const std::string& bytes, Counted<Serialisable>& object, int depth) {
  if (depth > kMaxDepth) return false;
  ByteCursor c(bytes);
  const std::uint32_t classTag = c.U32();
  const std::uint16_t version = c.U16();
  if (!c.Ok()) return false;
  const ClassPropertiesBase* props = ClassPropertiesBase::Find(classTag);
  if (!props || !props->GetFactory()) return false;
  InSerialiser in;
  if (!in.Parse(c.Bytes(c.Left()), depth)) return false;
  Counted<Serialisable> made = props->GetFactory()();
  if (!made) return false;
  FileStore store;
  if (!made->Load(in, store, version)) return false;
  object = std::move(made);
  return true;
}

bool SerialiseToFile(const StringUtf8& path, std::uint32_t tag, std::uint16_t version,
                     const std::function<bool(OutSerialiser&, std::uint32_t)>& writer, int) {
  OutSerialiser out;
  if (!writer || !writer(out, tag)) return false;
  std::string bytes(kFileMagic, 4);
  PutU32(bytes, tag);
  PutU16(bytes, version);
  bytes += out.FinishedBody();

  const std::string temp = path.Bytes() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.flush();
    if (!f) {
      f.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.CStr()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool SerialiseFromFile(const StringUtf8& path, std::uint32_t tag, std::uint16_t version,
                       const std::function<bool(InSerialiser&, std::uint32_t)>& reader, bool) {
  std::ifstream f(path.Bytes(), std::ios::binary);
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  while (f.read(buffer, sizeof buffer) || f.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(f.gcount()));
    if (bytes.size() > kMaxFileBytes) return false;
  }
  if (bytes.size() < 10 || std::memcmp(bytes.data(), kFileMagic, 4) != 0) return false;
  ByteCursor c(bytes, 4);
  const std::uint32_t fileTag = c.U32();
  const std::uint16_t fileVersion = c.U16();
  if (!c.Ok()) return false;
  if (fileTag != tag || fileVersion > version) return false;
  InSerialiser in;
  if (!in.Parse(c.Bytes(c.Left()))) return false;
  return reader && reader(in, tag);
}

} // namespace Kernel
