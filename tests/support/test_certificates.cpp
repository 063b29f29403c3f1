/*
 * Makes keys and X.509 certificates in memory with OpenSSL for TLS tests, and lends a root to
 * Windows while a test runs. The authority signs its own root once, on construction, and then
 * signs each server certificate with the same key. Results leave as PEM text and DER bytes in a
 * PemIdentity, which holds no OpenSSL pointers. TrustedRoot works on the DER bytes alone, adding
 * them to the ROOT store and later finding them there again by content.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace testing_support {
namespace {

EVP_PKEY* NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) throw std::runtime_error("key generation failed");
  return key;
}

// Some values are computed from the certificates in the context: "hash" needs the subject's public
// key already set, and "keyid:always" needs the issuer to carry its subject key identifier
// already. X509_add_ext stores a copy, so the extension made here is freed.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) throw std::runtime_error("bad certificate extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Gives a certificate without issuer, extensions or signature. The caller adds those, signing
// last, and frees it.
X509* NewCertificate(EVP_PKEY* key, const std::string& common_name) {
  // The start is at most 16,777,215, which leaves a 32-bit long ample room to count up; the atomic
  // keeps serials distinct across threads of one process.
  static std::atomic<long> serial{static_cast<long>(GetTickCount() & 0xFFFFFF)};
  X509* certificate = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
  // Valid from an hour ago, so a slightly slow clock still accepts it, until 7 * 24 * 3600 =
  // 604800 seconds from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 7L * 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
  return certificate;
}

PemIdentity ToPem(X509* certificate, EVP_PKEY* key) {
  PemIdentity identity;
  BIO* out = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(out, certificate);
  char* data = nullptr;
  // data points into the BIO's own buffer, so the text must be copied before BIO_free.
  long size = BIO_get_mem_data(out, &data);
  identity.certificate_pem.assign(data, static_cast<size_t>(size));
  BIO_free(out);
  out = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  size = BIO_get_mem_data(out, &data);
  identity.key_pem.assign(data, static_cast<size_t>(size));
  BIO_free(out);
  // The first call only gives the length. The second writes the bytes and moves its pointer past
  // them, hence the separate cursor.
  int der_size = i2d_X509(certificate, nullptr);
  identity.certificate_der.resize(static_cast<size_t>(der_size));
  unsigned char* cursor = identity.certificate_der.data();
  i2d_X509(certificate, &cursor);
  return identity;
}

}  // namespace

struct TestCertificateAuthority::Keys {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
};

TestCertificateAuthority::TestCertificateAuthority(const std::string& common_name) : keys_(new Keys) {
  keys_->key = NewKey();
  keys_->certificate = NewCertificate(keys_->key, common_name);
  X509_set_issuer_name(keys_->certificate, X509_get_subject_name(keys_->certificate));
  AddExtension(keys_->certificate, keys_->certificate, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(keys_->certificate, keys_->certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(keys_->certificate, keys_->certificate, NID_subject_key_identifier, "hash");
  // The signature covers the extensions and names, so nothing in the certificate may change after
  // this.
  X509_sign(keys_->certificate, keys_->key, EVP_sha256());
  root_ = ToPem(keys_->certificate, keys_->key);
}

TestCertificateAuthority::~TestCertificateAuthority() {
  X509_free(keys_->certificate);
  EVP_PKEY_free(keys_->key);
  delete keys_;
}

PemIdentity TestCertificateAuthority::IssueServerCertificate(const std::string& alt_names) const {
  EVP_PKEY* key = NewKey();
  X509* certificate = NewCertificate(key, "launcher test server");
  // Chain building matches this name to the root's subject, so it is copied from the root's
  // certificate.
  X509_set_issuer_name(certificate, X509_get_subject_name(keys_->certificate));
  AddExtension(certificate, keys_->certificate, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(certificate, keys_->certificate, NID_ext_key_usage, "serverAuth");
  AddExtension(certificate, keys_->certificate, NID_subject_alt_name, alt_names.c_str());
  AddExtension(certificate, keys_->certificate, NID_authority_key_identifier, "keyid:always");
  X509_sign(certificate, keys_->key, EVP_sha256());
  PemIdentity identity = ToPem(certificate, key);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return identity;
}

// The bytes are kept because the destructor needs them to find the certificate again. If the store
// does not open or the add fails, added() stays false and the destructor leaves the store alone.
TrustedRoot::TrustedRoot(const std::vector<unsigned char>& certificate_der) : certificate_der_(certificate_der) {
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) return;
  added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, certificate_der_.data(),
                                            static_cast<DWORD>(certificate_der_.size()),
                                            CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
  CertCloseStore(store, 0);
}

TrustedRoot::~TrustedRoot() {
  if (!added_) return;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) return;
  // CERT_FIND_EXISTING compares against a certificate context, so the bytes are decoded into one
  // first.
  PCCERT_CONTEXT ours = CertCreateCertificateContext(X509_ASN_ENCODING, certificate_der_.data(),
                                                     static_cast<DWORD>(certificate_der_.size()));
  PCCERT_CONTEXT found =
      ours ? CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, ours, nullptr) : nullptr;
  if (found != nullptr) CertDeleteCertificateFromStore(found);  // frees found
  if (ours != nullptr) CertFreeCertificateContext(ours);
  CertCloseStore(store, 0);
}

}  // namespace testing_support
