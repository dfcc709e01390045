// The encrypted save, the encrypted open and the backup tick of a 100 MiB text
// beside the plain save and the plain open of the same text, in one run, so that
// the ratios hold on a noisy machine. Each plays its whole part: the plain save
// and the encrypted save both go through the file-replacement routine with its
// fsync; both opens end with the text in the editing control's store.
#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "crypto/DosDateTime.h"
#include "crypto/EncryptedFile.h"
#include "editor/TextBuffer.h"
#include "editor/widget/TEditor.h"
#include "fileio/ReplaceFile.h"
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kPassword = "\x88\xc3\x8d\x86\x89\xbb"; // 暗号化

// A folder beside the corpus for the files written here, and the text loaded once.
class WorkFolder {
public:
    WorkFolder() {
        const std::string corpus = sorvin::bench::corpusFile("100mb.txt");
        m_text.loadFile(corpus);
        std::string pattern = std::filesystem::path(corpus).parent_path() / "documents-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a work folder");
        m_dir = pattern;
        sorvin::replaceFile(at("plain.txt"), text());
        sorvin::writeEncryptedFile(at("secret.sv"), text(), kPassword, stamp());
    }
    ~WorkFolder() { std::filesystem::remove_all(m_dir); }

    std::string_view text() const { return m_text.wholeTextView(); }
    std::string at(const char* name) const { return m_dir + "/" + name; }
    const std::string& dir() const { return m_dir; }
    static std::uint32_t stamp() { return sorvin::dosStampFromTime(std::time(nullptr)); }

private:
    sorvin::TextBuffer m_text;
    std::string m_dir;
};

WorkFolder& work() {
    static WorkFolder folder;
    return folder;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(work().text().size()));
}

void BM_PlainSave(benchmark::State& state) {
    const std::string target = work().at("saved.txt");
    for (auto _ : state)
        sorvin::replaceFile(target, work().text());
    setBytes(state);
}

void BM_EncryptedSave(benchmark::State& state) {
    const std::string target = work().at("saved.sv");
    for (auto _ : state)
        sorvin::writeEncryptedFile(target, work().text(), kPassword, WorkFolder::stamp());
    setBytes(state);
}

void BM_PlainOpen(benchmark::State& state) {
    sorvin::TextBuffer buffer;
    for (auto _ : state)
        buffer.loadFile(work().at("plain.txt"));
    setBytes(state);
}

void BM_EncryptedOpen(benchmark::State& state) {
    sorvin::TextBuffer buffer;
    for (auto _ : state) {
        sorvin::EncryptedFileReader reader;
        int result = reader.open(work().at("secret.sv"));
        buffer.loadFilled(static_cast<std::ptrdiff_t>(reader.bodySize()), [&](char* dest) {
            result = reader.decryptBody(kPassword, dest);
            return result == sorvin::kDecryptDone;
        });
        if (result != sorvin::kDecryptDone)
            state.SkipWithError("decryption failed");
    }
    setBytes(state);
}

// The main window's timer tick with the text changed: folder, name and
// encrypted write under the backup password, as the program runs it.
void BM_BackupTick(benchmark::State& state) {
    sorvin::ScriptedUserDialogs dialogs;
    sorvin::FormEnvironment environment;
    environment.executablePath = QString::fromStdString(work().at("Sorvin"));
    environment.clock = [] { return QDateTime::currentDateTime(); };
    environment.workArea = [] { return QRect(0, 0, 1024, 768); };
    sorvin::TForm1 form(dialogs, environment);
    form.Editor1->Lines().load(work().text());
    form.Editor1->SetModified(true);
    for (auto _ : state)
        form.Timer1Timer();
    if (!dialogs.shown().empty())
        state.SkipWithError("the backup failed");
    setBytes(state);
}

} // namespace

BENCHMARK(BM_PlainSave)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedSave)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOpen)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedOpen)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupTick)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv);
}
