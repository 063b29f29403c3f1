// apply_list.txt and the download addresses of service replies.
#include "app/records/apply_list.h"

#include <gtest/gtest.h>

#include "update/gate/reply_addresses.h"
#include "support/context_fixture.h"

namespace {

using ApplyListTest = WorkingFolderTest;
using Strings = std::vector<std::string>;

// A write without files or without a version is refused before it touches the list already on
// disk.
TEST_F(ApplyListTest, RoundTripsAndRefusesEmptyWrites) {
  const std::string path = ".\\save\\apply_list.txt";
  EXPECT_TRUE(WriteApplyList(path, "7_0_5", {"TOLV.exe", "TOLV_Data/a.bin"}));
  std::string version;
  // The old entry shows that a read replaces the vector instead of appending to it.
  Strings files{"stale"};
  EXPECT_TRUE(ReadApplyList(path, version, files));
  EXPECT_EQ(version, "7_0_5");
  EXPECT_EQ(files, (Strings{"TOLV.exe", "TOLV_Data/a.bin"}));

  std::string before = ReadFile(L"save\\apply_list.txt");
  EXPECT_FALSE(WriteApplyList(path, "7_0_6", {}));
  EXPECT_FALSE(WriteApplyList(path, "", {"a"}));
  EXPECT_EQ(ReadFile(L"save\\apply_list.txt"), before);
}

// The two outputs behave differently on a refused list: the version is stored as soon as it is
// readable, while the files change only when the whole list is good. In the second case "a" is
// valid, but the object after it spoils the list, so files still holds "kept" and version is
// "7_0_5". A numeric version is stored as empty.
TEST_F(ApplyListTest, MalformedListsAreRefused) {
  struct Case {
    const char* text;
    const char* version;  // what is stored
  };
  const Case cases[] = {
      {R"({"version": "7_0_5", "fileList": "TOLV.exe"})", "7_0_5"},
      {R"({"version": "7_0_5", "fileList": ["a", {"b": 1}]})", "7_0_5"},
      {R"({"version": 7, "fileList": ["a"]})", ""},
      {"[1]", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    WriteFile(L"save\\apply_list.txt", c.text);
    std::string version;
    Strings files{"kept"};
    EXPECT_FALSE(ReadApplyList(".\\save\\apply_list.txt", version, files)) << c.text;
    EXPECT_EQ(version, c.version) << c.text;
    EXPECT_EQ(files, Strings{"kept"}) << c.text;
  }
  std::string version;
  Strings files;
  EXPECT_FALSE(ReadApplyList(".\\save\\missing.txt", version, files));
}

// Only DlcAddr is required, as one string or an array. Others is JSON held as text inside the
// JSON, so its PreDlcAddr appears only after a second parse.
TEST(ReplyAddressesTest, GateReplyNamesDownloadAndPreDownloadHosts) {
  Strings hosts, pre_hosts;
  std::string error;
  EXPECT_TRUE(
      ParseGateDlcAddresses(R"({"DlcAddr": "https://dlc/", "Others": "{\"PreDlcAddr\": [\"https://p/\"]}"})",
                            hosts, pre_hosts, error, true));
  EXPECT_EQ(hosts, Strings{"https://dlc/"});
  EXPECT_EQ(pre_hosts, Strings{"https://p/"});

  EXPECT_TRUE(ParseGateDlcAddresses(R"({"DlcAddr": ["a", "b"], "Others": "not json"})", hosts, pre_hosts,
                                    error, true));
  EXPECT_EQ(hosts, (Strings{"a", "b"}));
  EXPECT_TRUE(pre_hosts.empty());
  // Given as a plain object instead of text, Others yields no hosts.
  EXPECT_TRUE(ParseGateDlcAddresses(R"({"DlcAddr": "a", "Others": {"PreDlcAddr": "x"}})", hosts, pre_hosts,
                                    error, true));
  EXPECT_TRUE(pre_hosts.empty());

  // With the last argument false the pre-download hosts are neither filled nor cleared, even
  // though the reply names one.
  pre_hosts = {"untouched"};
  EXPECT_TRUE(ParseGateDlcAddresses(R"({"DlcAddr": "a", "Others": "{\"PreDlcAddr\": \"x\"}"})", hosts,
                                    pre_hosts, error, false));
  EXPECT_EQ(pre_hosts, Strings{"untouched"});

  EXPECT_FALSE(ParseGateDlcAddresses(R"({"Others": ""})", hosts, pre_hosts, error, true));
  EXPECT_EQ(error, "Get DlcAddr failed");
  EXPECT_FALSE(ParseGateDlcAddresses("{bad", hosts, pre_hosts, error, true));
  EXPECT_FALSE(error.empty());
}

// Each reply here nests its addresses as JSON text in the info array, so both layers must parse
// and the inner one must hold the address key.
TEST(ReplyAddressesTest, PreDownloadReplyCarriesItsAddressesInsideText) {
  Strings hosts;
  std::string error;
  EXPECT_TRUE(ParsePreDownloadReply(
      R"({"info": ["{\"JAPAN_pc_addr\": [\"https://h1/\", \"https://h2/\"]}"]})", hosts, error));
  EXPECT_EQ(hosts, (Strings{"https://h1/", "https://h2/"}));
  const char* failing[] = {
      R"({"info": []})",
      R"({"info": ["not json"]})",
      R"({"info": ["{\"other\": 1}"]})",
      R"({"nothing": 1})",
      "",
  };
  // hosts still holds the two addresses of the good reply when the loop starts, so the first
  // failure also proves that a failed parse empties it.
  for (const char* reply : failing) {
    EXPECT_FALSE(ParsePreDownloadReply(reply, hosts, error)) << reply;
    EXPECT_TRUE(hosts.empty()) << reply;
  }
}

}  // namespace
