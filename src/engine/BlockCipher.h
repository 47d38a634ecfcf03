#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// AES-256-CBC over whole blocks without padding, every run started again at the same initialisation
/// vector, under a key derived with PBKDF2-HMAC-SHA1. Deterministic: the same input always gives the
/// same output.
class BlockCipher {
  public:
    static constexpr std::size_t kBlockSize = 16;
    using Iv = std::array<unsigned char, kBlockSize>;

    /// Derives the key; throws std::runtime_error when the library cannot set the cipher up.
    BlockCipher(std::string_view password, std::string_view salt, int iterations, const Iv& iv);
    ~BlockCipher();
    BlockCipher(BlockCipher&&) noexcept;
    BlockCipher& operator=(BlockCipher&&) noexcept;

    /// `blocks` must be a whole number of blocks; throws std::runtime_error when the library fails.
    std::string encrypt(std::string_view blocks) const;
    std::string decrypt(std::string_view blocks) const;

  private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

}  // namespace engine
