/*
 * Runs pixel kernels through an OpenCL library opened at run time. CreateOpenCLLayer loads the
 * entry points, picks a device and gives its DeviceContext to an OpenCLLayer; device copies share
 * that context, so it outlives the layer while a copy remains. Callers obtain OpenCLCopy pointers
 * from RetainHardwareBuffer and pass them to ExecuteKernel as opaque buffers. There the
 * descriptor's fragments become one source text, then a cached program, then a kernel object made
 * for that launch. Failures come back as null or false.
 */
#include <dlfcn.h>

// Both macros must precede cl.h, which reads them to decide what it declares. The target matches
// the 1.2 language the programs are built with.
#define CL_TARGET_OPENCL_VERSION 120
#define CL_USE_DEPRECATED_OPENCL_1_2_APIS
#include <CL/cl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kernel/Log.h"
#include "OpenCLFragments.h"
#include "Raster/OpenCL.h"

namespace Raster {
namespace {

// The OpenCL entry points, taken from the library opened at run time. A library once opened stays open: device
// copies may be released at any time until the process ends.
struct OpenCLApi {
// clang-format off
#define RASTER_CL_FUNCTIONS(X)                                                                              \
  X(clGetPlatformIDs) X(clGetDeviceIDs) X(clGetDeviceInfo)                                                  \
  X(clCreateContext) X(clReleaseContext) X(clCreateCommandQueue) X(clReleaseCommandQueue)                   \
  X(clCreateBuffer) X(clReleaseMemObject) X(clEnqueueWriteBuffer) X(clEnqueueReadBuffer)                    \
  X(clCreateProgramWithSource) X(clBuildProgram) X(clGetProgramBuildInfo) X(clReleaseProgram)               \
  X(clCreateKernel) X(clReleaseKernel) X(clSetKernelArg) X(clEnqueueNDRangeKernel) X(clFinish)
// clang-format on
#define RASTER_CL_MEMBER(name) decltype(&::name) name = nullptr;
  // Expands to one null pointer per listed name, typed from the header's declaration. decltype
  // does not evaluate its operand, so no link-time reference to OpenCL arises.
  RASTER_CL_FUNCTIONS(RASTER_CL_MEMBER)
#undef RASTER_CL_MEMBER
};

// Keeps one result per path, failures included: a path that did not open, or lacked an entry
// point, is stored as null and not tried again. Nothing is erased from the map, and the unique_ptr
// keeps each table at a fixed address as the map grows.
const OpenCLApi* LoadApi(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<OpenCLApi>> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(path);
  if (it != loaded.end()) return it->second.get();
  std::unique_ptr<OpenCLApi> api;
  // RTLD_NOW makes unresolved symbols fail here rather than in a later call; RTLD_LOCAL keeps the
  // library's names out of other libraries' symbol lookup.
  if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    api = std::make_unique<OpenCLApi>();
    bool complete = true;
// The list entry serves both as the member and, through #name, as the string for dlsym. One
// missing name drops the whole table, so callers need not test single pointers.
#define RASTER_CL_RESOLVE(name)                                          \
  api->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  complete = complete && api->name != nullptr;
    RASTER_CL_FUNCTIONS(RASTER_CL_RESOLVE)
#undef RASTER_CL_RESOLVE
    if (!complete) api.reset();
  }
  return loaded.emplace(path, std::move(api)).first->second.get();
}

// The device with its context and queue; shared by the layer and every device copy made on it.
struct DeviceContext {
  const OpenCLApi* api = nullptr;
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  std::string name;

