/*
 * Checks how the device id is built: the computer name, then the processor value and the adapter
 * value as decimal numbers. Adapters made by hand go through AddressChecksum and AdapterValue, and
 * the results through ComposeDeviceId, so each stage has fixed numbers to meet. The last test puts
 * the same parts together for the real machine and compares them with GetDeviceId.
 */
#include "app/system/device_id.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Starts zeroed, so Next is null until a test links adapters. The bytes must fit the fixed Address
// array; no bound is checked here.
IP_ADAPTER_INFO Adapter(std::initializer_list<unsigned char> address) {
  IP_ADAPTER_INFO adapter = {};
  for (unsigned char byte : address) adapter.Address[adapter.AddressLength++] = byte;
  return adapter;
}

// The value is the leaf plus both halves of each register: 22 + 55989 + 57555 + 47054 = 160620.
TEST(DeviceId, ProcessorValueOfAGenuineIntelWithHighestLeaf22) {
  // CPUID leaf 0 returns the vendor text in EBX, EDX, ECX: "Genu", "ineI", "ntel".
  EXPECT_EQ(160620u, ProcessorValue(22, 0x756E6547, 0x6C65746E, 0x49656E69));
  // Sixteen-bit halves add up in 32 bits without wrapping at 16.
  EXPECT_EQ(8u * 0xFFFFu, ProcessorValue(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
}

// First row: 0x1A00 + 0x3C2B + 0x5E4D = 6656 + 15403 + 24141 = 46200.
TEST(DeviceId, AddressChecksumAddsLittleEndianWordsWrappingAt16Bits) {
  struct Case {
    std::initializer_list<unsigned char> address;
    uint16_t checksum;
  } cases[] = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 46200},
      {{0x02, 0x00, 0x4C, 0x4F, 0x4F, 0x50}, 40861},
      {{}, 0},
      {{0x7F}, 0x7F},
      {{0x01, 0x02, 0x03}, 0x0201 + 0x03},  // the odd last byte is not shifted
      {{0xFF, 0xFF, 0x02, 0x00}, 0x0001},   // 0xFFFF + 2 wraps, no end-around carry
  };
  for (const Case& c : cases) {
    IP_ADAPTER_INFO adapter = Adapter(c.address);
    EXPECT_EQ(c.checksum, AddressChecksum(adapter.Address, adapter.AddressLength));
  }
}

// Checksums 5 and 7 give 5 * 65536 + 7 = 327687.
TEST(DeviceId, AdapterValuePutsTheSmallerChecksumHighInEitherOrder) {
  IP_ADAPTER_INFO five = Adapter({5, 0});
  IP_ADAPTER_INFO seven = Adapter({7, 0});
  IP_ADAPTER_INFO third = Adapter({0xFF, 0xFF});
  five.Next = &seven;
  seven.Next = &third;  // only the first two adapters count
  EXPECT_EQ(327687u, AdapterValue(&five));
  seven.Next = &five;
  // Ends the reversed list; otherwise the two adapters would point at each other.
  five.Next = nullptr;
  EXPECT_EQ(327687u, AdapterValue(&seven));
  // A single adapter: its checksum alone, high half zero.
  IP_ADAPTER_INFO lone = Adapter({0x34, 0x12});
  EXPECT_EQ(0x1234u, AdapterValue(&lone));
  EXPECT_EQ(0u, AdapterValue(nullptr));
}

// The second checksum is the smaller: 40861 * 65536 + 46200 = 2677912696.
TEST(DeviceId, WorkedExampleOfTwoAdapters) {
  IP_ADAPTER_INFO first = Adapter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  IP_ADAPTER_INFO second = Adapter({0x02, 0x00, 0x4C, 0x4F, 0x4F, 0x50});
  first.Next = &second;
  uint32_t adapter = AdapterValue(&first);
  EXPECT_EQ(2677912696u, adapter);
  EXPECT_EQ("DESK1606202677912696", ComposeDeviceId("DESK", 160620, &adapter));
}

TEST(DeviceId, WithoutAnAdapterListTheIdEndsWithTheProcessorValue) {
  EXPECT_EQ("DESK160620", ComposeDeviceId("DESK", 160620, nullptr));
  EXPECT_EQ("160620", ComposeDeviceId("", 160620, nullptr));
}

TEST(DeviceId, ThisMachineIdStartsWithItsNameAndProcessorValueAndStaysTheSame) {
  char name[1024] = {};
  DWORD size = sizeof(name);
  ASSERT_TRUE(GetComputerNameA(name, &size));
  std::string expected_start = std::string(name) + std::to_string(ReadProcessorValue());
  std::string id = GetDeviceId();
  EXPECT_EQ(expected_start, id.substr(0, expected_start.size()));
  std::string rest = id.substr(expected_start.size());
  uint32_t adapter = 0;
  EXPECT_EQ(AdapterAddressChecksum(adapter) ? std::to_string(adapter) : std::string(), rest);
  EXPECT_EQ(id, GetDeviceId());
}

}  // namespace
