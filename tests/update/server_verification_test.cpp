/*
 * Runs a local TLS update server with a certificate from a test authority and checks when the
 * download manager accepts it. Serve issues the certificate, starts the server and points the
 * manager at it, so it comes before the downloads. Memory requests report through OnMemory into
 * two globals, while file downloads are read from the recorded completions after pumping. Where a
 * test needs a trusted root, it is set up before the server.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/digest/md5.h"
#include "servers/update_service_server.h"
#include "support/test_certificates.h"
#include "update/download/reply_kinds.h"
#include "update/download_test_kit.h"

namespace {

using download_test::Completions;
using download_test::RecordCompletion;
using test_servers::TlsIdentity;
using test_servers::UpdateServiceServer;

const std::string kBody = "{\"hosts\": []}";

int g_code = 99;
std::string g_error;

void OnMemory(int, int code, std::string, const char*, int, std::string error) {
  g_code = code;
  g_error = error;
}

// The launcher installs what it downloads with administrator rights, so every request checks the
// server's certificate chain against the Windows certificate store and its name.
class ServerVerificationTest : public download_test::DownloadTest {
 protected:
  void Serve(const std::string& alt_names) {
    testing_support::PemIdentity identity = authority.IssueServerCertificate(alt_names);
    TlsIdentity tls{identity.certificate_pem, identity.key_pem};
    server = std::make_unique<UpdateServiceServer>(1, &tls);
    server->AddFile("/gate.json", kBody);
    manager.ActiveHostList = server->HostUrls();
    // The globals outlive a test. 99 is neither 0 nor -2, so a callback that never ran fails the
    // checks.
    g_code = 99;
    g_error.clear();
  }

  testing_support::TestCertificateAuthority authority;
  std::unique_ptr<UpdateServiceServer> server;
};

TEST_F(ServerVerificationTest, AServerOutsideTheCertificateStoreIsRefused) {
  Serve("IP:127.0.0.1");
  manager.DownloadMemory("gate.json", "", kGateReply, OnMemory, 1);
  // Read straight after the call with no pumping: the memory request has to call back before it
  // returns.
  EXPECT_EQ(-2, g_code);
  EXPECT_EQ(curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION), g_error);

  manager.DownloadFile("gate.json", LocalPath("gate.json"), "", static_cast<int64_t>(kBody.size()), RecordCompletion,
                       nullptr, 1, 0, 0);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(-3, Completions()[0].code);
  // The message must start with 60, the number of CURLE_PEER_FAILED_VERIFICATION, so the file
  // download fails for the same reason as the memory request.
  EXPECT_EQ(0u, Completions()[0].message.find("60,0"));
}

TEST_F(ServerVerificationTest, AServerTheStoreVouchesForIsUsed) {
  testing_support::TrustedRoot trusted(authority.root().certificate_der);
  ASSERT_TRUE(trusted.added());
  Serve("IP:127.0.0.1");
  manager.DownloadMemory("gate.json", "", kGateReply, OnMemory, 1);
  EXPECT_EQ(0, g_code) << g_error;

  manager.DownloadFile("gate.json", LocalPath("gate.json"), Md5OfMemory(kBody.data(), kBody.size()),
                       static_cast<int64_t>(kBody.size()), RecordCompletion, nullptr, 1, 0, 0);
  ASSERT_TRUE(PumpUntilCompletions(1));
  EXPECT_EQ(0, Completions()[0].code) << Completions()[0].message;
}

TEST_F(ServerVerificationTest, ACertificateForAnotherNameIsRefused) {
  testing_support::TrustedRoot trusted(authority.root().certificate_der);
  Serve("DNS:updates.elsewhere.invalid");
  manager.DownloadMemory("gate.json", "", kGateReply, OnMemory, 1);
  EXPECT_EQ(-2, g_code);
  EXPECT_EQ(curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION), g_error);
}

}  // namespace