  // The tests matter because CreateOpenCLLayer may give up with a context but no queue, or with
  // neither.
  ~DeviceContext() {
    if (queue) api->clReleaseCommandQueue(queue);
    if (context) api->clReleaseContext(context);
  }
};

// The error is a raw OpenCL code. Where no OpenCL call was made, callers supply a fitting one,
// such as CL_INVALID_BUFFER_SIZE for a copy of zero bytes.
void LogFailure(const DeviceContext& device, const char* what, cl_int error) {
  Kernel::Log().WriteLine("OpenCL: %1 failed on %2 (error %3); the copy runs on the processor", what, device.name,
                          int(error));
}

// An image's device copy: one buffer holding the image's chunks one after another.
class OpenCLCopy : public DeviceCopy {
public:
  OpenCLCopy(std::shared_ptr<DeviceContext> device, cl_mem memory, std::size_t bytes)
      : m_device(std::move(device)), m_memory(memory), m_bytes(bytes) {}
  // The body runs before m_device is dropped, so the context is still alive when the memory object
  // goes.
  ~OpenCLCopy() override { m_device->api->clReleaseMemObject(m_memory); }

  // Zero bytes skip clCreateBuffer and end as a failed allocation does, logged and null. A
  // constructed copy therefore has a memory object, and the destructor needs no test.
  static Kernel::Counted<DeviceCopy> Make(const std::shared_ptr<DeviceContext>& device, std::size_t bytes) {
    cl_int error = CL_SUCCESS;
    cl_mem memory =
        bytes ? device->api->clCreateBuffer(device->context, CL_MEM_READ_WRITE, bytes, nullptr, &error) : nullptr;
    if (!memory) {
      LogFailure(*device, "allocating device memory", bytes ? error : CL_INVALID_BUFFER_SIZE);
      return nullptr;
    }
    return Kernel::Counted<DeviceCopy>(new OpenCLCopy(device, memory, bytes));
  }

  // The context's address identifies the maker; the layer passes the same pointer to
  // SyncDeviceCopy.
  const void* Maker() const override { return m_device.get(); }
  cl_mem Memory() const { return m_memory; }
  std::size_t Bytes() const { return m_bytes; }

  bool Upload(const HardwareImage& image) override { return Transfer(image, true); }
  bool Download(const HardwareImage& image) override { return Transfer(image, false); }

private:
  // Chunk i lies at byte i * chunk of the buffer: with chunks of 65536 bytes, chunk 2 starts at
  // 131072.
  bool Transfer(const HardwareImage& image, bool toDevice) {
    const OpenCLApi& api = *m_device->api;
    const std::size_t chunk = image.ChunkBytes();
    // An image of another total size is refused before anything is queued, and without a log line.
    if (image.ChunkCount() * chunk != m_bytes) return false;
    cl_int error = CL_SUCCESS;
    for (std::size_t i = 0; i < image.ChunkCount() && error == CL_SUCCESS; ++i) {
      std::byte* host = image.ChunkData(i);
      // CL_FALSE queues the transfer without waiting, so the host chunk must stay in place until
      // the clFinish below.
      error = toDevice ? api.clEnqueueWriteBuffer(m_device->queue, m_memory, CL_FALSE, i * chunk, chunk, host, 0,
                                                  nullptr, nullptr)
                       : api.clEnqueueReadBuffer(m_device->queue, m_memory, CL_FALSE, i * chunk, chunk, host, 0,
                                                 nullptr, nullptr);
    }
    // Waits also after a failed enqueue: the transfers already queued use the host chunks.
    const cl_int finished = api.clFinish(m_device->queue);
    // An enqueue error takes precedence over the result of clFinish, so the log shows the first
    // failure.
    if (error == CL_SUCCESS) error = finished;
    if (error != CL_SUCCESS) LogFailure(*m_device, toDevice ? "sending pixels" : "reading pixels back", error);
    return error == CL_SUCCESS;
  }

