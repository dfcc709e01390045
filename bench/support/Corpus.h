#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Generated Shift-JIS text for the benchmarks: Japanese e-mail-like prose with
// CR LF line ends, deterministic for a seed.
namespace sorvin::bench {

// Japanese-like text of exactly `bytes` bytes: kanji, kana, ASCII words,
// punctuation, some half-width kana and machine-dependent characters, URLs and
// mail addresses. Most lines are 20-78 columns, about a fifth are longer than 80
// (some a few hundred), and sections are separated by three blank lines.
std::string makeJapaneseCorpus(std::size_t bytes, std::uint32_t seed = 1);

// One line of `bytes` bytes of the same mix, without a line end.
std::string makeSingleLine(std::size_t bytes);

// Path of a corpus file, generated on first use into $SORVIN_CORPUS_DIR (default
// /tmp/sorvin-corpus). Names: "1mb.txt", "10mb.txt", "100mb.txt" (that many MiB of
// makeJapaneseCorpus) and "line10mb.txt" (makeSingleLine of 10 MiB). Throws
// std::invalid_argument for another name and std::runtime_error when the file
// cannot be written.
std::string corpusFile(const std::string& name);

// The bytes of corpusFile(name).
std::string readCorpus(const std::string& name);

// This process's resident memory in KiB (VmRSS), or 0 where it cannot be read.
long residentKiB();

} // namespace sorvin::bench
