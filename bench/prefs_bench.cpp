// Preference reads and writes through SuperSecured against the bare libraries doing the same work, and
// against deriving the key on every call. Prints the ratios of one run at the end.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "state/SuperSecured.h"

namespace {

// Times preference reads and writes through SuperSecured beside the same steps done directly on
// OpenSSL and SQLite, each benchmark in a temporary folder or on the cipher alone. SuperSecured is
// set up through static calls, so a benchmark has to call configure() with its own store before it
// reads or writes. Results travel by name: benchmarks leave counters in their state,
// SummaryReporter collects times and counters under the names registered in main(), and
// printSummary() pairs them into ratios. The exit code reports whether the cached runs derived
// exactly one key, not how fast anything was.
constexpr const char* kDevice = "bench-device-id";
// Eight characters, matching the salt length of 8 that BareCipher passes as a literal; change the
// two together.
constexpr const char* kSalt = "bEnch#01";
// Sixteen bytes, one AES block, as CBC requires of its initialisation vector.
constexpr const char* kIv = "0123456789abcdef";
constexpr const char* kKeyName = "level_id";
// Counter names shared by the benchmarks that set them and the reporter that looks them up.
constexpr const char* kCounter = "key_derivations";
constexpr const char* kOursMedian = "ours_median_ns";
constexpr const char* kBareMedian = "bare_median_ns";

// A store in a folder of its own, removed afterwards.
class ScratchStore {
  public:
    ScratchStore() {
        // mkdtemp() replaces the six X characters in place, so it needs a writable string, and the
        // folder name is read back from it.
        std::string pattern = (std::filesystem::temp_directory_path() / "keepup-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        store_ = engine::PreferenceStore::open(file());
    }
    ~ScratchStore() {
        // The store is closed before its folder goes. Removing the whole folder also takes the
        // journal files SQLite keeps beside a database, and any second database a benchmark put
        // there.
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path file() const { return folder_ / "prefs.sqlite"; }
    engine::PreferenceStore& store() { return *store_; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

// The log is static, so it stays alive after the call for as long as the program runs.
void configure(engine::PreferenceStore& store) {
    static engine::DebugLog log;
    SuperSecured::configure(store, kDevice, kSalt, kIv, log);
}

// The cipher work of one preference operation, straight on OpenSSL: AES-256-CBC without padding on
// whole blocks and Base64, with the key schedule set up once.
class BareCipher {
  public:
    // Derives the 32-byte key AES-256 needs and sets up one context for each direction. The costly
    // derivation and key schedule happen here once, leaving run() with a single block to process.
    BareCipher() {
        std::array<unsigned char, 32> key{};
        PKCS5_PBKDF2_HMAC(kDevice, static_cast<int>(std::strlen(kDevice)),
                          reinterpret_cast<const unsigned char*>(kSalt), 8, 1000, EVP_sha1(), 32, key.data());
        const auto* iv = reinterpret_cast<const unsigned char*>(kIv);
        EVP_EncryptInit_ex2(encrypt_.get(), EVP_aes_256_cbc(), key.data(), iv, nullptr);
        EVP_DecryptInit_ex2(decrypt_.get(), EVP_aes_256_cbc(), key.data(), iv, nullptr);
    }

    // Takes at most 16 bytes, since the text is copied into one block without a check. The rest of
    // the block stays zero: "12" becomes two digits and 14 zero bytes.
    std::string encrypt(std::string_view text) {
        std::array<unsigned char, 16> block{};
        std::copy(text.begin(), text.end(), block.begin());
        std::array<unsigned char, 16> cipher{};
        run(encrypt_.get(), block.data(), cipher.data());
        // 16 bytes make 24 Base64 characters, and EVP_EncodeBlock() adds a terminating zero, hence
        // 25. The length it returns leaves that zero out.
        std::array<unsigned char, 25> base64{};
        const int length = EVP_EncodeBlock(base64.data(), cipher.data(), 16);
        return std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length));
    }

    // Expects the 24 characters encrypt() returns; a longer string would not fit the buffers.
    std::string decrypt(const std::string& stored) {
        // EVP_DecodeBlock() counts the '=' padding as data, so 24 characters yield 18 bytes, of
        // which the first 16 are the cipher block.
        std::array<unsigned char, 18> cipher{};
        EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(stored.data()),
                        static_cast<int>(stored.size()));
        std::array<unsigned char, 16> plain{};
        run(decrypt_.get(), cipher.data(), plain.data());
        std::string text(plain.begin(), plain.end());
        // Strips the zero fill encrypt() added. If the block is all zeros, find_last_not_of()
        // returns npos, adding 1 wraps to 0, and the text becomes empty.
        text.erase(text.find_last_not_of('\0') + 1);
        return text;
    }

  private:
    struct ContextFree {
        void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
    };
    using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

    static void run(EVP_CIPHER_CTX* context, const unsigned char* in, unsigned char* out) {
        int written = 0;
        // Null cipher and key keep the prepared key schedule, and -1 keeps the context's
        // direction, so this only restores the initialisation vector. Without it a call would
        // chain on from the previous block and the same name would encrypt differently each time,
        // so the lookup by encrypted name would miss.
        EVP_CipherInit_ex2(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(kIv), -1,
                           nullptr);
        // With padding on, encryption would add a second block and overrun the 16-byte output, and
        // decryption would hold the last block back.
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_CipherUpdate(context, out, &written, in, 16);
        EVP_CipherFinal_ex(context, out + written, &written);
    }

    Context encrypt_{EVP_CIPHER_CTX_new()};
    Context decrypt_{EVP_CIPHER_CTX_new()};
};

// The same table, pragmas and upsert as the preference store, on a bare connection.
class BareSqlite {
  public:
    explicit BareSqlite(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // The table has to exist before the statements below are prepared, as SQLite resolves
        // table names at that point. IF NOT EXISTS lets this open a file in which the table is
        // already there.
        sqlite3_exec(
            db_,
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE IF NOT EXISTS preferences (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO preferences (name, value) VALUES (?1, ?2) "
                           "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT value FROM preferences WHERE name = ?1", -1, &select_, nullptr);
    }
    ~BareSqlite() {
        // Statements go first, because sqlite3_close() refuses to close a connection that still
        // has some.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }

    // With no explicit transaction, each call is a commit of its own. SQLITE_STATIC makes SQLite
    // use the caller's bytes without copying, which holds because both strings outlive the step.
    void write(const std::string& name, const std::string& value) {
        sqlite3_bind_text(upsert_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(upsert_);
    }

    // Returns an empty string when the name is not stored. The value is copied before the reset,
    // which invalidates the column's memory.
    std::string read(const std::string& name) {
        sqlite3_bind_text(select_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        std::string value;
        if (sqlite3_step(select_) == SQLITE_ROW) {
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
        }
        sqlite3_reset(select_);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

void countDerivations(benchmark::State& state, std::uint64_t before) {
    // The count runs on through the whole process, so a run reports the difference from its own
    // start.
    state.counters[kCounter] = static_cast<double>(SuperSecured::keyDerivationCount() - before);
}

void readCached(benchmark::State& state) {
    ScratchStore scratch;
    // Read before configure(), so that a key derived there is counted too. printSummary() expects
    // the total to be 1 however many iterations follow.
    const auto before = SuperSecured::keyDerivationCount();
    configure(scratch.store());
    SuperSecured::Set(kKeyName, 12);
    for (auto _ : state) benchmark::DoNotOptimize(SuperSecured::GetInt(kKeyName, 1));
    countDerivations(state, before);
}

void readRederivingKey(benchmark::State& state) {
    ScratchStore scratch;
    const auto before = SuperSecured::keyDerivationCount();
    configure(scratch.store());
    SuperSecured::Set(kKeyName, 12);
    for (auto _ : state) {
        // Configuring again inside the loop puts that work into each timed read; the rest matches
        // readCached().
        configure(scratch.store());
        benchmark::DoNotOptimize(SuperSecured::GetInt(kKeyName, 1));
    }
    countDerivations(state, before);
}

void readBareCipher(benchmark::State& state) {
    BareCipher cipher;
    const std::string stored = cipher.encrypt("12");
    for (auto _ : state) {
        // A read encrypts the name to find the row and decrypts the value it finds, so both are
        // timed here without any storage.
        benchmark::DoNotOptimize(cipher.encrypt(kKeyName));
        benchmark::DoNotOptimize(cipher.decrypt(stored));
    }
}

void readBareCipherAndSqlite(benchmark::State& state) {
    ScratchStore scratch;
    BareCipher cipher;
    // Opens a second connection to the file the scratch store already holds open.
    BareSqlite db(scratch.file());
    db.write(cipher.encrypt(kKeyName), cipher.encrypt("12"));
    // Finds the row only because encrypt() gives the same result for the same name on each call.
    for (auto _ : state) benchmark::DoNotOptimize(cipher.decrypt(db.read(cipher.encrypt(kKeyName))));
}

void writeCached(benchmark::State& state) {
    ScratchStore scratch;
    const auto before = SuperSecured::keyDerivationCount();
    configure(scratch.store());
    std::int32_t value = 0;
    // Counts 1 to 99, then 0, and round again, so successive writes store different values.
    for (auto _ : state) SuperSecured::Set(kKeyName, ++value % 100);
    countDerivations(state, before);
}

void writeRederivingKey(benchmark::State& state) {
    ScratchStore scratch;
    const auto before = SuperSecured::keyDerivationCount();
    std::int32_t value = 0;
    for (auto _ : state) {
        configure(scratch.store());
        SuperSecured::Set(kKeyName, ++value % 100);
    }
    countDerivations(state, before);
}

void writeBareCipher(benchmark::State& state) {
    BareCipher cipher;
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cipher.encrypt(kKeyName));
        benchmark::DoNotOptimize(cipher.encrypt(std::to_string(++value % 100)));
    }
}

void writeBareSqlite(benchmark::State& state) {
    ScratchStore scratch;
    BareCipher cipher;
    BareSqlite db(scratch.file());
    const std::string name = cipher.encrypt(kKeyName);
    std::array<std::string, 100> values;
    // Encrypted ahead of the loop, so that the loop times the commit and not the cipher.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = cipher.encrypt(std::to_string(i));
    std::size_t value = 0;
    for (auto _ : state) db.write(name, values[++value % values.size()]);
}

// Needs at least one sample and reorders them. For an even count it takes the upper of the two
// middle values: of four samples, the third smallest.
double medianNanoseconds(std::vector<double>& samples) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Commit times swing with whatever else the disk is doing, so this pairs each write through SuperSecured
// with a bare commit right after it and compares the medians.
void writeInterleaved(benchmark::State& state) {
    ScratchStore scratch;
    configure(scratch.store());
    BareCipher cipher;
    // A separate database in the same folder, so both sides write to the same disk without sharing
    // a file or its locks.
    BareSqlite db(scratch.file().replace_filename("bare.sqlite"));
    const std::string name = cipher.encrypt(kKeyName);
    // An unchanged value would let SQLite skip the commit's write, so each write stores another value.
    std::array<std::string, 100> values;
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = cipher.encrypt(std::to_string(i));
    std::vector<double> ours;
    std::vector<double> bare;
    std::int32_t value = 0;
    for (auto _ : state) {
        value = (value + 1) % 100;
        const auto start = std::chrono::steady_clock::now();
        SuperSecured::Set(kKeyName, value);
        // Ends the first measurement and begins the second, so the two writes of a pair run back
        // to back. The benchmark's own time covers both, which is why the medians are passed on as
        // counters.
        const auto middle = std::chrono::steady_clock::now();
        db.write(name, values[static_cast<std::size_t>(value)]);
        const auto end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(middle - start).count());
        bare.push_back(std::chrono::duration<double, std::nano>(end - middle).count());
    }
    state.counters[kOursMedian] = medianNanoseconds(ours);
    state.counters[kBareMedian] = medianNanoseconds(bare);
}

// Keeps each run's time and counters for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    // Uses colour only when standard output is a terminal, so redirected output stays free of
    // colour codes.
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Aggregates such as means over repetitions, and runs that failed, would otherwise be
            // stored as times. Of several repetitions the last one stays.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // Converts from the unit the run was reported in: 2.5 microseconds times 1e9 / 1e6
            // gives 2500 ns.
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                                 benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                                 benchmark::GetTimeUnitMultiplier(run.time_unit);
            const auto counter = run.counters.find(kCounter);
            if (counter != run.counters.end()) derivations_[run.benchmark_name()] = counter->second.value;
            const auto ours = run.counters.find(kOursMedian);
            const auto bare = run.counters.find(kBareMedian);
            if (ours != run.counters.end() && bare != run.counters.end()) {
                // Stores the two medians under names of their own, so ratio() can compare them
                // like separate benchmarks.
                nanoseconds_[run.benchmark_name() + "/ours"] = ours->second.value;
                nanoseconds_[run.benchmark_name() + "/bare"] = bare->second.value;
            }
        }
    }