  std::shared_ptr<DeviceContext> m_device;
  cl_mem m_memory;
  std::size_t m_bytes;
};

// The fragments of a kernel, in the order the assembler joins them; the key of the program cache.
using KernelKey = std::array<const char*, 14>;

// The key holds addresses, not text: equal fragments at two addresses build two programs, and a
// fragment must keep its address and content while the layer lives. A null conversion stays null
// here, so it is a different key from an explicit identity fragment.
KernelKey KeyOf(const HardwareKernelDescriptor& d) {
  return {d.sourceTraits, d.destTraits, d.maskTraits, d.conversion, d.sourceAccess, d.destAccess, d.readMask,
          d.process,      d.transform,  d.extend,     d.sample,     d.blend,        d.filter,     d.perPixel};
}

// Joins a descriptor's fragments, each after what it uses. Without a conversion fragment the identity one serves.
std::string AssembleKernel(const HardwareKernelDescriptor& d) {
  std::string source = OpenCLFragments::kPrelude;
  const char* conversion =
      d.conversion ? d.conversion : OpenCLFragments::Get(HardwareFragment::IdentityConversion, Format::None);
  // The order follows OpenCL C's rule of declaring before use: the traits name the types the rest
  // is written in, and perPixel comes last because it calls the others.
  for (const char* piece :
       {d.sourceTraits, d.destTraits, d.maskTraits, conversion, d.sourceAccess, d.destAccess, d.readMask, d.process,
        d.transform, OpenCLFragments::kPixelCentre, d.extend, d.sample, d.blend, d.filter, d.perPixel}) {
    // Conversion is the one optional fragment. Any other null gives an empty text, which Program
    // records as a failure without calling the compiler.
    if (!piece) return {};
    source += piece;
  }
  return source;
}

// Rectangles beyond this lose exact pixel centres in the kernel's single-precision coordinates.
constexpr int kMaxCoordinate = 1 << 23;

class OpenCLLayer : public HardwareLayer {
public:
  explicit OpenCLLayer(std::shared_ptr<DeviceContext> device) : m_device(std::move(device)) {
    // Stands in for absent mask, sampler and process buffers, since every kernel argument must be
    // set. If this allocation fails, ShouldExecuteKernel refuses every rectangle.
    m_identity = OpenCLCopy::Make(m_device, 64);
  }

  ~OpenCLLayer() override {
    // Null entries are remembered failures and have nothing to release.
    for (auto& [key, program] : m_programs)
      if (program) m_device->api->clReleaseProgram(program);
  }

  // The right and bottom edges are exclusive, so the last pixel allowed is 8388607. Its centre,
  // 8388607.5, is still exact in a float; from 8388608 on, floats are a whole unit apart and the
  // half would be lost.
  bool ShouldExecuteKernel(const Kernel::RectT<int>& rect) override {
    return !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 && rect.right <= kMaxCoordinate &&
           rect.bottom <= kMaxCoordinate && m_identity;
  }

  void* GetDefaultDevice() override { return m_device->device; }

  HardwareKernelLanguage GetKernelLanguage(void* device) override {
    return IsOurs(device) ? HardwareKernelLanguage::OpenCL : HardwareKernelLanguage::None;
  }

  const char* GetFragment(HardwareFragment kind, Format format, HardwareKernelLanguage language) override {
    return language == HardwareKernelLanguage::OpenCL ? OpenCLFragments::Get(kind, format) : nullptr;
  }

  // Nothing is built here: a descriptor that was never launched counts as not broken, and its
  // first launch finds out.
  bool IsKernelBroken(const HardwareKernelDescriptor& descriptor, void* device) override {
    if (!IsOurs(device)) return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_programs.find(KeyOf(descriptor));
    return it != m_programs.end() && it->second == nullptr;
  }

  // The rectangle and the two flags are ignored, and cancel is read once, before the
  // synchronisation starts.
  bool SyncHardwareCache(const HardwareImage* image, void* device, Kernel::RectT<int>*, bool, bool* cancel) override {
    if (!image || !IsOurs(device) || (cancel && *cancel)) return false;
    return static_cast<bool>(image->SyncDeviceCopy(m_device.get(), Maker()));
  }

