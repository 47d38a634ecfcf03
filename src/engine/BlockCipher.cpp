/*
 * Encrypts and decrypts whole blocks with AES-256-CBC through OpenSSL. The constructor derives the
 * key once and prepares a context for each direction. Both public calls go through one helper that
 * rewinds its context to the stored vector, so no call depends on the one before.
 */
#include "engine/BlockCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace engine {

namespace {

constexpr std::size_t kKeyLength = 32;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext makeContext(bool encrypt, const unsigned char* key, const unsigned char* iv) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex2(context.get(), EVP_aes_256_cbc(), key, iv, encrypt ? 1 : 0, nullptr) != 1) {
        throw std::runtime_error("cannot set up the cipher");
    }
    return context;
}

// Output is as long as the input because padding is off, and a partial block makes the final call
// fail. The context changes during a run, so two runs in the same direction on one object must not
// overlap, although the public methods are const.
std::string run(EVP_CIPHER_CTX* context, const unsigned char* iv, std::string_view input) {
    std::string output(input.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    // Null cipher and key keep those already set, and -1 keeps the direction; only the vector is
    // loaded again. Without this, CBC would chain on from the previous run's last block.
    if (EVP_CipherInit_ex2(context, nullptr, nullptr, iv, -1, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
        EVP_CipherUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context, out + written, &finalWritten) != 1 ||
        static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten) != input.size()) {
        throw std::runtime_error("the cipher failed");
    }
    return output;
}

}  // namespace

// One context per direction keeps the expanded key; each run only restarts it at the IV.
struct BlockCipher::Contexts {
    CipherContext encryption;
    CipherContext decryption;
    Iv iv{};
};

BlockCipher::BlockCipher(std::string_view password, std::string_view salt, int iterations, const Iv& iv)
    : contexts_(std::make_unique<Contexts>()) {
    std::array<unsigned char, kKeyLength> key{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(key.size()), key.data()) != 1) {
        throw std::runtime_error("cannot derive the cipher key");
    }
    contexts_->iv = iv;
    contexts_->encryption = makeContext(true, key.data(), iv.data());
    contexts_->decryption = makeContext(false, key.data(), iv.data());
    // The contexts hold their own expanded key by now, so the local copy can be wiped.
    OPENSSL_cleanse(key.data(), key.size());
}

// Defaulted here because unique_ptr can destroy Contexts only where that type is complete. A
// moved-from cipher holds no contexts and may only be destroyed or assigned to.
BlockCipher::~BlockCipher() = default;
BlockCipher::BlockCipher(BlockCipher&&) noexcept = default;
BlockCipher& BlockCipher::operator=(BlockCipher&&) noexcept = default;

std::string BlockCipher::encrypt(std::string_view blocks) const {
    return run(contexts_->encryption.get(), contexts_->iv.data(), blocks);
}

std::string BlockCipher::decrypt(std::string_view blocks) const {
    return run(contexts_->decryption.get(), contexts_->iv.data(), blocks);
}

}  // namespace engine