    // Returns false when a cached run derived anything but exactly one key.
    bool printSummary() const {
        std::printf("\nratios (real time, one run):\n");
        ratio("read/cached", "read/rederiving_key",
              "read through SuperSecured vs deriving the key each call");
        ratio("read/cached", "read/bare_cipher", "read through SuperSecured vs bare AES + Base64");
        ratio("read/cached", "read/bare_cipher_sqlite",
              "read through SuperSecured vs bare AES + Base64 + SELECT");
        ratio("write/cached", "write/rederiving_key",
              "write through SuperSecured vs deriving the key each call");
        ratio("write/cached", "write/bare_cipher", "write through SuperSecured vs bare AES + Base64");
        ratio("write/cached", "write/bare_sqlite", "write through SuperSecured vs bare SQLite commit");
        ratio("write/interleaved/ours", "write/interleaved/bare",
              "the same, interleaved, medians (the figure to trust for writes)");
        bool sound = true;
        for (const char* name : {"read/cached", "write/cached"}) {
            const auto found = derivations_.find(name);
            // A cached benchmark that was filtered out has no count and does not make the result
            // fail.
            if (found == derivations_.end()) continue;
            std::printf("key derivations in %s: %.0f (expected 1)\n", name, found->second);
            sound = sound && found->second == 1;
        }
        return sound;
    }