  void* RetainHardwareBuffer(const HardwareImage* image, void* device, int, bool, bool, Kernel::RectT<int>*,
                             Kernel::Interlocked**, Kernel::Semaphore**, Kernel::Interlocked**, Kernel::Semaphore**,
                             Kernel::Counted<const Kernel::Countable>* owner, bool*) override {
    if (!image || !IsOurs(device)) return nullptr;
    Kernel::Counted<DeviceCopy> copy = image->SyncDeviceCopy(m_device.get(), Maker());
    if (!copy) return nullptr;
    // The kernel runs before ExecuteKernel returns, so no synchronisation objects are handed out; the owner keeps
    // the device memory for as long as the caller holds the Prolongation.
    if (owner) *owner = Kernel::Counted<const Kernel::Countable>(copy.Get());
    // The cast to OpenCLCopy must come before the conversion to void*, because ExecuteKernel casts
    // the void* straight back to OpenCLCopy.
    return static_cast<OpenCLCopy*>(copy.Get());
  }

  void* GetIdentityBuffer(void* device) override {
    return IsOurs(device) ? static_cast<OpenCLCopy*>(m_identity.Get()) : nullptr;
  }

  int GetHardwareParams(const void*, float*, int) override { return 0; }

  // Blocks until the device has finished. A false from the checks or from the setup leaves the
  // destination untouched; a failure after the kernel was queued may not.
  bool ExecuteKernel(const KernelLaunch& launch) override {
    if (launch.language != HardwareKernelLanguage::OpenCL || !IsOurs(launch.device) || !launch.descriptor) return false;
    if (launch.cancel && *launch.cancel) return false;
    const Kernel::RectT<int>& r = launch.rect;
    // The rectangle must lie inside both images because the kernel reads and writes the
    // destination at its location without a bounds check. Seven parameters are the minimum, since
    // the block opens with seven offsets.
    if (r.IsEmpty() || r.left < 0 || r.top < 0 || r.right > launch.destWidth || r.bottom > launch.destHeight ||
        r.right > launch.sourceWidth || r.bottom > launch.sourceHeight || !launch.params || launch.paramCount < 7)
      return false;
    auto* source = static_cast<OpenCLCopy*>(launch.sourceBuffer);
    auto* dest = static_cast<OpenCLCopy*>(launch.destBuffer);
    // ReadSource assumes rows without padding, so the size must match exactly: 300 by 200 pixels
    // of 4 bytes need 240000. Widening each factor first matters for large images: 40000 * 30000 *
    // 4 does not fit a 32-bit int.
    if (!source || !dest ||
        source->Bytes() !=
            std::size_t(launch.sourceWidth) * std::size_t(launch.sourceHeight) * std::size_t(launch.pixelBytes))
      return false;
    cl_program program = Program(*launch.descriptor);
    if (!program) return false;

    const OpenCLApi& api = *m_device->api;
    cl_int error = CL_SUCCESS;
    // Arguments are state of the kernel object, so each launch makes its own instead of sharing
    // one through the program cache. The name must match the function in the perPixel fragment.
    cl_kernel kernel = api.clCreateKernel(program, "PerPixel", &error);
    if (!kernel) {
      LogFailure(*m_device, "creating the kernel", error);
      return false;
    }
    // CL_MEM_COPY_HOST_PTR copies the floats during the call, and the const_cast only satisfies
    // the signature. On failure error is set, and control falls through to the release and log
    // below.
    cl_mem params =
        api.clCreateBuffer(m_device->context, CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR,
                           std::size_t(launch.paramCount) * sizeof(float), const_cast<float*>(launch.params), &error);
    // Tells failures that came before the kernel could touch the destination from those that came
    // after.
    bool enqueued = false;
    if (params) {
      const cl_mem identity = static_cast<OpenCLCopy*>(m_identity.Get())->Memory();
      auto memory = [](void* buffer, cl_mem fallback) {
        return buffer ? static_cast<OpenCLCopy*>(buffer)->Memory() : fallback;
      };
      // The order is that of PerPixel's parameters and must change together with them.
      const cl_mem buffers[] = {source->Memory(),
                                dest->Memory(),
                                memory(launch.maskBuffer, identity),
                                memory(launch.secondaryMaskBuffer, identity),
                                memory(launch.samplerBuffer, identity),
                                params,
                                memory(launch.processBuffer, identity)};
      const cl_uint2 bounds[] = {
          Bounds(launch.sourceWidth, launch.sourceHeight), Bounds(launch.destWidth, launch.destHeight),
          Bounds(launch.maskWidth, launch.maskHeight), Bounds(launch.secondaryMaskWidth, launch.secondaryMaskHeight),
          Bounds(launch.samplerWidth, launch.samplerHeight)};
      // Arguments: five (buffer, bounds) pairs, then the parameter block and the process pixels.
      cl_uint arg = 0;
      // Pair i takes arguments 2i and 2i + 1, so the sampler has 8 and 9, leaving 10 for the
      // parameter block and 11 for the process pixels. The first error stops both loops.
      for (int i = 0; i < 5 && error == CL_SUCCESS; ++i) {
        error = api.clSetKernelArg(kernel, arg++, sizeof(cl_mem), &buffers[i]);
        if (error == CL_SUCCESS) error = api.clSetKernelArg(kernel, arg++, sizeof(cl_uint2), &bounds[i]);
      }
      for (int i = 5; i < 7 && error == CL_SUCCESS; ++i)
        error = api.clSetKernelArg(kernel, arg++, sizeof(cl_mem), &buffers[i]);
      // A rectangle from (10, 20) to (110, 70) gives offset (10, 20) and size (100, 50), so the
      // kernel sees x from 10 to 109 and y from 20 to 69.
      const std::size_t offset[2] = {std::size_t(r.left), std::size_t(r.top)};
      const std::size_t size[2] = {std::size_t(r.right - r.left), std::size_t(r.bottom - r.top)};
      if (error == CL_SUCCESS) {
        error = api.clEnqueueNDRangeKernel(m_device->queue, kernel, 2, offset, size, nullptr, 0, nullptr, nullptr);
        enqueued = error == CL_SUCCESS;
      }
      // The caller's buffers and cancel flag are not used once this returns.
      const cl_int finished = api.clFinish(m_device->queue);
      // Errors that appear only while the queue drains are taken up here.
      if (error == CL_SUCCESS) error = finished;
      api.clReleaseMemObject(params);
    }
    api.clReleaseKernel(kernel);
    if (error != CL_SUCCESS) {
      // The kernel may have written some of its pixels before failing, so the destination's device
      // copy can no longer be relied on.
      if (enqueued) dest->MarkUnreliable();
      LogFailure(*m_device, "running the kernel", error);
      return false;
    }
    return true;
  }

private:
  // Negative sizes become 0; a plain cast would turn -1 into 4294967295.
  static cl_uint2 Bounds(int width, int height) {
    cl_uint2 b;
    b.s[0] = cl_uint(width > 0 ? width : 0);
    b.s[1] = cl_uint(height > 0 ? height : 0);
    return b;
  }

