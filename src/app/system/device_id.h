#pragma once

#include <cstdint>
#include <string>

struct _IP_ADAPTER_INFO;

// The machine's identity for the publisher's services: computer name, processor value and,
// when the adapter list can be read, the adapter value, as one narrow text without separators.
// Computed on the first call (safely when both threads ask at once) and kept for the process.
std::string GetDeviceId();

// The pieces, kept free of system calls so the arithmetic can be checked by itself.

// Sum of the low and high 16-bit halves of the four CPUID leaf-0 registers, 32-bit.
uint32_t ProcessorValue(uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx);
// ProcessorValue of this machine's CPUID leaf 0.
uint32_t ReadProcessorValue();
// The wrapping 16-bit sum of the little-endian words of a hardware address, a last odd byte
// counting on its own; 0 for an empty address.
uint16_t AddressChecksum(const unsigned char* bytes, size_t length);
// From the first two adapters of a list (the second counting 0 when absent):
// (min << 16) | max of their address checksums. 0 for an empty list.
uint32_t AdapterValue(const _IP_ADAPTER_INFO* adapters);
// Reads the system's adapter list into one fixed buffer and fills `value`; false when the list
// cannot be read (no adapter, or more than the buffer holds).
bool AdapterAddressChecksum(uint32_t& value);
// Name, processor value and (when present) adapter value, in decimal, without separators.
std::string ComposeDeviceId(const std::string& computer_name, uint32_t processor, const uint32_t* adapter);