  private:
    // Divides our time by the other, so 2000 ns against 4000 ns prints 0.500 and a figure above 1
    // means SuperSecured was slower. If either benchmark did not run, the line is left out.
    void ratio(const char* ours, const char* other, const char* what) const {
        const auto a = nanoseconds_.find(ours);
        const auto b = nanoseconds_.find(other);
        if (a == nanoseconds_.end() || b == nanoseconds_.end()) return;
        std::printf("  %-62s %8.3f  (%.0f ns vs %.0f ns)\n", what, a->second / b->second, a->second,
                    b->second);
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> derivations_;
};

}  // namespace

int main(int argc, char** argv) {
    // These names have to match the strings in printSummary(). A mismatch raises no error: its
    // ratio is left out, and for a cached run the derivation check too.
    benchmark::RegisterBenchmark("read/cached", readCached);
    benchmark::RegisterBenchmark("read/rederiving_key", readRederivingKey);
    benchmark::RegisterBenchmark("read/bare_cipher", readBareCipher);
    benchmark::RegisterBenchmark("read/bare_cipher_sqlite", readBareCipherAndSqlite);
    benchmark::RegisterBenchmark("write/cached", writeCached);
    benchmark::RegisterBenchmark("write/rederiving_key", writeRederivingKey);
    benchmark::RegisterBenchmark("write/bare_cipher", writeBareCipher);
    benchmark::RegisterBenchmark("write/bare_sqlite", writeBareSqlite);
    benchmark::RegisterBenchmark("write/interleaved", writeInterleaved);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool sound = reporter.printSummary();
    benchmark::Shutdown();
    // A run fails on a wrong derivation count alone; slow ratios do not affect the exit code.
    return sound ? 0 : 1;
}
