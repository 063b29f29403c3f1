#include "app/system/device_id.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cpuid.h>

#include <algorithm>
#include <memory>

namespace {

uint32_t HalvesSum(uint32_t word) { return (word & 0xFFFFu) + (word >> 16); }

// The adapter list is read into one buffer of this size; a longer list drops the adapter part,
// which keeps the id the same as earlier launchers computed on such machines.
constexpr ULONG kAdapterBufferSize = 22528;

std::string ReadComputerName() {
  char name[1024] = {};
  DWORD size = sizeof(name);
  if (!GetComputerNameA(name, &size)) return std::string();
  return std::string(name, std::min<DWORD>(size, sizeof(name) - 1));
}

std::string ComputeDeviceId() {
  uint32_t adapter = 0;
  bool has_adapter = AdapterAddressChecksum(adapter);
  return ComposeDeviceId(ReadComputerName(), ReadProcessorValue(), has_adapter ? &adapter : nullptr);
}

}  // namespace

uint32_t ProcessorValue(uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx) {
  return HalvesSum(eax) + HalvesSum(ebx) + HalvesSum(ecx) + HalvesSum(edx);
}

uint32_t ReadProcessorValue() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(0, 0, eax, ebx, ecx, edx);
  return ProcessorValue(eax, ebx, ecx, edx);
}

uint16_t AddressChecksum(const unsigned char* bytes, size_t length) {
  uint16_t sum = 0;
  size_t i = 0;
  for (; i + 1 < length; i += 2) sum = static_cast<uint16_t>(sum + bytes[i] + 256u * bytes[i + 1]);
  if (i < length) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

uint32_t AdapterValue(const _IP_ADAPTER_INFO* adapters) {
  auto checksum = [](const IP_ADAPTER_INFO* adapter) -> uint32_t {
    if (adapter == nullptr) return 0;
    // A record never holds more address bytes than its array, whatever its length field says.
    size_t length = std::min<size_t>(adapter->AddressLength, sizeof(adapter->Address));
    return AddressChecksum(adapter->Address, length);
  };
  uint32_t a = checksum(adapters);
  uint32_t b = adapters ? checksum(adapters->Next) : 0;
  return (std::min(a, b) << 16) | std::max(a, b);
}

bool AdapterAddressChecksum(uint32_t& value) {
  // Heap memory is aligned for the records' pointers.
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kAdapterBufferSize]);
  ULONG size = kAdapterBufferSize;
  auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  if (GetAdaptersInfo(adapters, &size) != ERROR_SUCCESS) return false;
  value = AdapterValue(adapters);
  return true;
}

std::string ComposeDeviceId(const std::string& computer_name, uint32_t processor, const uint32_t* adapter) {
  std::string id = computer_name + std::to_string(processor);
  if (adapter) id += std::to_string(*adapter);
  return id;
}

std::string GetDeviceId() {
  // A function-local static is built exactly once even when both threads arrive together.
  static const std::string id = ComputeDeviceId();
  return id;
}