  // The handle compared is the one GetDefaultDevice gives out; null does not match.
  bool IsOurs(void* device) const { return device && device == static_cast<void*>(m_device->device); }

  HardwareImage::CopyMaker Maker() const {
    // Captures the shared context by value, not the layer, so the function stays usable after the
    // layer is gone.
    return [device = m_device](std::size_t bytes) { return OpenCLCopy::Make(device, bytes); };
  }

  // The compiled program of the descriptor, built at its first use; null when it does not build, which is
  // remembered so that IsKernelBroken refuses it from then on.
  cl_program Program(const HardwareKernelDescriptor& descriptor) {
    // Held during the build as well: threads asking for the same kernel build it once, while other
    // lookups, IsKernelBroken included, wait.
    std::lock_guard<std::mutex> lock(m_mutex);
    const KernelKey key = KeyOf(descriptor);
    if (auto it = m_programs.find(key); it != m_programs.end()) return it->second;
    const OpenCLApi& api = *m_device->api;
    const std::string text = AssembleKernel(descriptor);
    const char* sources[] = {text.c_str()};
    cl_int error = CL_SUCCESS;
    cl_program program =
        text.empty() ? nullptr : api.clCreateProgramWithSource(m_device->context, 1, sources, nullptr, &error);
    if (program) {
      // Without a callback the call returns only when the build is over, so the log can be read
      // straight away.
      error = api.clBuildProgram(program, 1, &m_device->device, "-cl-std=CL1.2", nullptr, nullptr);
      if (error != CL_SUCCESS) {
        Kernel::Log().WriteLine("OpenCL: kernel does not build on %1 (error %2): %3; the copy runs on the processor",
                                m_device->name, int(error), FirstBuildMessage(program));
        api.clReleaseProgram(program);
        program = nullptr;
      }
    } else {
      // An empty text means a fragment was missing; no OpenCL call was made, so a code is
      // supplied.
      LogFailure(*m_device, "creating the program", text.empty() ? CL_INVALID_VALUE : error);
    }
    // A missing fragment or a failed program creation is remembered as null too, not just a failed
    // build.
    m_programs.emplace(key, program);
    return program;
  }

