// In-place encryption and decryption of a 100 MiB text against the plain cost
// of copying that file and flushing the copy to disk.
#include "crypto/FileCipher.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Passed unchanged to every encrypt, decrypt and header call here, so the encrypted copy the work
// folder makes decrypts with the same value in BM_DecryptFileInPlace.
constexpr const char* kPassword = "\x88\xc3\x8d\x86\x89\xbb"; // 暗号化

// Copies `from` to a new file `to` through a 1 MiB buffer and flushes it.
void copyAndSync(const std::string& from, const std::string& to) {
    ::unlink(to.c_str());
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        throw std::runtime_error("cannot open " + from + " or " + to);
    // 1 << 20 = 1,048,576 bytes, so a 100 MiB file takes about 100 read and write rounds.
    const std::size_t size = std::size_t{1} << 20;
    const std::unique_ptr<char[]> buffer(new char[size]);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), size);
        if (n < 0)
            throw std::runtime_error("read failed");
        if (n == 0)
            break;
        // A short write counts as a failure; it is not retried.
        if (::write(out, buffer.get(), static_cast<std::size_t>(n)) != n)
            throw std::runtime_error("write failed");
    }
    // The fsync puts the flush to disk inside the measured time, which is the cost the cipher
    // benchmarks are set against.
    if (::fsync(out) != 0)
        throw std::runtime_error("fsync failed");
    ::close(in);
    ::close(out);
}

// A folder beside the corpus for the files the benchmarks convert.
class WorkFolder {
public:
    WorkFolder() {
        const std::string corpus = sorvin::bench::corpusFile("100mb.txt");
        m_plain = corpus;
        // mkdtemp replaces the trailing XXXXXX in the buffer in place, so the string must stay
        // writable and keep exactly six X characters.
        std::string pattern = std::filesystem::path(corpus).parent_path() / "cipher-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a work folder");
        m_dir = pattern;
        m_encrypted = m_dir + "/encrypted.sv";
        // Built once: this encrypted copy is the input every decryption iteration starts from.
        copyAndSync(m_plain, m_encrypted);
        if (!sorvin::EncryptFileInPlace(m_encrypted, kPassword, false))
            throw std::runtime_error("cannot encrypt the corpus");
    }
    // Removes the folder with every file the benchmarks wrote in it.
    ~WorkFolder() { std::filesystem::remove_all(m_dir); }

    const std::string& plain() const { return m_plain; }
    const std::string& encrypted() const { return m_encrypted; }
    std::string at(const char* name) const { return m_dir + "/" + name; }

private:
    std::string m_plain;
    std::string m_dir;
    std::string m_encrypted;
};

// Function-local static: the first call does the corpus copy and encryption, before any
// benchmark's timed loop, and the folder is removed at program exit.
WorkFolder& work() {
    static WorkFolder folder;
    return folder;
}

// Returns the wall time of one call in seconds on the steady clock, for SetIterationTime.
template <typename Operation> double timed(Operation operation) {
    const auto start = std::chrono::steady_clock::now();
    operation();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CopyAndFsync(benchmark::State& state) {
    const std::string target = work().at("copy.txt");
    for (auto _ : state)
        state.SetIterationTime(timed([&] { copyAndSync(work().plain(), target); }));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(target)));
}

void BM_EncryptFileInPlace(benchmark::State& state) {
    const std::string target = work().at("notes.sv");
    for (auto _ : state) {
        // Encryption rewrites the file in place, so each round starts from a fresh plain copy;
        // only the lambda passed to timed is counted.
        copyAndSync(work().plain(), target);
        bool ok = false;
        state.SetIterationTime(
            timed([&] { ok = sorvin::EncryptFileInPlace(target, kPassword, false); }));
        if (!ok)
            state.SkipWithError("encryption failed");
    }
    // Throughput is reckoned on the plain size, the same figure the copy benchmark uses.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(work().plain())));
}

void BM_DecryptFileInPlace(benchmark::State& state) {
    const std::string target = work().at("notes.sv");
    for (auto _ : state) {
        // The same for decryption: a fresh copy of the encrypted file each round, untimed.
        copyAndSync(work().encrypted(), target);
        int result = -1;
        state.SetIterationTime(
            timed([&] { result = sorvin::DecryptFileInPlace(target, kPassword, false); }));
        if (result != sorvin::kDecryptDone)
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(work().plain())));
}

// The verifier's cost, paid once by every encryption and every decryption.
void BM_CheckCipherHeader(benchmark::State& state) {
    // The header is built once; the loop then times only CheckCipherHeader on it.
    char header[sorvin::kCipherHeaderSize];
    if (!sorvin::BuildCipherHeader(header, kPassword, 0))
        state.SkipWithError("no header");
    for (auto _ : state)
        benchmark::DoNotOptimize(sorvin::CheckCipherHeader(header, kPassword));
}

} // namespace

// Manual time with five iterations: each round moves 100 MiB, and the untimed copies would
// otherwise count.
BENCHMARK(BM_CopyAndFsync)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptFileInPlace)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptFileInPlace)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCipherHeader)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
