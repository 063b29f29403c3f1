#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

namespace testing_support {

// A key and certificate in PEM form.
struct PemIdentity {
  std::string certificate_pem;
  std::string key_pem;
  std::vector<unsigned char> certificate_der;
};

// A throw-away certificate authority for TLS tests: each instance has its own key, so
// authorities of tests that run side by side never vouch for each other's servers.
class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const std::string& common_name = "Launcher Test Root");
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  const PemIdentity& root() const { return root_; }
  // A server certificate for the given subject alternative names, for example
  // "DNS:localhost,IP:127.0.0.1".
  PemIdentity IssueServerCertificate(const std::string& alt_names) const;

 private:
  struct Keys;
  Keys* keys_;
  PemIdentity root_;
};

// Puts a root certificate into the current user's Windows root store for its lifetime. The store
// is closed right after each change, which is when the change becomes visible to other openers.
class TrustedRoot {
 public:
  explicit TrustedRoot(const std::vector<unsigned char>& certificate_der);
  ~TrustedRoot();
  TrustedRoot(const TrustedRoot&) = delete;
  TrustedRoot& operator=(const TrustedRoot&) = delete;
  bool added() const { return added_; }

 private:
  std::vector<unsigned char> certificate_der_;
  bool added_ = false;
};

}  // namespace testing_support