  // Asks for the log's size first, then for its text. If either query fails the message is empty.
  std::string FirstBuildMessage(cl_program program) const {
    std::size_t size = 0;
    const OpenCLApi& api = *m_device->api;
    if (api.clGetProgramBuildInfo(program, m_device->device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) != CL_SUCCESS)
      return {};
    std::string log(size, '\0');
    if (api.clGetProgramBuildInfo(program, m_device->device, CL_PROGRAM_BUILD_LOG, size, log.data(), nullptr) !=
        CL_SUCCESS)
      return {};
    // The first line that says what is wrong.
    std::size_t start = 0;
    // For "warning: x\nerror: y" the first line ends at 10 and does not match; start becomes 11
    // and the second line is returned. On a last line without a newline, min replaces npos by the
    // size, and start then passes the end.
    while (start < log.size()) {
      const std::size_t end = std::min(log.find('\n', start), log.size());
      const std::string line = log.substr(start, end - start);
      if (line.find("error") != std::string::npos) return line;
      start = end + 1;
    }
    // No line contains "error", so the first line serves, or the whole log if it has no newline.
    return log.substr(0, log.find('\n'));
  }

  std::shared_ptr<DeviceContext> m_device;
  Kernel::Counted<DeviceCopy> m_identity;
  // Guards m_programs for lookups and builds; it is not held while a kernel runs.
  std::mutex m_mutex;
  std::map<KernelKey, cl_program> m_programs;
};

std::string DeviceString(const OpenCLApi& api, cl_device_id device, cl_device_info what) {
  std::size_t size = 0;
  if (api.clGetDeviceInfo(device, what, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  std::string text(size, '\0');
  if (api.clGetDeviceInfo(device, what, size, text.data(), nullptr) != CL_SUCCESS) return {};
  // OpenCL counts the terminating null in the size: a name of 3 characters reports 4, and this
  // cuts the string back to 3.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The first device of the type on any platform that can compile kernels.
cl_device_id FindDevice(const OpenCLApi& api, const std::vector<cl_platform_id>& platforms, cl_device_type type) {
  // Platforms and devices are tried in the order the library lists them, and the first match wins.
  for (cl_platform_id platform : platforms) {
    cl_uint count = 0;
    // A platform without such a device answers with an error, which must not end the search on the
    // remaining platforms.
    if (api.clGetDeviceIDs(platform, type, 0, nullptr, &count) != CL_SUCCESS || count == 0) continue;
    std::vector<cl_device_id> devices(count);
    if (api.clGetDeviceIDs(platform, type, count, devices.data(), nullptr) != CL_SUCCESS) continue;
    for (cl_device_id device : devices) {
      cl_bool available = CL_FALSE, compiler = CL_FALSE;
      // A compiler is required because the kernels are handed over as source text.
      if (api.clGetDeviceInfo(device, CL_DEVICE_AVAILABLE, sizeof available, &available, nullptr) == CL_SUCCESS &&
          api.clGetDeviceInfo(device, CL_DEVICE_COMPILER_AVAILABLE, sizeof compiler, &compiler, nullptr) ==
              CL_SUCCESS &&
          available && compiler)
        return device;
    }
  }
  return nullptr;
}

} // namespace

// An empty variable counts as unset, and an unrecognised choice leaves the default. The comparison
// is case-sensitive.
OpenCLSettings OpenCLSettings::FromEnvironment() {
  OpenCLSettings settings;
  if (const char* choice = std::getenv("CAD_OPENCL"); choice && *choice) {
    const std::string value = choice;
    if (value == "off" || value == "0") settings.choice = HardwareDeviceChoice::Off;
    if (value == "any") settings.choice = HardwareDeviceChoice::Any;
  }
  if (const char* library = std::getenv("CAD_OPENCL_LIBRARY"); library && *library) settings.library = library;
  return settings;
}

// Off from the environment still wins; every other choice is widened to Any.
OpenCLSettings OpenCLSettings::AnyDeviceFromEnvironment() {
  OpenCLSettings settings = FromEnvironment();
  if (settings.choice != HardwareDeviceChoice::Off) settings.choice = HardwareDeviceChoice::Any;
  return settings;
}

// Null means there is no layer to use. Each such exit logs its reason, except when the settings
// turn OpenCL off.
std::unique_ptr<HardwareLayer> CreateOpenCLLayer(const OpenCLSettings& settings) {
  if (settings.choice == HardwareDeviceChoice::Off) return nullptr;
  const OpenCLApi* api = LoadApi(settings.library);
  if (!api) {
    Kernel::Log().WriteLine("OpenCL: cannot load %1; pixel copies run on the processor", settings.library);
    return nullptr;
  }
  cl_uint count = 0;
  std::vector<cl_platform_id> platforms;
  if (api->clGetPlatformIDs(0, nullptr, &count) == CL_SUCCESS && count > 0) {
    platforms.resize(count);
    if (api->clGetPlatformIDs(count, platforms.data(), nullptr) != CL_SUCCESS) platforms.clear();
  }
  // Graphics processors on all platforms are tried before any other type, so Any falls back to
  // another device only when none is found.
  cl_device_id device = FindDevice(*api, platforms, CL_DEVICE_TYPE_GPU);
  if (!device && settings.choice == HardwareDeviceChoice::Any) device = FindDevice(*api, platforms, CL_DEVICE_TYPE_ALL);
  if (!device) {
    Kernel::Log().WriteLine("OpenCL: no %1 device; pixel copies run on the processor",
                            settings.choice == HardwareDeviceChoice::Any ? "usable" : "graphics-processor");
    return nullptr;
  }
  // Held by the shared_ptr from the start, so the early return below also releases a context whose
  // queue could not be made.
  auto context = std::make_shared<DeviceContext>();
  context->api = api;
  context->device = device;
  context->name = DeviceString(*api, device, CL_DEVICE_NAME);
  cl_int error = CL_SUCCESS;
  context->context = api->clCreateContext(nullptr, 1, &device, nullptr, nullptr, &error);
  if (context->context) context->queue = api->clCreateCommandQueue(context->context, device, 0, &error);
  // Testing the queue covers both steps, since it stays null without a context; error then comes
  // from whichever call failed.
  if (!context->queue) {
    Kernel::Log().WriteLine("OpenCL: cannot open %1 (error %2); pixel copies run on the processor", context->name,
                            int(error));
    return nullptr;
  }
  Kernel::Log().WriteLine("OpenCL: pixel copies run on %1", context->name);
  return std::make_unique<OpenCLLayer>(std::move(context));
}

} // namespace Raster
