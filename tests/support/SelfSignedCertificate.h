/*
 * Builds, in memory, a P-256 key and an X.509 certificate signed with that same key, so that a TLS
 * peer can prove itself to a client holding the PEM. The constructor does all the work and throws
 * when allocation, an extension or the signing fails, so a constructed object holds a signed
 * certificate. The accessors lend raw pointers, and writePem exports the certificate without its
 * key.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace test {

/// A throw-away key and self-signed certificate for a TLS test peer, naming the hosts in
/// `subjectAltName` (OpenSSL's form: "IP:127.0.0.1", "DNS:example.test").
class SelfSignedCertificate {
  public:
    explicit SelfSignedCertificate(const std::string& subjectAltName)
        : key_(EVP_EC_gen("P-256"), &EVP_PKEY_free), certificate_(X509_new(), &X509_free) {
        if (!key_ || !certificate_) throw std::runtime_error("self-signed certificate: out of memory");
        X509* cert = certificate_.get();
        // X.509 counts versions from zero: 2 means v3, the version that may carry extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, so a clock slightly behind does not see a certificate from the
        // future, until a day from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60);
        X509_set_pubkey(cert, key_.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("keepup test peer"), -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(cert, name);
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        addExtension(NID_subject_alt_name, subjectAltName);
        // Signing comes last because the signature covers every field and extension set above; a
        // zero result means failure.
        if (X509_sign(cert, key_.get(), EVP_sha256()) == 0)
            throw std::runtime_error("self-signed certificate: signing failed");
    }

    // Borrowed pointers: both are freed with this object.
    X509* certificate() const { return certificate_.get(); }
    EVP_PKEY* key() const { return key_.get(); }

    /// Writes the certificate as PEM to `path`, for a client to trust.
    void writePem(const std::filesystem::path& path) const {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), &std::fclose);
        if (!file || PEM_write_X509(file.get(), certificate_.get()) == 0)
            throw std::runtime_error("self-signed certificate: cannot write " + path.string());
    }

  private:
    void addExtension(int nid, const std::string& value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate stands as both issuer and subject, as it signs itself.
        X509V3_set_ctx(&context, certificate_.get(), certificate_.get(), nullptr, nullptr, 0);
        std::unique_ptr<X509_EXTENSION, void (*)(X509_EXTENSION*)> extension(
            X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()), &X509_EXTENSION_free);
        // X509_add_ext stores a copy, so the extension made here is still freed on return; -1
        // appends it.
        if (!extension || X509_add_ext(certificate_.get(), extension.get(), -1) == 0)
            throw std::runtime_error("self-signed certificate: bad extension " + value);
    }

    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key_;
    std::unique_ptr<X509, void (*)(X509*)> certificate_;
};

}  // namespace test
